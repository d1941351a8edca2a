// The "Set Range" page: the paired unit boxes (conversion both ways, clamping, checks and
// their colours), the turns boxes, the write of the set-range block and "Write Set Range",
// against the emulated device.

#include "app/mainwindow/inputcheck.h"
#include "app/setrange/producttable.h"
#include "tests/support/screenbench.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Drives the paired unit boxes and the write button of a main window wired to an emulated device,
// then compares box texts, marks, request order and device memory. PageBench offers two ways into
// a box: type moves the focus first, so conversion and checks run, while fill suspends them to
// seed exact values. Both hinge on IndexFocus, which the window shares between the two boxes of a
// pair. Requests and desktop boxes pile up in the bench, so a test empties them after its setup
// and before the action it measures. Each table row builds its own bench, so no state passes
// between rows.
enum Entry { Low, High, Reachable };

// A main window with the unit list filled, the checks on as after an activation, and the
// given unit pair selected.
struct PageBench : ScreenBench {
    // Pair 1, bar and PSI, is the default, and -1 would leave no pair selected. The list has to be
    // filled before an index can be selected in it. The checks are switched on last, once the
    // selection has settled.
    explicit PageBench(int pair = 1) {
        screen.Donne_ListeUnites();
        screen.setRange().ListeUnites->setCurrentIndex(pair);
        screen.ControleSaisie = true;
    }
    // Returns the window's own pair of boxes by reference. Index 0 holds the second-named unit of
    // a pair and index 1 the first: for GPM to L/s, box 0 is L/s and box 1 is GPM.
    std::array<QLineEdit*, 2>& boxes(Entry entry) {
        return entry == Low    ? screen.setRange().ValeurEtalonnageBas
               : entry == High ? screen.setRange().ValeurEtalonnageHaut
                               : screen.setRange().ValeurEtalonnageHautReel;
    }
    // The user puts the focus in a box and types text.
    void type(Entry entry, int index, const QString& text) {
        // The FocusIn event is sent straight to the box, so no real window focus is needed. It
        // must come before setText: it sets IndexFocus to this box's index, and a text change in a
        // box whose index differs is neither converted nor checked.
        QLineEdit* box = boxes(entry)[std::size_t(index)];
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(box, &in);
        box->setText(text);
    }
    // The program fills a box without any conversion or check.
    void fill(Entry entry, int index, const QString& text) {
        // IndexFocus 2 matches neither box 0 nor box 1, so the new text stays as given and its
        // partner keeps its own. The former value is put back afterwards, so a fill between two
        // typed entries does not disturb the focus the page believes in.
        const int focus = screen.setRange().IndexFocus;
        screen.setRange().IndexFocus = 2;
        boxes(entry)[std::size_t(index)]->setText(text);
        screen.setRange().IndexFocus = focus;
    }
    // Judges by the background colour of the box, the mark the user sees, and not by the message,
    // which is checked separately.
    bool red(QLineEdit* box) const { return entryBackground(*box) == SaisieRefusee; }
    QString message() const { return screen.Message->text(); }
};

// The requests after the reads of the gain coefficient that converts the dead band, which
// come first (four byte reads at 14 before firmware 3.00).
QStringList afterGainRead(const QStringList& requests) {
    // The four reads cover addresses 14 to 17, 0x0E to 0x11. When the requests do not start with
    // exactly these, the result is an empty list, so a caller that expects block writes fails
    // instead of comparing shifted requests.
    const QStringList gain = {request("fe0e"), request("fe0f"), request("fe10"), request("fe11")};
    if (requests.mid(0, gain.size()) != gain)
        return {};
    return requests.mid(gain.size());
}

// Builds the request that writes one byte to an internal address: FF, the address, the value. For
// example req(74, 30) starts with ff4a1e. A 16-bit word therefore takes two of these, one for each
// half.
QString req(int address, int value) {
    QByteArray bytes;
    bytes.append(char(0xFF)).append(char(address)).append(char(value));
    return requestOf(bytes);
}

