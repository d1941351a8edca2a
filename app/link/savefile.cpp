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
    // Appended, never rewritten: a log that can be written in a folder that cannot still
    // takes the report, and a report that another station appends meanwhile is kept. One
    // unbuffered write, so that a short one (a full disk) shows here.
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Unbuffered)) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    const qint64 before = file.size();
    const qint64 written = file.write(bytes);
    if (written == bytes.size())
        return true;
    if (reason)
        *reason = file.errorString();
    // The part that reached the file goes again, unless something was appended after it.
    if (written > 0 && file.size() == before + written)
        file.resize(before);
    return false;
}
