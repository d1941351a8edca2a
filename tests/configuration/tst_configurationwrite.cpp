// The configuration write against the emulated device: the loss-of-signal bits, the time
// encodings of both firmware generations, the dead band with its minimum and maximum, the
// maximum current, the stamp and read-back, a device that stops answering half way, and the
// entry checks of the page.

#include "app/basics/devicedates.h"
#include "app/decoders/memorymap.h"
#include "app/decoders/stamp.h"
#include "app/mainwindow/inputcheck.h"
#include "tests/support/devicepokes.h"
#include "tests/support/screenbench.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <bit>

namespace {

// A main window on a device of the given firmware, as after a read of its version.
struct WriteBench : ScreenBench {
    // The firmware number is used twice: it picks the emulated device, and it is handed to
    // connectedToFirmware() so that the window works for that same version. Keys are extra
    // config.xml keys, such as the DeadBand minimum of the older firmware. They have to be given
    // here, when the window is built.
    explicit WriteBench(int firmware, const QMap<QString, QString>& keys = {})
        : ScreenBench({deviceAtFirmware(firmware)}, keys) {
        connectedToFirmware(firmware);
    }
    // The writes the device received since the last call: code, address and value in hex.
    QByteArray bytes(int address, int count) { return device().memory().mid(address, count); }
    // The four bytes of the float go in unchanged: 1.0f is stored as 0x3F800000. A plain
    // conversion to an integer would store 1 and would lose the fraction of 2.5.
    void setGain(float k0) {
        poke32(device(), memmap::Coefficient0, std::bit_cast<std::int32_t>(k0));
    }
    // An exclusive radio button that is checked cannot be unchecked by code, so the exclusivity is
    // lifted around each setChecked(false) and then put back. With option -1 nothing is checked
    // afterwards, a state the mouse cannot reach. Options 0 to 2 index PerteSignal, and a higher
    // value would run past what the rows use.
    void selectLossOfSignal(int option) {
        for (QRadioButton* o : screen.configuration().PerteSignal) {
            o->setAutoExclusive(false);
            o->setChecked(false);
            o->setAutoExclusive(true);
        }
        if (option >= 0)
            screen.configuration().PerteSignal[std::size_t(option)]->setChecked(true);
    }
};

} // namespace

// Qt Test runs a slot once for each row of the _data slot of the same name. Each test body builds
// its own WriteBench, so the device memory, the requests and the boxes shown do not carry over
// from one row to the next.
class TestConfigurationWrite : public QObject {
    Q_OBJECT
private slots:
    void lossOfSignal_data();
    void lossOfSignal();
    void times_data();
    void times();
    void restTooShortForTheEncoding();
    void refusedBeforeAnythingIsSent_data();
    void refusedBeforeAnythingIsSent();
    void deadBand_data();
    void deadBand();
    void writeStampsAndReadsBack_data();
    void writeStampsAndReadsBack();
    void deviceSilentMidWrite_data();
    void deviceSilentMidWrite();
    void maxCurrent_data();
    void maxCurrent();
    void entryChecks_data();
    void entryChecks();
};

// The option number sits in bits 4 and 5 of the byte, and the other six bits must survive. From
// 0xFF, clearing the two bits gives 0xCF and option 1 adds 0x10, so 0xDF is expected. From 0x3A,
// option 0 leaves 0x0A.
void TestConfigurationWrite::lossOfSignal_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("option"); // -1: none selected
    QTest::addColumn<int>("after");
    QTest::newRow("stay, other bits kept") << 0xFF << 1 << 0xDF;
    QTest::newRow("none selected clears both bits") << 0xFF << -1 << 0xCF;
    QTest::newRow("back to 4 mA") << 0x3A << 0 << 0x0A;
    QTest::newRow("back to 20 mA") << 0x10 << 2 << 0x20;
}

