#pragma once
// The program's picture, drawn for the splash window and the about box.

#include <QPixmap>
#include <QSize>

QPixmap programPicture(const QSize& size);
