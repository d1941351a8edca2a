// The tab change: the calibration lock, the curve and its legend on their pages, live reading
// stopped on the pages that write settings, the maintenance page by firmware generation, and
// the set range checked when the user leaves the "Display" page.

#include "app/curve/courbe.h"
#include "app/curve/twips.h"
#include "tests/support/catalogue.h"
#include "tests/support/screenbench.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

namespace {

// A bench whose screen has been through the load step with two languages, standing on page 0. The
// tests address the pages by index: 0 is "Display", 1 the set range page that asks about
// calibration mode, 2 "Configuration", 3 "Alarms" and 4 "Maintenance".
class TabBench : public ScreenBench {
public:
    // One default device is enough for most tests; maintenancePage passes a device with the
    // firmware version of its row.
    explicit TabBench(const QList<emu::DeviceConfig>& devices = {emu::DeviceConfig{}})
        : ScreenBench(devices) {
        // The base class is constructed first, so dataDir exists by now, and the files are in
        // place before Form_Load below. The French captions differ from their English keys, which
        // lets pages() tell a rewritten tab from an untouched one.
        writeCatalogue(dataDir.path(),
                       {{"English", withWindowTexts({{"Display", "Display"}})},
                        {"Français", withWindowTexts({{"Configuration", "Configuration FR"},
                                                      {"Alarms", "Alarmes"},
                                                      {"Display", "Affichage"}})}});
        screen.Form_Load();
        // As if the connection dialog had chosen the bench's device.
        screen.UsbId = bench.id();
    }
    // A change of tab as the user makes it.
    void go(int tab) { screen.Tabulations->setCurrentIndex(tab); }
};

} // namespace

// The tests change the tab and read the result straight after the call, so the handler has to be
// done by then, including any jump back to the former page. They look at the page index, the place
// of the shared curve widget, the live reading box and the messages recorded by the bench's
// desktop.
class TestTabChange : public QObject {
    Q_OBJECT
private slots:
    void calibrationLock();
    void pages();
    void setRangeDeclined();
    void maintenancePage_data();
    void maintenancePage();
    void setRangeCheck_data();
    void setRangeCheck();
    void onlyLeavingDisplayChecks_data();
    void onlyLeavingDisplayChecks();
};

void TestTabChange::calibrationLock() {
    TabBench b;
    MainScreen& s = b.screen;
    // The order of this setup matters. The move to page 3 comes before the lock, which would
    // refuse it, and live reading is ticked after the move, because arriving on "Alarms" clears
    // it.
    b.go(3);
    s.display().LectureContinu->setChecked(true);
    // Hidden beforehand, so that the check after the refusal proves the button was brought back.
    s.setRange().ExitEtalonnage->hide();
    b.screen.ModeEtalonnage = true;

    b.go(2);
    // The refused change ends on the page it started from.
    QCOMPARE(s.Tabulations->currentIndex(), 3);
    // The jump back is itself a change of tab. Once it is over the flag must be down, since the
    // next change by the user has to take effect.
    QVERIFY(!b.probe.changementOngletIgnore());
    // Comparing with a list of one text also requires that the message came up once only. After
    // that, boxes[0] is sure to exist.
    QCOMPARE(b.desktop().texts(),
             QStringList{QStringLiteral("You must complete or cancel the calibration")});
    QCOMPARE(b.desktop().boxes[0].buttons, platform::Buttons::Ok);
    QVERIFY(!s.setRange().ExitEtalonnage->isHidden());
    // The page was left as it was.
    QVERIFY(s.display().LectureContinu->isChecked());
    // There is a single curve widget, which moves from page to page. Still being a child of page 3
    // shows that the actions of page 2 did not run.
    QCOMPARE(s.Courbe->parentWidget(), s.pages[3]);
    QVERIFY(!s.Courbe->isHidden());

    // Once calibration mode ends, the very next change goes through.
    b.screen.ModeEtalonnage = false;
    b.go(2);
    QCOMPARE(s.Tabulations->currentIndex(), 2);
    // The count includes the message of the refused attempt, so 1 means that this change added
    // none.
    QCOMPARE(b.desktop().boxes.size(), 1);
    QVERIFY(!s.display().LectureContinu->isChecked());
}