// Both times and the dead band get plain values that pass the entry checks, so the click reaches
// the signal byte without being refused. Dead band 0.2 becomes 35 at gain 1, which is above the
// minimum of 20.
void TestConfigurationWrite::lossOfSignal() {
    QFETCH(int, before);
    QFETCH(int, option);
    QFETCH(int, after);
    WriteBench b(311);
    b.device().poke(memmap::LossOfSignal, std::uint8_t(before));
    b.screen.configuration().ValeurAction->setText(QStringLiteral("0"));
    b.screen.configuration().ValeurRepos->setText(QStringLiteral("0"));
    b.screen.configuration().BandeMorte->setText(QStringLiteral("0.2"));
    b.selectLossOfSignal(option);
    // The quick set suppresses the "Configuration done" box, which is why the test can require
    // that no box was shown at all.
    b.screen.ReglageRapideEnCours = true;
    b.screen.configuration().Programmer->click();
    QCOMPARE(int(b.device().peek(memmap::LossOfSignal)), after);
    QVERIFY(b.desktop().boxes.isEmpty());
}

// A write reads as ff, the address, then the value, all in hex: ff3300 puts 0 in byte 51. Each
// time takes two bytes with the low one at the lower address, and the high one is written first.
// Action time 12 becomes 0x046D, so the writes are ff3304 then ff326d, and memory reads 6d 04.
void TestConfigurationWrite::times_data() {
    QTest::addColumn<int>("firmware");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("rest");
    QTest::addColumn<QStringList>("shown");   // the boxes after the write
    QTest::addColumn<QStringList>("written"); // the writes, in order
    QTest::addColumn<QByteArray>("memory");   // bytes 50-53, then 82
    QTest::newRow("3.01, below a second keeps its fraction")
        << 301 << "0.5"
        << "0.7" << QStringList{"0.5", "0.7"}
        << QStringList{"ff3300", "ff3247", "ff3500", "ff340d", "ff521f"}
        << QByteArray::fromHex("47000d001f");
    // The 12.7 typed is cut to 12, and the box is rewritten with what was really sent. The 0.5 and
    // 0.7 of the row before stay as they are because they are below one second.
    QTest::newRow("3.01, whole seconds from 1 s")
        << 301 << "12.7"
        << "78" << QStringList{"12", "78"}
        << QStringList{"ff3304", "ff326d", "ff351c", "ff3400", "ff521f"}
        << QByteArray::fromHex("6d04001c1f");
    // Values outside the range are brought to its nearest end here, 400 to 300 and -3 to 0,
    // because the test calls the write directly. Through the button the same entries are refused
    // instead.
    QTest::newRow("3.01, above 300 s")
        << 301 << "400"
        << "-3" << QStringList{"300", "0"}
        << QStringList{"ff336c", "ff3258", "ff3500", "ff3400", "ff521f"}
        << QByteArray::fromHex("586c00001f");
    QTest::newRow("3.01, no action time")
        << 301 << "0"
        << "250" << QStringList{"0", "250"}
        << QStringList{"ff3300", "ff3200", "ff355a", "ff342e", "ff521f"}
        << QByteArray::fromHex("00002e5a1f");
    // One box that is not a number sends both times to 0, including the valid 12 in the other box.
    QTest::newRow("3.01, a box not numeric")
        << 301 << "12"
        << "abc" << QStringList{"0", "0"}
        << QStringList{"ff3300", "ff3200", "ff3500", "ff3400", "ff521f"}
        << QByteArray::fromHex("000000001f");
    // Before 3.01 the seconds are stored as they are: 4000 is limited to 3600, which is 0x0E10.
    // The 2.5 is rounded to the even 2 in memory while its box still shows 2.5. Byte 82 is not
    // written, so the last byte of memory stays 0.
    QTest::newRow("2.70, plain seconds up to 3600")
        << 270 << "4000"
        << "2.5" << QStringList{"3600", "2.5"}
        << QStringList{"ff330e", "ff3210", "ff3500", "ff3402"} << QByteArray::fromHex("100e020000");
    // 3.5 lies halfway and goes to the even 4, and 12.7 goes to 13, or 0x0D. Version 3.00 still
    // belongs to the old encoding, so this row and the 3.01 rows hold the boundary between the
    // two.
    QTest::newRow("3.00, plain seconds, halves to even")
        << 300 << "3.5"
        << "12.7" << QStringList{"3.5", "12.7"}
        << QStringList{"ff3300", "ff3204", "ff3500", "ff340d"} << QByteArray::fromHex("04000d0000");
}

