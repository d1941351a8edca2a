// The "Set Range" page: its controls as the window shows them.

#include "app/setrange/setrangepage.h"

#include "app/curve/courbe.h"
#include "app/decoders/readingfields.h"
#include "app/numbers/numbers.h"
#include "app/pagekit/pagecontrols.h"
#include "app/pagekit/pagehost.h"
#include "app/pagekit/sharedstate.h"
#include "app/pagekit/tabletextbox.h"
#include "app/session/devicesession.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

using pagekit::place;
using pagekit::styleShape;
using pagekit::surround;

// Stores nothing but the host reference. Every control pointer stays null until build() has run,
// and the page links stay null until the window has wired them, so methods that touch either must
// wait for those steps.
SetRangePage::SetRangePage(PageHost& host) : host(host) {}

DeviceSession& SetRangePage::session() {
    return host.session();
}

SharedState& SetRangePage::shared() {
    return host.sharedState();
}

// The body is in this source file, so the template can be instantiated only here. It supplies the
// host for each control, so build() passes just a name and a parent.
template <class T> T* SetRangePage::make(const QString& name, QWidget* parent) {
    return pagekit::make<T>(host, name, parent);
}

void SetRangePage::build() {
    // A caption sits 2 pixels below its row so that its 20-pixel height centres on a 24-pixel
    // list: for y = 10 it covers 12 to 32, while the list covers 10 to 34.
    const auto caption = [this](const QString& name, const QString& text, int y) {
        QLabel* label = place(make<QLabel>(name, this), 10, y + 2, 230, 20);
        label->setText(text);
        return label;
    };
    // Index 1, the first unit, goes on the left at x = 250 and index 0 at x = 390. Creating index
    // 1 first also keeps Qt's default tab order, which follows creation, running left to right.
    // Both boxes get the same object name, so only the array index tells them apart.
    const auto pair = [this](std::array<QLineEdit*, 2>& boxes, const QString& name, int y) {
        for (int i : {1, 0})
            boxes[i] = place(make<QLineEdit>(name, this), i == 1 ? 250 : 390, y, 80, 22);
    };

    LabelMode = caption(QStringLiteral("LabelMode"), QStringLiteral("1 - Calibration mode"), 10);
    ModeCalibration =
        place(make<QComboBox>(QStringLiteral("ModeCalibration"), this), 250, 10, 220, 24);
    LabelUnites = caption(QStringLiteral("LabelUnites"), QStringLiteral("2 - Units"), 44);
    ListeUnites = place(make<QComboBox>(QStringLiteral("ListeUnites"), this), 250, 44, 220, 24);
    // Same order and x positions as the pairs of boxes, so each unit caption heads its own column:
    // index 1 above the boxes at 250, index 0 above those at 390.
    for (int i : {1, 0})
        LabelUnitePoint[i] = place(make<QLabel>(QStringLiteral("LabelUnitePoint"), this),
                                   i == 1 ? 250 : 390, 78, 80, 18);

    LabelValue4 = caption(QStringLiteral("LabelValue4"), QStringLiteral("3 - Value at 4 mA"), 100);
    pair(ValeurEtalonnageBas, QStringLiteral("ValeurEtalonnageBas"), 100);

    LabelEtalonnagePointBas =
        place(make<QLabel>(QStringLiteral("LabelEtalonnagePointBas"), this), 20, 138, 210, 20);
    LabelEtalonnagePointBas->setText(QStringLiteral("4 - Turns to Low Point"));
    ValeurEtalonnageTopBas =
        place(make<QLineEdit>(QStringLiteral("ValeurEtalonnageTopBas"), this), 250, 136, 80, 22);
    EtalonnagePointBas =
        place(make<QPushButton>(QStringLiteral("EtalonnagePointBas"), this), 340, 134, 180, 26);
    EtalonnagePointBas->setText(QStringLiteral("Teach low point"));

    LabelValue20 =
        caption(QStringLiteral("LabelValue20"), QStringLiteral("5 - Value at 20 mA"), 172);
    pair(ValeurEtalonnageHaut, QStringLiteral("ValeurEtalonnageHaut"), 172);

    LabelEtalonnagePointHaut =
        place(make<QLabel>(QStringLiteral("LabelEtalonnagePointHaut"), this), 20, 210, 210, 20);
    LabelEtalonnagePointHaut->setText(QStringLiteral("5 - Turns to High Point"));
    ValeurEtalonnageTopHaut =
        place(make<QLineEdit>(QStringLiteral("ValeurEtalonnageTopHaut"), this), 250, 208, 80, 22);
    EtalonnagepointHaut =
        place(make<QPushButton>(QStringLiteral("EtalonnagepointHaut"), this), 340, 206, 180, 26);
    EtalonnagepointHaut->setText(QStringLiteral("Teach high point"));

    LabelValue20Reel = caption(QStringLiteral("LabelValue20Reel"),
                               QStringLiteral("7 - Attainable high point value"), 244);
    pair(ValeurEtalonnageHautReel, QStringLiteral("ValeurEtalonnageHautReel"), 244);

    LabelValeurPointHaut =
        caption(QStringLiteral("LabelValeurPointHaut"), QStringLiteral("Nb Turns"), 280);
    ValeurPointHaut =
        place(make<QLineEdit>(QStringLiteral("ValeurPointHaut"), this), 250, 280, 80, 22);

    MoteurMoins = place(make<QPushButton>(QStringLiteral("MoteurMoins"), this), 20, 330, 110, 30);
    MoteurMoins->setText(QStringLiteral("Motor -"));
    ArretMoteur = place(make<QPushButton>(QStringLiteral("ArretMoteur"), this), 150, 330, 110, 30);
    ArretMoteur->setText(QStringLiteral("Stop"));
    MoteurPlus = place(make<QPushButton>(QStringLiteral("MoteurPlus"), this), 280, 330, 110, 30);
    MoteurPlus->setText(QStringLiteral("Motor +"));
    Etalonnage = place(make<QPushButton>(QStringLiteral("Etalonnage"), this), 20, 384, 200, 32);
    Etalonnage->setText(QStringLiteral("Enter Calibration mode"));
    ExitEtalonnage =
        place(make<QPushButton>(QStringLiteral("ExitEtalonnage"), this), 240, 384, 200, 32);
    ExitEtalonnage->setText(QStringLiteral("Cancel Calibration"));
    SetRange = place(make<QPushButton>(QStringLiteral("SetRange"), this), 460, 384, 170, 32);
    SetRange->setText(QStringLiteral("Write Set Range"));

    ListID = place(make<QComboBox>(QStringLiteral("ListID"), this), 530, 10, 480, 24);
    TextIdProduit =
        place(make<TableTextBox>(QStringLiteral("TextIdProduit"), this), 530, 40, 480, 168);
    TexteGuidance =
        place(make<QPlainTextEdit>(QStringLiteral("TexteGuidance"), this), 530, 218, 480, 330);
    TexteGuidance->setReadOnly(true);

    // Takes the control to be framed as a pointer, so it can be called only once that control has
    // been created; before that it would pass null to surround(). This is why the frames come
    // last.
    const auto shape = [this](const QString& name, QWidget* around) {
        auto* frame = make<QFrame>(name, this);
        styleShape(frame);
        surround(frame, around);
        return frame;
    };
    ShapeSetRange = shape(QStringLiteral("ShapeSetRange"), SetRange);
    ShapeMoteurMoins = shape(QStringLiteral("ShapeMoteurMoins"), MoteurMoins);
    ShapeMoteurPlus = shape(QStringLiteral("ShapeMoteurPlus"), MoteurPlus);
    // This frame and the next are not in the hide list below, because the labels they surround
    // stay visible outside calibration mode. The three frames around buttons start hidden.
    ShapeLabelEtalonnagePointBas =
        shape(QStringLiteral("ShapeLabelEtalonnagePointBas"), LabelEtalonnagePointBas);
    ShapeLabelEtalonnagePointHaut =
        shape(QStringLiteral("ShapeLabelEtalonnagePointHaut"), LabelEtalonnagePointHaut);

    // Outside calibration mode, in static calibration.
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             SetRange, ShapeSetRange, ExitEtalonnage, ArretMoteur, EtalonnagePointBas,
             EtalonnagepointHaut, LabelValue20Reel, ValeurEtalonnageHautReel[0],
             ValeurEtalonnageHautReel[1], ShapeMoteurMoins, ShapeMoteurPlus})
        hidden->hide();
}

