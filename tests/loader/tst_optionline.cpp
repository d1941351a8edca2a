// The option line: GetToken, the keys, the warnings and the checks of the load step in
// their order, and the values that do not fit their fields.

#include "loader/optionline.h"
#include "tests/support/loaderfixtures.h"

#include <QtTest>

using loader::LoaderMessage;
using loader::LoadResult;
using loader::ProfileFile;
using Icon = platform::Icon;

namespace {

// Parses the fixture's parameter file afresh for each call, with the overrides placed ahead of it,
// so one row's sections cannot leak into the next. The parsed file lives only until this function
// returns; the result is handed back by value.
LoadResult load(const QString& line, const QByteArray& overrides = QByteArray()) {
    const ProfileFile ini = ProfileFile::parse(fixtures::parameterFile(overrides));
    return loader::loadRunOptions(line, &ini);
}

// The run options as "name=value" texts, so that a table row names only what it checks.
QMap<QString, QString> fields(const loader::RunOptions& o) {
    // Numbers and flags go through QString::number, so a flag reads "0" or "1" and a row can say
    // "both=1". A field that is not in this map cannot be named in a row of options_data.
    return {
        {"dev", o.DeviceKey},
        {"target", o.TargetList},
        {"prg", o.HexFileName},
        {"usb", QString::number(o.UsbID)},
        {"old", QString::number(o.OldMode)},
        {"both", QString::number(o.TryBoth)},
        {"noprog", QString::number(o.NoProgram)},
        {"idonly", QString::number(o.IdOnly)},
        {"boot", QString::number(o.BootLoop)},
        {"spy", QString::number(o.SpyMode)},
        {"product", QString::number(o.ProductCode)},
        {"high", QString::number(o.VersionHigh)},
        {"low", QString::number(o.VersionLow)},
        {"len", QString::number(o.CommandLength)},
        {"val", QString::number(o.CommandValue)},
        {"config", o.ConfigText},
    };
}

// "E:text" for an error box, "W:" a warning, "-:" no icon.
QStringList describe(const QList<LoaderMessage>& messages) {
    // Keeps the messages in the order in which they were raised, because the tests compare the
    // whole list and so check the order too.
    QStringList out;
    for (const LoaderMessage& m : messages) {
        // An icon outside the three known ones becomes "?:", which no expected text uses, so an
        // unforeseen icon fails the comparison instead of passing unnoticed.
        const char* icon = m.icon == Icon::Critical      ? "E:"
                           : m.icon == Icon::Exclamation ? "W:"
                           : m.icon == Icon::None        ? "-:"
                                                         : "?:";
        out.append(QLatin1String(icon) + m.text);
    }
    return out;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and calls a slot X_data first
// to fill the table for X. The two names must stay paired: a renamed data slot would leave its
// test without rows, and QFETCH would then find nothing to fetch.
class tst_optionline : public QObject {
    Q_OBJECT
private slots:
    void getToken_data();
    void getToken();
    void usageText();
    void options_data();
    void options();
    void messages_data();
    void messages();
    void numbersReadTheSameInEveryLocale_data();
    void numbersReadTheSameInEveryLocale();
    void argumentsJoinIntoOneLine();
    void shippedParameterFileServesEveryDevice_data();
    void shippedParameterFileServesEveryDevice();
};

// Each row gives the string before the call, the delimiter, the token returned and what must be
// left in the string afterwards.
void tst_optionline::getToken_data() {
    QTest::addColumn<QString>("str");
    QTest::addColumn<QString>("delim");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("rest");
    QTest::newRow("leading blanks") << "  a;b"
                                    << ";"
                                    << "a"
                                    << "b";
    QTest::newRow("no delimiter") << "abc"
                                  << ";"
                                  << "abc"
                                  << "";
    // Blanks alone count as nothing: both the token and the rest come out empty, so a caller that
    // loops until the rest is empty comes to an end.
    QTest::newRow("blanks only") << "   "
                                 << ";"
                                 << ""
                                 << "";
    // A delimiter in first place yields an empty token but is still consumed. That is how ";;" in
    // an option line gets past the empty entry.
    QTest::newRow("empty first token") << ";b"
                                       << ";"
                                       << ""
                                       << "b";
    // Only the outer ends of the whole string are trimmed before the split: " key = value "
    // becomes "key = value", then "key " and " value". The blanks next to the delimiter stay, so
    // whoever needs a bare key or value must trim it.
    QTest::newRow("rest untrimmed") << " key = value "
                                    << "="
                                    << "key "
                                    << " value";
    // Later delimiters stay in the rest, which lets a value contain "=" itself.
    QTest::newRow("first delimiter only") << "a=b=c"
                                          << "="
                                          << "a"
                                          << "b=c";
    // The result is the same as for "a" without a delimiter, so a caller cannot tell from it
    // whether the line ended in ";".
    QTest::newRow("trailing delimiter") << "a;"
                                        << ";"
                                        << "a"
                                        << "";
}

void tst_optionline::getToken() {
    QFETCH(QString, str);
    QFETCH(QString, delim);
    QFETCH(QString, token);
    QFETCH(QString, rest);
    // The order of the two comparisons matters: GetToken shortens str in place, and the second
    // line checks what this call has left in it.
    QCOMPARE(loader::GetToken(str, delim), token);
    QCOMPARE(str, rest);
}

void tst_optionline::usageText() {
    // The wording is pinned here alone, down to tabs, CR LF pairs and the missing line end after
    // the last line. The rows for an empty line in messages_data call usageText() instead of
    // repeating it.
    const QString expected =
        "Command line parameters: <opt1>;<opt2>;<opt3> ...\r\n"
        "    device=<dev>\r\n"
        "    prg=<hex file>\r\n"
        "    usbid=<cxn>\r\n"
        "    cmdlen=<len>\r\n"
        "    firmware=<ver>\r\n"
        "    prodcode=<prd>\r\n"
        "    noprog\t\tDo not program (config bits only)\r\n"
        "    idonly\t\tRead and display device ID\r\n"
        "    boot\t\tLoop trying to force bootload\r\n"
        "    old_mode\tUse top-of-EEPROM as run-mode byte\r\n"
        "    try_both\tUse both 0xFF and top-of-EEPROM (old_style)\r\n"
        "\t\tas run-mode byte\r\n"
        "\r\n"
        "    <dev>\t\tdunmar/dunmarpile/pellux/tarvix/tarvixRQ33/\r\n"
        "\t\tcorvane/dunmar5-12/dunmar12-24\r\n"
        "    <hex file>\t.HEX file to program. If not specified, and neither\r\n"
        "\t\tthe NOPROG or IDONLY options are present, you\r\n"
        "\t\twill be asked to locate it.\r\n"
        "    <cxn>\t\tUSB connection to use (typically 1)\r\n"
        "    <ver>\t\tversion n\u00b0 of the firmware to be loaded (Tarvix only)\r\n"
        "    <prd>\t\tproductID:versionH.versionL (ex 19:2.114 for an\r\n"
        "\t\tPellux V2.114)\r\n"
        "    <len>\t\tlength of BOOTLOAD command for use with the\r\n"
        "\t\tIDONLY option, default is 9 (must be 8 for Pellux)";
    QCOMPARE(loader::usageText(), expected);
}

// Every row here must be accepted without any message. The expected list names only the fields
// that matter to the row; the others are not looked at.
void tst_optionline::options_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("expected");

    // Firmware 311 splits at the hundreds: 311 / 100 = 3 for the high part and the remainder 11
    // for the low one. The row also shows that keys ignore case, that the device name is turned to
    // upper case and that the path is not.
    QTest::newRow("main program's line")
        << "LANGUE=English ;device=Tarvix34;try_both;USBID=1;prg=/home/tech/Fw/TARVIX_V3.11.hex;"
           "firmware=311"
        << QStringList{"dev=TARVIX34", "target=PIC18F67K22",
                       "both=1",       "old=0",
                       "usb=1",        "prg=/home/tech/Fw/TARVIX_V3.11.hex",
                       "high=3",       "low=11",
                       "len=9",        "val=23",
                       "noprog=0",     "idonly=0"};
    // The line names neither old_mode nor try_both, yet both flags must be set for this device.
    // The length 8 also differs from the 9 used without a device.
    QTest::newRow("pellux forces both run-mode bytes")
        << "Device=pellux;usbid=2"
        << QStringList{"dev=PELLUX", "old=1", "both=1", "usb=2", "len=8", "val=21"};
    // With idonly a device is optional. The command then falls back to length 9 and value 23, and
    // noprog is set along with idonly.
    QTest::newRow("idonly without device")
        << "idonly;usbid=1" << QStringList{"idonly=1", "noprog=1", "len=9", "val=23", "dev="};
    // Without a device, cmdlen replaces the default length 9, while the command value stays 23.
    QTest::newRow("idonly with cmdlen")
        << "idonly;usbid=1;cmdlen=8" << QStringList{"len=8", "val=23"};
    // Unlike a bad usbid, a cmdlen that is not a number raises no warning: the test demands an
    // empty message list, and the length stays 9.
    QTest::newRow("cmdlen not a number ignored")
        << "cmdlen=abc;idonly;usbid=1" << QStringList{"len=9"};
    // Once a device is given, the length comes from its section in the parameter file, so the 4 on
    // the line has no effect.
    QTest::newRow("cmdlen ignored with a device")
        << "cmdlen=4;device=tarvix;usbid=1" << QStringList{"len=9", "val=23", "config=1F 0F"};
    // The colon ends the product code and the point divides the version: 19:2.114 gives 19, 2 and
    // 114.
    QTest::newRow("prodcode") << "prodcode=19:2.114;device=tarvix;usbid=1"
                              << QStringList{"product=19", "high=2", "low=114"};
    // firmware and prodcode write the same two version fields, so the one further to the right
    // decides them.
    QTest::newRow("prodcode after firmware wins")
        << "firmware=311;prodcode=1:2.3;device=tarvix;usbid=1"
        << QStringList{"product=1", "high=2", "low=3"};
    // The later firmware replaces the version 2.3 by 3.11 but leaves the product code 1 in place.
    QTest::newRow("firmware after prodcode wins")
        << "prodcode=1:2.3;firmware=311;device=tarvix;usbid=1"
        << QStringList{"product=1", "high=3", "low=11"};
    QTest::newRow("blanks around key and value")
        << " device = tarvix ;  usbid = 4 " << QStringList{"dev=TARVIX", "usb=4"};
    QTest::newRow("later device wins")
        << "device=tarvix;DEVICE=corvane;usbid=1" << QStringList{"dev=CORVANE", "val=22"};
    QTest::newRow("later usbid wins") << "usbid=3;device=tarvix;usbid=5" << QStringList{"usb=5"};
    // Rounding half up would give 3 here; half to even gives 2.
    QTest::newRow("usbid rounds half to even") << "usbid=2.5;device=tarvix" << QStringList{"usb=2"};
    // 4294967295 is 2^32 - 1, the top of the accepted range. The row for one more is in
    // messages_data.
    QTest::newRow("largest usbid")
        << "usbid=4294967295;device=tarvix" << QStringList{"usb=4294967295"};
    // The length 7 belongs to the fixture only. With the shipped parameter file the last test
    // expects 9 for this device, so the two must not be aligned by copying one from the other.
    QTest::newRow("dunmarpile chips from dunmar")
        << "device=dunmarpile;usbid=1"
        << QStringList{"dev=DUNMARPILE", "target=PIC18F67K22", "len=7", "val=24"};
    // old_mode by itself leaves try_both off, in contrast to the Pellux row, where both come on
    // together.
    QTest::newRow("flags") << "noprog;spy;old_mode;device=tarvix;usbid=1"
                           << QStringList{"noprog=1", "spy=1", "old=1", "both=0", "boot=0"};
    // boot sets noprog as well, although the line does not name it.
    QTest::newRow("boot") << "BOOT;device=tarvix;usbid=1" << QStringList{"boot=1", "noprog=1"};
    // Neither the unknown keys nor the empty entry between the two semicolons may raise a message,
    // since a calling program can put entries of its own on the line.
    QTest::newRow("unknown keys ignored")
        << "LANGUE=Fran\u00e7ais;foo=bar;;device=tarvix;usbid=1" << QStringList{"dev=TARVIX"};
    // The blanks at both ends of the value are dropped, the one inside "Mixed Case" is kept.
    QTest::newRow("path keeps its case and inner blanks")
        << "device=tarvix;usbid=1;PRG= /Fw/Mixed Case/TarVix_V2.80.HEX "
        << QStringList{"prg=/Fw/Mixed Case/TarVix_V2.80.HEX"};
}

void tst_optionline::options() {
    QFETCH(QString, line);
    QFETCH(QStringList, expected);
    const LoadResult result = load(line);
    // The messages go into the failure text, so a refused line shows its reason in the test log.
    QVERIFY2(result.proceed, qPrintable(describe(result.messages).join('\n')));
    // This is not covered by the check above: a run with warnings also proceeds, as several rows
    // of messages_data show.
    QVERIFY(result.messages.isEmpty());
    const auto actual = fields(result.options);
    for (const QString& item : expected) {
        // Only the part before the first "=" is the field name; the comparison below uses the
        // whole text again, so a value may hold further "=" signs.
        const QString name = item.section('=', 0, 0);
        // Without this check a misspelt name with an empty value, as in "dev=", would pass,
        // because value() returns an empty string for a key the map lacks.
        QVERIFY2(actual.contains(name), qPrintable(name));
        QCOMPARE(name + '=' + actual.value(name), item);
    }
}

// Each row lists all the messages it expects, in order, and whether the run may go on.
// noParameterFile stands for a null pointer, not for an empty file.
void tst_optionline::messages_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("overrides"); // sections read before the fixture's own
    QTest::addColumn<bool>("noParameterFile");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("proceed");