// The conversion and the write are called directly, without the Programmer button and its entry
// checks. That is how the limits applied by the conversion itself can be seen.
void TestConfigurationWrite::times() {
    QFETCH(int, firmware);
    QFETCH(QString, action);
    QFETCH(QString, rest);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, written);
    QFETCH(QByteArray, memory);
    WriteBench b(firmware);
    // The marker is cleared first, so the 0x1F expected from 3.01 on can only come from this
    // write, and the 0 expected below 3.01 shows that the byte was left alone.
    b.device().poke(memmap::TimeEncodingMarker, 0);
    b.screen.configuration().ValeurAction->setText(action);
    b.screen.configuration().ValeurRepos->setText(rest);
    b.takeRequests();
    // timesToWrite() may return nothing, so the result is tested before it is dereferenced in the
    // next line.
    const auto times = b.screen.configuration().timesToWrite();
    QVERIFY(times && b.screen.configuration().EcritTempsActionRepos(*times));
    QCOMPARE((QStringList{b.screen.configuration().ValeurAction->text(),
                          b.screen.configuration().ValeurRepos->text()}),
             shown);
    QCOMPARE(b.writes(), written);
    QCOMPARE(b.bytes(memmap::ActionTime, 4) + b.bytes(memmap::TimeEncodingMarker, 1), memory);
    QVERIFY(b.desktop().boxes.isEmpty());
}

void TestConfigurationWrite::restTooShortForTheEncoding() {
    // From 3.01 a rest time just above 0 encodes below 0: told, and nothing is written.
    WriteBench b(311);
    const QByteArray before = b.device().memory();
    // With an action time of 0 the box accepts a rest time from 0 up, so 0.3 gets past the entry
    // check. It is the encoding that cannot hold it, which makes this a second barrier behind the
    // one on the boxes.
    b.screen.configuration().ValeurAction->setText(QStringLiteral("0"));
    b.screen.configuration().ValeurRepos->setText(QStringLiteral("0.3"));
    b.screen.configuration().Programmer->click();
    QCOMPARE(b.desktop().boxes.size(), 1);
    QVERIFY(b.desktop().boxes[0].text.contains(QLatin1String("0.3 s is too short")));
    QCOMPARE(b.device().memory(), before);
    QVERIFY(b.writes().isEmpty());
}

// The limits named in the message depend on the entry. An action time of 400 is told 0 to 300, but
// 0.2 is told 0.3 to 300, since 0 itself is allowed and the gap above it is not. The rest time
// starts at 0.7 when there is an action time, and at 0 when there is none.
void TestConfigurationWrite::refusedBeforeAnythingIsSent_data() {
    QTest::addColumn<int>("firmware");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("rest");
    QTest::addColumn<bool>("blankGain");  // gain bytes FF FF FF FF
    QTest::addColumn<QString>("refused"); // the box shown red; empty: none
    QTest::addColumn<QString>("message"); // in Message, after the entry's name in the one box
    const QString notNumeric = QStringLiteral("La saisie n'est pas numérique");
    // Both limits are filled in by one arg() call. The doubled blanks around them belong to the
    // expected text, which is compared in full.
    const auto range = [](const char* min, const char* max) {
        return QStringLiteral("La saisie doit être comprise entre  %1  et  %2").arg(min, max);
    };
    QTest::newRow("3.01 action not a number") << 311 << "abc"
                                              << "10" << false << "ValeurAction" << notNumeric;
    QTest::newRow("3.01 rest empty") << 311 << "10"
                                     << "" << false << "ValeurRepos" << notNumeric;
    QTest::newRow("3.01 action above 300") << 311 << "400"
                                           << "10" << false << "ValeurAction" << range("0", "300");
    QTest::newRow("3.01 action below 0.3")
        << 311 << "0.2"
        << "10" << false << "ValeurAction" << range("0.3", "300");
    QTest::newRow("3.01 rest below 0.7 with an action time")
        << 311 << "10"
        << "0.5" << false << "ValeurRepos" << range("0.7", "300");
    QTest::newRow("3.01 negative rest") << 311 << "0"
                                        << "-3" << false << "ValeurRepos" << range("0", "300");
    QTest::newRow("2.70 action above 3600")
        << 270 << "4000"
        << "10" << false << "ValeurAction" << range("0", "3600");
    // Here the times are valid and the refusal comes from the device, so no entry name is given
    // and the message is the whole text of the box.
    QTest::newRow("gain not a number")
        << 311 << "10"
        << "10" << true << ""
        << "The gain coefficient of this device is not a number (a blank calibration cell), so "
           "its dead band cannot be converted. The write stops here: nothing more is sent to "
           "the device.";
}

