// The curve: equations, scales, thresholds with their bands and labels, the position marker,
// visibility groups and the invalid-scale message, all in twips of the control's own space.

#include "app/curve/courbe.h"
#include "tests/support/fakedesktop.h"

#include <QtTest>
#include <cmath>
#include <limits>

namespace {

// Puts the four ends into one QLineF so that a single QCOMPARE checks a whole line instead of four
// separate numbers.
QLineF twips(const TwipLine& l) {
    return QLineF(l.X1, l.Y1, l.X2, l.Y2);
}

// Design layout: 4 mA at the left edge of PointX1 (2325), 20 mA at that of PointX2 (6105).
constexpr double A_Left = 236.25;
// Both come from the two fixed points: (6105 - 2325) / (20 - 4) = 236.25 twips per mA, and 2325 -
// 4 x 236.25 = 1380. So 12 mA gives a left edge of 236.25 x 12 + 1380 = 4215.
constexpr double B_Left = 1380;
// The marker's top falls from 3045 to 720 while its left edge goes from 2325 to 6105, hence -(3045
// - 720) / 3780. The 2325 here is that height difference; the equal 2325 in B_Top is the left edge
// of PointX1.
constexpr double A_Top = -2325.0 / 3780.0;
constexpr double B_Top = 3045 - A_Top * 2325;

// The tolerance is relative to the expected value b, but never tighter than 1e-9, so an expected 0
// still leaves room for rounding. QCOMPARE on doubles is purely relative and would accept nothing
// but an exact 0 there. A NaN on either side makes the result false.
bool near(double a, double b) {
    return std::abs(a - b) < 1e-9 * std::max(1.0, std::abs(b));
}

// Leaves courbe.Index at the given index, so later text members address that scale. A failing
// QVERIFY returns from this helper only: the failure is recorded, but the calling test carries on
// with a half-set scale.
void setScale(Courbe& courbe, int index, const QString& min, const QString& max,
              const QString& format) {
    QVERIFY(courbe.setIndexUnite(index));
    // The maximum goes first, which also works for a range wholly below the current one: with
    // 0..100 in place, a maximum of -10 is held back until the minimum of -50 arrives, then both
    // are taken.
    QVERIFY(courbe.setValeurMax(max));
    QVERIFY(courbe.setValeurMin(min));
    QVERIFY(courbe.setFormatUnite(format));
}

// Scale 0 from 0 to 100 in "0.00", scale 1 from 0 to 200 in "0.0", equations computed.
void prepare(Courbe& courbe) {
    setScale(courbe, 0, "0", "100", "0.00");
    setScale(courbe, 1, "0", "200", "0.0");
    // Scale 1 was set last, so Index is 1 when this returns. The equations are still those of
    // scale 0, since Min and Max belong to that scale.
    QCOMPARE(courbe.CalculEquations(), 0);
}

} // namespace

// Qt Test runs the private slots in the order declared here and calls a slot ending in _data first
// to fill the rows for the test of the same name. QFETCH finds a column by its name and type, so
// both must match addColumn. Each test, and each row, builds its own Courbe, so no state passes
// between them.
class TestCourbe : public QObject {
    Q_OBJECT

private slots:
    void creation();
    void calculEquations_data();
    void calculEquations();
    void threshold_data();
    void threshold();
    void endGuides_data();
    void endGuides();
    void thresholdRefusesNonNumbers();
    void showAndHide();
    void marker_data();
    void marker();
    void markerAtPercent();
    void textMembers();
    void scaleEnds_data();
    void scaleEnds();
    void scaleMessage_data();
    void scaleMessage();
    void placedInTwips();
};

void TestCourbe::creation() {
    Courbe courbe;
    QCOMPARE(courbe.objectName(), QString("Courbe"));
    QCOMPARE(courbe.Index, 0);
    QCOMPARE(courbe.Min, 0.0);
    QCOMPARE(courbe.Max, 100.0);
    QCOMPARE(courbe.FormatUnite(), QString());
    // elements() gives a reference to the live state, not a snapshot: the position read at the end
    // of this test is the one set by PositionnePosition just before it.
    const Courbe::Elements& e = courbe.elements();
    QCOMPARE(QSizeF(e.ValeurPosition.Width, e.ValeurPosition.Height), QSizeF(255, 255));
    QCOMPARE(courbe.IconeSeuilHaut()->objectName(), QString("IconeSeuilHaut"));
    QCOMPARE(courbe.IconeSeuilBas()->objectName(), QString("IconeSeuilBas"));
    QCOMPARE(courbe.IconeSeuilHaut()->twipLeft(), 5490.0);
    QCOMPARE(courbe.IconeSeuilBas()->twipTop(), 2535.0);
    QCOMPARE(courbe.IconeSeuilBas()->elements().Carre.FillColor, QColor(0, 192, 192));

    // Something placed before the first CalculEquations still lands on the curve: the
    // equations start from the fixed points and the 0..100 range.
    QVERIFY(near(courbe.A_mA, 0.16));
    QVERIFY(near(courbe.B_mA, 4));
    QVERIFY(near(courbe.A_Left, A_Left));
    QVERIFY(near(courbe.B_Top, B_Top));
    courbe.PositionnePosition(0);
    QCOMPARE(QPointF(e.ValeurPosition.Left, e.ValeurPosition.Top), QPointF(2325, 3045));
}

