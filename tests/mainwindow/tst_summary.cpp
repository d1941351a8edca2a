// The configuration summary LeResume: its lines, which appear when, its colour, and what a
// language change does to it.

#include "app/pagekit/pagecontrols.h"
#include "tests/support/catalogue.h"
#include "tests/support/screenbench.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

// The pages as a device read leaves them.
void fillPages(MainScreen& s) {
    // PSI-bar: the unit captions follow.
    QVERIFY(pagekit::assignListIndex(s.setRange().ListeUnites, 1));
    // Index 0 is the static mode and index 1 the dynamic one, and the calibrationMode column of
    // conditionalLines_data counts on this order. The entries are appended, so filling the same
    // screen twice would double them.
    s.setRange().ModeCalibration->addItems({"Static Calibration", "Dynamic Calibration"});
    s.setRange().ModeCalibration->setCurrentIndex(0);
    // In the reader's order: the second unit's boxes (which convert into the first unit's),
    // then the first unit's as stored.
    s.setRange().ValeurEtalonnageHaut[0]->setText(QStringLiteral("10.00"));
    // Index 0 of both pairs is the bar unit: 1.00 here comes out as "4 mA Output in bar" and the
    // 10.00 above as "20 mA Output in bar".
    s.setRange().ValeurEtalonnageBas[0]->setText(QStringLiteral("1.00"));
    // Index 1 is the PSI unit, with the same range as the bar boxes: 10.00 bar is 145.04 PSI and
    // 1.00 bar is 14.50 PSI. These two texts are written last, so they are the ones standing when
    // the summary is built.
    s.setRange().ValeurEtalonnageHaut[1]->setText(QStringLiteral("145.04"));
    s.setRange().ValeurEtalonnageBas[1]->setText(QStringLiteral("14.50"));
    // The turns to the low point; the next box holds the turns to the high point. The summary
    // prints both in static calibration mode only.
    s.setRange().ValeurEtalonnageTopBas->setText(QStringLiteral("2"));
    s.setRange().ValeurEtalonnageTopHaut->setText(QStringLiteral("12"));
    s.configuration().ValeurAction->setText(QStringLiteral("1.5"));
    s.configuration().ValeurRepos->setText(QStringLiteral("3"));
    // The summary copies the text of the box and does not reformat the number, so the trailing
    // zero of 0.20 has to show up in the expected line.
    s.configuration().BandeMorte->setText(QStringLiteral("0.20"));
    // The three options are, by index, "Retour position 4 mA", "Reste en position" and "Retour
    // position 20 mA". Whoever needs another one ticked, or none, has to undo this choice first.
    s.configuration().PerteSignal[2]->setChecked(true);
    // A ticked box words the line as "Active Above", a cleared one as "Active Below". With high
    // ticked and low cleared, wholeText sees one of each.
    s.alarms().SeuilAlarmeHaute->setChecked(true);
    s.alarms().SeuilAlarmeBasse->setChecked(false);
    s.alarms().ValeurSeuilHaut->setText(QStringLiteral("90"));
    s.alarms().ValeurHysHaut->setText(QStringLiteral("2"));
    s.alarms().ValeurSeuilBas->setText(QStringLiteral("10"));
    s.alarms().ValeurHysBas->setText(QStringLiteral("3"));
    // This value stays out of the summary until CheckOveride is fully ticked, which is why the
    // text expected by wholeText has no "Override Setpoint (mA)" line.
    s.display().ValeurSetPoint->setText(QStringLiteral("12.5"));
}

// Splits the summary into whole lines, so that a lookup in the list needs an exact match and not
// just a part of a line. Blank separator lines stay in the list as empty strings; conditionalLines
// relies on them to recognise a section heading.
QStringList summaryLines(const MainScreen& s) {
    return s.display().LeResume->toPlainText().split(QLatin1Char('\n'));
}

} // namespace