// A time its box refuses, or a gain with which the dead band cannot be converted, stops the
// write before any byte is sent: no zero times, no dead band below the motor's minimum, no
// "Configuration done". A refused time is told in one box naming its entry, before the
// device is asked anything.
void TestConfigurationWrite::refusedBeforeAnythingIsSent() {
    QFETCH(int, firmware);
    QFETCH(QString, action);
    QFETCH(QString, rest);
    QFETCH(bool, blankGain);
    QFETCH(QString, refused);
    QFETCH(QString, message);
    WriteBench b(firmware);
    // Written as 32 bits, -1 is FF FF FF FF, and read as a float that pattern is not a number.
    if (blankGain)
        poke32(b.device(), memmap::Coefficient0, -1);
    ConfigurationPage& page = b.screen.configuration();
    // The text is typed key by key into an emptied box, because typing adds to what is already
    // there. For the row with an empty rest time no key is sent and the box simply stays empty.
    for (const auto& [box, text] :
         {std::pair(page.ValeurAction, action), std::pair(page.ValeurRepos, rest)}) {
        box->clear();
        QTest::keyClicks(box, text);
    }
    page.BandeMorte->setText(QStringLiteral("0.5"));
    // Typing may have caused requests or boxes of its own. The memory is copied and both lists are
    // emptied here, so what follows counts the click alone.
    const QByteArray before = b.device().memory();
    b.takeRequests();
    b.desktop().boxes.clear();
    QTest::mouseClick(page.Programmer, Qt::LeftButton);

    QCOMPARE(b.device().memory(), before);
    QCOMPARE(b.desktop().boxes.size(), 1);
    QCOMPARE(b.desktop().boxes[0].icon, platform::Icon::Critical);
    // The gain is known only after asking the device, so reads are allowed in this case and only
    // writes are excluded. No entry is at fault, and the checks on the red box below do not apply.
    if (refused.isEmpty()) {
        QVERIFY(b.writes().isEmpty());
        QCOMPARE(b.desktop().texts(), QStringList{message});
        return;
    }
    // A refused time is caught in the page itself, so not even the version is asked for.
    QVERIFY(b.takeRequests().isEmpty());
    const QString name = refused == QLatin1String("ValeurAction") ? QStringLiteral("Action  (Secs)")
                                                                  : QStringLiteral("Repos  (Secs)");
    QCOMPARE(b.desktop().texts(), QStringList{name + QStringLiteral(" : ") + message});
    // The column holds the object name of the entry, which is also how the box is found in the
    // window. Message holds the bare reason, while the box on the desktop puts the name of the
    // entry before it.
    auto* box = b.screen.findChild<QLineEdit*>(refused);
    QCOMPARE(entryBackground(*box), SaisieRefusee);
    QCOMPARE(b.screen.Message->text(), message);
    // The boxes keep what was typed.
    QCOMPARE(b.screen.configuration().ValeurAction->text(), action);
    QCOMPARE(b.screen.configuration().ValeurRepos->text(), rest);
}