// ---- What the window asks of the page ---------------------------------------------------------

void SetRangePage::showButtonCaptions() {
    // The lookup starts from the English literal and not from the button's present text, so it
    // works again after an earlier language change.
    SetRange->setText(host.translated(QStringLiteral("Write Set Range")));
    Etalonnage->setText(host.translated(QStringLiteral("Enter Calibration mode")));
    ExitEtalonnage->setText(host.translated(QStringLiteral("Cancel Calibration")));
}

void SetRangePage::placeFrameShapes() {
    // The control comes first and its frame second, the reverse of the argument order of
    // surround() in build().
    host.encadrement(SetRange, ShapeSetRange);
    host.encadrement(MoteurMoins, ShapeMoteurMoins);
    host.encadrement(MoteurPlus, ShapeMoteurPlus);
    host.encadrement(LabelEtalonnagePointBas, ShapeLabelEtalonnagePointBas);
    host.encadrement(LabelEtalonnagePointHaut, ShapeLabelEtalonnagePointHaut);
}

void SetRangePage::showZeroInSecondUnit() {
    // currentIndex() is -1 when nothing is chosen; without the test, the conversion to std::size_t
    // would turn it into a huge table index.
    if (const int pair = ListeUnites->currentIndex(); pair >= 0) {
        // The second unit is column 1 of the format table but index 0 in the box arrays, so the
        // two subscripts differ on purpose.
        const QString& format = shared().TableUnites.format[std::size_t(pair)][1];
        ValeurEtalonnageHaut[0]->setText(formatNumber(0, format));
        ValeurEtalonnageBas[0]->setText(formatNumber(0, format));
    }
}

