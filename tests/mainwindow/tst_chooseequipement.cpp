// The device-type choice: the type each way out leaves in etype, the reset at each showing,
// and OK and Cancel hiding the dialog while its close button unloads it.

#include "app/mainwindow/chooseequipement.h"
#include "platform/widgets/titlebar.h"
#include "tests/support/formbench.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// Drives the dialog through the bench: a step queued with onModal stands in for the user and runs
// inside showFor, after which the test reads the type left in the main window's etype. form()
// checks the fixed look, choices() runs one showing per row, and the last test follows a single
// dialog through several showings to tell hiding from unloading.
class TestChooseEquipement : public QObject {
    Q_OBJECT
private slots:
    void form();
    void choices_data();
    void choices();
    void hiddenKeepsStateUnloadedStartsAgain();
};

// Uses load and a plain show instead of showFor, so no step is queued and the modal shower plays
// no part.
void TestChooseEquipement::form() {
    FormBench b;
    ChooseEquipement& dialog = ChooseEquipement::load(b.main.session(), &b.main);
    QCOMPARE(dialog.windowTitle(), QString("Choose Equipement"));
    QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(dialog.parent(), &b.main);
    dialog.show();
    platform::TitleBar bar;
    QVERIFY(platform::titleBarRequested(dialog, bar));
    QCOMPARE(bar, platform::TitleBar{.close = true});
    dialog.hide();
    // The three radio buttons share one object name, so the search by name must return all of
    // them.
    const QList<QRadioButton*> options = dialog.findChildren<QRadioButton*>("etype");
    QCOMPARE(options.size(), 3);
    QCOMPARE(dialog.etype[0]->text(), QString("Tarvix"));
    QCOMPARE(dialog.etype[1]->text(), QString("Tarvix34"));
    QCOMPARE(dialog.etype[2]->text(), QString("Quelmar"));
    QCOMPARE(dialog.findChild<QPushButton*>("Cancel")->text(), QString("Cancel"));
    QVERIFY(dialog.findChild<QPushButton*>("OKButton"));
}

// Options 0, 1 and 2 stand for types 6, 24 and 8. Cancel and Escape give 0 whatever was picked,
// while the close button keeps the pick: Tarvix34 then close leaves 24.
void TestChooseEquipement::choices_data() {
    QTest::addColumn<int>("option"); // -1: none touched
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("etype");
    QTest::newRow("OK untouched") << -1 << "ok" << 6;
    QTest::newRow("Tarvix34, OK") << 1 << "ok" << 24;
    QTest::newRow("Quelmar, OK") << 2 << "ok" << 8;
    // Clicks the option that is already checked, which must still leave 6.
    QTest::newRow("Tarvix, OK") << 0 << "ok" << 6;
    QTest::newRow("Cancel untouched") << -1 << "cancel" << 0;
    QTest::newRow("Quelmar, Cancel") << 2 << "cancel" << 0;
    QTest::newRow("Quelmar, Escape") << 2 << "escape" << 0;
    QTest::newRow("Tarvix34, close button") << 1 << "close" << 24;
}

void TestChooseEquipement::choices() {
    QFETCH(int, option);
    QFETCH(QString, way);
    QFETCH(int, etype);
    FormBench b;
    // Starting from 0 means the 6 seen inside the step can only have been set by the showing.
    b.main.etype = 0;
    b.onModal([&](QDialog& shown) {
        auto& dialog = static_cast<ChooseEquipement&>(shown);
        // Each showing starts on the first option, type 6.
        QVERIFY(dialog.etype[0]->isChecked());
        QCOMPARE(b.main.etype, 6);
        // The step shows the dialog itself; otherwise the check that it is no longer visible would
        // pass without any button working.
        dialog.show();
        // The click lands near the left edge, on the radio indicator, because the middle of a wide
        // button can lie outside the area that reacts.
        if (option >= 0)
            QTest::mouseClick(dialog.etype[option], Qt::LeftButton, {},
                              QPoint(8, dialog.etype[option]->height() / 2));
        if (way == "ok")
            QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        else if (way == "cancel")
            QTest::mouseClick(dialog.Cancel, Qt::LeftButton);
        else if (way == "escape")
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QVERIFY(dialog.close());
        QVERIFY(!dialog.isVisible());
    });
    ChooseEquipement::showFor(b.main.session(), &b.main);
    // Needed for the Cancel rows: had no dialog been shown, etype would still be the 0 they
    // expect.
    QCOMPARE(b.shown.size(), 1);
    QCOMPARE(b.main.etype, etype);
}

void TestChooseEquipement::hiddenKeepsStateUnloadedStartsAgain() {
    FormBench b;
    MainScreen& m = b.main;
    // loaded() is static, so dialogs left hidden by earlier tests must have gone with their main
    // windows.
    QVERIFY(!ChooseEquipement::loaded());

    // OK hides: the same dialog stays loaded with the option chosen.
    b.onModal([](QDialog& shown) {
        auto& dialog = static_cast<ChooseEquipement&>(shown);
        dialog.etype[2]->click();
        dialog.OKButton->click();
    });
    ChooseEquipement::showFor(m.session(), &m);
    ChooseEquipement* first = ChooseEquipement::loaded();
    QVERIFY(first);
    QVERIFY(first->etype[2]->isChecked());
    QCOMPARE(m.etype, 8);

    // The next showing uses it again and starts on type 6; Cancel hides it too.
    b.onModal([&](QDialog& shown) {
        QCOMPARE(&shown, first);
        QCOMPARE(m.etype, 6);
        static_cast<ChooseEquipement&>(shown).Cancel->click();
    });
    ChooseEquipement::showFor(m.session(), &m);
    QCOMPARE(ChooseEquipement::loaded(), first);
    QCOMPARE(m.etype, 0);

    // The close button unloads it; the next showing loads a new dialog.
    first->setProperty("firstLoad", true);
    b.onModal([](QDialog& shown) {
        shown.show();
        shown.close();
    });
    ChooseEquipement::showFor(m.session(), &m);
    QCOMPARE(m.etype, 6);
    QVERIFY(!ChooseEquipement::loaded());
    // Taken while the closed dialog still awaits its deferred deletion; loaded() has already
    // dropped it.
    QPointer<ChooseEquipement> gone(first);
    // No event loop runs here, so the deferred deletion has to be delivered by hand.
    runDeferredDeletes();
    QVERIFY(!gone);
    ChooseEquipement::load(m.session(), &m);
    QVERIFY(!ChooseEquipement::loaded()->property("firstLoad").isValid());
}

QTEST_MAIN(TestChooseEquipement)
#include "tst_chooseequipement.moc"
