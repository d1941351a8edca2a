/*
 * Computes and draws a transfer curve over 4-20 mA with two thresholds, a position marker and
 * labels in two scales. Chained linear equations carry a value to the screen: scale-0 value to mA,
 * mA to X, then X to Y in twips. Setters and placement methods record their results in elements_
 * and the public numbers, and paintEvent draws from elements_. CalculEquations hides the
 * thresholds, so PositionneSeuil, which places and shows them, comes after it. PositionneSeuil and
 * PositionnePosition also read the end captions, so the ends have to be written before either is
 * called.
 */
#include "app/curve/courbe.h"

#include "app/numbers/numbers.h"
#include "platform/ui/desktop.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

const QColor Green(0, 128, 0);
const QColor Orange(255, 128, 0);
const QColor Blue(0, 0, 255);
const QColor Teal(0, 192, 192);
constexpr double ArrowLeg = 90;
// Design places of the labels that give way to their neighbours.
constexpr double SignalLeft = 6750;
// PositionneSeuil restores this top before each layout, because layOutLabels moves the label down
// but does not bring it back once the thresholds have drawn apart.
constexpr double HighMilliampTop = 4200;
constexpr double ValueColumnLeft = 7170;
// Room kept between two labels set side by side.
constexpr double LabelGap = 60;

TwipLine line(double x1, double y1, double x2, double y2, QColor colour = Qt::black, int width = 1,
              bool dotted = false) {
    return TwipLine{x1, y1, x2, y2, colour, width, dotted, true};
}

TwipLabel label(double left, double top, double width, double height, const QString& caption,
                QColor colour = Qt::black) {
    // The width goes in twice: Width follows the caption, while DesignWidth keeps the designed
    // value as the floor that layOutLabels returns to when a long caption becomes short again.
    return TwipLabel{left, top, width, height, caption, colour, true, width};
}

// A value shown in a scale's number format; no format shows the plain number.
QString formatted(double value, const QString& format) {
    return format.isEmpty() ? numberText(value) : formatNumber(value, format);
}

