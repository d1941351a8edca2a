// The firmware-update rules without a window: the version digits of a file name, the verdict
// on a HEX file for a device type, the paths the option line can carry, and the option line.

#include "app/maintenance/firmwareupdate.h"

#include <QTest>

using firmwareupdate::Layout;

// Test-data columns hold their values through Qt's metatype system, so Layout has to be known
// there before addColumn and QFETCH can carry it. The macro must stay at global scope.
Q_DECLARE_METATYPE(firmwareupdate::Layout)

class TestFirmwareUpdateRules : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the slot of the same name ending in _data: the table is filled
    // first, then the test runs once for each row. Renaming one of a pair without the other leaves
    // the test without its rows.
    void versionDigits_data();
    void versionDigits();
    void refusals_data();
    void refusals();
    void pathsTheLineCannotCarry_data();
    void pathsTheLineCannotCarry();
    void optionLines_data();
    void optionLines();
};

// The digits are what stands between the first _V and the last four characters of the name, with
// the dots taken out: TARVIX_V3.11.hex leaves 3.11, hence 311.
void TestFirmwareUpdateRules::versionDigits_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("digits");
    QTest::newRow("with a dot") << "TARVIX_V3.11.hex"
                                << "311";
    QTest::newRow("without") << "QUELMAR_V275.hex"
                             << "275";
    // The search for _V is case-sensitive. When it finds nothing the text starts at index 1, where
    // a not-found index of -1 plus the two characters of _V would land.
    QTest::newRow("lower-case v: from the second character") << "tarvix_v3.11.hex"
                                                             << "arvix_v311";
    // Nothing here checks that the result is a number: 2.80_V9 only loses its dot. Judging the
    // digits is left to check().
    QTest::newRow("first _V wins") << "A_V2.80_V9.hex"
                                   << "280_V9";
    // The text after _V would start at index 10, but the name of 11 characters is cut at 7. A
    // start past the cut must give an empty string.
    QTest::newRow("_V in the extension") << "TARVIX.H_Vx"
                                         << "";
    QTest::newRow("_V right before the extension") << "TARVIX_V.hex"
                                                   << "";
    // Cutting four characters from a name of two gives a negative length, which must also end as
    // an empty string.
    QTest::newRow("shorter than an extension") << "_V"
                                               << "";
}

void TestFirmwareUpdateRules::versionDigits() {
    QFETCH(QString, name);
    QFETCH(QString, digits);
    QCOMPARE(firmwareupdate::versionDigits(name), digits);
}

