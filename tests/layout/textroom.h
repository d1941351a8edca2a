/*
 * Measures texts with font metrics and compares them with the room reported by the style, the
 * geometry and the scroll bars. windowOverflows walks the visible child widgets and passes each to
 * checkControl, which chooses the measurement by widget class and reports through tooNarrow or,
 * for text boxes, checkTextBox. curveOverflows works separately on the label records of a Courbe,
 * which are not widgets. Findings are appended to one string list, empty when everything fits. The
 * window must be shown and laid out beforehand, because hidden widgets are skipped and sizes are
 * taken as they stand.
 */
#pragma once
// Whether every visible text of a window has the room its control gives it: the text's size
// in its control's font against the control's contents rectangle (the part of the control
// the style leaves for text), for labels, buttons, check boxes, option buttons, frame titles,
// lists, entry boxes, text boxes, list views and tabs; and whether each such control lies
// within its container. The curve's labels, painted by the curve itself, are checked against
// their boxes and against each other.
//
// Each finding is one line: the control's name, what does not fit and by how much.

#include "app/curve/courbe.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTreeWidget>

namespace textroom {

// A control without an object name goes by its class name. Only the direct parent is put in front,
// as in "Frame/Label", and not when it is the window, has no name, or is one of Qt's internal
// widgets, whose names begin with "qt_".
inline QString nameOf(const QWidget* w) {
    QString name = w->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(w->metaObject()->className());
    const QWidget* parent = w->parentWidget();
    if (parent && !parent->isWindow() && !parent->objectName().isEmpty() &&
        !parent->objectName().startsWith(QLatin1String("qt_")))
        name = parent->objectName() + QLatin1Char('/') + name;
    return name;
}

// simplified() turns line breaks and tabs into single spaces, which keeps a finding on one line. A
// text of 41 characters is cut to 37 plus three dots, 40 in all.
inline QString shortText(const QString& text) {
    QString one = text.simplified();
    return one.size() > 40 ? one.left(37) + QStringLiteral("...") : one;
}

inline void tooNarrow(QStringList& out, const QWidget* w, const QString& text, int need, int room,
                      const char* what = "text") {
    // An exact fit passes: 80 px needed in 80 is silent, 81 in 80 is reported.
    if (need > room)
        out << QStringLiteral("%1: %2 \"%3\" needs %4 px, has %5")
                   .arg(nameOf(w), QLatin1String(what), shortText(text))
                   .arg(need)
                   .arg(room);
}

// Text boxes that hold a document read by scrolling: the configuration summary, and the
// report's comments, which the user types.
inline bool scrollsByDesign(const QWidget* w) {
    return w->objectName() == QLatin1String("LeResume") ||
           w->objectName() == QLatin1String("Commentaires");
}

// The rows of a table (lines holding a TAB) never wrap, and a text box shows its whole text
// without scrolling unless it scrolls by design.
template <class Edit> void checkTextBox(QStringList& out, Edit* edit) {
    // Serves both QPlainTextEdit and QTextEdit, which share no text interface beyond their scroll
    // area but offer the same calls used here.
    const QString text = edit->toPlainText();
    if (text.trimmed().isEmpty() || scrollsByDesign(edit))
        return;
    // Each block is one paragraph of the text, so a layout of more than one line means that the
    // paragraph was wrapped.
    for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next())
        if (b.text().contains(QLatin1Char('\t')) && b.layout() && b.layout()->lineCount() > 1)
            out << QStringLiteral("%1: the table row \"%2\" wraps")
                       .arg(nameOf(edit), shortText(b.text()));
    // A maximum of 0 means that the whole text is in view. The vertical bar of a QPlainTextEdit
    // counts lines and that of a QTextEdit pixels, so only the first is multiplied by the line
    // spacing: 3 hidden lines of 16 px are reported as 48 px.
    if (edit->verticalScrollBar()->maximum() > 0)
        out << QStringLiteral("%1: %2 px of text below the box (\"%3\")")
                   .arg(nameOf(edit))
                   .arg(edit->verticalScrollBar()->maximum() *
                        (std::is_same_v<Edit, QPlainTextEdit> ? edit->fontMetrics().lineSpacing()
                                                              : 1))
                   .arg(shortText(text));
    // The horizontal bar counts pixels in both classes, so its maximum needs no conversion.
    if (edit->horizontalScrollBar()->maximum() > 0)
        out << QStringLiteral("%1: %2 px of text right of the box")
                   .arg(nameOf(edit))
                   .arg(edit->horizontalScrollBar()->maximum());
}