    const QString good = "device=tarvix;usbid=1";
    const QByteArray none;

    // The checks in their order.
    QTest::newRow("empty line") << "" << none << false << QStringList{"-:" + loader::usageText()}
                                << false;
    // With a blank line and no file at once, only the usage text appears. This fixes the order:
    // the line is judged before the parameter file is.
    QTest::newRow("empty line before missing file")
        << " " << none << true << QStringList{"-:" + loader::usageText()} << false;
    QTest::newRow("missing parameter file")
        << good << none << true << QStringList{"E:Parameter file Programmer.INI missing"} << false;
    QTest::newRow("no usb id") << "device=tarvix" << none << false
                               << QStringList{"E:USB device ID not supplied"} << false;
    // This line lacks the USB id and the device, yet yields one message: the first failed check
    // ends the load, and the id is checked first.
    QTest::newRow("no usb id before no device")
        << "noprog" << none << false << QStringList{"E:USB device ID not supplied"} << false;
    // -1 is treated as if no id had been given, whereas -7 further down is reported as out of
    // range.
    QTest::newRow("usb id -1 is none") << "device=tarvix;usbid=-1" << none << false
                                       << QStringList{"E:USB device ID not supplied"} << false;
    QTest::newRow("no device") << "usbid=1" << none << false
                               << QStringList{"E:Device not specified"} << false;
    // The value is trimmed before it is judged, so a blank counts as no device, not as an unknown
    // one.
    QTest::newRow("empty device") << "device= ;usbid=1" << none << false
                                  << QStringList{"E:Device not specified"} << false;
    QTest::newRow("unknown device")
        << "device=x;usbid=1" << none << false
        << QStringList{"E:Device X not found in PROGRAMMER.INI"} << false;
    // idonly makes the device optional, but one that is named must still exist in the parameter
    // file.
    QTest::newRow("idonly with unknown device")
        << "idonly;device=x;usbid=1" << none << false
        << QStringList{"E:Device X not found in PROGRAMMER.INI"} << false;