// The 3.11 rows fit 177 counts per mA times the gain, and the 2.70 rows fit 41. So 0.2 mA at gain
// 1 is 35.4, stored as 35. The limit in a message is the stored value turned back into mA: 100 /
// 177 gives 0.565.
void TestConfigurationWrite::deadBand_data() {
    QTest::addColumn<int>("firmware");
    QTest::addColumn<bool>("brushless");
    QTest::addColumn<float>("gain");
    QTest::addColumn<QString>("deadBandKey"); // empty: no key
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("raw");
    QTest::addColumn<QString>("message"); // empty: none
    QTest::newRow("3.11, plain") << 311 << false << 1.0f << ""
                                 << "0.2" << 35 << "";
    // 1 mA at gain 2.5 is 442.5, exactly halfway, and goes to the even 442. Ordinary rounding
    // would give 443.
    QTest::newRow("3.11, gain and halves to even") << 311 << false << 2.5f << ""
                                                   << "1" << 442 << "";
    // The text falls back to 0.1 mA, which gives 18. Being below 20, it is replaced by 100 and not
    // by 20, so the threshold and the replacement are two different numbers.
    QTest::newRow("3.11, not a number is 0.1 mA, below 20 becomes 100")
        << 311 << false << 1.0f << ""
        << "abc" << 100 << "LabelBandeMorte < 0.565";
    QTest::newRow("3.11, above 20 mA is 0.1 mA") << 311 << false << 1.0f << ""
                                                 << "25" << 100 << "LabelBandeMorte < 0.565";
    // With the brushless motor the minimum is 1 count. At this tiny gain 0.1 mA rounds to 0 and is
    // raised to 1, which stands for 1 / 0.177, or 5.650 mA. In the next row 18 counts stay,
    // although they are below the 20 of the other motor.
    QTest::newRow("3.11, brushless minimum 1") << 311 << true << 0.001f << ""
                                               << "0.1" << 1 << "LabelBandeMorte < 5.650";
    QTest::newRow("3.11, brushless above 1 kept") << 311 << true << 1.0f << ""
                                                  << "0.1" << 18 << "";
    // 20 mA at gain 10 would be 35400, more than a signed 16-bit field holds. It stops at 32767,
    // and the message turns that into 18.512 mA.
    QTest::newRow("3.11, beyond the field is its largest value")
        << 311 << false << 10.0f << ""
        << "20" << 32767 << "LabelBandeMorte > 18.512";
    QTest::newRow("2.70, no key: no minimum") << 270 << false << 0.1f << ""
                                              << "0.1" << 0 << "";
    // On the older firmware the minimum comes from the DeadBand key: 4 counts are raised to 10,
    // told as 10 / 41 = 0.244 mA. A key that is not a number or does not fit 16 bits counts as no
    // minimum, so the next two rows keep 4 without a message.
    QTest::newRow("2.70, key minimum") << 270 << false << 1.0f << "10"
                                       << "0.1" << 10 << "LabelBandeMorte < 0.244";
    QTest::newRow("2.70, key not a number") << 270 << false << 1.0f << "ten"
                                            << "0.1" << 4 << "";
    QTest::newRow("2.70, key beyond 16 bits") << 270 << false << 1.0f << "70000"
                                              << "0.1" << 4 << "";
}

void TestConfigurationWrite::deadBand() {
    QFETCH(int, firmware);
    QFETCH(bool, brushless);
    QFETCH(float, gain);
    QFETCH(QString, deadBandKey);
    QFETCH(QString, text);
    QFETCH(int, raw);
    QFETCH(QString, message);
    QMap<QString, QString> keys;
    if (!deadBandKey.isEmpty())
        keys.insert(QStringLiteral("DeadBand"), deadBandKey);
    WriteBench b(firmware, keys);
    b.setGain(gain);
    b.screen.configuration().Brushless->setChecked(brushless);
    // The conversion may return nothing. The -1 put in its place matches no expected value, since
    // those run from 0 to 32767.
    QCOMPARE(int(b.screen.configuration().BandeMorteVersBrut(text).value_or(-1)), raw);
    QCOMPARE(b.desktop().texts(), message.isEmpty() ? QStringList() : QStringList{message});

    // The quick set takes the same value without a word.
    b.desktop().boxes.clear();
    // Only the message depends on this flag. The minimum and the maximum still apply, so the same
    // raw value is expected.
    b.screen.ReglageRapideEnCours = true;
    QCOMPARE(int(b.screen.configuration().BandeMorteVersBrut(text).value_or(-1)), raw);
    QVERIFY(b.desktop().boxes.isEmpty());
}