// One branch per widget class. A label, button, frame, combo box or entry box with nothing to
// measure returns at once and so also skips the container check at the end; text boxes, lists,
// trees and tab bars go on to it.
inline void checkControl(QStringList& out, QWidget* w) {
    const QFontMetrics fm(w->font());
    QStyle* style = w->style();
    if (auto* label = qobject_cast<QLabel*>(w)) {
        const QString text = label->text();
        if (text.isEmpty() || !label->pixmap().isNull())
            return;
        // A label's margin lies inside its contents rectangle, so it is taken off each side: 100
        // px with a margin of 2 leaves 96.
        const int m = label->margin();
        const QRect cr = label->contentsRect().adjusted(m, m, -m, -m);
        if (label->wordWrap()) {
            // The text is wrapped at the label's own width, with a height limit too large to
            // matter. The width can then be exceeded only by a piece that cannot be broken, such
            // as a long word; otherwise lack of room shows in the height.
            const QRect need = fm.boundingRect(QRect(0, 0, cr.width(), 100000),
                                               Qt::TextWordWrap | Qt::TextExpandTabs, text);
            tooNarrow(out, w, text, need.width(), cr.width());
            tooNarrow(out, w, text, need.height(), cr.height(), "height of");
        } else {
            // Without word wrap only the line breaks in the text start new lines, and the widest
            // line sets the width.
            const QSize need = fm.size(Qt::TextExpandTabs, text);
            tooNarrow(out, w, text, need.width(), cr.width());
            tooNarrow(out, w, text, need.height(), cr.height(), "height of");
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        const QString text = button->text();
        if (text.isEmpty())
            return;
        // The style computes the contents rectangle from this option, which initFrom fills with
        // the button's rectangle, state and font metrics.
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = text;
        // Check boxes and option buttons need their own element, since their indicator takes part
        // of the width. Other button classes, such as tool buttons, are not measured.
        QStyle::SubElement element = QStyle::SE_PushButtonContents;
        if (qobject_cast<QCheckBox*>(w))
            element = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<QRadioButton*>(w))
            element = QStyle::SE_RadioButtonContents;
        else if (!qobject_cast<QPushButton*>(w))
            return;
        const QRect cr = style->subElementRect(element, &opt, button);
        // The mnemonic flag leaves the marking ampersand out of the width: "&Open" is measured as
        // "Open".
        const QSize need = fm.size(Qt::TextShowMnemonic, text);
        tooNarrow(out, w, text, need.width(), cr.width());
        tooNarrow(out, w, text, need.height(), cr.height(), "height of");
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
        if (box->title().isEmpty())
            return;
        // The option is filled by hand because QGroupBox keeps its own initStyleOption protected.
        // The style needs the title and its alignment to place the label.
        QStyleOptionGroupBox opt;
        opt.initFrom(box);
        opt.text = box->title();
        opt.lineWidth = 1;
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        opt.textAlignment = box->alignment();
        // right() is the last pixel inside the rectangle, hence the + 1 below: a title starting at
        // 9 and 60 px wide has right() 68 and needs 69 px of the frame's width.
        const QRect label =
            style->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
        tooNarrow(out, w, box->title(), label.right() + 1, box->width(), "title");
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->currentText().isEmpty())
            return;
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        opt.currentText = combo->currentText();
        // The edit field is what the style leaves beside the arrow. Only the current entry is
        // measured against it, not the others in the list.
        const QRect field =
            style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
        tooNarrow(out, w, combo->currentText(), fm.horizontalAdvance(combo->currentText()),
                  field.width() - 2);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // In the other echo modes the characters drawn are not those of the text, so its width
        // would say nothing.
        if (edit->text().isEmpty() || edit->echoMode() != QLineEdit::Normal)
            return;
        const int frame =
            edit->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
        // With a width of 100, a frame of 2 and no text margins, the room is 100 - 4 - 4 = 92 px.
        const QMargins margins = edit->textMargins();
        // QLineEdit keeps 2 px on each side of its text.
        const int room = edit->width() - 2 * frame - margins.left() - margins.right() - 4;
        tooNarrow(out, w, edit->text(), fm.horizontalAdvance(edit->text()), room);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        checkTextBox(out, plain);
    } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
        checkTextBox(out, rich);
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        // An item's text has the viewport less the item's own margins.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        // All items are measured, including those scrolled out of view. With a focus margin of 2,
        // margin is 3 and each text needs 6 px more than its own width.
        for (int i = 0; i < list->count(); ++i) {
            const QString text = list->item(i)->text();
            tooNarrow(out, w, text, fm.horizontalAdvance(text) + 2 * margin,
                      list->viewport()->width(), "entry");
        }
        // The view's own measure of its widest entry.
        tooNarrow(out, w, QStringLiteral("entries"), list->sizeHintForColumn(0),
                  list->viewport()->width(), "widest of the");
    } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
        // Sums the visible columns for the check after the loop: each may be wide enough for its
        // cells while together they run past the viewport.
        int columnsWidth = 0;
        for (int c = 0; c < tree->columnCount(); ++c) {
            if (tree->isColumnHidden(c))
                continue;
            columnsWidth += tree->columnWidth(c);
            const QString title = tree->headerItem()->text(c);
            // The header can have a font other than the tree's, so its titles are not measured
            // with fm.
            const QFontMetrics headerMetrics(tree->header()->font());
            tooNarrow(out, w, title,
                      headerMetrics.horizontalAdvance(title) +
                          2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, tree),
                      tree->columnWidth(c), "column title");
            // Only top-level rows are measured; child items are not visited.
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                const QString text = tree->topLevelItem(i)->text(c);
                tooNarrow(out, w, text, fm.horizontalAdvance(text) + 2 * margin,
                          tree->columnWidth(c), "cell");
            }
        }
        tooNarrow(out, w, QStringLiteral("columns"), columnsWidth, tree->viewport()->width(),
                  "width of the");
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
        // The space the style adds around a tab's text, which the text must leave free within the
        // tab's rectangle.
        const int space = style->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
        for (int i = 0; i < tabs->count(); ++i)
            tooNarrow(out, w, tabs->tabText(i),
                      fm.size(Qt::TextShowMnemonic, tabs->tabText(i)).width() + space,
                      tabs->tabRect(i).width(), "tab");
    } else {
        // Widgets of other classes, such as plain containers, get neither a text check nor the
        // container check.
        return;
    }
    // A control that sticks out of its container is cut by it.
    const QWidget* parent = w->parentWidget();
    // geometry() is in the parent's coordinates, so it compares directly with the parent's rect().
    // A control at x 20 and 90 px wide reaches 110 and sticks out of a parent of 100; one that
    // just touches the edge is inside.
    if (parent && !w->isWindow() && !parent->rect().contains(w->geometry()))
        out << QStringLiteral("%1: %2,%3 %4x%5 lies outside its container (%6x%7)")
                   .arg(nameOf(w))
                   .arg(w->x())
                   .arg(w->y())
                   .arg(w->width())
                   .arg(w->height())
                   .arg(parent->width())
                   .arg(parent->height());
}

