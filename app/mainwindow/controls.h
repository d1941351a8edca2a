#pragma once
// The caption of a control, whatever its kind.

#include <QString>

class QObject;

// Twips of the form design: 15 twips per pixel at 96 dots per inch.
constexpr int TwipsPerPixel = 15;
constexpr int twipsToPixels(int twips) {
    return twips / TwipsPerPixel;
}
constexpr int pixelsToTwips(int pixels) {
    return pixels * TwipsPerPixel;
}

// Controls with a caption: labels, buttons, check boxes, option buttons, frames, menus and
// menu entries. Text boxes and lists have none.
bool hasCaption(const QObject* control);
QString captionOf(const QObject* control);
// false when the control has no caption.
bool setCaptionOf(QObject* control, const QString& caption);