    // Warnings go on with the next token.
    QTest::newRow("usb id not numeric")
        << "usbid=abc;device=tarvix" << none << false
        << QStringList{"W:USB ID must be numeric", "E:USB device ID not supplied"} << false;
    // The rejected value leaves the 3 from the earlier token untouched, so the check for a missing
    // id passes and the run proceeds with a warning.
    QTest::newRow("usb id not numeric, earlier one kept")
        << "usbid=3;usbid=abc;device=tarvix" << none << false
        << QStringList{"W:USB ID must be numeric"} << true;
    QTest::newRow("firmware not numeric")
        << good + ";firmware=3a" << none << false
        << QStringList{"W:Firmware version n\u00b0 must be numeric"} << true;
    QTest::newRow("product code empty") << good + ";prodcode=:2.1" << none << false
                                        << QStringList{"W:Product code must be numeric"} << true;
    QTest::newRow("product code without version")
        << good + ";prodcode=19" << none << false << QStringList{"W:Version n\u00b0 incorrect"}
        << true;
    QTest::newRow("product code with bad version")
        << good + ";prodcode=19:x.1" << none << false << QStringList{"W:Version n\u00b0 incorrect"}
        << true;
    // The warnings follow the tokens of the line, not the order of the later checks. The last
    // token supplies a valid id, so the run goes on in spite of three warnings.
    QTest::newRow("warnings in token order")
        << "firmware=x;usbid=y;prodcode=z;device=tarvix;usbid=1" << none << false
        << QStringList{"W:Firmware version n\u00b0 must be numeric", "W:USB ID must be numeric",
                       "W:Product code must be numeric"}
        << true;