void TestCourbe::calculEquations_data() {
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("result");
    QTest::addColumn<double>("a_mA");
    QTest::addColumn<double>("b_mA");

    // Expected values follow a = 16 / (max - min) and b = 4 - a x min. For -50..-10 that is 16 /
    // 40 = 0.4 and 4 + 20 = 24. The failing rows expect 0.4 and 4 - 0.4 x 10 = 0, the equation of
    // 10..50.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Failing rows keep the equations of the 10..50 range set before.
    QTest::newRow("0..100") << 0.0 << 100.0 << 0 << 0.16 << 4.0;
    // An empty range cannot give a slope by division, so the slope is 1 and the offset 4 - 20 =
    // -16: the single value 20 still maps to 4 mA.
    QTest::newRow("20..20 empty") << 20.0 << 20.0 << 0 << 1.0 << -16.0;
    QTest::newRow("-50..-10") << -50.0 << -10.0 << 0 << 0.4 << 24.0;
    QTest::newRow("max below min") << 100.0 << 0.0 << 1 << 0.4 << 0.0;
    QTest::newRow("min not a number") << nan << 100.0 << 2 << 0.4 << 0.0;
    QTest::newRow("max infinite") << 0.0 << inf << 2 << 0.4 << 0.0;
    // Maximum and minimum differ here, yet 16 divided by the smallest denormal overflows to
    // infinity. A test for equal ends alone would miss it; the result must be the same slope of 1
    // as for an empty range.
    QTest::newRow("range below a double's reach")
        << 0.0 << std::numeric_limits<double>::denorm_min() << 0 << 1.0 << 4.0;
}

void TestCourbe::calculEquations() {
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, result);
    QFETCH(double, a_mA);
    QFETCH(double, b_mA);

    Courbe courbe;
    // Min and Max are written directly rather than through setValeurMin and setValeurMax, because
    // those hold back or refuse the bad ends that CalculEquations has to meet in this test.
    courbe.Min = 10;
    courbe.Max = 50;
    QCOMPARE(courbe.CalculEquations(), 0);
    QVERIFY(courbe.PositionneSeuil(80, 20, true, false, 5, 5));
    // Shows that the icon was visible beforehand, so finding it hidden further down can only come
    // from CalculEquations. isHidden is used because isVisible is false for any child of a curve
    // that is not itself on screen.
    QVERIFY(!courbe.IconeSeuilHaut()->isHidden());

    courbe.Min = min;
    courbe.Max = max;
    QCOMPARE(courbe.CalculEquations(), result);
    QVERIFY(near(courbe.A_mA, a_mA));
    QVERIFY(near(courbe.B_mA, b_mA));
    // The four geometric coefficients depend on the fixed points and not on the range, so they are
    // the same in every row, failing ones included.
    QVERIFY(near(courbe.A_Left, A_Left));
    QVERIFY(near(courbe.B_Left, B_Left));
    QVERIFY(near(courbe.A_Top, A_Top));
    QVERIFY(near(courbe.B_Top, B_Top));
    // Done: the thresholds are hidden until placed again; failed: nothing changed.
    QCOMPARE(courbe.IconeSeuilHaut()->isHidden(), result == 0);
    QCOMPARE(courbe.elements().LabelYReglageBas[0].Visible, result != 0);
    QVERIFY(courbe.elements().LineV20MA.Visible);
    if (result == 0 && min == 0 && max == 100)
        QVERIFY(near(courbe.A_mA * 50 + courbe.B_mA, 12));
}