// Writes a product table with one row per space-separated code, the other columns being the same
// in each. The titles row is not counted in ListID: with "3401 3402", index 1 is 3402. The table
// reaches the page only when the caller runs chargeTableIdProduits afterwards.
void writeProducts(ScreenBench& b, const QByteArray& codes) {
    QByteArray text = "Code\tRegion\tModel\tD\tP\tLow\tHigh\tRate\tUnit\r\n";
    for (const QByteArray& code : codes.split(' '))
        text += code + "\tEU\tQuelm-34\td\tp\t1\t2\t3\tXYZ\r\n";
    // The file is closed, and so flushed, when this function returns, which lets the caller load
    // it at once. A failed QVERIFY here returns from this helper only; the calling test is marked
    // failed but goes on.
    QFile file(QDir(b.dataDir.path()).filePath(products::FileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

// Qt Test calls a slot named with _data first and then runs its partner once per row, fetching the
// columns by name. A column name or type changed in one of the two must be changed in the other.
class TestSetRangePage : public QObject {
    Q_OBJECT
private slots:
    // Numbers are shown and read with the default locale, so the expected texts with a decimal
    // point hold only under the C locale.
    void init() { QLocale::setDefault(QLocale::c()); }
    // Runs even when a comparison has ended the test early, so the French locale of commaLocale
    // cannot leak into the next test.
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void conversion_data();
    void conversion();
    void commaLocale();
    void programWritesAreNotConverted();
    void checks_data();
    void checks();
    void marksClearing();
    void turnsBoxes_data();
    void turnsBoxes();
    void blockWritten_data();
    void blockWritten();
    void timesAfterTheBlock();
    void blockRefused_data();
    void blockRefused();
    void blockDeviceStops_data();
    void blockDeviceStops();
    void writeSetRange_data();
    void writeSetRange();
    void writeSetRangeLeavesCalibration();
};

// The edited column is separate from the typed one because a value beyond the limit changes the
// box being typed in as well as its partner.
void TestSetRangePage::conversion_data() {
    QTest::addColumn<int>("pair");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("edited"); // the edited box afterwards
    QTest::addColumn<QString>("partner");
    QTest::newRow("GPM to L/s") << 0 << int(High) << 1 << "100"
                                << "100"
                                << "6.3";
    // 6.3 L/s is about 99.9 GPM; GPM is shown without decimals, hence 100.
    QTest::newRow("L/s to GPM") << 0 << int(High) << 0 << "6.3"
                                << "6.3"
                                << "100";
    // The typed value is cut before it is converted: 32767 GPM gives 2067.3 L/s, where the uncut
    // 40000 would have given about 2523.7.
    QTest::newRow("typed above 32767") << 0 << int(High) << 1 << "40000"
                                       << "32767"
                                       << "2067.3";
    // The partner would pass 32767: it stops there and the edited box is taken back from it.
    QTest::newRow("partner above 32767") << 0 << int(High) << 0 << "3000"
                                         << "2067.3"
                                         << "32767";
    QTest::newRow("bar to PSI, low end") << 1 << int(Low) << 0 << "2.5"
                                         << "2.5"
                                         << "36.3";
    // The expected 30.00 fits a factor of 3.28 feet to the metre, 98.4 / 3.28. The exact foot of
    // 0.3048 m would give 29.99, so this row fails if the factor is refined.
    QTest::newRow("Feet to Meter") << 3 << int(High) << 1 << "98.4"
                                   << "98.4"
                                   << "30.00";
    // Both boxes of this pair show the same quantity, yet the partner is still rewritten, in its
    // own format: a typed 0 becomes 000.0 there while the edited box keeps its text.
    QTest::newRow("percent, reachable") << 4 << int(Reachable) << 1 << "0"
                                        << "0"
                                        << "000.0";
}

// Types into one box and reads both: 1 - index is the partner. The last check holds that typing
// alone sends nothing to the device, which is left to the write.
void TestSetRangePage::conversion() {
    QFETCH(int, pair);
    QFETCH(int, entry);
    QFETCH(int, index);
    QFETCH(QString, typed);
    QFETCH(QString, edited);
    QFETCH(QString, partner);
    PageBench b(pair);
    const auto e = Entry(entry);
    b.type(e, index, typed);
    QCOMPARE(b.screen.setRange().IndexFocus, index);
    QCOMPARE(b.boxes(e)[index]->text(), edited);
    QCOMPARE(b.boxes(e)[1 - index]->text(), partner);
    QVERIFY(b.takeRequests().isEmpty());
}

// The decimal comma has to work both ways, when the typed text is read and when the partner is
// formatted. 2,5 bar gives 36,3 PSI, and 100 PSI, about 6.895 bar, gives 6,89.
void TestSetRangePage::commaLocale() {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    PageBench b(1);
    b.type(High, 0, QStringLiteral("2,5"));
    QCOMPARE(b.screen.setRange().ValeurEtalonnageHaut[1]->text(), QStringLiteral("36,3"));
    b.type(High, 1, QStringLiteral("100"));
    QCOMPARE(b.screen.setRange().ValeurEtalonnageHaut[0]->text(), QStringLiteral("6,89"));
}

void TestSetRangePage::programWritesAreNotConverted() {
    PageBench b(0);
    // With 15.85 GPM to the L/s the product falls exactly on a half, which makes the rounding rule
    // visible. This call also leaves IndexFocus at 0, on which the write into box 1 below depends.
    b.type(High, 0, QStringLiteral("10.0"));
    // 158.5, halves to the even neighbour.
    QCOMPARE(b.screen.setRange().ValeurEtalonnageHaut[1]->text(), QStringLiteral("158"));
    // A write into the box of the other index: no conversion, no check.
    b.screen.setRange().ValeurEtalonnageHaut[1]->setText(QStringLiteral("abc"));
    // Had the text been converted, box 0 would no longer read 10.0; had it been checked, the
    // letters would have been replaced or marked.
    QCOMPARE(b.screen.setRange().ValeurEtalonnageHaut[0]->text(), QStringLiteral("10.0"));
    QCOMPARE(b.screen.setRange().ValeurEtalonnageHaut[1]->text(), QStringLiteral("abc"));
    QVERIFY(!b.red(b.screen.setRange().ValeurEtalonnageHaut[1]));
}

// The ends do not follow the same rules. Letters are kept in the low end but replaced by 0 in the
// high end and the reachable value, and switching the checks off spares the low end but not the
// reachable one. These rows hold each difference.
void TestSetRangePage::checks_data() {
    QTest::addColumn<bool>("checking"); // ControleSaisie
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("low");   // box 0 of the low end, or empty to leave it
    QTest::addColumn<QString>("high");  // box 0 of the high end
    QTest::addColumn<QString>("typed"); // into box 0 of entry
    QTest::addColumn<QString>("shown"); // text of the typed box afterwards
    QTest::addColumn<bool>("red");
    QTest::addColumn<QString>("message"); // key, empty when none

    QTest::newRow("letters in the high end become 0") << true << int(High) << ""
                                                      << ""
                                                      << "abc"
                                                      << "0" << false << "";
    QTest::newRow("letters in the low end stay, red")
        << true << int(Low) << ""
        << "5.00"
        << "abc"
        << "abc" << true << "La saisie n'est pas numérique";
    QTest::newRow("letters in the low end, checks off") << false << int(Low) << ""
                                                        << "5.00"
                                                        << "abc"
                                                        << "abc" << false << "";
    // The comparison is strict: a low end equal to the high end is accepted, and only a value
    // above it is marked.
    QTest::newRow("equal ends") << true << int(Low) << ""
                                << "5.00"
                                << "5.00"
                                << "5.00" << false << "";
    QTest::newRow("low above high") << true << int(Low) << ""
                                    << "5.00"
                                    << "6"
                                    << "6" << true << "Min > Max";
    QTest::newRow("low above high, checks off") << false << int(Low) << ""
                                                << "5.00"
                                                << "6"
                                                << "6" << false << "";
    QTest::newRow("high below low") << true << int(High) << "3.00"
                                    << ""
                                    << "2"
                                    << "2" << true << "Max < Min";
    // Excess reachable values are marked whatever ControleSaisie says, unlike the low end two
    // cases above, which stays unmarked with the checks off.
    QTest::newRow("reachable above high, checks off") << false << int(Reachable) << ""
                                                      << "5.00"
                                                      << "6"
                                                      << "6" << true << "Max < Min";
    // The letters become 0, which is not above the high end of 5.00, so neither a mark nor a
    // message remains.
    QTest::newRow("reachable letters") << true << int(Reachable) << ""
                                       << "5.00"
                                       << "x"
                                       << "0" << false << "";
}

void TestSetRangePage::checks() {
    QFETCH(bool, checking);
    QFETCH(int, entry);
    QFETCH(QString, low);
    QFETCH(QString, high);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, red);
    QFETCH(QString, message);
    PageBench b(1);
    // The other ends are seeded with fill, so they are neither converted nor checked and any mark
    // or message found later comes from the typed value.
    if (!low.isEmpty())
        b.fill(Low, 0, low);
    if (!high.isEmpty())
        b.fill(High, 0, high);
    // Set after the bench has been built, since its constructor turns the checks on.
    b.screen.ControleSaisie = checking;
    const auto e = Entry(entry);
    b.type(e, 0, typed);
    QLineEdit* box = b.boxes(e)[0];
    QCOMPARE(box->text(), shown);
    QCOMPARE(b.red(box), red);
    // The column holds the key as the program writes it, and translated turns it into the language
    // shown. An empty key means that the message line must be empty.
    QCOMPARE(b.message(), message.isEmpty() ? QString() : b.screen.translated(message));
}

// Walks one bench through a sequence of entries, because marks depend on what was typed before: 6
// over a high end of 5.00 marks the low end, and 7 in the high end then clears it.
void TestSetRangePage::marksClearing() {
    PageBench b(1);
    b.fill(High, 0, QStringLiteral("5.00"));
    b.type(Low, 0, QStringLiteral("6"));
    QVERIFY(b.red(b.screen.setRange().ValeurEtalonnageBas[0]));
    // Raising the high end above it clears the low end's mark.
    b.type(High, 0, QStringLiteral("7"));
    QVERIFY(!b.red(b.screen.setRange().ValeurEtalonnageBas[0]));
    QVERIFY(!b.red(b.screen.setRange().ValeurEtalonnageHaut[0]));

    // The low end still holds 6, so a high end of 1 marks the high box this time.
    b.type(High, 0, QStringLiteral("1"));
    QVERIFY(b.red(b.screen.setRange().ValeurEtalonnageHaut[0]));
    // Lowering the low end leaves the high end's mark: only the high box clears it.
    b.type(Low, 0, QStringLiteral("0.5"));
    QVERIFY(!b.red(b.screen.setRange().ValeurEtalonnageBas[0]));
    QVERIFY(b.red(b.screen.setRange().ValeurEtalonnageHaut[0]));
}

// Enter and leaving the box are two routes to the same validation, so the rows spread accepted and
// refused values over both. An accepted value is rewritten with two decimals; a refused one keeps
// its text.
void TestSetRangePage::turnsBoxes_data() {
    QTest::addColumn<bool>("topHigh");
    QTest::addColumn<QString>("how"); // "enter" or "leave"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("refused");
    QTest::newRow("7.5, Enter") << false << "enter"
                                << "7.5"
                                << "7.50" << false;
    QTest::newRow("7.5, leaving") << true << "leave"
                                  << "7.5"
                                  << "7.50" << false;
    QTest::newRow("150, leaving") << false << "leave"
                                  << "150"
                                  << "150" << true;
    QTest::newRow("letters, Enter") << true << "enter"
                                    << "x"
                                    << "x" << true;
}

void TestSetRangePage::turnsBoxes() {
    QFETCH(bool, topHigh);
    QFETCH(QString, how);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, refused);
    PageBench b;
    QLineEdit* box = topHigh ? b.screen.setRange().ValeurEtalonnageTopHaut
                             : b.screen.setRange().ValeurEtalonnageTopBas;
    box->setText(typed);
    // A box that is not red does not check itself while it is typed in.
    QCOMPARE(box->text(), typed);
    if (how == QLatin1String("enter")) {
        QTest::keyClick(box, Qt::Key_Return);
    } else {
        // The reason matters: leaving by Tab validates the entry, while the two reasons used at
        // the end of this test must not.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
    }
    QCOMPARE(box->text(), shown);
    QCOMPARE(b.red(box), refused);
    QCOMPARE(b.message().isEmpty(), !refused);
    if (refused) {
        // Red, it checks itself at every change until the value is good.
        box->setText(QStringLiteral("12"));
        // No key or focus event follows the new text, so the formatting to 12.00 proves that the
        // red box checked itself.
        QCOMPARE(box->text(), QStringLiteral("12.00"));
        QVERIFY(!b.red(box));
        QVERIFY(b.message().isEmpty());
    }
    // Leaving for another window, or a focus the program moves, is no validation.
    box->setText(QStringLiteral("3"));
    // At this point the box is not red in any row, so it does not check itself on the change
    // either. A validation would have turned 3 into 3.00.
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::OtherFocusReason}) {
        QFocusEvent away(QEvent::FocusOut, reason);
        QApplication::sendEvent(box, &away);
    }
    QCOMPARE(box->text(), QStringLiteral("3"));
}

