#include "platform/files/wholefile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <unistd.h>

namespace platform {

QString systemErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

bool writeAll(int descriptor, const QByteArray& bytes, QString* reason, qint64* written) {
    // The largest count one write() takes on every system.
    constexpr qint64 chunk = std::numeric_limits<int>::max() / 2;
    qint64 done = 0;
    int error = 0;
    while (done < bytes.size()) {
        const qint64 count = std::min(bytes.size() - done, chunk);
        const ssize_t n = ::write(descriptor, bytes.constData() + done, size_t(count));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += n;
    }
    if (written)
        *written = done;
    if (done == bytes.size())
        return true;
    if (reason)
        *reason = systemErrorText(error);
    return false;
}

WholeFile::WholeFile(const QString& path) : file(path) {}

bool WholeFile::fail(QFileDevice::FileError error, const QString& reason) {
    failure = error;
    why = reason;
    return false;
}

bool WholeFile::open() {
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.error(), file.errorString());
    return true;
}

bool WholeFile::write(const QByteArray& bytes) {
    // Straight to the descriptor: QSaveFile would take a short write for a whole one.
    QString reason;
    if (!writeAll(file.handle(), bytes, &reason))
        return fail(QFileDevice::WriteError, reason);
    return true;
}

bool WholeFile::commit() {
    // QSaveFile syncs but does not look at the result: a disk that cannot take the data
    // says so here, before the file replaces the old one.
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS) {
        const int error = errno;
        file.cancelWriting();
        file.commit();
        return fail(QFileDevice::WriteError, systemErrorText(error));
    }
    if (!file.commit())
        return fail(file.error(), file.errorString());
    return true;
}

bool saveWhole(const QString& path, const QByteArray& bytes, QString* reason) {
    WholeFile file(path);
    if (file.open() && file.write(bytes) && file.commit())
        return true;
    if (reason)
        *reason = file.reason();
    return false;
}

bool appendWhole(const QString& path, const QByteArray& bytes, QString* reason) {
    // Appended, never rewritten: a log that can be written in a folder that cannot still
    // takes the report, and a report that another station appends meanwhile is kept. One
    // write (a second only after a short one, to learn why it stopped), so that the report
    // stays in one piece beside another station's.
    QFile file(path);
    // Created only where no file is, so that a failure knows the file is its own to remove.
    bool created = !QFile::exists(path) &&
                   file.open(QIODevice::Append | QIODevice::NewOnly | QIODevice::Unbuffered);
    if (!created && !file.open(QIODevice::Append | QIODevice::Unbuffered)) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    const qint64 before = file.size();
    qint64 written = 0;
    if (writeAll(file.handle(), bytes, reason, &written))
        return true;
    // The part that reached the file goes again, unless something was appended after it.
    const bool untouched = file.size() == before + written;
    if (written > 0 && untouched)
        file.resize(before);
    file.close();
    if (created && untouched && before == 0)
        QFile::remove(path);
    return false;
}

} // namespace platform
