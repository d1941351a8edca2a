#pragma once
// Courbe: the transfer curve of the actuator, command signal 4-20 mA across against the
// valve opening up, with the opening's scale in two units (scale 0 and scale 1), the two
// alarm thresholds with their guides, value labels and alarm and hysteresis bands, and the
// current position as a marker on the curve.
//
// The control is a passive view driven by the main window through the members below. Its
// elements are kept in twips of its own space (designed at 8085 x 4695) and painted scaled
// to the screen; the two threshold icons are child widgets named IconeSeuilHaut and
// IconeSeuilBas (the alarms page has icons of the same names: keep pointers rather than
// looking them up by name). A member that cannot do what it is asked (a text that is not a
// number, a scale index outside 0..1) returns false and changes nothing, so that the caller
// can skip that step and go on.

#include "app/curve/iconeseuil.h"
#include "app/curve/twips.h"

#include <QVariant>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class Courbe : public QWidget {
    Q_OBJECT

public:
    struct Elements {
        TwipLine Line3;        // vertical axis
        TwipLine Line1;        // horizontal axis
        TwipLine Line4, Line6; // arrowhead of the vertical axis
        TwipLine Line5, Line7; // arrowhead of the horizontal axis
        TwipLabel Titre;
        TwipLabel LabelSignal;
        TwipLine Line2;             // the curve
        TwipShape PointX1;          // 4 mA point
        TwipShape PointX2;          // 20 mA point
        TwipLine LineV4MA, Line11;  // 4 mA mark; Line11 the guide from the vertical axis
        TwipLabel Label12;          // caption " 4 mA" of the 4 mA mark
        TwipLine LineV20MA, Line15; // 20 mA mark; Line15 the guide to the vertical axis
        TwipLabel Label11;          // caption "20 mA" of the 20 mA mark
        std::array<TwipLabel, 4> Unites;
        std::array<TwipLabel, 2> PositionVanneOuverte;
        std::array<TwipLabel, 2> PositionVanneFermee;
        TwipShape ValeurPosition;
        TwipLine LineVHaut, LineHHaut;
        TwipLabel LabelXReglageHaut;
        std::array<TwipLabel, 2> LabelYReglageHaut;
        std::array<TwipLine, 2> LineAlarmeHaute;
        TwipLine LineVBas, LineHBas;
        TwipLabel LabelXReglageBas;
        std::array<TwipLabel, 2> LabelYReglageBas;
        std::array<TwipLine, 2> LineAlarmeBasse;
    };

    static constexpr double DesignWidth = 8085;
    static constexpr double DesignHeight = 4695;

    explicit Courbe(QWidget* parent = nullptr);

    // mA = A_mA x value + B_mA, value in scale-0 units.
    double A_mA = 1;
    double B_mA = 0;
    // X = A_Left x mA + B_Left (twips).
    double A_Left = 0;
    double B_Left = 0;
    // The curve line: Y = A_Top x X + B_Top (twips).
    double A_Top = 0;
    double B_Top = 0;
    double mABas = 0;
    double mAHaut = 0; // also the marker's mA after PositionnePosition
    double mAHysHaut = 0;
    double mAHysbas = 0;
    double Min = 0;   // scale-0 value at 4 mA
    double Max = 100; // scale-0 value at 20 mA
    int Index = 0;    // scale the text members address: 0 or 1

    void AfficheSeuil(bool afficheSeuils, bool AfficheAxesHaut, bool AfficheAxesBas);

    // Text members of the scale Index. Getters give "" and setters false for an Index
    // outside 0..1; ValeurMax and ValeurMin setters give false for a text that is not a
    // number.
    //
    // A new scale-0 range arrives one end at a time, so an end that would put the scale out
    // of order against the other, old end is held until the other end is written; the pair
    // is then taken together when it is in order (equal ends make a valid, empty range).
    // Min, Max and the scale equation A_mA, B_mA follow at once.
    QString Unite() const;
    bool setUnite(const QString& text);
    QString ValeurMax() const;
    bool setValeurMax(const QString& text);
    QString ValeurMin() const;
    bool setValeurMin(const QString& text);
    QString TexteUnite() const;
    bool setTexteUnite(const QString& text);
    QString FormatUnite() const;
    bool setFormatUnite(const QString& format);

    // 0 done, 1 when Max < Min, 2 when Min or Max is not a number; on 1 and 2 nothing changes.
    int CalculEquations();

    // Thresholds in per cent of the range, hysteresis in per cent of 16 mA; a sense of true
    // means the alarm is raised above its threshold. False (nothing changed) for a value that
    // is not a number.
    bool PositionneSeuil(double ValeurSeuilHaut, double ValeurSeuilBas, bool SensSeuilHaut,
                         bool SensSeuilBas, double HysHaut, double HysBas);
    // Marker at a scale-0 value; hidden outside the scale-0 end labels or below 0.
    void PositionnePosition(double Valeur);
    // Marker at a per-cent position, without a range test; returns it in scale-0 units.
    double PositionnePourcentagePosition(double Valeur);

    int FormePointHaut() const;
    bool setFormePointHaut(int kind);
    int FormePointBas() const;
    bool setFormePointBas(int kind);
    QVariant Ouverture() const { return {}; }
    void setOuverture(const QVariant&) {}
    QVariant Signal() const { return {}; }
    void setSignal(const QVariant& value);
    int IndexUnite() const { return Index; }
    // false and no change for a value other than 0 or 1.
    bool setIndexUnite(int value);

    const Elements& elements() const { return elements_; }
    IconeSeuil* IconeSeuilHaut() const { return iconeHaut; }
    IconeSeuil* IconeSeuilBas() const { return iconeBas; }

    // Places the control at left, top twips of its container (the main window's pages use
    // twips for it).
    void moveTwips(double left, double top);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    // A scale-0 end written through ValeurMax or ValeurMin and not yet taken.
    struct HeldEnd {
        double value;
        QString text;
    };

    bool validIndex() const { return Index == 0 || Index == 1; }
    void placeArrowheads();
    void computeScaleEquation();
    void computeScreenEquations();
    void settleScaleEnds(bool wroteMax);
    void placeMarker(double mA);
    // The caption's width and the line height, in twips.
    double captionWidth(const TwipLabel& label) const;
    double lineHeight() const;
    // Every label as wide as its caption needs (never narrower than designed), and the labels
    // that would meet a neighbour moved clear of it.
    void layOutLabels();

    Elements elements_;
    std::array<QString, 2> FormatsUnite;
    IconeSeuil* iconeHaut;
    IconeSeuil* iconeBas;
    std::optional<QPointF> twipPlace; // set by moveTwips
    std::optional<HeldEnd> heldMax;
    std::optional<HeldEnd> heldMin;
};

// Runs the curve's CalculEquations and, unless messages are silenced, shows the box telling
// the user the opening values are not valid (translated by traduit). Returns the curve's
// result; the caller goes back to the "Display" page when the box was shown
// (result != 0 and not silenced).
int recomputeScale(Courbe& courbe, bool messagesMasques,
                   const std::function<QString(const QString&)>& traduit);
