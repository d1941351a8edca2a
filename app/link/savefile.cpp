#include "app/link/savefile.h"

#include <QFile>
#include <QSaveFile>

bool saveWhole(const QString& path, const QByteArray& bytes, QString* reason) {
    QSaveFile file(path);
    // Unbuffered, so that a short write (a full disk) shows here: a buffered QSaveFile
    // commits whatever part of the buffer reached the disk.
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
        file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (reason)
        *reason = file.errorString();
    return false;
}

bool appendWhole(const QString& path, const QByteArray& bytes, QString* reason) {
    // The old content is copied into the new file, so that a failed write leaves the file as
    // it was instead of cutting it short.
    QByteArray content;
    QFile old(path);
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly)) {
            if (reason)
                *reason = old.errorString();
            return false;
        }
        content = old.readAll();
        if (old.error() != QFileDevice::NoError) {
            if (reason)
                *reason = old.errorString();
            return false;
        }
    }
    return saveWhole(path, content + bytes, reason);
}