void TestCourbe::threshold_data() {
    QTest::addColumn<bool>("high");
    QTest::addColumn<double>("percent");
    QTest::addColumn<bool>("above");
    QTest::addColumn<double>("hys");
    QTest::addColumn<QPointF>("icon");
    QTest::addColumn<double>("mA");
    QTest::addColumn<double>("mAHys");
    QTest::addColumn<QLineF>("alarmBand");
    QTest::addColumn<QLineF>("hysteresisBand");
    QTest::addColumn<QString>("mALabel");

    // Band lines keep their design Y; only their X ends move.
    QTest::newRow("high 80% above, hys 5")
        << true << 80.0 << true << 5.0 << QPointF(5349, 1057.5) << 16.8 << 16.0
        << QLineF(5477, 3660, 6225, 3660) << QLineF(5288, 3570, 5477, 3570) << "16.00/16.80 mA";
    // With the alarm below, the hysteresis is added instead: 80 + 5 = 85 % is 17.6 mA, whose
    // centre is 236.25 x 17.6 + 1380 + 128 = 5666. The alarm band now runs from the left end of
    // the axis to the icon.
    QTest::newRow("high 80% below, hys 5")
        << true << 80.0 << false << 5.0 << QPointF(5349, 1057.5) << 16.8 << 17.6
        << QLineF(2445, 3660, 5477, 3660) << QLineF(5666, 3570, 5477, 3570) << "17.60/16.80 mA";
    // 95 + 10 = 105 % would be 20.8 mA, so the release point is held at 20 mA, centre 6105 + 128 =
    // 6233.
    QTest::newRow("high 95% below, hys 10: held at 20 mA")
        << true << 95.0 << false << 10.0 << QPointF(5916, 708.75) << 19.2 << 20.0
        << QLineF(2445, 3660, 6044, 3660) << QLineF(6233, 3570, 6044, 3570) << "20.00/19.20 mA";
    // 0 - 5 % is held at 4 mA, the threshold itself, so the hysteresis band shrinks to zero length
    // at 2325 + 128 = 2453.
    QTest::newRow("high 0% above, hys 5: held at 4 mA")
        << true << 0.0 << true << 5.0 << QPointF(2325, 2917.5) << 4.0 << 4.0
        << QLineF(2453, 3660, 6225, 3660) << QLineF(2453, 3570, 2453, 3570) << "4.00/4.00 mA";
    // The low label gives the threshold first and its hysteresis second, the reverse of the high
    // label.
    QTest::newRow("low 20% below, hys 5")
        << false << 20.0 << false << 5.0 << QPointF(3081, 2452.5) << 7.2 << 8.0
        << QLineF(2445, 3765, 3209, 3765) << QLineF(3398, 3885, 3209, 3885) << "7.20/8.00 mA";
    QTest::newRow("low 30% above, hys 10")
        << false << 30.0 << true << 10.0 << QPointF(3459, 2220) << 8.8 << 7.2
        << QLineF(3587, 3765, 6225, 3765) << QLineF(3209, 3885, 3587, 3885) << "8.80/7.20 mA";
    // Only the hysteresis is held within 4..20 mA. The threshold itself follows the equation past
    // the end: 0.16 x 120 + 4 = 23.2 mA, left 6861. With no hysteresis the two would coincide, but
    // the held one stays at 20 mA, centre 6233.
    QTest::newRow("low 120% beyond the range, no hysteresis")
        << false << 120.0 << false << 0.0 << QPointF(6861, 127.5) << 23.2 << 20.0
        << QLineF(2445, 3765, 6989, 3765) << QLineF(6233, 3885, 6989, 3885) << "23.20/20.00 mA";
}