// Each box has its own scale, set by its unit. For PSI-bar, 6.50 bar is stored as 650, times 100,
// and 94.3 PSI as 943, times 10.
void TestSetRangePage::blockWritten_data() {
    QTest::addColumn<int>("pair");
    QTest::addColumn<QStringList>("values"); // high 0, high 1, low 0, low 1
    QTest::addColumn<QList<int>>("words");   // the words at 74, 79, 72, 77

    // Neither unit of this pair is scaled, so the decimals are rounded away: 98.4 is stored as 98
    // and 9.8 as 10.
    QTest::newRow("Feet-Meter unscaled")
        << 3 << QStringList{"30.00", "98.4", "3.00", "9.8"} << QList<int>{30, 98, 3, 10};
    QTest::newRow("PSI-bar") << 1 << QStringList{"6.50", "94.3", "2.00", "29.0"}
                             << QList<int>{650, 943, 200, 290};
    QTest::newRow("GPM-L/s") << 0 << QStringList{"25.2", "400", "3.2", "50"}
                             << QList<int>{252, 400, 32, 50};
    // A negative end is stored in two's complement: -5.0 times 10 is -50, or 0xFFCE, sent as CE
    // and then FF.
    QTest::newRow("negative, %") << 4 << QStringList{"100.0", "100.0", "-5.0", "-5.0"}
                                 << QList<int>{1000, 1000, -50, -50};
}