void TestTabChange::pages() {
    TabBench b;
    MainScreen& s = b.screen;
    // In French the captions differ from the keys, so the tab texts checked below show the
    // translation at work.
    s.ListeLangues->setCurrentIndex(1);
    // True only when all five legend parts are shown, so one hidden part is enough to make it
    // false. isHidden looks at the widget's own flag and does not depend on the window being on
    // screen.
    const auto legendShown = [&s] {
        return !s.display().Shapecourbe[0]->isHidden() && !s.display().Shapecourbe[2]->isHidden() &&
               !s.display().Labelalarmebasse->isHidden() &&
               !s.display().Labelhysteresis->isHidden() &&
               !s.display().Labelalarmehaute->isHidden();
    };
    // The place of the curve is given in twips, 1440 to the inch: at 96 dots per inch 270 twips
    // are 18 pixels. The same pixel position is expected on both pages that show the curve.
    const TwipScale scale(*s.Courbe);
    const QPoint place(scale.pixelsX(270), scale.pixelsY(1100));

    // "Alarms": the curve without its legend; live reading stops.
    s.display().LectureContinu->setChecked(true);
    // A text that is not a caption, so that finding "Alarmes" afterwards proves the caption is
    // rewritten on arrival.
    s.Tabulations->setTabText(3, QStringLiteral("stale"));
    b.go(3);
    QCOMPARE(s.Tabulations->tabText(3), QStringLiteral("Alarmes"));
    QCOMPARE(s.Courbe->parentWidget(), s.pages[3]);
    QCOMPARE(s.Courbe->pos(), place);
    // Qt hides a widget when it gets a new parent, so the curve has to be shown again after each
    // move.
    QVERIFY(!s.Courbe->isHidden());
    QVERIFY(!legendShown());
    QVERIFY(!s.display().LectureContinu->isChecked());

    // "Configuration": no curve; live reading stops.
    s.display().LectureContinu->setChecked(true);
    // Live reading was ticked again just before, because the "Alarms" step had cleared it; without
    // that the check below would prove nothing.
    b.go(2);
    QCOMPARE(s.Tabulations->tabText(2), QStringLiteral("Configuration FR"));
    QVERIFY(s.Courbe->isHidden());
    QVERIFY(!s.display().LectureContinu->isChecked());

    // "Display": the curve with its legend; live reading goes on.
    s.display().LectureContinu->setChecked(true);
    b.go(0);
    QCOMPARE(s.Tabulations->tabText(0), QStringLiteral("Affichage"));
    QCOMPARE(s.Courbe->parentWidget(), s.pages[0]);
    // pos() is relative to the parent, so the same value on page 0 means the same place within
    // that page.
    QCOMPARE(s.Courbe->pos(), place);
    QVERIFY(!s.Courbe->isHidden());
    QVERIFY(legendShown());
    QVERIFY(s.display().LectureContinu->isChecked());

    // "Maintenance" keeps its caption.
    s.Tabulations->setTabText(4, QStringLiteral("as it was"));
    b.go(4);
    QCOMPARE(s.Tabulations->tabText(4), QStringLiteral("as it was"));
    QVERIFY(s.Courbe->isHidden());
    // The whole tour over pages 0, 3, 2, 0 and 4 raised no message.
    QVERIFY(b.desktop().boxes.isEmpty());
}

void TestTabChange::setRangeDeclined() {
    TabBench b;
    MainScreen& s = b.screen;
    b.go(3);
    // Hidden by hand, so that the curve can only be visible at the end if the actions of page 3
    // run a second time.
    s.Courbe->hide();
    // Calibration mode is declined: back to the page the user came from, whose actions run
    // again.
    b.desktop().answers.enqueue(platform::Answer::Cancel);
    // The question is asked during this call, which is why the answer had to be queued before it.
    b.go(1);
    QCOMPARE(s.Tabulations->currentIndex(), 3);
    QCOMPARE(s.Courbe->parentWidget(), s.pages[3]);
    QVERIFY(!s.Courbe->isHidden());
    QVERIFY(!b.screen.ModeEtalonnage);
}

// Versions are in hundredths, so 290 is firmware 2.90. The rows 299 and 300 sit on either side of
// the limit.
void TestTabChange::maintenancePage_data() {
    QTest::addColumn<double>("version");
    QTest::addColumn<bool>("outputCalibration");
    QTest::newRow("2.90") << 290.0 << false;
    QTest::newRow("2.99") << 299.0 << false;
    QTest::newRow("3.00") << 300.0 << true;
    QTest::newRow("3.11") << 311.0 << true;
}