// 0.5 mA is 88.5 counts on 3.11 and 20.5 on 2.70, rounded to the even 88 (0x58) and 20 (0x14).
// Read back, 20 / 41 shows as 0.49, so this row tells the value held by the device from the one
// typed.
void TestConfigurationWrite::writeStampsAndReadsBack_data() {
    QTest::addColumn<int>("firmware");
    QTest::addColumn<bool>("quickSet");
    QTest::addColumn<QByteArray>("deadBand"); // bytes 0-1
    QTest::addColumn<QString>("shown");       // the dead band read back
    QTest::newRow("3.11") << 311 << false << QByteArray::fromHex("5800") << "0.50";
    QTest::newRow("3.11, quick set: no read-back, no message")
        << 311 << true << QByteArray::fromHex("5800") << "";
    QTest::newRow("2.70") << 270 << false << QByteArray::fromHex("1400") << "0.49";
}

void TestConfigurationWrite::writeStampsAndReadsBack() {
    QFETCH(int, firmware);
    QFETCH(bool, quickSet);
    QFETCH(QByteArray, deadBand);
    QFETCH(QString, shown);
    WriteBench b(firmware);
    b.selectLossOfSignal(2);
    b.screen.configuration().ValeurAction->setText(QStringLiteral("20"));
    b.screen.configuration().ValeurRepos->setText(QStringLiteral("30"));
    b.screen.configuration().BandeMorte->setText(QStringLiteral("0.5"));
    b.screen.ReglageRapideEnCours = quickSet;
    b.takeRequests();
    // The time is taken from the device just before the click, because the stamp has to be no
    // older than this moment to count as new.
    const std::uint32_t clicked = b.deviceNow();
    b.screen.configuration().Programmer->click();

    QCOMPARE(b.bytes(memmap::DeadBand, 2), deadBand);
    QCOMPARE(int(b.device().peek(memmap::LossOfSignal)), 0x20);
    QVERIFY(b.stampedSince(memmap::StampConfiguration, clicked));
    const QStringList requests = b.takeRequests();
    // The version is read first; the read-all follows the stamp unless the quick set runs.
    QCOMPARE(requests.first().left(2), QStringLiteral("f0"));
    // The stamp ends at byte 640 + 31 = 671. Requests starting with fb01 count from 512, so the
    // last byte is 159, or 9f. The expression has to match a whole request, hence the trailing .*
    // for the value, and lastIndexOf() gives -1 if there is none.
    const int lastStampByte = int(requests.lastIndexOf(QRegularExpression(
        QStringLiteral("^fb01%1.*").arg(640 - 512 + 31, 2, 16, QLatin1Char('0')))));
    QVERIFY(lastStampByte > 0);
    // In the quick set the stamp is the last request. Otherwise the read-all must come after it,
    // so the two have to differ.
    QCOMPARE(lastStampByte == requests.size() - 1, quickSet);
    QCOMPARE(b.desktop().texts(),
             quickSet ? QStringList() : QStringList{QStringLiteral("Configuration done")});
    if (!quickSet) {
        // The page shows what the device now holds.
        QCOMPARE(b.screen.configuration().ValeurAction->text(), QStringLiteral("20"));
        QCOMPARE(b.screen.configuration().BandeMorte->text(), shown);
        QVERIFY(b.screen.configuration().PerteSignal[2]->isChecked());
    }
}