bool finite(std::initializer_list<double> values) {
    for (double value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

} // namespace

Courbe::Courbe(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Courbe"));
    setAutoFillBackground(true);
    // Automatic background filling uses the palette's Window colour, so white has to be set there.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    // captionWidth and lineHeight measure with the widget's font, so it is set before the first
    // layout.
    QFont small = font();
    small.setPointSizeF(8);
    setFont(small);

    Elements& e = elements_;
    e.Line3 = line(1845, 315, 1845, 3885);
    e.Line1 = line(1635, 3720, 7515, 3720);
    // Zero-length lines at the axis tips; placeArrowheads gives them their real ends when
    // AfficheSeuil runs at the end of the constructor.
    e.Line4 = e.Line6 = line(1845, 315, 1845, 315, Qt::black, 2);
    e.Line5 = e.Line7 = line(7485, 3720, 7485, 3720, Qt::black, 2);
    e.Titre = label(2370, 45, 1905, 435, QStringLiteral("Ouverture"));
    e.LabelSignal = label(6750, 3885, 780, 255, QStringLiteral("Signal"));
    e.Line2 = line(2010, 3465, 6420, 735);
    e.PointX1 = TwipShape{2325, 3045, 255, 255, Circle, Green, true};
    e.PointX2 = TwipShape{6105, 720, 255, 255, Circle, Green, true};
    e.LineV4MA = line(2445, 3255, 2445, 3780, Green, 1, true);
    e.Line11 = line(1725, 3150, 2415, 3150, Green, 1, true);
    e.Label12 = label(2040, 3825, 495, 255, QStringLiteral(" 4 mA"));
    e.LineV20MA = line(6225, 945, 6225, 3780, Green, 1, true);
    e.Line15 = line(6270, 840, 1755, 840, Green, 1, true);
    e.Label11 = label(6240, 3825, 495, 255, QStringLiteral("20 mA"));
    // Slots 0 and 1 are the left-hand captions of scales 0 and 1, slots 2 and 3 the right-hand
    // ones, so Index + 2 is the same scale on the other side. The right-hand columns have scale 0
    // outermost (7170) and scale 1 nearer the curve (6465).
    const std::array<double, 4> unitLefts{960, 90, 7170, 6465};
    for (int i = 0; i < 4; ++i)
        e.Unites[i] = label(unitLefts[i], 375, 780, 255, QStringLiteral("Pouces"));
    const std::array<double, 2> leftColumn{960, 90};
    const std::array<double, 2> rightColumn{ValueColumnLeft, 6465};
    for (int k = 0; k < 2; ++k) {
        e.PositionVanneOuverte[k] = label(leftColumn[k], 705, 570, 255, QStringLiteral("0"));
        e.PositionVanneFermee[k] = label(leftColumn[k], 3060, 570, 255, QStringLiteral("0"));
        e.LabelYReglageHaut[k] =
            label(rightColumn[k], 1260, 570, 255, QStringLiteral("Valeur mesure haute"), Blue);
        e.LabelYReglageBas[k] =
            label(rightColumn[k], 2640, 570, 255, QStringLiteral("Valeur mesure haute"), Teal);
    }
    // The marker takes its size from PointX1 because placeMarker positions top left corners: only
    // a shape of the same size stays centred on the path between the two fixed points.
    e.ValeurPosition =
        TwipShape{4095, 2040, e.PointX1.Width, e.PointX1.Height, RoundedSquare, Orange, true};
    e.LineVHaut = line(5655, 1290, 5670, 4140, Blue, 1, true);
    e.LineHHaut = line(5595, 1380, 6780, 1380, Blue, 1, true);
    e.LabelXReglageHaut = label(5235, 4200, 1320, 255, QStringLiteral(" 4 mA"), Orange);
    e.LineAlarmeHaute[0] = line(5700, 3660, 6180, 3660, Blue, 5);
    e.LineAlarmeHaute[1] = line(6360, 3570, 6720, 3570, Orange, 5);
    e.LineVBas = line(3240, 2640, 3240, 4140, Teal, 1, true);
    e.LineHBas = line(3195, 2745, 6420, 2745, Teal, 1, true);
    e.LabelXReglageBas = label(3105, 4170, 1320, 255, QStringLiteral(" 4 mA"), Orange);
    e.LineAlarmeBasse[0] = line(2580, 3765, 3180, 3765, Teal, 5);
    e.LineAlarmeBasse[1] = line(3285, 3885, 3885, 3885, Orange, 5);

    // The parent owns and deletes both icons. They have to exist before the AfficheSeuil call
    // below, which uses both pointers without a test.
    iconeHaut = new IconeSeuil(this);
    iconeHaut->setObjectName(QStringLiteral("IconeSeuilHaut"));
    iconeHaut->moveTwips(5490, 1155);
    iconeBas = new IconeSeuil(this);
    iconeBas->setObjectName(QStringLiteral("IconeSeuilBas"));
    iconeBas->setNiveauHaut(false);
    iconeBas->moveTwips(3075, 2535);

    // The equations follow from the fixed points and the starting range, so that anything
    // placed before the first CalculEquations lands on the curve.
    computeScreenEquations();
    computeScaleEquation();
    setTwipSize(*this, DesignWidth, DesignHeight);
    // The thresholds show once PositionneSeuil has placed them: their design captions
    // ("Valeur mesure haute", " 4 mA") are no values of the device.
    AfficheSeuil(false, true, true);
}

// ---- show and hide

void Courbe::placeArrowheads() {
    // Y grows downwards, so the vertical axis ends in its smaller Y. From the tip (1845, 315) the
    // two legs run to (1755, 405) and (1935, 405); those of the horizontal axis start 90 twips
    // left of its tip, above and below it.
    Elements& e = elements_;
    const double x = e.Line3.X1;
    const double y = e.Line3.Y1;
    e.Line4.X1 = x, e.Line4.Y1 = y, e.Line4.X2 = x - ArrowLeg, e.Line4.Y2 = y + ArrowLeg;
    e.Line6.X1 = x, e.Line6.Y1 = y, e.Line6.X2 = x + ArrowLeg, e.Line6.Y2 = y + ArrowLeg;
    const double tipX = e.Line1.X2;
    const double tipY = e.Line1.Y2;
    e.Line5.X1 = tipX - ArrowLeg, e.Line5.Y1 = tipY + ArrowLeg, e.Line5.X2 = tipX,
    e.Line5.Y2 = tipY;
    e.Line7.X1 = tipX - ArrowLeg, e.Line7.Y1 = tipY - ArrowLeg, e.Line7.X2 = tipX,
    e.Line7.Y2 = tipY;
}

void Courbe::AfficheSeuil(bool afficheSeuils, bool AfficheAxesHaut, bool AfficheAxesBas) {
    Elements& e = elements_;
    placeArrowheads();

    iconeHaut->setVisible(afficheSeuils);
    iconeBas->setVisible(afficheSeuils);
    for (TwipLine* l : {&e.LineVHaut, &e.LineHHaut, &e.LineVBas, &e.LineHBas})
        l->Visible = afficheSeuils;
    for (TwipLabel* l : {&e.LabelXReglageHaut, &e.LabelYReglageHaut[0], &e.LabelYReglageHaut[1],
                         &e.LabelXReglageBas, &e.LabelYReglageBas[0], &e.LabelYReglageBas[1]})
        l->Visible = afficheSeuils;

    e.Label11.Visible = e.LineV20MA.Visible = e.Line15.Visible = AfficheAxesHaut;
    e.PositionVanneOuverte[0].Visible = e.PositionVanneOuverte[1].Visible = AfficheAxesHaut;

    e.Label12.Visible = e.LineV4MA.Visible = e.Line11.Visible = AfficheAxesBas;
    e.PositionVanneFermee[0].Visible = e.PositionVanneFermee[1].Visible = AfficheAxesBas;
    // Runs after the visibility changes, since a hidden label does not push its neighbours aside.
    layOutLabels();
    update();
}

// ---- text members

QString Courbe::Unite() const {
    // Index is a public member and can be set without passing through setIndexUnite, so it is
    // tested before each use as an array subscript.
    return validIndex() ? elements_.Unites[Index].Caption : QString();
}

bool Courbe::setUnite(const QString& text) {
    if (!validIndex())
        return false;
    // Changes the left-hand caption alone; setTexteUnite writes the right-hand one of the same
    // scale as well.
    elements_.Unites[Index].Caption = text;
    layOutLabels();
    update();
    return true;
}

QString Courbe::TexteUnite() const {
    return Unite();
}

bool Courbe::setTexteUnite(const QString& text) {
    if (!validIndex())
        return false;
    elements_.Unites[Index].Caption = text;
    elements_.Unites[Index + 2].Caption = text;
    layOutLabels();
    update();
    return true;
}

QString Courbe::FormatUnite() const {
    return validIndex() ? FormatsUnite[Index] : QString();
}

bool Courbe::setFormatUnite(const QString& format) {
    if (!validIndex())
        return false;
    // Only stored here: the threshold values already shown keep their old form until the next
    // PositionneSeuil formats them.
    FormatsUnite[Index] = format;
    return true;
}

QString Courbe::ValeurMax() const {
    return validIndex() ? elements_.PositionVanneOuverte[Index].Caption : QString();
}

QString Courbe::ValeurMin() const {
    return validIndex() ? elements_.PositionVanneFermee[Index].Caption : QString();
}

bool Courbe::setValeurMax(const QString& text) {
    const std::optional<double> number = textToNumber(text);
    if (!number || !validIndex())
        return false;
    // Scale 1 is made of labels only, so its ends are accepted in any order and leave Min, Max and
    // the equations alone. PositionneSeuil reads these captions back as numbers.
    if (Index == 1) {
        elements_.PositionVanneOuverte[1].Caption = text;
    } else {
        // The result is true even when the end stays held; until it is taken, Max and the caption
        // that ValeurMax returns keep their former values. A second write replaces the held one.
        heldMax = HeldEnd{*number, text};
        settleScaleEnds(true);
    }
    layOutLabels();
    update();
    return true;
}

bool Courbe::setValeurMin(const QString& text) {
    const std::optional<double> number = textToNumber(text);
    if (!number || !validIndex())
        return false;
    if (Index == 1) {
        elements_.PositionVanneFermee[1].Caption = text;
    } else {
        heldMin = HeldEnd{*number, text};
        settleScaleEnds(false);
    }
    layOutLabels();
    update();
    return true;
}

// The scale-0 ends are written one at a time, so a new range wholly below the old minimum
// (or above the old maximum) would have its first end refused against the other, old end.
// A refused end is held until the other end is written: the pair last written is taken as
// soon as it is in order. Alone, an end is taken when it keeps the scale in order.
void Courbe::settleScaleEnds(bool wroteMax) {
    Elements& e = elements_;
    // Each side is represented by its held end if there is one, otherwise by the end in force.
    // With 0 to 100 in force, writing a maximum of -10 is held against 0; writing a minimum of -50
    // then makes the pair -50 to -10, and both are taken.
    const double max = heldMax ? heldMax->value : Max;
    const double min = heldMin ? heldMin->value : Min;
    const bool pairInOrder = max >= min;
    // The second condition lets the end just written go in alone while the other held end still
    // conflicts. With 0 to 100 in force and a minimum of 200 held, a maximum of 150 is taken
    // because it exceeds 0, and 200 stays held.
    const bool takeMax = heldMax && (pairInOrder || (wroteMax && max > Min));
    const bool takeMin = heldMin && (pairInOrder || (!wroteMax && min < Max));
    if (takeMax) {
        Max = heldMax->value;
        e.PositionVanneOuverte[0].Caption = heldMax->text;
        heldMax.reset();
    }
    if (takeMin) {
        Min = heldMin->value;
        e.PositionVanneFermee[0].Caption = heldMin->text;
        heldMin.reset();
    }
    if (takeMax || takeMin)
        computeScaleEquation();
}

// ---- equations

void Courbe::computeScaleEquation() {
    // An unusable range leaves the previous equation in place, so A_mA and B_mA stay finite for
    // the placement methods.
    if (!finite({Min, Max}) || Max < Min)
        return;
    // An empty range would divide by zero; a slope of 1 keeps its single value at 4 mA. For 0 to
    // 100 the slope is 0.16 and the offset 4, so 50 gives 12 mA.
    double slope = Max == Min ? 1.0 : 16.0 / (Max - Min);
    // A range too narrow for a double draws like an empty one.
    if (!std::isfinite(slope))
        slope = 1.0;
    A_mA = slope;
    B_mA = 4 - Min * A_mA;
}

void Courbe::computeScreenEquations() {
    const TwipShape& p1 = elements_.PointX1;
    const TwipShape& p2 = elements_.PointX2;
    // The 16 mA between the fixed points span 3780 twips, which gives 236.25 twips per mA and an
    // offset of 1380: 4 mA falls on 2325 and 20 mA on 6105, the left edges of the two points.
    A_Left = (p2.Left - p1.Left) / 16;
    B_Left = p1.Left - 4 * A_Left;
    // The slope is negative because the curve rises while Y grows downwards. The line runs through
    // the top left corners of the points, not through their centres.
    A_Top = (p2.Top - p1.Top) / (p2.Left - p1.Left);
    B_Top = p1.Top - A_Top * p1.Left;
}

int Courbe::CalculEquations() {
    // Tested before the order of the ends, because a comparison with NaN is false and would let it
    // pass as a valid range.
    if (!finite({Min, Max}))
        return 2;
    if (Max < Min)
        return 1;
    computeScaleEquation();
    computeScreenEquations();
    AfficheSeuil(false, true, true);
    return 0;
}

// ---- thresholds

namespace {

// The elements of one threshold, so that both are placed by one routine.
struct ThresholdParts {
    // The members are references, so the placing routine writes straight into elements_ and the
    // public mA fields.
    IconeSeuil& icon;
    const TwipShape& point; // its half height lifts the icon off the curve
    double& mA;
    double& mAHys;
    TwipLine& stem;
    std::array<TwipLine, 2>& bands;
    TwipLine& guide;
    std::array<TwipLabel, 2>& values;
    TwipLabel& mALabel;
    bool hysteresisFirst;
};

} // namespace

bool Courbe::PositionneSeuil(double ValeurSeuilHaut, double ValeurSeuilBas, bool SensSeuilHaut,
                             bool SensSeuilBas, double HysHaut, double HysBas) {
    if (!finite({ValeurSeuilHaut, ValeurSeuilBas, HysHaut, HysBas}))
        return false;
    Elements& e = elements_;
    std::array<double, 2> closed{};
    std::array<double, 2> open{};
    // All four end captions are converted before anything is written, so that a caption that is
    // not a number leaves the thresholds as they were.
    for (int k = 0; k < 2; ++k) {
        const std::optional<double> f = textToNumber(e.PositionVanneFermee[k].Caption);
        const std::optional<double> o = textToNumber(e.PositionVanneOuverte[k].Caption);
        if (!f || !o)
            return false;
        closed[k] = *f;
        open[k] = *o;
    }

    iconeBas->setSeuilEnDessus(SensSeuilBas);
    iconeBas->setNiveauHaut(false);
    iconeHaut->setSeuilEnDessus(SensSeuilHaut);
    iconeHaut->setNiveauHaut(true);

    // Places one threshold and returns its scale-0 value. With a range of 0 to 100, 50 per cent
    // becomes 12 mA, a left edge of 4215 and a curve height of 1882.5; lifting by half of the
    // point's 255 twips puts the icon's top at 1755.
    const auto place = [&](const ThresholdParts& t, double percent, bool above, double hys) {
        const double value = Min + (Max - Min) * percent / 100;
        t.mA = A_mA * value + B_mA;

        const double left = A_Left * t.mA + B_Left;
        const double top = A_Top * left + B_Top - t.point.Height / 2;
        t.icon.moveTwips(left, top);
        const double width = t.icon.twipWidth();
        const double height = t.icon.twipHeight();

        const double x = left + width / 2;
        t.stem.X1 = t.stem.X2 = x;

        TwipLine& alarm = t.bands[0];
        double thresholdEnd = 0;
        // An alarm above the threshold fills the band towards 20 mA and clears below it, so the
        // hysteresis is subtracted: 75 per cent is 16 mA, and 5 per cent of hysteresis gives 15.2
        // mA. The other sense mirrors this towards 4 mA.
        if (above) {
            alarm.X1 = x;
            alarm.X2 = e.LineV20MA.X1;
            thresholdEnd = alarm.X1;
            t.mAHys = t.mA - 16 * hys / 100;
        } else {
            alarm.X1 = e.LineV4MA.X1;
            alarm.X2 = x;
            thresholdEnd = alarm.X2;
            t.mAHys = t.mA + 16 * hys / 100;
        }
        // Keeps the hysteresis end on the curve. A low-sense threshold at 98 per cent is 19.68 mA;
        // 5 per cent of hysteresis would reach 20.48 and is cut to 20.
        t.mAHys = std::clamp(t.mAHys, 4.0, 20.0);
        // The same half icon width is added as for the stem, so the hysteresis band joins the
        // threshold without a step.
        t.bands[1].X1 = A_Left * t.mAHys + B_Left + width / 2;
        t.bands[1].X2 = thresholdEnd;

        t.stem.Y1 = e.LineV4MA.Y2;
        t.stem.Y2 = top + height;

        const QString mA = formatNumber(t.mA, QStringLiteral("0.00"));
        const QString mAHys = formatNumber(t.mAHys, QStringLiteral("0.00"));
        // The order is fixed for each threshold and does not follow its sense: hysteresis first
        // for the high one, threshold first for the low one.
        t.mALabel.Caption = (t.hysteresisFirst ? mAHys + '/' + mA : mA + '/' + mAHys) + " mA";
        // The width is settled before centring, because layOutLabels widens a label without moving
        // its left edge.
        t.mALabel.Width = std::max(t.mALabel.DesignWidth, captionWidth(t.mALabel));
        t.mALabel.Left = x - t.mALabel.Width / 2;

        t.guide.Y1 = t.guide.Y2 = top + height / 2;
        // values[1] is the column nearer the curve, so the guide stops 5 twips short of both
        // columns.
        t.guide.X1 = t.values[1].Left - 5;
        t.guide.X2 = left;

        for (int k = 0; k < 2; ++k) {
            // Each scale is interpolated between its own end captions: on a scale labelled 0 to
            // 40, 75 per cent reads 30.
            const double scaleValue = closed[k] + (open[k] - closed[k]) * percent / 100;
            t.values[k].Caption = formatted(scaleValue, FormatsUnite[k]);
            t.values[k].Top = t.guide.Y1 - t.values[k].Height / 2;
        }
        return value;
    };

    const double high =
        place({*iconeHaut, e.PointX2, mAHaut, mAHysHaut, e.LineVHaut, e.LineAlarmeHaute,
               e.LineHHaut, e.LabelYReglageHaut, e.LabelXReglageHaut, true},
              ValeurSeuilHaut, SensSeuilHaut, HysHaut);
    const double low = place({*iconeBas, e.PointX1, mABas, mAHysbas, e.LineVBas, e.LineAlarmeBasse,
                              e.LineHBas, e.LabelYReglageBas, e.LabelXReglageBas, false},
                             ValeurSeuilBas, SensSeuilBas, HysBas);

    // Back at its design place; layOutLabels moves it again where it meets the low one.
    e.LabelXReglageHaut.Top = HighMilliampTop;
    // The end guides give way to a threshold lying on the end of the range, where their
    // labels would overlap. The per cent is tested too: Min + (Max - Min) x 100 / 100 need
    // not come back to Max exactly in floating point.
    AfficheSeuil(true, !(high == Max || ValeurSeuilHaut == 100),
                 !(low == Min || ValeurSeuilBas == 0));
    return true;
}

// ---- position marker

void Courbe::placeMarker(double mA) {
    TwipShape& marker = elements_.ValeurPosition;
    marker.Visible = true;
    marker.Left = A_Left * mA + B_Left;
    // No half height is taken off, unlike for the icons: the equation already gives the top left
    // corner of a shape the size of the fixed points. At 4 mA the marker covers PointX1 exactly.
    marker.Top = A_Top * marker.Left + B_Top;
    update();
}

void Courbe::PositionnePosition(double Valeur) {
    // Scale 0 whatever Index is.
    const std::optional<double> closed = textToNumber(elements_.PositionVanneFermee[0].Caption);
    const std::optional<double> open = textToNumber(elements_.PositionVanneOuverte[0].Caption);
    // Zero is a lower limit of its own: on a scale from -50 to 50, a value of -10 hides the
    // marker.
    if (!closed || !open || !std::isfinite(Valeur) || Valeur < 0 || Valeur < *closed ||
        Valeur > *open) {
        elements_.ValeurPosition.Visible = false;
        update();
        return;
    }
    // PositionneSeuil writes mAHaut too, so the field holds the result of whichever ran last.
    mAHaut = A_mA * Valeur + B_mA;
    placeMarker(mAHaut);
}

double Courbe::PositionnePourcentagePosition(double Valeur) {
    // Values outside 0 to 100 are not cut: with a range of 0 to 100, 125 per cent gives 24 mA and
    // a marker beyond the 20 mA point. Only a result that is not finite hides it, and that result
    // is still returned.
    const double value = Min + (Max - Min) * Valeur / 100;
    if (!std::isfinite(value)) {
        elements_.ValeurPosition.Visible = false;
        update();
        return value;
    }
    mAHaut = A_mA * value + B_mA;
    placeMarker(mAHaut);
    return value;
}

// ---- other properties

int Courbe::FormePointHaut() const {
    return iconeHaut->Forme();
}
bool Courbe::setFormePointHaut(int kind) {
    return iconeHaut->setForme(kind);
}
int Courbe::FormePointBas() const {
    return iconeBas->Forme();
}
bool Courbe::setFormePointBas(int kind) {
    return iconeBas->setForme(kind);
}

void Courbe::setSignal(const QVariant& value) {
    elements_.LabelSignal.Caption = value.toString();
    layOutLabels();
    update();
}

bool Courbe::setIndexUnite(int value) {
    if (value != 0 && value != 1)
        return false;
    Index = value;
    return true;
}

// ---- placement and painting

void Courbe::moveTwips(double left, double top) {
    // Kept in twips so that event can repeat the move with the new scale when the screen changes.
    twipPlace = QPointF(left, top);
    moveToTwips(*this, left, top);
}

QSize Courbe::sizeHint() const {
    const TwipScale scale(*this);
    return QSize(scale.pixelsX(DesignWidth), scale.pixelsY(DesignHeight));
}

bool Courbe::event(QEvent* event) {
    // Keep the twip geometry when the screen's density changes or the control is first shown.
    if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show) {
        setTwipSize(*this, DesignWidth, DesignHeight);
        if (twipPlace)
            moveToTwips(*this, twipPlace->x(), twipPlace->y());
        // Caption widths in twips depend on the font metrics of the current screen, so the labels
        // are fitted again after the resize.
        layOutLabels();
    }
    return QWidget::event(event);
}