void TestCourbe::threshold() {
    QFETCH(bool, high);
    QFETCH(double, percent);
    QFETCH(bool, above);
    QFETCH(double, hys);
    QFETCH(QPointF, icon);
    QFETCH(double, mA);
    QFETCH(double, mAHys);
    QFETCH(QLineF, alarmBand);
    QFETCH(QLineF, hysteresisBand);
    QFETCH(QString, mALabel);

    Courbe courbe;
    prepare(courbe);
    // The other threshold sits at 50 % with its alarm the other way.
    const bool placed = high ? courbe.PositionneSeuil(percent, 50, above, !above, hys, 3)
                             : courbe.PositionneSeuil(50, percent, !above, above, 3, hys);
    QVERIFY(placed);

    const Courbe::Elements& e = courbe.elements();
    // From here on the same checks serve both thresholds; these names select the set of elements
    // that belongs to the one under test.
    IconeSeuil& iconWidget = high ? *courbe.IconeSeuilHaut() : *courbe.IconeSeuilBas();
    const TwipLine& stem = high ? e.LineVHaut : e.LineVBas;
    const TwipLine& guide = high ? e.LineHHaut : e.LineHBas;
    const auto& bands = high ? e.LineAlarmeHaute : e.LineAlarmeBasse;
    const auto& values = high ? e.LabelYReglageHaut : e.LabelYReglageBas;
    const TwipLabel& mALabelElement = high ? e.LabelXReglageHaut : e.LabelXReglageBas;

    QVERIFY(near(iconWidget.twipLeft(), icon.x()));
    QVERIFY(near(iconWidget.twipTop(), icon.y()));
    QCOMPARE(iconWidget.SeuilEnDessus(), above);
    QCOMPARE(iconWidget.NiveauHaut(), high);
    QVERIFY(near(high ? courbe.mAHaut : courbe.mABas, mA));
    QVERIFY(near(high ? courbe.mAHysHaut : courbe.mAHysbas, mAHys));
    // In each pair of bands, element 0 is the alarm band and element 1 the hysteresis band.
    QVERIFY(near(bands[0].X1, alarmBand.x1()) && near(bands[0].X2, alarmBand.x2()));
    QCOMPARE(bands[0].Y1, alarmBand.y1());
    QVERIFY(near(bands[1].X1, hysteresisBand.x1()) && near(bands[1].X2, hysteresisBand.x2()));
    QCOMPARE(bands[1].Y2, hysteresisBand.y2());

    // The stem runs from the axis up to the bottom of the icon, on its centre line; the mA
    // label is centred under it; the guide runs level with the icon's middle to the values.
    const double x = icon.x() + 128;
    QVERIFY(near(stem.X1, x) && near(stem.X2, x));
    QCOMPARE(stem.Y1, 3780.0);
    // 516 is the icon's height and 128 half its width of 256, in twips; 258, used for the guide,
    // is half the height.
    QVERIFY(near(stem.Y2, icon.y() + 516));
    QCOMPARE(mALabelElement.Caption, mALabel);
    // (The label is 1320 twips wide unless its caption needs more room in the font shown.)
    QVERIFY(mALabelElement.Width >= 1320);
    // Checked by its centre rather than its left edge, because the width may grow with the font
    // and the label must stay centred under the stem all the same.
    QVERIFY(near(mALabelElement.Left + mALabelElement.Width / 2, x));
    QVERIFY(near(guide.Y1, icon.y() + 258) && near(guide.Y2, guide.Y1));
    QCOMPARE(guide.X1, 6460.0);
    QVERIFY(near(guide.X2, icon.x()));

    // Each scale's value from its own end labels, in its own format.
    QCOMPARE(values[0].Caption, QString::number(percent, 'f', 2));
    // Scale 1 runs from 0 to 200, so its value is twice the percentage: 80 % reads "80.00" on
    // scale 0 and "160.0" on scale 1.
    QCOMPARE(values[1].Caption, QString::number(2 * percent, 'f', 1));
    QVERIFY(near(values[0].Top, guide.Y1 - 127.5));
    QVERIFY(near(values[1].Top, values[0].Top));
    QVERIFY(!iconWidget.isHidden());
    QVERIFY(stem.Visible && guide.Visible && mALabelElement.Visible && values[1].Visible);
}

void TestCourbe::endGuides_data() {
    // The high threshold decides on the 20 mA guides and the low one on the 4 mA guides. A group
    // disappears only when its threshold sits on that very end, where both would be drawn in the
    // same place; at 99 % and 1 % both groups stay.
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("max");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("low");
    QTest::addColumn<bool>("guides20");
    QTest::addColumn<bool>("guides4");

    QTest::newRow("at both ends") << "0"
                                  << "100" << 100.0 << 0.0 << false << false;
    QTest::newRow("next to the ends") << "0"
                                      << "100" << 99.0 << 1.0 << true << true;
    QTest::newRow("high end only") << "0"
                                   << "100" << 100.0 << 1.0 << false << true;
    // 0.1 + (0.3 - 0.1) x 100 / 100 is 0.30000000000000004, not 0.3.
    QTest::newRow("end missed by rounding") << "0.1"
                                            << "0.3" << 100.0 << 0.0 << false << false;
}

void TestCourbe::endGuides() {
    QFETCH(QString, min);
    QFETCH(QString, max);
    QFETCH(double, high);
    QFETCH(double, low);
    QFETCH(bool, guides20);
    QFETCH(bool, guides4);

    Courbe courbe;
    setScale(courbe, 0, min, max, "0.00");
    QCOMPARE(courbe.CalculEquations(), 0);
    QVERIFY(courbe.PositionneSeuil(high, low, true, false, 2, 2));
    const Courbe::Elements& e = courbe.elements();
    for (bool shown : {e.Label11.Visible, e.LineV20MA.Visible, e.Line15.Visible,
                       e.PositionVanneOuverte[0].Visible, e.PositionVanneOuverte[1].Visible})
        QCOMPARE(shown, guides20);
    for (bool shown : {e.Label12.Visible, e.LineV4MA.Visible, e.Line11.Visible,
                       e.PositionVanneFermee[0].Visible, e.PositionVanneFermee[1].Visible})
        QCOMPARE(shown, guides4);
    // Only the fixed guides give way at an end; the thresholds themselves stay shown.
    QVERIFY(!courbe.IconeSeuilHaut()->isHidden() && !courbe.IconeSeuilBas()->isHidden());
}