// The number answered is the last request that succeeds. With 5, the high byte of the action time
// is in and the low one is lost. With 10, the dead band already reads 5800: its low byte goes
// first, and the high byte was 0 beforehand.
void TestConfigurationWrite::deviceSilentMidWrite_data() {
    QTest::addColumn<int>("answered"); // requests answered before the device goes silent
    QTest::addColumn<int>("lossOfSignal");
    QTest::addColumn<int>("marker");          // byte 82 afterwards
    QTest::addColumn<QByteArray>("deadBand"); // bytes 0-1 afterwards
    // 1 version, 2 the gain, 3 byte 23 read, 4 its write, 5-9 the times (51, 50, 53, 52,
    // then 82), 10-11 the dead band, then the stamp.
    const QByteArray none = QByteArray::fromHex("0000");
    const QByteArray written = QByteArray::fromHex("5800");
    QTest::newRow("version") << 0 << 0x10 << 31 << none;
    QTest::newRow("gain read") << 1 << 0x10 << 31 << none;
    QTest::newRow("byte 23 read") << 2 << 0x10 << 31 << none;
    // Byte 82 is written after the times only, never marked as converting.
    QTest::newRow("times cut short") << 5 << 0x20 << 31 << none;
    QTest::newRow("byte 82") << 8 << 0x20 << 31 << none;
    QTest::newRow("dead band high byte") << 10 << 0x20 << 31 << written;
    QTest::newRow("stamp") << 11 << 0x20 << 31 << written;
}

// Each column says what a byte holds after the cut: the old value if its write came later, the new
// one if it came before. This pins the order of the writes as well as the stop at the first
// request left unanswered.
void TestConfigurationWrite::deviceSilentMidWrite() {
    QFETCH(int, answered);
    QFETCH(int, lossOfSignal);
    QFETCH(int, marker);
    QFETCH(QByteArray, deadBand);
    WriteBench b(311);
    const QByteArray stampBefore = b.bytes(memmap::StampConfiguration, 32);
    // The dead band is set to 0 so that an untouched field (0000) differs from a written one
    // (5800).
    poke16(b.device(), memmap::DeadBand, 0);
    b.selectLossOfSignal(2);
    b.screen.configuration().ValeurAction->setText(QStringLiteral("20"));
    b.screen.configuration().ValeurRepos->setText(QStringLiteral("30"));
    b.screen.configuration().BandeMorte->setText(QStringLiteral("0.5"));
    b.device().silentAfter(answered);
    b.screen.configuration().Programmer->click();
    // The list is compared as a whole: one time-out box, not one per remaining request, and no
    // "Configuration done" after it.
    QCOMPARE(b.desktop().texts(), QStringList{QStringLiteral("Tarvix Absent (Time Out)")});

    b.device().setSilent(false);
    QCOMPARE(int(b.device().peek(memmap::LossOfSignal)), lossOfSignal);
    QCOMPARE(int(b.device().peek(memmap::TimeEncodingMarker)), marker);
    QCOMPARE(b.bytes(memmap::DeadBand, 2), deadBand);
    // The stamp must still hold its old first bytes, so a write cut short is not dated as a
    // finished one.
    QCOMPARE(b.bytes(memmap::StampConfiguration, 4), stampBefore.left(4));
}

// On 3.11 the field counts tenths of a mA: 360 is 3600, or 0x0E10, stored low byte first as 10 0e.
// On 2.70 the same current is 147, or 0x93. The limit row gives 3276.8, which would be 32768, one
// more than a signed 16-bit field holds.
void TestConfigurationWrite::maxCurrent_data() {
    QTest::addColumn<int>("firmware");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("memory"); // bytes 48-49; empty: nothing written
    QTest::newRow("2.70, 360 mA") << 270 << "360" << QByteArray::fromHex("9300");
    QTest::newRow("3.11, 360 mA") << 311 << "360" << QByteArray::fromHex("100e");
    QTest::newRow("not a number") << 311 << "abc" << QByteArray();
    QTest::newRow("beyond the field") << 311 << "3276.8" << QByteArray();
    QTest::newRow("negative") << 311 << "-5" << QByteArray();
}