// Each test builds its own bench, writes the catalogue, runs the load step and fills the pages
// before it looks at the summary. wholeText fixes the complete text, conditionalLines varies the
// settings that add, drop or reword lines, and languageChangeKeepsValues lets a change of language
// rebuild the text in place of a direct call to Donne_Resume.
class TestSummary : public QObject {
    Q_OBJECT
private slots:
    void wholeText();
    // Qt Test pairs this with conditionalLines by its name and runs that test once for each row,
    // each time with a new bench.
    void conditionalLines_data();
    void conditionalLines();
    void languageChangeKeepsValues();
};

void TestSummary::wholeText() {
    ScreenBench b;
    // The catalogue has to be on disk before Form_Load, because the load step selects the language
    // from it.
    writeCatalogue(b.dataDir.path(), {{"English", withWindowTexts({{"Display", "Display"}})}});
    MainScreen& s = b.screen;
    s.Form_Load();
    fillPages(s);
    // With false the summary describes the settings on the screen: black text, with the
    // calibration mode and, in static mode, the two turn counts.
    s.Donne_Resume(false);
    const QString expected = QStringLiteral("Selected Language-->English\n"
                                            "\n"
                                            "Display\n"
                                            "Lecture en continu-->No\n"
                                            "Override Setpoint Activated (mA)-->No\n"
                                            "\n"
                                            "Set Range\n"
                                            "Brushless motor-->No\n"
                                            "Selected Units-->PSI-bar\n"
                                            "4 mA Output in PSI-->14.50\n"
                                            "4 mA Output in bar-->1.00\n"
                                            "20 mA Output in PSI-->145.04\n"
                                            "20 mA Output in bar-->10.00\n"
                                            "Calibration Mode-->Static Calibration\n"
                                            "Turns to Low Point-->2\n"
                                            "Turns to High Point-->12\n"
                                            "\n"
                                            "Configuration\n"
                                            "Motor Action  (Secs)-->1.5\n"
                                            "Motor Repos  (Secs)-->3\n"
                                            "Dead band (mA)-->0.20\n"
                                            "Loss of signal-->Retour position 20 mA\n"
                                            "\n"
                                            "Alarms\n"
                                            "High Alarm Active Above (%)-->90\n"
                                            "High Alarm Hysteresys (%)-->2\n"
                                            "Low Alarm Active Below(%)-->10\n"
                                            "Low Alarm Hysteresys (%)-->3\n");
    // The comparison covers the whole text, so the order of the lines, the blank lines between
    // sections, the double blanks in "Motor Action  (Secs)" and the final line feed all count.
    QCOMPARE(s.display().LeResume->toPlainText(), expected);
    QCOMPARE(s.display().LeResume->palette().color(QPalette::Text), QColor(0, 0, 0));
    // The labels passed through the catalogue, which learned them.
    QCOMPARE(catalogueText(b.dataDir.path(), "English", "4 mA Output in PSI"),
             QStringLiteral("4 mA Output in PSI"));

    // Read from the device: blue, without the calibration lines.
    s.Donne_Resume(true);
    QCOMPARE(s.display().LeResume->palette().color(QPalette::Text), QColor(0, 0, 255));
    // The second expectation is cut out of the first, so a change to a label needs editing in one
    // place unless it concerns the calibration lines.
    QString read = expected;
    // The removed text has to match three consecutive lines of the expected text exactly. If it
    // did not, remove would leave the string as it was and the comparison below would fail.
    read.remove(QStringLiteral("Calibration Mode-->Static Calibration\n"
                               "Turns to Low Point-->2\n"
                               "Turns to High Point-->12\n"));
    // This also shows that a second build replaces the earlier text and does not append to it.
    QCOMPARE(s.display().LeResume->toPlainText(), read);
}