double Courbe::captionWidth(const TwipLabel& label) const {
    return TwipScale(*this).twipsX(QFontMetricsF(font()).horizontalAdvance(label.Caption));
}

double Courbe::lineHeight() const {
    return TwipScale(*this).twipsY(QFontMetricsF(font()).height());
}

void Courbe::layOutLabels() {
    Elements& e = elements_;
    const double line = lineHeight();
    const auto fit = [&](TwipLabel& l) {
        // Width starts again from the designed value on each pass and can shrink, whereas Height
        // only grows.
        l.Width = std::max(l.DesignWidth, captionWidth(l));
        l.Height = std::max(l.Height, line);
    };
    for (TwipLabel* l : {&e.Titre, &e.LabelSignal, &e.Label12, &e.Label11, &e.LabelXReglageHaut,
                         &e.LabelXReglageBas})
        fit(*l);
    for (auto* group : {&e.PositionVanneOuverte, &e.PositionVanneFermee, &e.LabelYReglageHaut,
                        &e.LabelYReglageBas})
        for (TwipLabel& l : *group)
            fit(l);
    for (TwipLabel& l : e.Unites)
        fit(l);

    // Where the text of two labels would lie over each other.
    const auto meet = [&](const TwipLabel& a, const TwipLabel& b) {
        // Compares the measured text, not the label boxes, whose designed width may leave empty
        // room that can overlap harmlessly.
        return a.Visible && b.Visible && !a.Caption.isEmpty() && !b.Caption.isEmpty() &&
               QRectF(a.Left, a.Top, captionWidth(a), line)
                   .intersects(QRectF(b.Left, b.Top, captionWidth(b), line));
    };
    // "Signal" gives way to the "20 mA" mark on its left.
    e.LabelSignal.Left = SignalLeft;
    // The label was put back at its design place just before, so it returns there once the overlap
    // is gone.
    if (meet(e.LabelSignal, e.Label11))
        e.LabelSignal.Left = e.Label11.Left + captionWidth(e.Label11) + LabelGap;
    // Two thresholds close together: the high one's mA goes under the low one's.
    if (meet(e.LabelXReglageHaut, e.LabelXReglageBas))
        e.LabelXReglageHaut.Top = e.LabelXReglageBas.Top + line;
    // ... and its values above the low one's, or the low ones below where the top is near.
    for (int k = 0; k < 2; ++k) {
        TwipLabel& high = e.LabelYReglageHaut[k];
        TwipLabel& low = e.LabelYReglageBas[k];
        if (!meet(high, low))
            continue;
        // Unites[k + 2] heads the same column, and the raised value must stay below it. With a
        // line of 255 twips and the unit at 375, the low value has to be at 885 or lower;
        // otherwise it is the one that moves down.
        if (low.Top - line >= e.Unites[k + 2].Top + line)
            high.Top = low.Top - line;
        else
            low.Top = high.Top + line;
    }
    // A value too wide for the left column pushes the right column's value along.
    for (auto* values : {&e.LabelYReglageHaut, &e.LabelYReglageBas}) {
        (*values)[0].Left = ValueColumnLeft;
        // Done after the vertical moves because the test depends on the tops as well. The columns
        // are 705 twips apart, so only a wider text on the same level pushes its neighbour.
        if (meet((*values)[1], (*values)[0]))
            (*values)[0].Left = (*values)[1].Left + captionWidth((*values)[1]) + LabelGap;
    }
}