    // Values that do not fit their fields stop the run.
    QTest::newRow("firmware beyond a byte")
        << good + ";firmware=99999" << none << false
        << QStringList{"E:Firmware version n\u00b0 99999 out of range (0 to 25599)"} << false;
    // 25599 is the largest number whose hundreds fit a byte: 255 * 100 + 99. By the same split
    // 99999 would need a high part of 999.
    QTest::newRow("negative firmware")
        << good + ";firmware=-1" << none << false
        << QStringList{"E:Firmware version n\u00b0 -1 out of range (0 to 25599)"} << false;
    // The range is judged on the value that remains once the whole line has been read, so the
    // replaced 99999 leaves no trace. A value that is not numeric differs: its warning stays even
    // if a good one follows.
    QTest::newRow("bad firmware replaced by a good one")
        << good + ";firmware=99999;firmware=311" << none << false << QStringList{} << true;
    // The message repeats the whole value as typed, whichever of its three parts is too large.
    QTest::newRow("product code above 255")
        << good + ";prodcode=300:1.2" << none << false
        << QStringList{"E:Product code 300:1.2 out of range: product code and version n\u00b0 "
                       "parts go from 0 to 255"}
        << false;
    QTest::newRow("product code version above 255")
        << good + ";prodcode=1:2.256" << none << false
        << QStringList{"E:Product code 1:2.256 out of range: product code and version n\u00b0 "
                       "parts go from 0 to 255"}
        << false;
    QTest::newRow("bad product code replaced")
        << good + ";prodcode=300:1.2;prodcode=1:2.3" << none << false << QStringList{} << true;
    // This is 2^32, one above the largest id; cut down to 32 bits it would turn into 0.
    QTest::newRow("usb id beyond 32 bits")
        << "device=tarvix;usbid=4294967296" << none << false
        << QStringList{"E:USB ID 4294967296 out of range (0 to 4294967295)"} << false;
    QTest::newRow("negative usb id")
        << "device=tarvix;usbid=-7" << none << false
        << QStringList{"E:USB ID -7 out of range (0 to 4294967295)"} << false;
    // Together with the next row this pins the limit: 51 is accepted, 52 stops the run. There is
    // no device here, because with one cmdlen would be ignored.
    QTest::newRow("cmdlen beyond the command buffer")
        << "idonly;usbid=1;cmdlen=52" << none << false
        << QStringList{"E:Bootload command length cmdlen=52 out of range (0 to 51)"} << false;
    QTest::newRow("largest cmdlen")
        << "idonly;usbid=1;cmdlen=51" << none << false << QStringList{} << true;

