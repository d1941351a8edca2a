// Units, valve sizes and guidance texts: the unit-pair list and its choice, the valve-size
// list, the motor-variant switch and the guidance tables.

#include "app/basics/devicetypes.h"
#include "app/configxml/configxml.h"
#include "app/curve/courbe.h"
#include "app/pagekit/pagecontrols.h"
#include "app/pagekit/tabletextbox.h"
#include "app/setrange/units.h"
#include "tests/support/screenbench.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

// Drives the unit list, the valve-size list and the motor box of a screen on a ScreenBench, and
// calls the text functions of units directly. Each slot that needs a screen builds its own bench,
// so no state passes from one test to the next; Qt Test feeds a slot the rows of its _data twin.
// Where a handler must be seen to run, or not to run, a control is first given a value the handler
// would replace. Donne_ListeUnites fills the unit list without selecting, so a test calls it
// before choosing a pair; the last test checks that the form's activation does both.
class TestUnits : public QObject {
    Q_OBJECT
private slots:
    void unitList();
    void unitChoice_data();
    void unitChoice();
    void assignmentRunsTheHandler();
    void valveSize_data();
    void valveSize();
    void brushless_data();
    void brushless();
    void catalogueLines_data();
    void catalogueLines();
    void guidanceTables();
    void loadAndActivation();
};

void TestUnits::unitList() {
    ScreenBench b;
    // A marker: choosing a pair overwrites this box with a formatted zero, so 12.5 survives only
    // if the handler stays quiet.
    b.screen.setRange().ValeurEtalonnageHaut[0]->setText(QStringLiteral("12.5"));
    // Connected before the first fill. Qt itself selects the first item added to an empty combo
    // box and signals it, so the zero count below shows that the fill keeps this signal from
    // getting out.
    QSignalSpy clicks(b.screen.setRange().ListeUnites, &QComboBox::currentIndexChanged);
    b.screen.Donne_ListeUnites();
    b.screen.Donne_ListeUnites(); // refilled, not doubled
    QStringList texts;
    for (int i = 0; i < b.screen.setRange().ListeUnites->count(); ++i)
        texts << b.screen.setRange().ListeUnites->itemText(i);
    QCOMPARE(texts, (QStringList{"GPM-L/s", "PSI-bar", "PSI-mhd", "Feet-Meter", "%-%"}));
    // Nothing selected and no handler run: the caller selects.
    QCOMPARE(b.screen.setRange().ListeUnites->currentIndex(), -1);
    QCOMPARE(clicks.count(), 0);
    // Covers a handler called directly, which the signal count would not show.
    QCOMPARE(b.screen.setRange().ValeurEtalonnageHaut[0]->text(), QStringLiteral("12.5"));
    // Each factor is the number of first units in one second unit: 1 bar is 14.5037738 PSI, 1
    // meter is 3.28 feet, and percent to percent is 1.
    QCOMPARE(b.screen.TableUnites.factor[0], 15.85);
    QCOMPARE(b.screen.TableUnites.factor[1], 14.5037738);
    QCOMPARE(b.screen.TableUnites.factor[2], 1.42156862);
    QCOMPARE(b.screen.TableUnites.factor[3], 3.28);
    QCOMPARE(b.screen.TableUnites.factor[4], 1.0);
    // Formats are indexed [pair][0] for the first unit and [pair][1] for the second.
    QCOMPARE(b.screen.TableUnites.format[0][0], QStringLiteral("0"));
    QCOMPARE(b.screen.TableUnites.format[0][1], QStringLiteral("0.0"));
    QCOMPARE(b.screen.TableUnites.format[1][1], QStringLiteral("0.00"));
    QCOMPARE(b.screen.TableUnites.format[4][0], QStringLiteral("000.0"));
}

// The zero columns are the pair's formats applied to 0, which gives back the format text itself:
// "0.0" shows 0 as 0.0 and "000.0" shows it as 000.0. The "%-%" row has equal halves, so only the
// other rows can reveal swapped units.
void TestUnits::unitChoice_data() {
    QTest::addColumn<int>("pair");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("firstZero");
    QTest::addColumn<QString>("secondZero");
    QTest::newRow("GPM-L/s") << 0 << "GPM"
                             << "L/s"
                             << "0"
                             << "0.0";
    QTest::newRow("PSI-bar") << 1 << "PSI"
                             << "bar"
                             << "0.0"
                             << "0.00";
    QTest::newRow("Feet-Meter") << 3 << "Feet"
                                << "Meter"
                                << "0.0"
                                << "0.00";
    QTest::newRow("%-%") << 4 << "%"
                         << "%"
                         << "000.0"
                         << "000.0";
}