// Every refusal of check(): its message (a catalogue key) and how the box lays it out, the
// file's path first or the version digits first (with the digits the verdict gives).
void TestFirmwareUpdateRules::refusals_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("etype");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QString>("digits");
    const QString name = "Invalid File Name (TARVIX_VX.XX.hex or QUELMAR_VX.XX.hex)";
    const QString version = "Invalid Version Number";
    const QString v270 = "This version number is lower than version Number 2.70, you need "
                         "TARVIX_V2.70.hex or QUELMAR_V2.70.hex or higher";
    const QString v311 = "This version number is lower than version Number 3.11, you need "
                         "TARVIX_V3.11.hex or higher";
    const Layout path = Layout::PathFirst;
    const Layout digits = Layout::DigitsFirst;
    QTest::newRow("no family in the name") << "/fw/FIRMWARE_3.11.hex" << 24 << name << path << "";
    // The family is looked for in the file name alone; a folder that bears a valid name does not
    // help.
    QTest::newRow("family only in the folder")
        << "/TARVIX_V3.11/firmware.hex" << 24 << name << path << "";
    // The family is matched in any case, so this name passes that check and is refused only
    // because arvix_v311 is not a number.
    QTest::newRow("lower-case v: digits not found")
        << "/fw/tarvix_v3.11.hex" << 24 << version << digits << "arvix_v311";
    QTest::newRow("letter in the version")
        << "/fw/TARVIX_V3.1a.hex" << 24 << version << digits << "31a";
    QTest::newRow("no room for digits") << "/fw/TARVIX_V.hex" << 24 << version << digits << "";
    QTest::newRow("below 2.70") << "/fw/TARVIX_V2.69.hex" << 6 << v270 << path << "";
    QTest::newRow("Quelm file on a Tarvix")
        << "/fw/QUELMAR_V2.75.hex" << 6 << "Invalid File Name (QUELMAR_VX.XX.hex)" << path << "";
    // 3.11 is high enough for type 24, so the family alone causes this refusal.
    QTest::newRow("Quelm file on a Tarvix-34")
        << "/fw/QUELMAR_V3.11.hex" << 24 << "Invalid File Name (QUELMAR_VX.XX.hex)" << path << "";
    QTest::newRow("Tarvix file on a Quelm")
        << "/fw/TARVIX_V2.75.hex" << 8 << "Invalid File Name (TARVIX_VX.XX.hex)" << path << "";
    QTest::newRow("2.80 on a Tarvix-34") << "/fw/TARVIX_V2.80.hex" << 24 << v311 << path << "";
    // 310 is the last version refused for type 24; the option lines below show 311 accepted.
    QTest::newRow("3.10 on a Tarvix-34") << "/fw/TARVIX_V3.10.hex" << 24 << v311 << path << "";
    QTest::newRow("3.11 on a type 6")
        << "/fw/TARVIX_V3.11.hex" << 6
        << "You can't update an TQV33 with this TQV34 firmware,you need TARVIX_V2.7X or higher"
        << path << "";
    // Type 12 has no family check, yet 3.11 is still too high for it: the upper limit holds for
    // types other than 24.
    QTest::newRow("3.11 on another type")
        << "/fw/QUELMAR_V3.11.hex" << 12
        << "You can't update an Quelm with this TQV34 firmware,you need TARVIX_V2.7X or higher"
        << path << "";
}

void TestFirmwareUpdateRules::refusals() {
    QFETCH(QString, path);
    QFETCH(int, etype);
    QFETCH(QString, message);
    QFETCH(Layout, layout);
    QFETCH(QString, digits);
    const firmwareupdate::Verdict verdict = firmwareupdate::check(path, etype);
    // QVERIFY leaves the function on failure, so the lines below never read a refusal that is not
    // there.
    QVERIFY(verdict.refusal);
    QCOMPARE(verdict.refusal->message, message);
    QCOMPARE(verdict.refusal->layout, layout);
    // In the path-first rows the empty digits are only a filler, so they are not compared.
    if (layout == Layout::DigitsFirst)
        QCOMPARE(verdict.digits, digits);
}

// A file check() accepts whose path the option line cannot carry: a ";" would start an
// option of its own, and the loader takes the blanks off both ends of a value.
void TestFirmwareUpdateRules::pathsTheLineCannotCarry_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("fits");
    QTest::newRow("a ; in the path cannot reach the loader")
        << "/fw/x;device=pellux;old_mode/TARVIX_V3.11.hex" << false;
    // The name still passes check(): cutting its last four characters leaves 3.11. with a final
    // dot, and without dots that is 311.
    QTest::newRow("a blank ending the name cannot reach the loader")
        << "/fw/TARVIX_V3.11.hex " << false;
    QTest::newRow("a blank starting the path cannot reach the loader")
        << " fw/TARVIX_V3.11.hex" << false;
    QTest::newRow("blanks and = inside the path")
        << "/home/tech/My Firmware/a=b/TARVIX_V3.11.hex" << true;
    QTest::newRow("backslashes") << "C:\\Fw\\TARVIX_V3.11.hex" << true;
}