void TestCourbe::thresholdRefusesNonNumbers() {
    Courbe courbe;
    prepare(courbe);
    QVERIFY(courbe.PositionneSeuil(80, 20, true, false, 5, 5));
    const double left = courbe.IconeSeuilHaut()->twipLeft();
    const QString caption = courbe.elements().LabelXReglageBas.Caption;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The first bad value is the high threshold's position, the second the low threshold's
    // hysteresis, so a check on the positions alone would not be enough.
    QVERIFY(!courbe.PositionneSeuil(nan, 20, true, false, 5, 5));
    QVERIFY(
        !courbe.PositionneSeuil(80, 20, true, false, 5, std::numeric_limits<double>::infinity()));
    QCOMPARE(courbe.IconeSeuilHaut()->twipLeft(), left);
    QCOMPARE(courbe.elements().LabelXReglageBas.Caption, caption);
    QCOMPARE(courbe.mAHaut, 16.8);

    // Far outside 0..100 % is not refused; the control stays drawable.
    QVERIFY(courbe.PositionneSeuil(1e300, -1e300, true, false, 5, 5));
    // 1e300 % is about 1.6e299 mA and 3.8e301 twips, still within a double but far beyond any
    // pixel coordinate. grab() paints the widget, so it exercises the drawing with such positions.
    QVERIFY(std::isfinite(courbe.IconeSeuilHaut()->twipLeft()));
    QVERIFY(!courbe.grab().isNull());
}

void TestCourbe::showAndHide() {
    Courbe courbe;
    prepare(courbe);
    // In both calls of this test the third argument matches the 4 mA group: shown with true,
    // hidden with false. The 20 mA group is in the opposite state each time, which shows that the
    // two are switched separately.
    courbe.AfficheSeuil(false, false, true);
    const Courbe::Elements& e = courbe.elements();
    // Arrowheads: legs of 90 twips at the top of the vertical axis and the end of the other.
    QCOMPARE(twips(e.Line4), QLineF(1845, 315, 1755, 405));
    QCOMPARE(twips(e.Line6), QLineF(1845, 315, 1935, 405));
    QCOMPARE(twips(e.Line5), QLineF(7425, 3810, 7515, 3720));
    QCOMPARE(twips(e.Line7), QLineF(7425, 3630, 7515, 3720));

    QVERIFY(courbe.IconeSeuilHaut()->isHidden() && courbe.IconeSeuilBas()->isHidden());
    for (bool shown :
         {e.LineVHaut.Visible, e.LineHHaut.Visible, e.LabelXReglageHaut.Visible,
          e.LabelYReglageHaut[0].Visible, e.LabelYReglageHaut[1].Visible, e.LineVBas.Visible,
          e.LineHBas.Visible, e.LabelXReglageBas.Visible, e.LabelYReglageBas[0].Visible,
          e.LabelYReglageBas[1].Visible, e.Label11.Visible, e.LineV20MA.Visible, e.Line15.Visible,
          e.PositionVanneOuverte[0].Visible})
        QVERIFY(!shown);
    QVERIFY(e.Label12.Visible && e.LineV4MA.Visible && e.Line11.Visible &&
            e.PositionVanneFermee[1].Visible);
    // Bands and marker are not in any group.
    QVERIFY(e.LineAlarmeHaute[0].Visible && e.LineAlarmeBasse[1].Visible);
    QVERIFY(e.ValeurPosition.Visible);

    courbe.AfficheSeuil(true, true, false);
    QVERIFY(!courbe.IconeSeuilHaut()->isHidden() && e.LabelYReglageBas[1].Visible);
    QVERIFY(e.Label11.Visible && !e.Label12.Visible && !e.PositionVanneFermee[0].Visible);
}

void TestCourbe::marker_data() {
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("max");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QPointF>("place");

    // Both ends of the range are included: exactly 0 and exactly 100 show the marker. Top follows
    // Left along the curve: at 4215 it is 3045 - (4215 - 2325) x 2325 / 3780 = 1882.5.
    QTest::newRow("middle") << "0"
                            << "100" << 50.0 << true << QPointF(4215, 1882.5);
    QTest::newRow("at 4 mA") << "0"
                             << "100" << 0.0 << true << QPointF(2325, 3045);
    QTest::newRow("at 20 mA") << "0"
                              << "100" << 100.0 << true << QPointF(6105, 720);
    QTest::newRow("above the maximum") << "0"
                                       << "100" << 100.5 << false << QPointF();
    QTest::newRow("below the minimum") << "10"
                                       << "50" << 5.0 << false << QPointF();
    QTest::newRow("below 0") << "0"
                             << "100" << -1.0 << false << QPointF();
    // -20 lies inside -50..-10 and is hidden all the same: a negative value hides the marker
    // whatever the range.
    QTest::newRow("below 0 in a negative range") << "-50"
                                                 << "-10" << -20.0 << false << QPointF();
    QTest::newRow("not a number") << "0"
                                  << "100" << std::numeric_limits<double>::quiet_NaN() << false
                                  << QPointF();
}