// The order of the halves turns around here: in the label and value arrays [1] belongs to the
// first unit and [0] to the second, while TableUnites.format has the first unit at [0]. For
// PSI-bar, LabelUnitePoint[1] reads PSI but format[1][0] is the PSI format.
void TestUnits::unitChoice() {
    QFETCH(int, pair);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, firstZero);
    QFETCH(QString, secondZero);
    ScreenBench b;
    b.screen.Donne_ListeUnites();
    for (QLineEdit* box :
         {b.screen.setRange().ValeurEtalonnageBas[0], b.screen.setRange().ValeurEtalonnageBas[1],
          b.screen.setRange().ValeurEtalonnageHaut[0], b.screen.setRange().ValeurEtalonnageHaut[1]})
        box->setText(QStringLiteral("12.5"));
    // The fill left the index at -1, so even pair 0 is a change and runs the handler. The boxes
    // were set to 12.5 before this line, so the zeros below can only come from the choice.
    b.screen.setRange().ListeUnites->setCurrentIndex(pair);

    QCOMPARE(b.screen.setRange().LabelUnitePoint[1]->text(), first);
    QCOMPARE(b.screen.setRange().LabelUnitePoint[0]->text(), second);
    QCOMPARE(b.screen.display().LabelUniteSortie[1]->text(), first);
    QCOMPARE(b.screen.display().LabelUniteSortie[0]->text(), second);
    QCOMPARE(b.screen.setRange().ValeurEtalonnageHaut[1]->text(), firstZero);
    QCOMPARE(b.screen.setRange().ValeurEtalonnageBas[1]->text(), firstZero);
    QCOMPARE(b.screen.setRange().ValeurEtalonnageHaut[0]->text(), secondZero);
    QCOMPARE(b.screen.setRange().ValeurEtalonnageBas[0]->text(), secondZero);
    // The curve is left on scale 1, the first unit.
    Courbe& courbe = *b.screen.Courbe;
    QCOMPARE(courbe.IndexUnite(), 1);
    QCOMPARE(courbe.TexteUnite(), first);
    QCOMPARE(courbe.FormatUnite(), b.screen.TableUnites.format[pair][0]);
    // The curve numbers its scales like the labels, 0 for the second unit, hence format[pair][1]
    // two lines down.
    courbe.setIndexUnite(0);
    QCOMPARE(courbe.TexteUnite(), second);
    QCOMPARE(courbe.FormatUnite(), b.screen.TableUnites.format[pair][1]);
    // Choosing a pair is a matter of display: it sends the device no request.
    QVERIFY(b.takeRequests().isEmpty());
}

// Qt's setCurrentIndex signals nothing when the index stays the same, so code that relies on the
// handler has to go through assignListIndex. The 98.0 put in the box is the marker that tells
// whether the handler ran.
void TestUnits::assignmentRunsTheHandler() {
    ScreenBench b;
    b.screen.Donne_ListeUnites();
    b.screen.setRange().ListeUnites->setCurrentIndex(3);
    b.screen.setRange().ValeurEtalonnageHaut[1]->setText(QStringLiteral("98.0"));
    // Assigning the selected index again runs the handler, as the program's assignment does.
    QVERIFY(pagekit::assignListIndex(b.screen.setRange().ListeUnites, 3));
    QCOMPARE(b.screen.setRange().ValeurEtalonnageHaut[1]->text(), QStringLiteral("0.0"));
    // An index the list lacks changes nothing.
    b.screen.setRange().ValeurEtalonnageHaut[1]->setText(QStringLiteral("98.0"));
    // Five pairs make 4 the last valid index. Passing 7 to Qt's own setCurrentIndex would clear
    // the selection, so the refusal has to come before the list is touched.
    QVERIFY(!pagekit::assignListIndex(b.screen.setRange().ListeUnites, 7));
    QCOMPARE(b.screen.setRange().ListeUnites->currentIndex(), 3);
    QCOMPARE(b.screen.setRange().ValeurEtalonnageHaut[1]->text(), QStringLiteral("98.0"));
}

// The values stand in the order of the LabelvaleurQuelm labels. The first is one length in inches
// and millimetres: 2.79 x 25.4 = 70.9, shown as 71.
void TestUnits::valveSize_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("KQ 50") << 0 << QStringList{"0.59/15", "10", "10", "1 min"};
    QTest::newRow("KQ 250") << 6 << QStringList{"2.79/71", "47.25", "15", "3 min15s"};
    QTest::newRow("KQ 400") << 8 << QStringList{"4.48/114", "76", "15", "5 min4s"};
}