void SetRangePage::refillLists() {
    // Read before the lists are refilled, because refilling loses the selection.
    const int pair = ListeUnites->currentIndex();
    Donne_ListeUnites();
    refillCalibrationList();
    // The old index is restored only if the new list still reaches it: with 3 entries, index 2 is
    // kept, while 3 falls through to pair 1. The signal blocker lives only inside this branch, so
    // the handler does run in the other one.
    if (pair >= 0 && pair < ListeUnites->count()) {
        const QSignalBlocker quiet(ListeUnites);
        ListeUnites->setCurrentIndex(pair);
    } else {
        pagekit::assignListIndex(ListeUnites, 1);
    }
}

void SetRangePage::selectUnitPair(int code) {
    pagekit::assignListIndex(ListeUnites, code);
}

// Returns -1 when no pair is chosen, so test it before using it as an index.
int SetRangePage::unitPair() const {
    return ListeUnites->currentIndex();
}

int SetRangePage::unitPairCount() const {
    return ListeUnites->count();
}

void SetRangePage::showSetRangeValue(bool high, int index, int stored, int divisor,
                                     const QString& format) {
    // Both arrays are lvalues of one type, so the conditional yields a reference to the member
    // itself and not a copy. The subscript is not range-checked: index must be 0 or 1.
    QLineEdit* box = (high ? ValeurEtalonnageHaut : ValeurEtalonnageBas)[std::size_t(index)];
    box->setText(reading::setRangeText(stored, divisor, format));
}

QString SetRangePage::highEndText(int index) const {
    return ValeurEtalonnageHaut[std::size_t(index)]->text();
}

void SetRangePage::showCurveScales() {
    // Scale 0 holds the second unit, scale 1 the first; the curve is left on scale 1. An
    // end that is not a number is skipped.
    for (int index : {0, 1}) {
        // Selects the scale that the two setters after it write to, so it has to come first in
        // each pass.
        host.curve().setIndexUnite(index);
        host.curve().setValeurMax(ValeurEtalonnageHaut[std::size_t(index)]->text());
        host.curve().setValeurMin(ValeurEtalonnageBas[std::size_t(index)]->text());
    }
    // Runs after both scales are set, since the thresholds are positioned on them. Needs
    // setAlarms() to have been called.
    alarmsPage->PositionneSeuil();
}