// Every visible control of the window (a page not shown is not visible).
inline QStringList windowOverflows(QWidget* window) {
    QStringList out;
    // The search goes through all levels, so it also finds the tab bar that a QTabWidget creates
    // for itself. Comparing window() leaves out dialogs that are children of this window but
    // windows of their own.
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible() && w->window() == window->window())
            checkControl(out, w);
    return out;
}

// The curve's visible labels: each text within its box (the box clips it) and within the
// control, and no two texts over each other.
inline QStringList curveOverflows(const Courbe& courbe) {
    QStringList out;
    if (!courbe.isVisible())
        return out;
    const TwipScale scale(courbe);
    const QFontMetricsF fm(courbe.font());
    // The list below keeps pointers to these labels, so the elements must stay in place until the
    // function returns.
    const Courbe::Elements& e = courbe.elements();
    QList<QPair<QString, const TwipLabel*>> labels{{"Titre", &e.Titre},
                                                   {"LabelSignal", &e.LabelSignal},
                                                   {"Label12", &e.Label12},
                                                   {"Label11", &e.Label11},
                                                   {"LabelXReglageHaut", &e.LabelXReglageHaut},
                                                   {"LabelXReglageBas", &e.LabelXReglageBas}};
    for (int k = 0; k < 2; ++k) {
        labels.append(
            {QStringLiteral("PositionVanneOuverte(%1)").arg(k), &e.PositionVanneOuverte[k]});
        labels.append(
            {QStringLiteral("PositionVanneFermee(%1)").arg(k), &e.PositionVanneFermee[k]});
        labels.append({QStringLiteral("LabelYReglageHaut(%1)").arg(k), &e.LabelYReglageHaut[k]});
        labels.append({QStringLiteral("LabelYReglageBas(%1)").arg(k), &e.LabelYReglageBas[k]});
    }
    for (int k = 0; k < 4; ++k)
        labels.append({QStringLiteral("Unites(%1)").arg(k), &e.Unites[k]});

    // The texts placed so far. Each new one is compared with those before it, so a pair is
    // reported once, under the later label's name.
    QList<QPair<QString, QRectF>> inks;
    for (const auto& [name, label] : labels) {
        if (!label->Visible || label->Caption.isEmpty())
            continue;
        // The label's own coordinates are converted by the scale, which makes them comparable with
        // the font metrics and the control's rectangle.
        const QRectF box = scale.rect(label->Left, label->Top, label->Width, label->Height);
        const QSizeF need = fm.size(0, label->Caption);
        // The text is taken to start at the box's top left corner and keeps its full size even
        // where the box would clip it, so overlaps are judged by the texts and not by their boxes.
        const QRectF ink(box.topLeft(), need);
        const QString what = QStringLiteral("Courbe/%1 \"%2\"").arg(name, label->Caption);
        // Half a pixel is allowed for fractional sizes: 40.4 px in a box of 40.0 passes, 40.6 does
        // not.
        if (need.width() > box.width() + 0.5 || need.height() > box.height() + 0.5)
            out << QStringLiteral("%1 needs %2x%3 px, its box has %4x%5")
                       .arg(what)
                       .arg(need.width(), 0, 'f', 1)
                       .arg(need.height(), 0, 'f', 1)
                       .arg(box.width(), 0, 'f', 1)
                       .arg(box.height(), 0, 'f', 1);
        if (!QRectF(courbe.rect()).contains(ink))
            out << QStringLiteral("%1 lies outside the curve").arg(what);
        for (const auto& [other, otherInk] : std::as_const(inks))
            if (ink.intersects(otherInk))
                out << QStringLiteral("%1 over %2").arg(what, other);
        // Added only after the comparison, or the label would be found lying over itself.
        inks.append({what, ink});
    }
    return out;
}

} // namespace textroom