    // The overrides stand ahead of the fixture's own sections, and the first section of a name
    // hides a later one as a whole. A key left out here is therefore missing and not filled in
    // from the fixture, which the two "missing" rows below depend on.
    const QByteArray tarvix = "[TARVIX]\r\nTARGET=PIC18F6722\r\n";
    QTest::newRow("device CMDLEN beyond the command buffer")
        << good << tarvix + "CMDLEN=52\r\nCMDVAL=23\r\n"
        << false
        << QStringList{"E:CMDLEN of device TARVIX in PROGRAMMER.INI must be a number from 0 to 51 "
                       "(it reads \"52\")"}
        << false;
    // A missing key reads as an empty text, so it ends in the same message as a bad number, with
    // nothing between the quotes.
    QTest::newRow("device CMDLEN missing")
        << good << tarvix + "CMDVAL=23\r\n"
        << false
        << QStringList{"E:CMDLEN of device TARVIX in PROGRAMMER.INI must be a number from 0 to 51 "
                       "(it reads \"\")"}
        << false;
    // The command value has to fit a byte, so 256 is the first number refused.
    QTest::newRow("device CMDVAL above 255")
        << good << tarvix + "CMDLEN=9\r\nCMDVAL=256\r\n"
        << false
        << QStringList{"E:CMDVAL of device TARVIX in PROGRAMMER.INI must be a number from 0 to "
                       "255 (it reads \"256\")"}
        << false;
    QTest::newRow("device CMDVAL missing")
        << good << tarvix + "CMDLEN=9\r\n"
        << false
        << QStringList{"E:CMDVAL of device TARVIX in PROGRAMMER.INI must be a number from 0 to "
                       "255 (it reads \"\")"}
        << false;

