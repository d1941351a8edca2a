/*
 * Finds the data folder and the box title; nothing is cached, so a changed override or environment
 * variable counts from the next call.
 */
#include "platform/program/programfolder.h"

#include <QCoreApplication>

namespace platform {

namespace {
QString folderOverride;
} // namespace

QString programFolder() {
    if (!folderOverride.isEmpty())
        return folderOverride;
    const QString fromEnvironment = qEnvironmentVariable("TARVIX_DATA_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QCoreApplication::applicationDirPath();
}

// An empty folder takes the override away again.
void setProgramFolder(const QString& folder) {
    folderOverride = folder;
}

QString applicationTitle() {
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Tarvix") : name;
}

} // namespace platform
