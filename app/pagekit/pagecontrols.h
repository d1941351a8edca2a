#pragma once
// How a page builds its controls: each is created on its parent, named and registered in the
// window's control order, and placed at its design geometry.

#include "app/pagekit/pagehost.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <cstddef>

class QComboBox;
class QFrame;
class QRadioButton;
class QWidget;

namespace pagekit {

template <class T> T* make(PageHost& host, const QString& name, QWidget* parent) {
    auto* control = new T(parent);
    host.registerControl(control, name);
    return control;
}

template <class W> W* place(W* widget, int x, int y, int width, int height) {
    widget->setGeometry(x, y, width, height);
    return widget;
}

// Each label's caption from its fixed catalogue key (keys[i] for labels[i]) in the current
// language.
template <class Labels, class Keys>
void captionByKeys(PageHost& host, const Labels& labels, const Keys& keys) {
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i]->setText(host.translated(QString::fromLatin1(keys[i])));
}

// Assigns a list's selection as the program does: the list's click handler (connected to
// currentIndexChanged) runs once, also when the index is already the selected one. An
// index the list does not have changes nothing and gives false.
bool assignListIndex(QComboBox* list, int index);
// Selects an option button as the program does: its click handler (connected to toggled)
// runs once, also when the option is the selected one already.
void assignOption(QRadioButton* option);

// A frame shape around a control: a rectangle outline that lets clicks through.
void styleShape(QFrame* shape);
// A frame shape placed as encadrement places it, below the control it surrounds.
void surround(QFrame* shape, const QWidget* control);

} // namespace pagekit

// The frame around a control, in twips of their container: 100 twips out on every side, so
// 200 twips wider and taller than the control.
QRectF encadrementTwips(const QRectF& control);
// Places shape around control; both lie in one container.
void placeFrameShape(QWidget& shape, const QWidget& control);

// Background of an entry box that holds a refused value, and of an accepted one.
inline const QColor SaisieRefusee = QColor(250, 100, 100);
inline const QColor SaisieAcceptee = QColor(255, 255, 255);

// Sets and reads the background of an entry box (its base colour).
void setEntryBackground(QWidget& box, const QColor& colour);
QColor entryBackground(const QWidget& box);