void TestTabChange::maintenancePage() {
    QFETCH(double, version);
    QFETCH(bool, outputCalibration);
    TabBench b({deviceAtFirmware(int(version))});
    MainScreen& s = b.screen;
    const QList<QWidget*> controls{s.maintenance().Valeur4, s.maintenance().Valeur20,
                                   s.maintenance().Output4, s.maintenance().Output20,
                                   s.maintenance().pente_o, s.maintenance().ordonnee_o};
    // The controls start in the opposite state to the one expected: visible for 2.90, hidden for
    // 3.00. The page change has to set them in both cases.
    for (QWidget* control : controls)
        control->setVisible(!outputCalibration);
    b.connectedToFirmware(int(version));
    b.go(4);
    for (QWidget* control : controls)
        QCOMPARE(!control->isHidden(), outputCalibration);
    // Firmware 3.00 and later refreshes the counters from the device.
    QCOMPARE(!b.takeRequests().isEmpty(), outputCalibration);
    QVERIFY(b.desktop().boxes.isEmpty());
}

// The expected line maps low to 4 and high to 20: pente = 16 / (high - low) and ordonnee = 4 - low
// * pente. For 0 to 100 that gives 16 / 100 = 0.16 and 4.
void TestTabChange::setRangeCheck_data() {
    QTest::addColumn<QString>("high");
    QTest::addColumn<QString>("low");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<double>("pente"); // NaN: unchanged
    QTest::addColumn<double>("ordonnee");
    const double unchanged = qQNaN();
    QTest::newRow("0 to 100") << "100"
                              << "0" << false << 0.16 << 4.0;
    // With equal bounds the expected numbers are those of a span of 1 instead of 0: pente is 16
    // and ordonnee is 4 - 50 * 16 = -796. The range is accepted.
    QTest::newRow("50 and 50") << "50"
                               << "50" << false << 16.0 << -796.0;
    QTest::newRow("4 to 20") << "20"
                             << "4" << false << 1.0 << 0.0;
    // The span is 10 - (-6) = 16, so pente is 1 and ordonnee is 4 + 6 = 10.
    QTest::newRow("negative low") << "10"
                                  << "-6" << false << 1.0 << 10.0;
    QTest::newRow("high below low") << "0"
                                    << "100" << true << unchanged << unchanged;
    // Text that is not a number is neither refused nor used: no message, the page changes and the
    // line keeps its old values. The empty low bound below is treated the same way.
    QTest::newRow("high not a number") << "abc"
                                       << "0" << false << unchanged << unchanged;
    QTest::newRow("low empty") << "100"
                               << "" << false << unchanged << unchanged;
}

