// Input checks of the entry boxes (ValideSaisie) and the frame shapes (encadrement).

#include "app/curve/twips.h"
#include "app/mainwindow/inputcheck.h"
#include "tests/support/catalogue.h"
#include "tests/support/screenbench.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

namespace {

// This is the message's catalogue key, which is also what the user sees when no language is
// current.
const QString NotNumeric = QStringLiteral("La saisie n'est pas numérique");

// The out-of-range message of a catalogue without the two keys: the keys themselves, whose
// blanks add to the ones put between the parts.
QString outOfRange(const QString& min, const QString& max) {
    // For 4 and 20 this gives two blanks on each side of the 4 and two before the 20.
    return QStringLiteral("La saisie doit être comprise entre  %1  et  %2").arg(min, max);
}

// A bench that can leave out the load step. Most of the checks run without it, so that they can
// compare messages with their keys; the tests of translated messages and of the shapes placed at
// load need it.
class CheckBench : public ScreenBench {
public:
    // load: run the load step, which selects the language ("English"); without it there is
    // no current language and every text reads as its key.
    explicit CheckBench(bool load, const CatalogueEntries& english = {{"Display", "Display"}}) {
        writeCatalogue(dataDir.path(), {{"English", withWindowTexts(english)}});
        if (load)
            screen.Form_Load();
    }
};

} // namespace

// ValideSaisie answers with a bool and reports in three places: the background and tooltip of the
// box itself, and the Message label shared by the boxes. The tests follow these through refusals,
// acceptances, languages, number formats and focus; the encadrement tests check the calculation in
// twips first and then the placed widgets.
class TestValidation : public QObject {
    Q_OBJECT
private slots:
    void valideSaisie_data();
    void valideSaisie();
    void acceptedBoxClearsAnyMessage();
    void messagesInTheCurrentLanguage();
    void commaLocale();
    void focusReturns();
    void encadrementTwips_data();
    void encadrementTwips();
    void frameShapesAtLoad();
};

void TestValidation::valideSaisie_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("message"); // empty: accepted
    // Both bounds belong to the range: 20 and 4 are accepted, 20.01 and 3.99 are not.
    QTest::newRow("upper bound") << "20" << 4.0 << 20.0 << "";
    QTest::newRow("lower bound") << "4" << 4.0 << 20.0 << "";
    QTest::newRow("just above") << "20.01" << 4.0 << 20.0 << outOfRange("4", "20");
    QTest::newRow("just below") << "3.99" << 4.0 << 20.0 << outOfRange("4", "20");
    QTest::newRow("empty") << "" << 4.0 << 20.0 << NotNumeric;
    // Blanks around a number are ignored, as the " +12.5 " row shows, but blanks alone are not a
    // number.
    QTest::newRow("blanks only") << "   " << 4.0 << 20.0 << NotNumeric;
    QTest::newRow("letters") << "abc" << 4.0 << 20.0 << NotNumeric;
    // The whole text has to be a number; a valid beginning is not enough.
    QTest::newRow("number then letters") << "12abc" << 4.0 << 20.0 << NotNumeric;
    QTest::newRow("zero in 0..100") << "0" << 0.0 << 100.0 << "";
    QTest::newRow("0.1 in 0.1..20") << "0.1" << 0.1 << 20.0 << "";
    QTest::newRow("0.09 in 0.1..20") << "0.09" << 0.1 << 20.0 << outOfRange("0.1", "20");
    QTest::newRow("blanks and sign") << " +12.5 " << 4.0 << 20.0 << "";
    QTest::newRow("negative") << "-1" << 0.0 << 3600.0 << outOfRange("0", "3600");
    // Exponents are understood: 1e1 is 10, just on the upper bound.
    QTest::newRow("exponent") << "1e1" << 0.0 << 10.0 << "";
    // 1e400 does not fit in a double and gets the "not numeric" message, not the one about the
    // range.
    QTest::newRow("too large for a double") << "1e400" << 0.0 << 10.0 << NotNumeric;
    QTest::newRow("0.7..300") << "0.5" << 0.7 << 300.0 << outOfRange("0.7", "300");
}