    // Only eraseblock is out of its range, so the error can be traced to that key alone. The first
    // section of this name replaces the fixture's description of the chip.
    const QByteArray badChip = "[PIC18F6722]\r\npmrangelow=200\r\npmrangehigh=1FFFF\r\n"
                               "bytesperaddr=1\r\neraseblock=0\r\nwriteblock=64\r\n";
    const QString badChipMessage = "E:Chip PIC18F6722 in PROGRAMMER.INI: eraseblock must be a "
                                   "number from 1 to 255 (it reads \"0\")";
    QTest::newRow("chip of the device with erase block 0")
        << good << badChip << false << QStringList{badChipMessage} << false;
    // tarvix34 targets the PIC18F67K22, so the broken section is never consulted: chips are
    // checked for the chosen device only.
    QTest::newRow("chip of another device not checked")
        << "device=tarvix34;usbid=1" << badChip << false << QStringList{} << true;
    // The device is still named and found, but its chip description is not read when the run only
    // identifies.
    QTest::newRow("chip not read for identification only")
        << "idonly;" + good << badChip << false << QStringList{} << true;

    // All four region names are present here, which leaves the absent unlock key as the only thing
    // to report.
    QTest::newRow("unlock sequence missing")
        << good << QByteArray("[PIC18FBOOT]\r\nprogmem=p\r\needata=e\r\nuserid=u\r\nconfig=c\r\n")
        << false
        << QStringList{"E:The key unlock of [PIC18FBOOT] in PROGRAMMER.INI must hold the bootload "
                       "unlock sequence: three bytes in hexadecimal (it reads \"\")"}
        << false;

    // Builds a boot section in which only progmem varies. The other names and the unlock sequence
    // are valid, so each of the rows below can fail on progmem alone.
    const auto boot = [](const QByteArray& progmem) {
        return "[PIC18FBOOT]\r\nprogmem=" + progmem +
               "\r\needata=e.txt\r\nuserid=u.txt\r\nconfig=c.txt\r\nunlock=4B 5A C3\r\n";
    };
    const QString regionMessage = "E:Region file name \"%1\" (key progmem of [PIC18FBOOT] in "
                                  "PROGRAMMER.INI) must be a plain file name in the program folder";
    QTest::newRow("region file up a folder")
        << good << boot("../progmem.txt") << false
        << QStringList{regionMessage.arg("../progmem.txt")} << false;
    QTest::newRow("region file with a path")
        << good << boot("/tmp/progmem.txt") << false
        << QStringList{regionMessage.arg("/tmp/progmem.txt")} << false;
    // The backslash is refused on every platform, also where the file system would take it as an
    // ordinary character of a name.
    QTest::newRow("region file with a backslash")
        << good << boot("sub\\progmem.txt") << false
        << QStringList{regionMessage.arg("sub\\progmem.txt")} << false;
    // An empty name gets the same message as a path, with nothing between the quotes.
    QTest::newRow("region file missing")
        << good << boot("") << false << QStringList{regionMessage.arg("")} << false;
    // The same bad name as in the first of these rows passes here, since noprog means that the
    // region files are not used.
    QTest::newRow("region files unused without programming")
        << "noprog;" + good << boot("../progmem.txt") << false << QStringList{} << true;
}

void tst_optionline::messages() {
    QFETCH(QString, line);
    QFETCH(QByteArray, overrides);
    QFETCH(bool, noParameterFile);
    QFETCH(QStringList, expected);
    QFETCH(bool, proceed);
    const ProfileFile ini = ProfileFile::parse(fixtures::parameterFile(overrides));
    // The null pointer is what tells loadRunOptions that there is no file. The fixture is parsed
    // in either case, so ini outlives the call.
    const LoadResult result = loader::loadRunOptions(line, noParameterFile ? nullptr : &ini);
    // The whole list is compared, so an extra, missing or misplaced message fails the row.
    QCOMPARE(describe(result.messages), expected);
    // Checked apart from the messages, because a warning lets the run go on and an error box does
    // not.
    QCOMPARE(result.proceed, proceed);
}