void TestSetRangePage::blockWritten() {
    QFETCH(int, pair);
    QFETCH(QStringList, values);
    QFETCH(QList<int>, words);
    PageBench b(pair);
    b.fill(High, 0, values[0]);
    b.fill(High, 1, values[1]);
    b.fill(Low, 0, values[2]);
    b.fill(Low, 1, values[3]);
    b.takeRequests();
    // The values are gathered and checked first, and the write is made only when that yields a set
    // range. The tests of the block call this pair directly to leave out the product code, the
    // calibration and the stamp.
    if (const auto setRange = b.screen.setRange().setRangeToWrite())
        b.screen.setRange().EcritPlageReglage(*setRange);

    // The order of sending is not the order of addresses: both high ends go first, then both low
    // ends, each word low byte first. It matches the order of the values and words columns.
    const int addresses[4] = {74, 79, 72, 77};
    QStringList expected;
    for (int k = 0; k < 4; ++k) {
        const int word = words[k] & 0xFFFF;
        expected << req(addresses[k], word & 0xFF) << req(addresses[k] + 1, word >> 8);
    }
    // The pair's index and the fixed 214 close the block, so these ten writes are the whole of it.
    expected << req(76, pair) << req(81, 214);
    // The gain that converts the dead band is read first; the action and rest times and the
    // dead band of the configuration page follow the block.
    QCOMPARE(afterGainRead(b.takeRequests()).mid(0, expected.size()), expected);
    // The requests show what was sent; this shows what the device holds. The cast to 16 signed
    // bits brings 0xFFCE back to -50.
    for (int k = 0; k < 4; ++k) {
        const int stored = b.device().peek(addresses[k]) | (b.device().peek(addresses[k] + 1) << 8);
        QCOMPARE(std::int16_t(stored), std::int16_t(words[k]));
    }
    QCOMPARE(int(b.device().peek(76)), pair);
    QCOMPARE(int(b.device().peek(81)), 214);
    QVERIFY(b.desktop().boxes.isEmpty());
}