// The check state columns hold Qt::CheckState numbers: 0 is unchecked, 1 partially checked
// (grayed) and 2 checked. Values in a row follow the order of the columns, so false, 0, 0, 2, 0,
// 0, 1 means from the screen, static mode, override ticked and loss option 1.
void TestSummary::conditionalLines_data() {
    QTest::addColumn<bool>("fromDevice");
    QTest::addColumn<int>("calibrationMode");
    QTest::addColumn<int>("live");       // check state of LectureContinu
    QTest::addColumn<int>("override");   // check state of CheckOveride
    QTest::addColumn<int>("highAbove");  // check state of SeuilAlarmeHaute
    QTest::addColumn<int>("lowAbove");   // check state of SeuilAlarmeBasse
    QTest::addColumn<int>("lossOption"); // -1: none selected
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    // Dynamic mode keeps the mode line and drops only the two turn counts, although their boxes
    // still hold 2 and 12.
    QTest::newRow("dynamic calibration")
        << false << 1 << 0 << 0 << 0 << 0 << 0
        << QStringList{"Calibration Mode-->Dynamic Calibration",
                       "Loss of signal-->Retour position 4 mA"}
        << QStringList{"Turns to Low Point-->2", "Turns to High Point-->12"};
    // A device read drops the calibration lines even in static mode, so fromDevice takes
    // precedence over the mode.
    QTest::newRow("from the device, static calibration")
        << true << 0 << 0 << 0 << 0 << 0 << 1 << QStringList{"Loss of signal-->Reste en position"}
        << QStringList{"Calibration Mode-->Static Calibration", "Turns to Low Point-->2"};
    // State 2 changes the answer to "Yes" and adds the set point line with the 12.5 that fillPages
    // wrote.
    QTest::newRow("override ticked")
        << false << 0 << 0 << 2 << 0 << 0 << 1
        << QStringList{"Override Setpoint Activated (mA)-->Yes", "Override Setpoint (mA)-->12.5"}
        << QStringList{};
    // The same state 1 is read in two ways: grayed counts as "Yes" for live reading but as "No"
    // for the override, which therefore shows no set point either.
    QTest::newRow("override grayed, live reading grayed")
        << false << 0 << 1 << 1 << 0 << 0 << 1
        << QStringList{"Override Setpoint Activated (mA)-->No", "Lecture en continu-->Yes"}
        << QStringList{"Override Setpoint (mA)-->12.5"};
    // High is ticked (2) and low is grayed (1), and both must read "Above". The low caption then
    // has a blank before its bracket, unlike "Active Below(%)".
    QTest::newRow("alarms active above, grayed counts as set")
        << false << 0 << 0 << 0 << 2 << 1 << 1
        << QStringList{"High Alarm Active Above (%)-->90", "Low Alarm Active Above (%)-->10"}
        << QStringList{"High Alarm Active Below (%)-->90", "Low Alarm Active Below(%)-->10"};
    QTest::newRow("alarms active below")
        << false << 0 << 0 << 0 << 0 << 0 << 1
        << QStringList{"High Alarm Active Below (%)-->90", "Low Alarm Active Below(%)-->10"}
        << QStringList{"High Alarm Active Above (%)-->90"};
    // With -1 no option is ticked, and none of the three values may appear. Whether the caption is
    // printed without a value is left open.
    QTest::newRow("no loss-of-signal option")
        << false << 0 << 0 << 0 << 0 << 0 << -1 << QStringList{}
        << QStringList{"Loss of signal-->Retour position 4 mA",
                       "Loss of signal-->Reste en position",
                       "Loss of signal-->Retour position 20 mA"};
}