void TestConfigurationWrite::maxCurrent() {
    QFETCH(int, firmware);
    QFETCH(QString, text);
    QFETCH(QByteArray, memory);
    WriteBench b(firmware);
    const QByteArray before = b.device().memory();
    b.screen.configuration().ValeurCourantMax->setText(text);
    b.takeRequests();
    b.screen.configuration().ProgrammerCourantMax->click();
    // An empty expected memory marks a refused entry: one message, no request of any kind, and the
    // device unchanged.
    if (memory.isEmpty()) {
        QCOMPARE(b.desktop().texts(),
                 QStringList{QStringLiteral("Le Courant Max n'est pas valide")});
        QVERIFY(b.takeRequests().isEmpty());
        QCOMPARE(b.device().memory(), before);
        return;
    }
    QVERIFY(b.desktop().boxes.isEmpty());
    // Unlike the times, the low byte at 0x30 is sent before the high byte at 0x31.
    QCOMPARE(b.writes(), (QStringList{QStringLiteral("ff30") + memory.left(1).toHex(),
                                      QStringLiteral("ff31") + memory.mid(1).toHex()}));
    QCOMPARE(b.bytes(memmap::MaxMotorCurrent, 2), memory);
}

// The action column is filled for the rest time only, whose lower limit depends on it: 0.5 is
// refused with an action time of 10 and accepted with 0. Elsewhere it is empty and the action box
// is left as it is.
void TestConfigurationWrite::entryChecks_data() {
    QTest::addColumn<int>("firmware");
    QTest::addColumn<QString>("box"); // object name
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("3.01 action 0") << 301 << "ValeurAction"
                                   << ""
                                   << "0" << true;
    QTest::newRow("3.01 action below 0.3") << 301 << "ValeurAction"
                                           << ""
                                           << "0.2" << false;
    QTest::newRow("3.01 action 300") << 301 << "ValeurAction"
                                     << ""
                                     << "300" << true;
    QTest::newRow("3.01 action 301") << 301 << "ValeurAction"
                                     << ""
                                     << "301" << false;
    QTest::newRow("2.70 action 3600") << 270 << "ValeurAction"
                                      << ""
                                      << "3600" << true;
    QTest::newRow("2.70 action 0.2") << 270 << "ValeurAction"
                                     << ""
                                     << "0.2" << true;
    QTest::newRow("3.01 rest below 0.7") << 301 << "ValeurRepos"
                                         << "10"
                                         << "0.5" << false;
    QTest::newRow("3.01 rest below 0.7, no action") << 301 << "ValeurRepos"
                                                    << "0"
                                                    << "0.5" << true;
    QTest::newRow("2.70 rest 3601") << 270 << "ValeurRepos"
                                    << "10"
                                    << "3601" << false;
    QTest::newRow("dead band 0.1") << 311 << "BandeMorte"
                                   << ""
                                   << "0.1" << true;
    QTest::newRow("dead band 0.05") << 311 << "BandeMorte"
                                    << ""
                                    << "0.05" << false;
    QTest::newRow("dead band text") << 311 << "BandeMorte"
                                    << ""
                                    << "x" << false;
}

void TestConfigurationWrite::entryChecks() {
    QFETCH(int, firmware);
    QFETCH(QString, box);
    QFETCH(QString, action);
    QFETCH(QString, value);
    QFETCH(bool, accepted);
    WriteBench b(firmware);
    auto* edit = b.screen.findChild<QLineEdit*>(box);
    QVERIFY(edit);
    // The action time is set before the summary is cleared, because an accepted action time may
    // rebuild the summary too and would hide what the tested box does.
    if (!action.isEmpty())
        b.screen.configuration().ValeurAction->setText(action);
    b.screen.display().LeResume->clear();
    edit->setText(value);
    // The time boxes are checked as soon as their text changes. The dead band is checked by its
    // validation, called here by hand, which sets cancel when it refuses the value.
    if (box == QLatin1String("BandeMorte")) {
        bool cancel = false;
        b.screen.configuration().BandeMorte_Validate(cancel);
        QCOMPARE(cancel, !accepted);
    }
    QCOMPARE(entryBackground(*edit), accepted ? SaisieAcceptee : SaisieRefusee);
    QCOMPARE(b.screen.Message->text().isEmpty(), accepted);
    // Only an accepted value rebuilds the summary.
    QCOMPARE(!b.screen.display().LeResume->toPlainText().isEmpty(), accepted);
    QVERIFY(b.takeRequests().isEmpty());
}

QTEST_MAIN(TestConfigurationWrite)
#include "tst_configurationwrite.moc"