// From firmware 3.01 the times follow the block as bytes 51, 50, 53, 52 and then 82 = 31,
// with no other write of byte 82; the dead band comes last.
void TestSetRangePage::timesAfterTheBlock() {
    // The bench is set to 3.11 before any box is filled, as the form of the times depends on the
    // firmware. Pair 3 is unscaled, but the block still takes ten writes.
    PageBench b(3);
    b.connectedToFirmware(311);
    b.fill(High, 0, QStringLiteral("30.00"));
    b.fill(High, 1, QStringLiteral("98.4"));
    b.fill(Low, 0, QStringLiteral("3.00"));
    b.fill(Low, 1, QStringLiteral("9.8"));
    b.screen.configuration().ValeurAction->setText(QStringLiteral("10"));
    b.screen.configuration().ValeurRepos->setText(QStringLiteral("5"));
    b.screen.configuration().BandeMorte->setText(QStringLiteral("0.5"));
    b.takeRequests();
    if (const auto setRange = b.screen.setRange().setRangeToWrite())
        b.screen.setRange().EcritPlageReglage(*setRange);
    // Keeps the writes to internal memory and drops the reads. Six hex digits are the command, the
    // address and the value: ff3303 writes 3 to address 51. The first ten are the block, skipped
    // below.
    QStringList writes;
    for (const QString& r : b.takeRequests())
        if (r.startsWith(QLatin1String("ff")))
            writes << r.left(6);
    // 10 s is 948 (03 B4), 5 s is 411 (01 9B); 0.5 mA with a gain of 1 is 88.
    QCOMPARE(writes.mid(10),
             (QStringList{"ff3303", "ff32b4", "ff3501", "ff349b", "ff521f", "ff0058", "ff0100"}));
    QVERIFY(b.desktop().boxes.isEmpty());
}