void TestCourbe::marker() {
    QFETCH(QString, min);
    QFETCH(QString, max);
    QFETCH(double, value);
    QFETCH(bool, shown);
    QFETCH(QPointF, place);

    Courbe courbe;
    setScale(courbe, 0, min, max, "0.00");
    QCOMPARE(courbe.CalculEquations(), 0);
    QVERIFY(courbe.PositionneSeuil(90, 10, true, false, 2, 2));
    // Scale 1 is addressed: the marker still goes by scale 0.
    setScale(courbe, 1, "-1000", "1000", "0");
    // mAHaut is shared by the high threshold and the marker. It is 18.4 here, from 90 %, and a
    // shown marker overwrites it, so code that needs the threshold's mA must read it before
    // placing the marker.
    const double thresholdmA = courbe.mAHaut;
    courbe.PositionnePosition(value);
    const TwipShape& marker = courbe.elements().ValeurPosition;
    QCOMPARE(marker.Visible, shown);
    if (shown) {
        QVERIFY(near(marker.Left, place.x()));
        QVERIFY(near(marker.Top, place.y()));
        // mAHaut now holds the marker's mA, not the high threshold's.
        QVERIFY(near(courbe.mAHaut, (place.x() - B_Left) / A_Left));
    } else {
        QCOMPARE(courbe.mAHaut, thresholdmA);
    }
}

void TestCourbe::markerAtPercent() {
    Courbe courbe;
    setScale(courbe, 0, "20", "60", "0.00");
    QCOMPARE(courbe.CalculEquations(), 0);
    // Returns the value on scale 0 for that percentage: 20 + 50 % of (60 - 20) = 40.
    QCOMPARE(courbe.PositionnePourcentagePosition(50), 40.0);
    const TwipShape& marker = courbe.elements().ValeurPosition;
    QVERIFY(marker.Visible);
    QVERIFY(near(marker.Left, 4215));
    QVERIFY(near(courbe.mAHaut, 12));
    // No range test.
    QCOMPARE(courbe.PositionnePourcentagePosition(150), 80.0);
    QVERIFY(marker.Visible);
    QVERIFY(near(marker.Left, A_Left * 28 + B_Left));
}

void TestCourbe::textMembers() {
    Courbe courbe;
    const Courbe::Elements& e = courbe.elements();
    // Scale 0 is set last so that Index is 0 for the first checks.
    setScale(courbe, 1, "0", "10", "0.0");
    setScale(courbe, 0, "60", "100", "0.00");

    // A scale-0 maximum not above the minimum is ignored without a report.
    QVERIFY(courbe.setValeurMax("50"));
    QCOMPARE(courbe.Max, 100.0);
    QCOMPARE(courbe.ValeurMax(), QString("100"));
    // Scale 1 takes it and leaves Max alone.
    QVERIFY(courbe.setIndexUnite(1));
    QVERIFY(courbe.setValeurMax("50"));
    QCOMPARE(e.PositionVanneOuverte[1].Caption, QString("50"));
    QCOMPARE(courbe.ValeurMax(), QString("50"));
    QCOMPARE(courbe.Max, 100.0);
    // 70.5 is above scale 1's maximum of 50 and is taken, as the order of the ends is not tested
    // on that scale. It must not reach Min either, nor release the maximum of 50 still waiting on
    // scale 0.
    QVERIFY(courbe.setValeurMin("70.5"));
    QCOMPARE(courbe.ValeurMin(), QString("70.5"));
    QCOMPARE(courbe.Min, 60.0);

    // Not a number: reported, nothing changes, whatever the scale.
    QVERIFY(!courbe.setValeurMax("abc"));
    QVERIFY(!courbe.setValeurMin(""));
    QCOMPARE(courbe.ValeurMax(), QString("50"));
    QVERIFY(courbe.setIndexUnite(0));
    // The middle character is the letter O, not a zero: text that only begins like a number is
    // refused whole.
    QVERIFY(!courbe.setValeurMax("1O0"));
    QCOMPARE(courbe.ValeurMax(), QString("100"));

    // TexteUnite writes the unit over both columns of its scale; Unite only the left one.
    QVERIFY(courbe.setIndexUnite(1));
    QVERIFY(courbe.setTexteUnite("GPM"));
    // Scale i owns captions i and i + 2, so scale 1 writes 1 and 3 while 0 and 2 keep their design
    // text.
    QCOMPARE(e.Unites[1].Caption, QString("GPM"));
    QCOMPARE(e.Unites[3].Caption, QString("GPM"));
    QCOMPARE(e.Unites[0].Caption, QString("Pouces"));
    QCOMPARE(e.Unites[2].Caption, QString("Pouces"));
    QVERIFY(courbe.setIndexUnite(0));
    QVERIFY(courbe.setUnite("L/s"));
    QCOMPARE(courbe.Unite(), QString("L/s"));
    QCOMPARE(courbe.TexteUnite(), QString("L/s"));
    QCOMPARE(e.Unites[2].Caption, QString("Pouces"));

    QCOMPARE(courbe.FormatUnite(), QString("0.00"));
    QVERIFY(courbe.setIndexUnite(1));
    QCOMPARE(courbe.FormatUnite(), QString("0.0"));

    // An index outside 0..1 is refused; written straight into Index, the members report it.
    QVERIFY(!courbe.setIndexUnite(2));
    QCOMPARE(courbe.IndexUnite(), 1);
    // Index is a plain public member, so this assignment bypasses the check in setIndexUnite.
    // Setters must then return false and FormatUnite an empty string, rather than index past the
    // two scales.
    courbe.Index = 2;
    QVERIFY(!courbe.setFormatUnite("0"));
    QCOMPARE(courbe.FormatUnite(), QString());
    QVERIFY(!courbe.setTexteUnite("x"));
    QVERIFY(!courbe.setValeurMax("10"));
    // Puts back a valid index before the remaining checks.
    courbe.Index = 0;

    courbe.setOuverture(42);
    // Ouverture and Signal can be written but not read back: their getters return an invalid
    // QVariant even right after a write.
    QVERIFY(!courbe.Ouverture().isValid());
    courbe.setSignal("Command");
    QCOMPARE(e.LabelSignal.Caption, QString("Command"));
    QVERIFY(!courbe.Signal().isValid());

    QVERIFY(courbe.setFormePointHaut(Circle));
    QCOMPARE(courbe.FormePointHaut(), int(Circle));
    QCOMPARE(courbe.IconeSeuilHaut()->Forme(), int(Circle));
    QCOMPARE(courbe.FormePointBas(), int(Square));
    QVERIFY(!courbe.setFormePointBas(9));
}