void TestTabChange::setRangeCheck() {
    QFETCH(QString, high);
    QFETCH(QString, low);
    QFETCH(bool, refused);
    QFETCH(double, pente);
    QFETCH(double, ordonnee);
    TabBench b;
    MainScreen& s = b.screen;
    // No paired box has the focus: the boxes' handlers leave the texts as written.
    b.screen.setRange().IndexFocus = 2;
    s.setRange().ValeurEtalonnageHaut[0]->setText(high);
    s.setRange().ValeurEtalonnageBas[0]->setText(low);
    // These texts are not numbers and would not survive a conversion from the other pair, so
    // finding them in the signals shows that the handlers left them alone.
    s.setRange().ValeurEtalonnageHaut[1]->setText(QStringLiteral("h1"));
    s.setRange().ValeurEtalonnageBas[1]->setText(QStringLiteral("b1"));
    // 7 and 8 differ from all the results in the rows, so they can stand for "not recalculated".
    b.screen.setRange().PenteEchelle = 7;
    b.screen.setRange().OrdonneeEchelle = 8;
    const QList<QLineEdit*> boxes{
        s.setRange().ValeurEtalonnageHaut[0], s.setRange().ValeurEtalonnageBas[0],
        s.setRange().ValeurEtalonnageHaut[1], s.setRange().ValeurEtalonnageBas[1]};
    // A QSignalSpy cannot be copied, so the list holds shared pointers. The spies are created
    // after the texts are written, which keeps those writes out of the counts.
    QList<std::shared_ptr<QSignalSpy>> changes;
    for (QLineEdit* box : boxes)
        changes.append(std::make_shared<QSignalSpy>(box, &QLineEdit::textChanged));

    b.go(3);
    // NaN compares unequal even to itself, hence qIsNaN. It marks both the refused row and the
    // rows whose text is not a number.
    const bool accepted = !qIsNaN(pente);
    if (accepted) {
        QVERIFY(qFuzzyCompare(b.screen.setRange().PenteEchelle, pente));
        // qFuzzyCompare is relative and of no use against 0, which the "4 to 20" row expects, so 1
        // is added to both sides.
        QVERIFY(qFuzzyCompare(1 + b.screen.setRange().OrdonneeEchelle, 1 + ordonnee));
    } else {
        QCOMPARE(b.screen.setRange().PenteEchelle, 7.0);
        QCOMPARE(b.screen.setRange().OrdonneeEchelle, 8.0);
    }
    // An accepted range runs each box's change handler once more, with its own text.
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        // QLineEdit does not emit textChanged when it is set to the text it already holds, so one
        // signal with an unchanged text has to be raised on purpose.
        QCOMPARE(changes[i]->size(), accepted ? 1 : 0);
        if (accepted)
            QCOMPARE(changes[i]->at(0).at(0).toString(), boxes[i]->text());
    }
    QCOMPARE(s.setRange().ValeurEtalonnageHaut[0]->text(), high);
    QCOMPARE(s.setRange().ValeurEtalonnageBas[0]->text(), low);
    if (refused) {
        QCOMPARE(b.desktop().texts(),
                 QStringList{QStringLiteral("La valeur haute est < à la valeur basse")});
        QCOMPARE(b.desktop().boxes[0].icon, platform::Icon::Critical);
        QCOMPARE(b.desktop().boxes[0].buttons, platform::Buttons::Ok);
        // A refused range brings the user back to "Display", and the curve has to be back on that
        // page too.
        QCOMPARE(s.Tabulations->currentIndex(), 0);
        QVERIFY(!s.Courbe->isHidden() && s.Courbe->parentWidget() == s.pages[0]);
    } else {
        QVERIFY(b.desktop().boxes.isEmpty());
        QCOMPARE(s.Tabulations->currentIndex(), 3);
    }
}

// The last number of a route is the change under test; the ones before it only lead to the
// starting page.
void TestTabChange::onlyLeavingDisplayChecks_data() {
    QTest::addColumn<QList<int>>("route");
    QTest::newRow("Alarms to Maintenance") << QList<int>{3, 4};
    QTest::newRow("Alarms to Display") << QList<int>{3, 0};
    QTest::newRow("Configuration to Alarms") << QList<int>{2, 3};
    // This route does leave "Display", but for "Configuration", and here too the reversed bounds
    // bring no message and leave PenteEchelle alone.
    QTest::newRow("Display to Configuration") << QList<int>{2};
}

void TestTabChange::onlyLeavingDisplayChecks() {
    QFETCH(QList<int>, route);
    TabBench b;
    MainScreen& s = b.screen;
    // The way there passes a valid range.
    s.setRange().ValeurEtalonnageHaut[0]->setText(QStringLiteral("100"));
    s.setRange().ValeurEtalonnageBas[0]->setText(QStringLiteral("0"));
    // Runs all but the last step. For the one-step route the list is empty and the test starts
    // from page 0.
    for (int tab : route.mid(0, route.size() - 1))
        b.go(tab);
    // The bounds are reversed only now, because a first step from "Display" to "Alarms" would have
    // been refused with them.
    s.setRange().ValeurEtalonnageHaut[0]->setText(QStringLiteral("0"));
    s.setRange().ValeurEtalonnageBas[0]->setText(QStringLiteral("100"));
    // Set after the preparatory steps, since passing from "Display" to "Alarms" with 0 to 100
    // calculates a new value of 0.16.
    b.screen.setRange().PenteEchelle = 7;
    b.go(route.last());
    QCOMPARE(s.Tabulations->currentIndex(), route.last());
    QVERIFY(b.desktop().boxes.isEmpty());
    QCOMPARE(b.screen.setRange().PenteEchelle, 7.0);
}

QTEST_MAIN(TestTabChange)
#include "tst_tabchange.moc"