void TestSetRangePage::blockRefused_data() {
    QTest::addColumn<int>("pair");
    QTest::addColumn<QString>("low1");
    QTest::addColumn<QString>("high0");
    QTest::addColumn<QString>("told");
    QTest::newRow("low end not a number")
        << 1 << "abc"
        << "6.50"
        << "The set range was not written to the device: a value of the set range is not a number.";
    // bar x 100 beyond a 16-bit word.
    QTest::newRow("too large for the word")
        << 1 << "29.0"
        << "400.00"
        << "The set range was not written to the device: a value of the set range is too large "
           "for the device.";
    QTest::newRow("no unit pair")
        << -1 << "29.0"
        << "6.50"
        << "The set range was not written to the device: no unit pair is selected.";
}

void TestSetRangePage::blockRefused() {
    QFETCH(int, pair);
    QFETCH(QString, low1);
    QFETCH(QString, high0);
    QFETCH(QString, told);
    PageBench b(1);
    b.fill(High, 0, high0);
    b.fill(High, 1, QStringLiteral("94.3"));
    b.fill(Low, 0, QStringLiteral("2.00"));
    b.fill(Low, 1, low1);
    if (pair < 0)
        b.screen.setRange().ListeUnites->setCurrentIndex(-1);
    // The memory is kept whole, so that a stray write at any address would show, not just one
    // inside the block.
    const QByteArray before = b.device().memory();
    b.takeRequests();
    if (const auto setRange = b.screen.setRange().setRangeToWrite())
        b.screen.setRange().EcritPlageReglage(*setRange);
    QVERIFY(b.takeRequests().isEmpty());
    QCOMPARE(b.device().memory(), before);
    QCOMPARE(b.desktop().boxes.size(), 1);
    QCOMPARE(b.desktop().boxes[0].icon, platform::Icon::Critical);
    QCOMPARE(b.desktop().texts()[0], b.screen.translated(told));
}