// One rule for the numbers of the line and of the parameter file, whatever the locale:
// digits with an optional "." and fraction, no exponent, no group separator.
void tst_optionline::numbersReadTheSameInEveryLocale_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("overrides");
    QTest::addColumn<QStringList>("expected");
    // An empty text doubles as the mark for a refused line: the test derives the expected proceed
    // flag from it.
    QTest::addColumn<QString>("usb"); // the USB id read when the line is accepted
    const QByteArray none;
    const QString usbNotNumeric = "W:USB ID must be numeric";
    const QString noUsb = "E:USB device ID not supplied";
    // In the German locale the point separates groups, and 1.000 would be read there as a
    // thousand.
    QTest::newRow("point is the decimal separator")
        << "usbid=1.000;device=tarvix" << none << QStringList{} << "1";
    QTest::newRow("fraction rounds half to even")
        << "usbid=6.5;device=tarvix" << none << QStringList{} << "6";
    QTest::newRow("sign") << "usbid=+7;device=tarvix" << none << QStringList{} << "7";
    QTest::newRow("exponent") << "usbid=7e0;device=tarvix" << none
                              << QStringList{usbNotNumeric, noUsb} << "";
    QTest::newRow("comma") << "usbid=1,5;device=tarvix" << none << QStringList{usbNotNumeric, noUsb}
                           << "";
    // A second point makes the text no number at all; it is not taken for a million.
    QTest::newRow("group separators")
        << "usbid=1.000.000;device=tarvix" << none << QStringList{usbNotNumeric, noUsb} << "";
    QTest::newRow("blank inside") << "usbid=1 000;device=tarvix" << none
                                  << QStringList{usbNotNumeric, noUsb} << "";
    // At least one digit has to stand before the point, so .5 is not read as a half.
    QTest::newRow("point alone") << "usbid=.5;device=tarvix" << none
                                 << QStringList{usbNotNumeric, noUsb} << "";
    QTest::newRow("hexadecimal") << "usbid=0x7;device=tarvix" << none
                                 << QStringList{usbNotNumeric, noUsb} << "";
    QTest::newRow("infinity") << "usbid=inf;device=tarvix" << none
                              << QStringList{usbNotNumeric, noUsb} << "";
    // A bad firmware number is only a warning, so the run proceeds and the id 1 is still checked.
    QTest::newRow("firmware with a comma")
        << "usbid=1;device=tarvix;firmware=3,11" << none
        << QStringList{"W:Firmware version n\u00b0 must be numeric"} << "1";
    QTest::newRow("product code with an exponent")
        << "usbid=1;device=tarvix;prodcode=1e1:2.3" << none
        << QStringList{"W:Product code must be numeric"} << "1";
    // German and French would read 9,0 as nine, a valid length; the row demands the refusal there
    // as well.
    QTest::newRow("device CMDLEN with a comma")
        << "usbid=1;device=tarvix"
        << QByteArray("[TARVIX]\r\nTARGET=PIC18F6722\r\nCMDLEN=9,0\r\n"
                      "CMDVAL=23\r\n")
        << QStringList{"E:CMDLEN of device TARVIX in PROGRAMMER.INI must be a number from 0 to 51 "
                       "(it reads \"9,0\")"}
        << "";
    // 2.3e1 equals 23, the value the fixture normally supplies, so it is the notation and not the
    // size that is refused.
    QTest::newRow("device CMDVAL with an exponent")
        << "usbid=1;device=tarvix"
        << QByteArray("[TARVIX]\r\nTARGET=PIC18F6722\r\nCMDLEN=9\r\n"
                      "CMDVAL=2.3e1\r\n")
        << QStringList{"E:CMDVAL of device TARVIX in PROGRAMMER.INI must be a number from 0 to "
                       "255 (it reads \"2.3e1\")"}
        << "";
    // The erase block must lie between 1 and 255. Read as a thousand it would stop the run, so
    // acceptance proves that it was read as one.
    QTest::newRow("chip erase block with a group separator")
        << "usbid=1;device=tarvix"
        << QByteArray("[PIC18F6722]\r\npmrangelow=200\r\npmrangehigh=1FFFF\r\nbytesperaddr=1\r\n"
                      "eraseblock=1.000\r\nwriteblock=64\r\n")
        << QStringList{} << "1"; // 1.000 is one, not a thousand
}