void Courbe::paintEvent(QPaintEvent*) {
    // The threshold icons are not drawn here: as child widgets they paint themselves, over this
    // drawing.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TwipScale scale(*this);
    const Elements& e = elements_;
    // Guides and bands first, then the axes and the curve over them, then the labels.
    for (const TwipLine* l : {&e.LineV4MA, &e.Line11, &e.LineV20MA, &e.Line15, &e.LineVHaut,
                              &e.LineHHaut, &e.LineVBas, &e.LineHBas})
        paintLine(painter, scale, *l);
    for (const TwipLine* l : {&e.LineAlarmeHaute[0], &e.LineAlarmeHaute[1], &e.LineAlarmeBasse[0],
                              &e.LineAlarmeBasse[1]})
        paintLine(painter, scale, *l);
    for (const TwipLine* l : {&e.Line3, &e.Line1, &e.Line4, &e.Line6, &e.Line5, &e.Line7, &e.Line2})
        paintLine(painter, scale, *l);
    paintShape(painter, scale, e.PointX1);
    paintShape(painter, scale, e.PointX2);
    paintShape(painter, scale, e.ValeurPosition);

    for (const TwipLabel* l : {&e.Titre, &e.LabelSignal, &e.Label12, &e.Label11,
                               &e.LabelXReglageHaut, &e.LabelXReglageBas})
        paintLabel(painter, scale, *l);
    for (const auto* group : {&e.PositionVanneOuverte, &e.PositionVanneFermee, &e.LabelYReglageHaut,
                              &e.LabelYReglageBas})
        for (const TwipLabel& l : *group)
            paintLabel(painter, scale, l);
    for (const TwipLabel& l : e.Unites)
        paintLabel(painter, scale, l);
}

int recomputeScale(Courbe& courbe, bool messagesMasques,
                   const std::function<QString(const QString&)>& traduit) {
    const int result = courbe.CalculEquations();
    // The result is returned whether or not the box is shown, so a caller that silences messages
    // can still tell that the range was refused.
    if (result != 0 && !messagesMasques) {
        const QString text = QStringLiteral("Les valeurs d'ouvertures sont pas valides");
        // Calling an empty std::function throws, so without a translator the French text is shown
        // as it is.
        platform::messageBox(traduit ? traduit(text) : text, platform::Buttons::Ok,
                             platform::Icon::Critical);
    }
    return result;
}