void TestFirmwareUpdateRules::pathsTheLineCannotCarry() {
    QFETCH(QString, path);
    QFETCH(bool, fits);
    // check() accepts each of these paths, so its verdict alone does not show that a path can be
    // sent; a launch needs both answers.
    QVERIFY(!firmwareupdate::check(path, 24).refusal);
    QCOMPARE(firmwareupdate::pathFitsOptionLine(path), fits);
}

// The exact option line, unquoted, for device 7 in English: the verdict's family and digits
// in the loader's arguments, which the loader joins with one blank.
void TestFirmwareUpdateRules::optionLines_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("etype");
    QTest::addColumn<QString>("line");
    // The blank before ;device is the joint between the two arguments, not part of the language
    // name.
    QTest::newRow("Tarvix-34")
        << "/fw/TARVIX_V3.11.hex" << 24
        << "LANGUE=English ;device=Tarvix34;try_both;USBID=7;prg=/fw/TARVIX_V3.11.hex;firmware=311";
    QTest::newRow("2.80 on a type 6")
        << "/fw/TARVIX_V2.80.hex" << 6
        << "LANGUE=English ;device=Tarvix;try_both;USBID=7;prg=/fw/TARVIX_V2.80.hex;firmware=280";
    // The device option follows the verdict's family, not the file's name: a QUELMAR file is also
    // sent as Tarvix.
    QTest::newRow("Quelm on a type 8")
        << "/fw/QUELMAR_V2.75.hex" << 8
        << "LANGUE=English ;device=Tarvix;try_both;USBID=7;prg=/fw/QUELMAR_V2.75.hex;firmware=275";
    // 299 lies between the two limits for this type, at least 270 and below 311.
    QTest::newRow("type 12 unchecked")
        << "/fw/TARVIX_V2.99.hex" << 12
        << "LANGUE=English ;device=Tarvix;try_both;USBID=7;prg=/fw/TARVIX_V2.99.hex;firmware=299";
    QTest::newRow("upper case anywhere but _V")
        << "/fw/tarVIX_V3.12.HEX" << 24
        << "LANGUE=English ;device=Tarvix34;try_both;USBID=7;prg=/fw/tarVIX_V3.12.HEX;firmware=312";
    QTest::newRow("no dot") << "/fw/TARVIX_V311.hex" << 24
                            << "LANGUE=English ;device=Tarvix34;try_both;USBID=7;prg=/fw/"
                               "TARVIX_V311.hex;firmware=311";
    QTest::newRow("blanks and = in the path, unquoted")
        << "/home/tech/My Firmware/a=b/TARVIX_V3.11.hex" << 24
        << "LANGUE=English ;device=Tarvix34;try_both;USBID=7;prg=/home/tech/My Firmware/a=b/"
           "TARVIX_V3.11.hex;firmware=311";
    QTest::newRow("backslashes") << "C:\\Fw\\TARVIX_V3.11.hex" << 24
                                 << "LANGUE=English ;device=Tarvix34;try_both;USBID=7;"
                                    "prg=C:\\Fw\\TARVIX_V3.11.hex;firmware=311";
}

void TestFirmwareUpdateRules::optionLines() {
    QFETCH(QString, path);
    QFETCH(int, etype);
    QFETCH(QString, line);
    const firmwareupdate::Verdict verdict = firmwareupdate::check(path, etype);
    QVERIFY(!verdict.refusal);
    // Both conditions are checked before the line is built, since loaderArguments is given the
    // path as it stands.
    QVERIFY(firmwareupdate::pathFitsOptionLine(path));
    const QStringList arguments = firmwareupdate::loaderArguments(
        QStringLiteral("English"), verdict.family, 7, path, verdict.digits);
    // The path is one argument piece of its own: no shell, no quoting.
    QCOMPARE(arguments.size(), 2);
    QCOMPARE(arguments.join(QLatin1Char(' ')), line);
}

// These rules need no window, so the test runs on a core application without a display.
QTEST_GUILESS_MAIN(TestFirmwareUpdateRules)
#include "tst_firmwareupdaterules.moc"
