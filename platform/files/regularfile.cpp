/*
 * Reads a regular file whole, within an optional byte limit, or reports why it could not. The path
 * is opened once and the type and size checks use that descriptor, so replacing the file under its
 * name cannot change what was checked. A negative maxBytes means no limit. Every refusal leaves
 * content empty.
 */
#include "platform/files/regularfile.h"

#include "platform/files/wholefile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

RegularFile readRegularFile(const QString& path, qint64 maxBytes) {
    RegularFile out;
    readRegularFile(path, maxBytes, out);
    return out;
}

void readRegularFile(const QString& path, qint64 maxBytes, RegularFile& out) {
    out.failure = RegularFile::Failure::None;
    out.reason.clear();
    out.size = 0;
    const auto refuse = [&](RegularFile::Failure failure, const QString& reason = QString()) {
        out.failure = failure;
        out.reason = reason;
        out.content.resize(0);
    };
    // Opened without waiting; what the descriptor is decides whether it is read at all.
    const QByteArray name = QFile::encodeName(path);
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before its type could
    // be checked.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, because later calls may change errno.
        const int error = errno;
        return refuse(error == ENOENT ? RegularFile::Failure::Missing
                                      : RegularFile::Failure::CannotOpen,
                      systemErrorText(error));
    }
    QFile file;
    // Once this succeeds, the QFile owns the descriptor and closes it on every later return; only
    // a failed open has to close it by hand.
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refuse(RegularFile::Failure::CannotOpen, file.errorString());
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return refuse(RegularFile::Failure::CannotOpen, systemErrorText(errno));
    if (!S_ISREG(info.st_mode))
        return refuse(RegularFile::Failure::NotRegular);
    out.size = info.st_size;
    if (maxBytes >= 0 && out.size > maxBytes)
        return refuse(RegularFile::Failure::TooLarge);

    // No more than the limit is ever taken, also from a file that grows while it is read.
    const qint64 wanted = maxBytes >= 0 ? std::min(out.size, maxBytes + 1) : out.size;
    out.content.resize(wanted);
    const qint64 got = file.read(out.content.data(), wanted);
    out.content.resize(std::max<qint64>(got, 0));
    // A full first read may mean the file has grown since fstat. With a limit of 100 and a size of
    // 40, up to 61 more bytes are requested, and a total of 101 shows that the limit is passed.
    if (got == wanted && file.error() == QFileDevice::NoError)
        out.content += maxBytes >= 0 ? file.read(maxBytes + 1 - got) : file.readAll();
    if (got < 0 || file.error() != QFileDevice::NoError)
        return refuse(RegularFile::Failure::CannotRead, file.errorString());
    if (maxBytes >= 0 && out.content.size() > maxBytes)
        return refuse(RegularFile::Failure::TooLarge);
}

} // namespace platform
