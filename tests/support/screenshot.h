#pragma once
// Saves a picture of a window for a person to look at: in $TARVIX_SCREENSHOT_DIR, else the
// test's working folder (in the build tree, never committed).

#include <QString>

class QPixmap;

// The path written, or an empty string when the picture could not be saved.
QString savedAs(const QPixmap& picture, const QString& name);