void tst_optionline::numbersReadTheSameInEveryLocale() {
    QFETCH(QString, line);
    QFETCH(QByteArray, overrides);
    QFETCH(QStringList, expected);
    QFETCH(QString, usb);
    // A default-constructed QLocale is a copy of the current default, kept here to be put back
    // after each load.
    const QLocale previous;
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::French, QLocale::France)}) {
        QLocale::setDefault(locale);
        const LoadResult result = load(line, overrides);
        // The default is restored before the comparisons, not after them: a failed QCOMPARE
        // returns from the function at once and would leave the foreign locale in force for the
        // tests that follow.
        QLocale::setDefault(previous);
        QCOMPARE(describe(result.messages), expected);
        QCOMPARE(result.proceed, !usb.isEmpty());
        // For a refused line only the messages and the flag count; its options are not compared.
        if (result.proceed)
            QCOMPARE(QString::number(result.options.UsbID), usb);
    }
}

void tst_optionline::argumentsJoinIntoOneLine() {
    const QString line =
        "LANGUE=English ;device=Tarvix34;try_both;USBID=7;prg=/srv/Fw Files/TARVIX_V3.11.hex;"
        "firmware=311";
    // This is the line as it arrives when it is cut at its blanks. Joining with one blank between
    // the parts must restore it exactly, including the blank before ";device" and the one inside
    // the path.
    const QStringList split = {"LANGUE=English", ";device=Tarvix34;try_both;USBID=7;prg=/srv/Fw",
                               "Files/TARVIX_V3.11.hex;firmware=311"};
    QCOMPARE(loader::optionLineFromArguments({line}), line);
    QCOMPARE(loader::optionLineFromArguments(split), line);
    // Runs the joined line through the loader as well, to show that a file name with a blank
    // survives the way from arguments to options.
    QCOMPARE(load(loader::optionLineFromArguments(split)).options.HexFileName,
             QStringLiteral("/srv/Fw Files/TARVIX_V3.11.hex"));
    // No arguments give an empty line, and an empty line leads to the usage text.
    QCOMPARE(loader::optionLineFromArguments({}), QString());
}

void tst_optionline::shippedParameterFileServesEveryDevice_data() {
    QTest::addColumn<QString>("device");
    // The names are in mixed case, so the lookup in the shipped file also relies on the conversion
    // to upper case.
    for (const char* device : {"Tarvix", "Tarvix34", "TarvixRQ33", "Pellux", "Dunmar", "DunmarPile",
                               "Dunmar5-12", "Dunmar12-24", "Corvane"})
        QTest::newRow(device) << QString::fromLatin1(device);
}

void tst_optionline::shippedParameterFileServesEveryDevice() {
    QFETCH(QString, device);
    // The tests run with the program folder where the data files are copied.
    const auto ini = ProfileFile::load(loader::parameterFilePath());
    // Must come before ini is dereferenced: on failure the macro leaves the test and reports the
    // path that was tried.
    QVERIFY2(ini, qPrintable(loader::parameterFilePath()));
    // The line has neither noprog nor idonly, so the checks of the chip and of the region files
    // run too; with one of those flags a faulty entry of that kind could go undetected.
    const LoadResult result =
        loader::loadRunOptions("device=" + device + ";usbid=1;prg=/fw/TARVIX_V3.11.hex", &*ini);
    QVERIFY2(result.proceed, qPrintable(describe(result.messages).join('\n')));
    QCOMPARE(result.options.RegionFiles.progmem, QStringLiteral("progmem.txt"));
    // The comparison is case-sensitive and relies on the spelling "Pellux" in the row above.
    QCOMPARE(result.options.CommandLength, device == "Pellux" ? 8 : 9);
    // Each accepted chip is listed in [DEVICELIST].
    QStringList chips;
    // In this section the key is a code and the value is the chip name, so the names have to be
    // fetched key by key.
    for (const QString& code : ini->keys(QStringLiteral("DEVICELIST")))
        chips.append(ini->ReadIniValue(QStringLiteral("DEVICELIST"), code));
    bool listed = false;
    // TargetList is searched as plain text, and one listed chip found in it is enough to pass.
    for (const QString& chip : chips)
        listed = listed || result.options.TargetList.contains(chip);
    QVERIFY2(listed, qPrintable(result.options.TargetList));
}

// Starts the tests with a core application only, so no display is needed. The moc output is
// included below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_optionline)
#include "tst_optionline.moc"