void TestUnits::valveSize() {
    QFETCH(int, index);
    QFETCH(QStringList, values);
    ScreenBench b;
    const QStringList sizes = {"50", "65", "80", "100", "150", "200", "250", "300", "400"};
    // Ties the row's index to its size, so that a reordered list fails here and not on the
    // figures.
    QCOMPARE(b.screen.configuration().ListeVanne->itemText(index),
             QStringLiteral("Saldane KQ ") + sizes[index]);
    // assignListIndex runs the handler even if the index is already selected, which matters for
    // the row with index 0.
    QVERIFY(pagekit::assignListIndex(b.screen.configuration().ListeVanne, index));
    QStringList shown;
    for (QLabel* label : b.screen.configuration().LabelvaleurQuelm)
        shown << label->text();
    QCOMPARE(shown, values);
}

// Only the last row ends in a state other than the one it sets, so "checked" and not "clicked"
// decides what the test expects.
void TestUnits::brushless_data() {
    QTest::addColumn<bool>("clicked"); // the state the box is given
    QTest::addColumn<int>("type");     // the device type
    QTest::addColumn<bool>("checked"); // the state it ends in
    QTest::newRow("brushless") << true << 0 << true;
    QTest::newRow("TQV33") << false << 0 << false;
    // The device's own motor ticks the box again from inside its handler: the layout is
    // that of the ticked box.
    QTest::newRow("TQV33 on a Quelm") << false << int(TYPE_QUELM) << true;
}

void TestUnits::brushless() {
    QFETCH(bool, clicked);
    QFETCH(int, type);
    QFETCH(bool, checked);
    // Rapport starts at 864, which is neither of the expected results, so the value read back must
    // have been written by the handler.
    ScreenBench b({emu::DeviceConfig{}}, {{QStringLiteral("Rapport"), QStringLiteral("864")}});
    MainScreen& s = b.screen;
    // setChecked signals only a change, so the box is first put in the opposite state. This may
    // already run the handler; that is why the controls below are shown, and the device type set,
    // after it.
    s.configuration().Brushless->setChecked(!clicked);
    s.configuration().texteSpring->show();
    s.configuration().TextChoice2->show();
    s.setRange().TexteGuidance->show();
    s.configuration().choice[0]->show();
    s.etype = type;
    s.configuration().Brushless->setChecked(clicked);

    QCOMPARE(s.configuration().Brushless->isChecked(), checked);

    // These are the gear ratios seen in the turns requests of the calibration test: 150 is hex
    // 0096 and 272 is hex 0110.
    QCOMPARE(LitConfig(QStringLiteral("Rapport")).toString(),
             checked ? QStringLiteral("150") : QStringLiteral("272"));
    for (int i = 0; i < 4; ++i) {
        // isHidden tells whether the widget itself was hidden, even when its window is not on
        // screen; isVisible would be false for all of them then.
        QCOMPARE(s.configuration().LabelQuelm[std::size_t(i)]->isHidden(), !checked);
        QCOMPARE(s.configuration().LabelvaleurQuelm[std::size_t(i)]->isHidden(), !checked);
    }
    QCOMPARE(s.configuration().ListeVanne->isHidden(), !checked);
    // These three go away for either motor, which is why they were shown beforehand.
    QVERIFY(s.configuration().texteSpring->isHidden());
    QVERIFY(s.configuration().TextChoice2->isHidden());
    QVERIFY(s.setRange().TexteGuidance->isHidden());
    // Asked only for the ticked box; the test leaves the other layout open.
    if (checked)
        QVERIFY(s.configuration().choice[0]->isHidden());
    // Exactly one of the two notes is shown, [1] for the ticked box and [0] for the other.
    QCOMPARE(s.configuration().ConfigurationNotes[1]->isHidden(), !checked);
    QCOMPARE(s.configuration().ConfigurationNotes[0]->isHidden(), checked);
    // The notes come from the catalogue (this one lacks them: the key is learned and shown).
    const QString key = checked ? QStringLiteral("ConfigurationNotes_Quelm")
                                : QStringLiteral("ConfigurationNotes_TQV33");
    QCOMPARE(s.configuration().ConfigurationNotes[checked ? 1 : 0]->toPlainText().trimmed(), key);
}