void TestValidation::valideSaisie() {
    QFETCH(QString, text);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(QString, message);
    CheckBench b(false);
    MainScreen& s = b.screen;
    // One box serves for all rows, because the bounds come as arguments and not from the box.
    QLineEdit* box = s.alarms().ValeurSeuilHaut;
    box->setText(text);
    const bool accepted = message.isEmpty();
    QCOMPARE(s.ValideSaisie(box, min, max), accepted);
    QCOMPARE(entryBackground(*box), accepted ? QColor(255, 255, 255) : QColor(250, 100, 100));
    QCOMPARE(s.Message->text(), message);
    QCOMPARE(box->toolTip(), message);
    // The box keeps what the user typed; nothing else is said.
    QCOMPARE(box->text(), text);
    QVERIFY(b.desktop().boxes.isEmpty());

    // The next valid entry turns it white again.
    box->setText(QStringLiteral("%1").arg(min));
    // The lower bound itself was typed in, which is valid in all rows because the bounds are
    // included.
    QVERIFY(s.ValideSaisie(box, min, max));
    QCOMPARE(entryBackground(*box), QColor(255, 255, 255));
    QVERIFY(s.Message->text().isEmpty() && box->toolTip().isEmpty());
}

void TestValidation::acceptedBoxClearsAnyMessage() {
    CheckBench b(false);
    MainScreen& s = b.screen;
    s.alarms().ValeurHysHaut->setText(QStringLiteral("11"));
    QVERIFY(!s.ValideSaisie(s.alarms().ValeurHysHaut, 0, 10));
    s.alarms().ValeurHysBas->setText(QStringLiteral("5"));
    // The label is shared, so accepting this box empties it although ValeurHysHaut still holds the
    // refused 11.
    QVERIFY(s.ValideSaisie(s.alarms().ValeurHysBas, 0, 10));
    QVERIFY(s.Message->text().isEmpty());
    // The refused box stays red, with its tooltip.
    QCOMPARE(entryBackground(*s.alarms().ValeurHysHaut), QColor(250, 100, 100));
    QCOMPARE(s.alarms().ValeurHysHaut->toolTip(), outOfRange("0", "10"));
}

void TestValidation::messagesInTheCurrentLanguage() {
    // The blanks are part of the keys and have to match exactly. The translations have none, so
    // the blanks put between the parts give the single spacing of "Value must lie between 4 and
    // 20".
    CheckBench b(true, {{"La saisie doit être comprise entre ", "Value must lie between"},
                        {" et ", "and"},
                        {"La saisie n'est pas numérique", "Not a <number>"}});
    MainScreen& s = b.screen;
    s.display().ValeurSetPoint->setText(QStringLiteral("21"));
    QVERIFY(!s.ValideSaisie(s.display().ValeurSetPoint, 4, 20));
    QCOMPARE(s.Message->text(), QStringLiteral("Value must lie between 4 and 20"));
    s.display().ValeurSetPoint->setText(QStringLiteral("x"));
    QVERIFY(!s.ValideSaisie(s.display().ValeurSetPoint, 4, 20));
    QCOMPARE(s.Message->text(), QStringLiteral("Not a <number>"));
    // As plain text "<number>" is shown as written; rich text would take it for a tag.
    QCOMPARE(s.Message->textFormat(), Qt::PlainText);
}

void TestValidation::commaLocale() {
    // A default-constructed QLocale is a copy of the current default, kept here to be restored at
    // the end.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    {
        // Created after the change of locale and destroyed by the inner block before the old one
        // returns.
        CheckBench b(false);
        MainScreen& s = b.screen;
        // Under a French locale both the comma and the point are accepted as decimal separator.
        for (const char* text : {"12,5", "12.5"}) {
            s.configuration().BandeMorte->setText(QString::fromLatin1(text));
            QVERIFY2(s.ValideSaisie(s.configuration().BandeMorte, 0.1, 20), text);
        }
        s.configuration().BandeMorte->setText(QStringLiteral("0,05"));
        QVERIFY(!s.ValideSaisie(s.configuration().BandeMorte, 0.1, 20));
        // The bounds in the message follow the locale too: 0.1 is written as 0,1.
        QCOMPARE(s.Message->text(), outOfRange("0,1", "20"));
    }
    QLocale::setDefault(before);
}

