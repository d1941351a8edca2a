/*
 * Gives labels, buttons, frames, menus and actions one caption interface by trying a cast to each
 * Qt class and using that class's own text or title.
 */
#include "app/mainwindow/controls.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

// The kinds tested here must stay the same as in captionOf and setCaptionOf. A null control gives
// false, as qobject_cast passes null through.
bool hasCaption(const QObject* control) {
    return qobject_cast<const QLabel*>(control) || qobject_cast<const QAbstractButton*>(control) ||
           qobject_cast<const QGroupBox*>(control) || qobject_cast<const QMenu*>(control) ||
           qobject_cast<const QAction*>(control);
}

QString captionOf(const QObject* control) {
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    // QAbstractButton covers push buttons, check boxes and radio buttons alike.
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (auto* frame = qobject_cast<const QGroupBox*>(control))
        return frame->title();
    if (auto* menu = qobject_cast<const QMenu*>(control))
        return menu->title();
    if (auto* action = qobject_cast<const QAction*>(control))
        return action->text();
    // An empty caption gives an empty string too; hasCaption tells the two cases apart.
    return QString();
}

bool setCaptionOf(QObject* control, const QString& caption) {
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(caption);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(caption);
    else if (auto* frame = qobject_cast<QGroupBox*>(control))
        frame->setTitle(caption);
    else if (auto* menu = qobject_cast<QMenu*>(control))
        menu->setTitle(caption);
    else if (auto* action = qobject_cast<QAction*>(control))
        action->setText(caption);
    else
        return false;
    // Reached only when one of the casts matched and the caption was set.
    return true;
}