void SetRangePage::showProduct(int code) {
    // The code is kept even if the product list has no entry for it. The optional is tested for
    // presence, so a match at index 0 still counts.
    CodeProduit = code;
    if (const std::optional<int> index = IndexIdProduit(CodeProduit))
        pagekit::assignListIndex(ListID, *index);
}

void SetRangePage::showHighPointTurns(const QString& turns) {
    ValeurPointHaut->setText(turns);
}

void SetRangePage::clearValues() {
    // Emptied boxes are no entries: the set-range boxes' handlers do not see them.
    const QSignalBlocker quiet[] = {
        QSignalBlocker(ValeurEtalonnageBas[0]), QSignalBlocker(ValeurEtalonnageBas[1]),
        QSignalBlocker(ValeurEtalonnageHaut[0]), QSignalBlocker(ValeurEtalonnageHaut[1])};
    // The blockers above last until the function returns and so cover this loop. ValeurPointHaut
    // has none: clearing it still emits textChanged if it held text.
    for (QLineEdit* box : {ValeurPointHaut, ValeurEtalonnageBas[0], ValeurEtalonnageBas[1],
                           ValeurEtalonnageHaut[0], ValeurEtalonnageHaut[1]})
        box->clear();
}

void SetRangePage::showProductList(bool shown) {
    ListID->setVisible(shown);
    if (shown)
        TextIdProduit->show();
}

void SetRangePage::showCancelButton() {
    ExitEtalonnage->setVisible(true);
}

// The result has three states, so testing the optional alone is not enough: a low end of 200 with
// a high end of 20 returns an optional that is present but holds false.
std::optional<bool> SetRangePage::applySetRangeScale() {
    const std::optional<double> high = textToNumber(ValeurEtalonnageHaut[0]->text());
    const std::optional<double> low = textToNumber(ValeurEtalonnageBas[0]->text());
    if (!high || !low)
        return std::nullopt;
    if (*high < *low)
        return false;
    // The scale comes before the signals so that the handlers run with the new values. For 20 to
    // 200 the slope is 16 / 180, about 0.0889, and the offset about 2.222, which puts 20 at 4 mA
    // and 200 at 20 mA. The signals are emitted by hand because setText() with unchanged text
    // emits nothing.
    computeScale(*low, *high);
    // The same text again: each box's change handler runs once more.
    for (QLineEdit* box : {ValeurEtalonnageHaut[0], ValeurEtalonnageBas[0], ValeurEtalonnageHaut[1],
                           ValeurEtalonnageBas[1]})
        emit box->textChanged(box->text());
    return true;
}

QList<std::pair<QString, QString>> SetRangePage::summaryLines(bool ValeurTarvix) const {
    // The list has 5 lines when ValeurTarvix is true. Otherwise the mode adds one, and static
    // calibration two more, for 8 in all.
    QList<std::pair<QString, QString>> lines{
        {QStringLiteral("Selected Units"), ListeUnites->currentText()}};
    // The pairs hold pointers to the box arrays, which avoids copying them. Each caption takes the
    // unit from the label above the column, first unit before second.
    for (const auto& [words, boxes] :
         {std::pair{QStringLiteral("4 mA Output in "), &ValeurEtalonnageBas},
          std::pair{QStringLiteral("20 mA Output in "), &ValeurEtalonnageHaut}})
        for (int i : {1, 0})
            lines.append({words + LabelUnitePoint[std::size_t(i)]->text(),
                          (*boxes)[std::size_t(i)]->text()});
    if (!ValeurTarvix) {
        lines.append({QStringLiteral("Calibration Mode"), ModeCalibration->currentText()});
        // Relies on static calibration being the first entry of the mode list; changing that order
        // would attach the turns to the wrong mode. With no mode chosen the index is -1 and the
        // turns are left out.
        if (ModeCalibration->currentIndex() == 0) { // static calibration
            lines.append({QStringLiteral("Turns to Low Point"), ValeurEtalonnageTopBas->text()});
            lines.append({QStringLiteral("Turns to High Point"), ValeurEtalonnageTopHaut->text()});
        }
    }
    return lines;
}
