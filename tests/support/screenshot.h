#pragma once
// Saves a picture of a window for a person to look at: in $TARVIX_SCREENSHOT_DIR, else the
// test's working folder (in the build tree, never committed). Header only: the support
// library links Qt Core alone, and only the tests of windows take pictures.

#include <QDir>
#include <QPixmap>
#include <QString>
#include <QtGlobal>

// The path written, or an empty string when the picture could not be saved.
inline QString savedAs(const QPixmap& picture, const QString& name) {
    QString folder = qEnvironmentVariable("TARVIX_SCREENSHOT_DIR");
    if (folder.isEmpty())
        folder = QDir::currentPath();
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    if (!picture.save(path))
        return QString();
    qInfo("screenshot: %s", qPrintable(path));
    return path;
}