// The second row lets 4 + 3 requests through, so the failure falls on the fourth byte, the high
// half of the word at 79.
void TestSetRangePage::blockDeviceStops_data() {
    QTest::addColumn<int>("answered"); // requests answered before the device goes silent
    QTest::addColumn<int>("written");  // bytes of the block that reached the device
    // The four reads of the gain come before the block.
    QTest::newRow("silent from the first byte") << 4 << 0;
    QTest::newRow("silent after three bytes") << 7 << 3;
}

void TestSetRangePage::blockDeviceStops() {
    QFETCH(int, answered);
    QFETCH(int, written);
    PageBench b(3);
    b.fill(High, 0, QStringLiteral("30.00"));
    b.fill(High, 1, QStringLiteral("98.4"));
    b.fill(Low, 0, QStringLiteral("3.00"));
    b.fill(Low, 1, QStringLiteral("9.8"));
    b.takeRequests();
    b.device().silentAfter(answered);
    if (const auto setRange = b.screen.setRange().setRangeToWrite())
        b.screen.setRange().EcritPlageReglage(*setRange);

    // One box for the failed byte; nothing is sent after it.
    QCOMPARE(b.desktop().boxes.size(), 1);
    QVERIFY(b.desktop().texts()[0].contains("Time Out"));
    const QStringList requests = afterGainRead(b.takeRequests());
    // Only the first four writes of the block are listed, so a new row may let at most three bytes
    // through: order[written] must exist.
    const QStringList order = {req(74, 30), req(75, 0), req(79, 98), req(80, 0)};
    QCOMPARE(requests.mid(0, written), order.mid(0, written));
    // The failed byte has to appear at least once, and everything sent from there on must be that
    // same byte again. A different request would mean that the write went on after the failure.
    QVERIFY(requests.size() > written);
    for (const QString& again : requests.mid(written))
        QCOMPARE(again, order[written]);
    QVERIFY(b.screen.TimeOut);
}

// The product code goes high byte first, at 102, then 101: 3402 is 0x0D4A, sent as 0D and 4A. A
// code that does not fit 16 bits brings a box and no write, but the calibration action and the
// stamp still follow.
void TestSetRangePage::writeSetRange_data() {
    QTest::addColumn<QByteArray>("codes"); // the product table's codes, empty: no table
    QTest::addColumn<int>("chosen");       // ListID index, -1: none
    QTest::addColumn<QStringList>("productWrites");
    QTest::addColumn<int>("boxes");

    QTest::newRow("product 3402") << QByteArray("3401 3402") << 1
                                  << QStringList{req(102, 0x0D), req(101, 0x4A)} << 0;
    QTest::newRow("code with text after it")
        << QByteArray("513b") << 0 << QStringList{req(102, 2), req(101, 1)} << 0;
    // No product chosen: the titles row, whose code reads as 0.
    QTest::newRow("nothing chosen")
        << QByteArray("3401") << -1 << QStringList{req(102, 0), req(101, 0)} << 0;
    QTest::newRow("negative code")
        << QByteArray("-2") << 0 << QStringList{req(102, 0xFF), req(101, 0xFE)} << 0;
    QTest::newRow("code beyond 16 bits") << QByteArray("40000") << 0 << QStringList{} << 1;
    QTest::newRow("no product table") << QByteArray() << -1 << QStringList{} << 0;
}

