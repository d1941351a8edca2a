/*
 * Holds a waiting pointer on the application's cursor stack from construction to destruction.
 */
#include "platform/widgets/busypointer.h"

#include <QCursor>
#include <QGuiApplication>

BusyPointer::BusyPointer() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyPointer::~BusyPointer() {
    QGuiApplication::restoreOverrideCursor();
}
