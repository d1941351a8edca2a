// Renders both controls offscreen and saves the pictures for a person to look at
// (tests/support/screenshot.h says where). The checks read a few pixels
// back, so that a control that draws nothing or in the wrong place fails here too.

#include "app/curve/courbe.h"
#include "tests/support/screenshot.h"

#include <QtTest>
#include <cmath>

namespace {

QColor pixelAtTwips(const QImage& image, const QWidget& widget, double x, double y) {
    const TwipScale scale(widget);
    return image.pixelColor(int(std::floor(scale.x(x))), int(std::floor(scale.y(y))));
}

} // namespace

class TestScreenshots : public QObject {
    Q_OBJECT

private slots:
    void courbe();
    void icons();
};

void TestScreenshots::courbe() {
    // What the main window shows after reading a device with a range of 0 to 50 L/s
    // (0 to 792.5 GPM), alarms at 90 % above and 10 % below with 2 % hysteresis, and the valve
    // at 30 L/s.
    Courbe courbe;
    courbe.setIndexUnite(0);
    courbe.setTexteUnite("L/s");
    courbe.setFormatUnite("0.00");
    courbe.setValeurMax("50.00");
    courbe.setValeurMin("0.00");
    courbe.setIndexUnite(1);
    courbe.setTexteUnite("GPM");
    courbe.setFormatUnite("0.0");
    courbe.setValeurMax("792.5");
    courbe.setValeurMin("0.0");
    QCOMPARE(courbe.CalculEquations(), 0);
    QVERIFY(courbe.PositionneSeuil(90, 10, true, false, 2, 2));
    courbe.PositionnePosition(30);
    courbe.show();
    QVERIFY(QTest::qWaitForWindowExposed(&courbe));

    const QPixmap picture = courbe.grab();
    QVERIFY(!savedAs(picture, "courbe.png").isEmpty());
    const QImage image = picture.toImage();
    const Courbe::Elements& e = courbe.elements();
    const TwipShape& marker = e.ValeurPosition;
    QCOMPARE(
        pixelAtTwips(image, courbe, marker.Left + marker.Width / 2, marker.Top + marker.Height / 2),
        QColor(255, 128, 0));
    QCOMPARE(pixelAtTwips(image, courbe, e.PointX1.Left + 127, e.PointX1.Top + 127),
             QColor(0, 128, 0));
    const IconeSeuil& high = *courbe.IconeSeuilHaut();
    QCOMPARE(pixelAtTwips(image, courbe, high.twipLeft() + 128, high.twipTop() + 120 + 128),
             QColor(0, 0, 255));
    const IconeSeuil& low = *courbe.IconeSeuilBas();
    QCOMPARE(pixelAtTwips(image, courbe, low.twipLeft() + 128, low.twipTop() + 120 + 128),
             QColor(0, 192, 192));
    // The alarm band of the high threshold, 5 pixels thick under the axis.
    const TwipLine& band = e.LineAlarmeHaute[0];
    QCOMPARE(pixelAtTwips(image, courbe, (band.X1 + band.X2) / 2, band.Y1), QColor(0, 0, 255));
    QCOMPARE(e.LabelYReglageHaut[0].Caption, QString("45.00"));
    // 792.5 x 90 % is 713.25: halves go to the even neighbour.
    QCOMPARE(e.LabelYReglageHaut[1].Caption, QString("713.2"));
}

void TestScreenshots::icons() {
    // Large up blue, large down teal, small up blue, small down teal, large round.
    QWidget strip;
    strip.setAutoFillBackground(true);
    QPalette colours = strip.palette();
    colours.setColor(QPalette::Window, Qt::white);
    strip.setPalette(colours);
    QList<IconeSeuil*> icons;
    for (int i = 0; i < 5; ++i) {
        auto* icon = new IconeSeuil(&strip);
        icon->setGrandeTaille(i != 2 && i != 3);
        icon->setSeuilEnDessus(i % 2 == 0);
        icon->setNiveauHaut(i % 2 == 0);
        if (i == 4)
            icon->setForme(Circle);
        icon->moveTwips(150 + 400 * i, 150);
        icons.append(icon);
    }
    const TwipScale scale(strip);
    strip.resize(scale.pixelsX(2250), scale.pixelsY(830));
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));

    const QPixmap picture = strip.grab();
    QVERIFY(!savedAs(picture, "iconeseuil.png").isEmpty());
    // The icons are small at their real size; an enlarged copy shows their drawing.
    const QPixmap enlarged =
        picture.scaled(picture.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QVERIFY(!savedAs(enlarged, "iconeseuil-x4.png").isEmpty());
    const QImage image = picture.toImage();
    for (IconeSeuil* icon : icons) {
        const TwipShape& carre = icon->elements().Carre;
        const QColor centre = pixelAtTwips(image, strip, icon->twipLeft() + carre.Width / 2,
                                           icon->twipTop() + carre.Top + carre.Height / 2);
        QCOMPARE(centre, carre.FillColor);
        // The arrow's tip is drawn; the side of the square away from the arrow has no stem.
        const TwipLine& stem = icon->elements().Line1;
        const double tipY = (stem.Y1 + stem.Y2) / 2;
        QVERIFY(qGray(pixelAtTwips(image, strip, icon->twipLeft() + stem.X1, icon->twipTop() + tipY)
                          .rgb()) < 64);
        const double otherSide = icon->SeuilEnDessus() ? carre.Top + carre.Height + 60 : 60;
        QCOMPARE(
            pixelAtTwips(image, strip, icon->twipLeft() + stem.X1, icon->twipTop() + otherSide),
            QColor(Qt::white));
    }
}

QTEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