void TestSetRangePage::writeSetRange() {
    QFETCH(QByteArray, codes);
    QFETCH(int, chosen);
    QFETCH(QStringList, productWrites);
    QFETCH(int, boxes);
    PageBench b;
    if (!codes.isEmpty()) {
        writeProducts(b, codes);
        b.probe.chargeTableIdProduits();
    }
    b.screen.setRange().ListID->setCurrentIndex(chosen);
    // A value that no row's code uses. It must survive when no product code is written, and be
    // replaced by the written code otherwise.
    b.screen.setRange().CodeProduit = 77;
    b.takeRequests();
    b.screen.setRange().SetRange->click();

    const QStringList requests = b.takeRequests();
    // With no product writes expected this compares two empty lists; the next check, then starting
    // at the first request, is what shows that none was sent.
    QCOMPARE(requests.mid(0, productWrites.size()), productWrites);
    // Then the calibration action, here entering calibration mode (after its question), then
    // the calibration stamp: its date at external 576.
    QCOMPARE(requests.mid(productWrites.size(), 2), (QStringList{request("f0"), request("0101")}));
    QCOMPARE(requests.value(productWrites.size() + 2).left(6), QStringLiteral("fb0140"));
    // One box more than the row tells: the question asked on entering calibration mode.
    QCOMPARE(b.desktop().boxes.size(), boxes + 1);
    if (productWrites.isEmpty())
        QCOMPARE(b.screen.setRange().CodeProduit, 77);
    else
        QCOMPARE(b.device().peek(101) | (b.device().peek(102) << 8),
                 (b.screen.setRange().CodeProduit & 0xFFFF));
}

// Covers the other direction of the button: with the device already in calibration mode, one click
// leaves it and writes the set range, which writeSetRange does not reach.
void TestSetRangePage::writeSetRangeLeavesCalibration() {
    PageBench b(1);
    writeProducts(b, "3401 3402");
    b.probe.chargeTableIdProduits();
    b.screen.Donne_ListeCalibration();
    b.screen.setRange().ModeCalibration->setCurrentIndex(1); // dynamic: no turns to send
    b.screen.Etalonnage_Click();                             // its question answered OK
    QVERIFY(b.screen.ModeEtalonnage);
    // No box counts as focused while the product is chosen, so a text that the program puts in a
    // box meanwhile is not converted.
    b.screen.setRange().IndexFocus = 2;
    b.screen.setRange().ListID->setCurrentIndex(1);
    b.fill(High, 0, QStringLiteral("6.50"));
    b.fill(High, 1, QStringLiteral("94.3"));
    b.fill(Low, 0, QStringLiteral("2.00"));
    b.fill(Low, 1, QStringLiteral("29.0"));
    b.screen.configuration().BandeMorte->setText(QStringLiteral("1.00"));
    // Drops the question of entering the mode and its requests, so that the single box expected
    // below can only come from the click.
    b.desktop().boxes.clear();
    b.takeRequests();

    b.screen.setRange().SetRange->click();

    QVERIFY(!b.screen.ModeEtalonnage);
    QCOMPARE(b.desktop().texts(),
             QStringList{b.screen.translated(QStringLiteral("Calibration done"))});
    emu::Device& d = b.device();
    const auto word = [&d](int address) {
        return std::int16_t(d.peek(address) | (d.peek(address + 1) << 8));
    };
    QCOMPARE(word(101), std::int16_t(3402));
    QCOMPARE(word(74), std::int16_t(650));
    QCOMPARE(word(79), std::int16_t(943));
    QCOMPARE(word(72), std::int16_t(200));
    QCOMPARE(word(77), std::int16_t(290));
    QCOMPARE(int(d.peek(76)), 1);
    QCOMPARE(int(d.peek(81)), 214);
    // The product code went before the calibration action, the stamp after it.
    const QStringList requests = b.takeRequests();
    // Byte 81 closes the block, so finding it before the stamp shows that the set range was
    // complete when the stamp was made.
    QCOMPARE(requests.mid(0, 2), (QStringList{req(102, 0x0D), req(101, 0x4A)}));
    QVERIFY(requests.indexOf(req(81, 214)) < requests.lastIndexOf(QRegularExpression("fb0140.*")));
}

// Supplies the QApplication that must exist before a bench creates its widgets, and runs the slots
// of the class.
QTEST_MAIN(TestSetRangePage)
#include "tst_setrangepage.moc"