void TestCourbe::scaleEnds_data() {
    QTest::addColumn<QString>("oldMin");
    QTest::addColumn<QString>("oldMax");
    // Each write has the form "end:value" and the order matters. An end that would put the maximum
    // below the minimum is held back, not lost, and is tried again when the other end arrives.
    QTest::addColumn<QStringList>("writes"); // "max:50", "min:10", in order
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("max");

    QTest::newRow("overlapping") << "0"
                                 << "100" << QStringList{"max:150", "min:50"} << "50"
                                 << "150";
    // 50 is below the old minimum of 60, so it waits; the minimum of 10 makes 10..50 a valid range
    // and both ends are taken.
    QTest::newRow("wholly below the old minimum")
        << "60"
        << "100" << QStringList{"max:50", "min:10"} << "10"
        << "50";
    QTest::newRow("wholly above the old maximum, minimum first")
        << "0"
        << "100" << QStringList{"min:150", "max:200"} << "150"
        << "200";
    QTest::newRow("empty range") << "0"
                                 << "100" << QStringList{"max:20", "min:20"} << "20"
                                 << "20";
    // A second refused maximum replaces the first: 55 is the one still waiting when 40 arrives,
    // giving 40..55.
    QTest::newRow("refused end taken once the other end comes")
        << "60"
        << "100" << QStringList{"max:50", "max:55", "min:40"} << "40"
        << "55";
    // 150 waits because it is above 100. Then 120 is not a valid maximum for 150 but is one for
    // the current minimum of 0, so it is taken alone and the range becomes 0..120.
    QTest::newRow("out of order pair: the in-order end is taken")
        << "0"
        << "100" << QStringList{"min:150", "max:120"} << "0"
        << "120";
}