// The text is cut at each LF and every piece gets CR LF, the last one too. So "one" plus LF gives
// two pieces, the second empty, and ends in two breaks. A CR already there stays part of its
// piece. Empty text is the exception: it gets no break.
void TestUnits::catalogueLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("LF") << "one\ntwo"
                        << "one\r\ntwo\r\n";
    QTest::newRow("empty line") << "one\n\ntwo"
                                << "one\r\n\r\ntwo\r\n";
    QTest::newRow("CR LF gets an extra CR") << "one\r\ntwo"
                                            << "one\r\r\ntwo\r\n";
    QTest::newRow("ends with LF") << "one\n"
                                  << "one\r\n\r\n";
    QTest::newRow("empty stays empty") << ""
                                       << "";
}

void TestUnits::catalogueLines() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(units::linesWithCrLf(text), shown);
}

void TestUnits::guidanceTables() {
    const std::array<QString, 4> tables = units::guidanceTables();
    // Row counts include the title row.
    const int lines[4] = {6, 8, 6, 8};
    // The last two titles have one cell fewer than their body rows, which carry an empty second
    // cell, as in the "50" row checked below.
    const int titleCells[4] = {6, 6, 5, 5};
    for (std::size_t t = 0; t < 4; ++t) {
        // Block 0 alone ends with a line break.
        QCOMPARE(tables[t].endsWith(QLatin1String("\r\n")), t == 0);
        // The closing break of block 0 makes split return an extra empty row, dropped before
        // counting.
        QStringList rows = tables[t].split(QStringLiteral("\r\n"));
        if (t == 0)
            rows.removeLast();
        QCOMPARE(rows.size(), lines[t]);
        QCOMPARE(rows[0].split(QLatin1Char('\t')).size(), titleCells[t]);
        for (int r = 1; r < rows.size(); ++r)
            QCOMPARE(rows[r].split(QLatin1Char('\t')).size(), 6);
    }
    QCOMPARE(tables[1].split(QStringLiteral("\r\n"))[5],
             QStringLiteral("Grevil S\t -----\t155\t33\t16\t06:15"));
    QCOMPARE(tables[2].split(QStringLiteral("\r\n"))[1], QStringLiteral("50\t\t0.59\t9\t10\t1"));
    QCOMPARE(tables[3].split(QStringLiteral("\r\n"))[0],
             QStringLiteral("Size Saldane (mm)\tLift(in)\tno.turns\tRPM\tStroke (min)"));
}

void TestUnits::loadAndActivation() {
    ScreenBench b({emu::DeviceConfig{}}, {{QStringLiteral("Splash"), QStringLiteral("False")}});
    // The designed texts before any catalogue text replaces them.
    QVERIFY(b.screen.configuration().texteSpring->toPlainText().startsWith(
        QLatin1String("PSI change per turn\nTQV 15-75     per turn : 10.2\n")));
    QVERIFY(b.screen.configuration().ConfigurationNotes[0]->toPlainText().contains(
        QStringLiteral("Entering a \u20180\u2019 (zero)")));
    // The designed texts must be read before this call, which may replace them.
    b.screen.Form_Load();
    QCOMPARE(b.probe.tablesGuidage(), units::guidanceTables());
    QCOMPARE(b.screen.configuration().LabelvaleurQuelm[0]->text(), QStringLiteral("0.59/15"));
    QCOMPARE(b.screen.Courbe->parentWidget(), b.screen.pages[0]);
    QVERIFY(!b.screen.Courbe->isHidden());

    // The activation fills the unit list with pair 1 selected, then reads the device.
    b.screen.UsbId = b.bench.id();
    // The connection state has to be in place before Form_Activate, which reads the device.
    b.screen.bUsbConnected = true;
    b.screen.TimeOut = false;
    b.screen.Form_Activate();
    QCOMPARE(b.screen.setRange().ListeUnites->count(), 5);
    QCOMPARE(b.screen.setRange().ListeUnites->currentIndex(), 1);
    QCOMPARE(b.screen.setRange().LabelUnitePoint[0]->text(), QStringLiteral("bar"));
    // Choosing the pair alone would leave 0.0 here, so 145.0 shows that the device is read after
    // the choice; the other order would wipe the value.
    QCOMPARE(b.screen.setRange().ValeurEtalonnageHaut[1]->text(), QStringLiteral("145.0"));
    QVERIFY(b.desktop().boxes.isEmpty());
}

QTEST_MAIN(TestUnits)
#include "tst_units.moc"
