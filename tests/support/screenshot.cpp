/*
 * Saves a picture under the folder named by an environment variable, or the working directory when
 * that is unset or empty, creating missing folders first.
 */
#include "tests/support/screenshot.h"

#include <QDir>
#include <QPixmap>
#include <QtGlobal>

QString savedAs(const QPixmap& picture, const QString& name) {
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