void TestValidation::focusReturns() {
    CheckBench b(false);
    MainScreen& s = b.screen;
    // Page 3 holds ValeurSeuilBas, which must be on the page shown to be able to take the focus.
    s.Tabulations->setCurrentIndex(3);
    s.show();
    s.activateWindow();
    // Without an active window the application has no focus widget, so the checks have to wait for
    // it.
    QVERIFY(QTest::qWaitForWindowActive(&s));
    // The focus is first put elsewhere, so that finding it on the box proves that the refusal
    // moved it.
    s.Sortir->setFocus();
    s.alarms().ValeurSeuilBas->setText(QStringLiteral("abc"));
    QVERIFY(!s.ValideSaisie(s.alarms().ValeurSeuilBas, 0, 100));
    QCOMPARE(QApplication::focusWidget(), s.alarms().ValeurSeuilBas);

    // A box on a page not shown cannot take the focus; the check still gives its answer.
    s.Sortir->setFocus();
    s.configuration().ValeurAction->setText(QStringLiteral("abc"));
    QVERIFY(!s.ValideSaisie(s.configuration().ValeurAction, 0, 300));
    QCOMPARE(QApplication::focusWidget(), s.Sortir);
    QCOMPARE(s.Message->text(), NotNumeric);
    // A null box is answered with false.
    QVERIFY(!s.ValideSaisie(nullptr, 0, 1));
}

void TestValidation::encadrementTwips_data() {
    QTest::addColumn<QRectF>("control");
    QTest::addColumn<QRectF>("shape");
    // The shape extends 100 twips on each side: 500 - 100 = 400 and 300 - 100 = 200 for the
    // corner, 1000 + 200 = 1200 and 400 + 200 = 600 for the size.
    QTest::newRow("example") << QRectF(500, 300, 1000, 400) << QRectF(400, 200, 1200, 600);
    QTest::newRow("at the origin") << QRectF(0, 0, 0, 0) << QRectF(-100, -100, 200, 200);
    // Fractions of a twip are kept: 10.25 + 200 = 210.25, with no rounding at this stage.
    QTest::newRow("fractions") << QRectF(100.5, 50, 10.25, 1) << QRectF(0.5, -50, 210.25, 201);
}

void TestValidation::encadrementTwips() {
    QFETCH(QRectF, control);
    QFETCH(QRectF, shape);
    // The leading :: is needed because this class has a slot of the same name, which would be
    // found before the free function.
    QCOMPARE(::encadrementTwips(control), shape);
}

void TestValidation::frameShapesAtLoad() {
    CheckBench b(true);
    MainScreen& s = b.screen;
    const std::pair<QWidget*, QFrame*> frames[] = {
        {s.setRange().SetRange, s.setRange().ShapeSetRange},
        {s.setRange().MoteurMoins, s.setRange().ShapeMoteurMoins},
        {s.setRange().MoteurPlus, s.setRange().ShapeMoteurPlus},
        {s.setRange().LabelEtalonnagePointBas, s.setRange().ShapeLabelEtalonnagePointBas},
        {s.setRange().LabelEtalonnagePointHaut, s.setRange().ShapeLabelEtalonnagePointHaut},
        {s.alarms().Calibration, s.alarms().ShapeCalibration},
        {s.configuration().Programmer, s.configuration().ShapeProgrammer}};
    for (const auto& [control, shape] : frames) {
        // Moved away and back: the load step places every shape 100 twips out.
        shape->setGeometry(0, 0, 1, 1);
        // Both geometries are relative to the parent, so the differences below mean something only
        // if control and shape share it.
        QCOMPARE(shape->parentWidget(), control->parentWidget());
    }
    s.encadrement(s.setRange().SetRange, s.setRange().ShapeSetRange);
    // A second run of the load step, after the shapes were squeezed to one pixel at the origin,
    // has to put them all back.
    s.Form_Load();
    for (const auto& [control, shape] : frames) {
        const TwipScale scale(*control);
        const int mx = scale.pixelsX(100);
        const int my = scale.pixelsY(100);
        const QRect c = control->geometry();
        const QRect f = shape->geometry();
        // At 96 dots per inch 100 twips are about 6.7 pixels. Position and size may be rounded
        // separately, so one pixel of difference is allowed.
        QVERIFY2(qAbs(c.left() - f.left() - mx) <= 1, qPrintable(shape->objectName()));
        QVERIFY2(qAbs(c.top() - f.top() - my) <= 1, qPrintable(shape->objectName()));
        // The margin counts twice in the size, once for each side.
        QVERIFY2(qAbs(f.width() - c.width() - 2 * mx) <= 1, qPrintable(shape->objectName()));
        QVERIFY2(qAbs(f.height() - c.height() - 2 * my) <= 1, qPrintable(shape->objectName()));
    }
}

QTEST_MAIN(TestValidation)
#include "tst_validation.moc"