void TestSummary::conditionalLines() {
    QFETCH(bool, fromDevice);
    QFETCH(int, calibrationMode);
    QFETCH(int, live);
    // In C++ override is special only after a member function's declarator, so it can serve as a
    // variable name here.
    QFETCH(int, override);
    QFETCH(int, highAbove);
    QFETCH(int, lowAbove);
    QFETCH(int, lossOption);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);

    ScreenBench b;
    writeCatalogue(b.dataDir.path(), {{"English", withWindowTexts({{"Display", "Display"}})}});
    MainScreen& s = b.screen;
    s.Form_Load();
    fillPages(s);
    // This must follow fillPages, which creates the entries and selects index 0.
    s.setRange().ModeCalibration->setCurrentIndex(calibrationMode);
    // Tristate gives the four boxes the grayed state that some rows ask for with the value 1.
    for (QCheckBox* box : {s.display().LectureContinu, s.display().CheckOveride,
                           s.alarms().SeuilAlarmeHaute, s.alarms().SeuilAlarmeBasse})
        box->setTristate(true);
    s.display().LectureContinu->setCheckState(Qt::CheckState(live));
    s.display().CheckOveride->setCheckState(Qt::CheckState(override));
    s.alarms().SeuilAlarmeHaute->setCheckState(Qt::CheckState(highAbove));
    s.alarms().SeuilAlarmeBasse->setCheckState(Qt::CheckState(lowAbove));
    // An auto-exclusive radio button that is checked cannot simply be unchecked, and fillPages has
    // left option 2 ticked. Exclusivity is therefore suspended while the option is cleared, then
    // restored so that the options behave as a group again.
    for (QRadioButton* option : s.configuration().PerteSignal) {
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
    }
    // The test for -1 also protects the index: cast to std::size_t, -1 would become a huge number.
    if (lossOption >= 0)
        s.configuration().PerteSignal[std::size_t(lossOption)]->setChecked(true);

    s.Donne_Resume(fromDevice);
    const QStringList lines = summaryLines(s);
    for (const QString& line : present)
        QVERIFY2(lines.contains(line), qPrintable(line));
    for (const QString& line : absent)
        QVERIFY2(!lines.contains(line), qPrintable(line));
    // The four sections are always there, in order.
    qsizetype at = -1;
    for (const char* page : {"Display", "Set Range", "Configuration", "Alarms"}) {
        const qsizetype next = lines.indexOf(QString::fromLatin1(page));
        QVERIFY2(next > at && lines.at(next - 1).isEmpty(), page);
        // The next heading has to lie beyond this one, which is what checks the order.
        at = next;
    }
}

void TestSummary::languageChangeKeepsValues() {
    ScreenBench b;
    // The French entries translate only some of the summary's captions. The captions without an
    // entry are expected to read as their keys, as the last checks show.
    writeCatalogue(b.dataDir.path(),
                   {{"English", withWindowTexts({{"Display", "Display"}})},
                    {"Français", withWindowTexts({{"Display", "Affichage"},
                                                  {"Alarms", "Alarmes"},
                                                  {"Selected Language", "Langue choisie"},
                                                  {"Yes", "Oui"},
                                                  {"No", "Non"},
                                                  {"Lecture en continu", "Lecture continue"},
                                                  {"High Alarm Active Above (%)",
                                                   "Alarme haute active au-dessus (%)"}})}});
    MainScreen& s = b.screen;
    s.Form_Load();
    fillPages(s);
    // Index 1 is "Français", as the first line of the rebuilt text confirms. The pages were filled
    // before this, so their contents have to survive the change.
    s.ListeLangues->setCurrentIndex(1); // rebuilds the summary
    const QStringList lines = summaryLines(s);
    QCOMPARE(lines.at(0), QStringLiteral("Langue choisie-->Français"));
    QVERIFY(lines.contains(QStringLiteral("Affichage")));
    QVERIFY(lines.contains(QStringLiteral("Alarmes")));
    // The caption and the answer are looked up separately: "Lecture en continu" and "No" each have
    // an entry, giving "Lecture continue-->Non".
    QVERIFY(lines.contains(QStringLiteral("Lecture continue-->Non")));
    QVERIFY(lines.contains(QStringLiteral("Alarme haute active au-dessus (%)-->90")));
    // Values are the controls' texts, untranslated.
    QVERIFY(lines.contains(QStringLiteral("High Alarm Hysteresys (%)-->2")));
    // "Dead band (mA)" has no French entry in this test, so the caption stays as its key, next to
    // the unchanged 0.20.
    QVERIFY(lines.contains(QStringLiteral("Dead band (mA)-->0.20")));
    QVERIFY(lines.contains(QStringLiteral("Loss of signal-->Retour position 20 mA")));
}

QTEST_MAIN(TestSummary)
#include "tst_summary.moc"