void TestCourbe::scaleEnds() {
    QFETCH(QString, oldMin);
    QFETCH(QString, oldMax);
    QFETCH(QStringList, writes);
    QFETCH(QString, min);
    QFETCH(QString, max);

    Courbe courbe;
    setScale(courbe, 0, oldMin, oldMax, "0.00");
    QCOMPARE(courbe.CalculEquations(), 0);
    for (const QString& write : writes) {
        const QString text = write.section(':', 1);
        // The setters return true for an end that is merely held back; false is kept for text that
        // is not a number and for a bad index.
        QVERIFY(write.startsWith("max") ? courbe.setValeurMax(text) : courbe.setValeurMin(text));
    }
    QCOMPARE(courbe.ValeurMin(), min);
    QCOMPARE(courbe.ValeurMax(), max);
    QCOMPARE(courbe.Min, min.toDouble());
    QCOMPARE(courbe.Max, max.toDouble());
    // The scale equation follows the ends at once: the range's ends map to 4 and 20 mA.
    QVERIFY(near(courbe.A_mA * courbe.Min + courbe.B_mA, 4));
    // With an empty range one value cannot map to both 4 and 20 mA, so only the 4 mA end holds.
    if (courbe.Max != courbe.Min)
        QVERIFY(near(courbe.A_mA * courbe.Max + courbe.B_mA, 20));
    QCOMPARE(courbe.CalculEquations(), 0);

    // The marker and the threshold values follow the new range.
    QVERIFY(courbe.PositionneSeuil(50, 0, true, false, 2, 2));
    QCOMPARE(courbe.elements().LabelYReglageHaut[0].Caption,
             QString::number((min.toDouble() + max.toDouble()) / 2, 'f', 2));
    // The new maximum is outside the old range in several rows, for instance 200 against 0..100,
    // where a stale range would hide the marker.
    courbe.PositionnePosition(max.toDouble());
    QVERIFY(courbe.elements().ValeurPosition.Visible);
}

void TestCourbe::scaleMessage_data() {
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<bool>("silenced");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("box");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("valid") << 0.0 << 100.0 << false << 0 << false;
    QTest::newRow("max below min") << 100.0 << 0.0 << false << 1 << true;
    // Silencing suppresses the box only; the result code still reports the failure to the caller.
    QTest::newRow("max below min, silenced") << 100.0 << 0.0 << true << 1 << false;
    QTest::newRow("not a number") << nan << 0.0 << false << 2 << true;
    QTest::newRow("not a number, silenced") << nan << 0.0 << true << 2 << false;
}

void TestCourbe::scaleMessage() {
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(bool, silenced);
    QFETCH(int, result);
    QFETCH(bool, box);

    FakeDesktop fake;
    // Must be in place before recomputeScale runs, so that the box is recorded in fake.boxes.
    // Being declared after fake, it is destroyed before it.
    FakeDesktop::Installed installed(fake);
    Courbe courbe;
    courbe.Min = min;
    courbe.Max = max;
    // The prefix makes it visible that the message went through the translation function passed
    // in; the title is expected without it.
    const auto traduit = [](const QString& text) { return "[fr] " + text; };
    QCOMPARE(recomputeScale(courbe, silenced, traduit), result);
    // Also guards the access to boxes[0] below: QCOMPARE leaves the test when the count is wrong.
    QCOMPARE(fake.boxes.size(), box ? 1 : 0);
    if (box) {
        QCOMPARE(fake.boxes[0].text, QString("[fr] Les valeurs d'ouvertures sont pas valides"));
        QCOMPARE(fake.boxes[0].icon, platform::Icon::Critical);
        QCOMPARE(fake.boxes[0].buttons, platform::Buttons::Ok);
        QCOMPARE(fake.boxes[0].title, platform::applicationTitle());
    }
}

void TestCourbe::placedInTwips() {
    // The main window puts the curve on its "Display" page at Left 270, Top 1100 twips.
    QWidget page;
    page.resize(800, 600);
    // The page owns the curve through Qt's parent link and deletes it when it goes out of scope,
    // so there is no delete here.
    auto* courbe = new Courbe(&page);
    courbe->moveTwips(270, 1100);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(page.findChild<Courbe*>("Courbe"), courbe);

    // There are 1440 twips to the inch, so at 96 dpi one pixel is 15 twips: Left 270 becomes 18
    // and a width of 8085 becomes 539. The resolution is read from the widget so that the test
    // holds on other screens, with X and Y kept apart.
    const double perTwipX = courbe->logicalDpiX() / 1440.0;
    const double perTwipY = courbe->logicalDpiY() / 1440.0;
    const auto px = [&](double t) { return int(std::lround(t * perTwipX)); };
    const auto py = [&](double t) { return int(std::lround(t * perTwipY)); };
    QCOMPARE(courbe->pos(), QPoint(px(270), py(1100)));
    QCOMPARE(courbe->size(), QSize(px(8085), py(4695)));

    prepare(*courbe);
    QVERIFY(courbe->PositionneSeuil(80, 20, true, false, 5, 5));
    const IconeSeuil* icon = courbe->IconeSeuilHaut();
    QCOMPARE(icon->pos(), QPoint(px(5349), py(1057.5)));
    // Position and size are each rounded on their own; the size is not the difference between two
    // rounded edges, so the icon keeps the same pixel size wherever it is placed.
    QCOMPARE(icon->size(), QSize(px(256), py(516)));
    // isVisible can be used in this test because the page is on screen; it needs every ancestor to
    // be shown.
    QVERIFY(icon->isVisible());
}

QTEST_MAIN(TestCourbe)
#include "tst_courbe.moc"
