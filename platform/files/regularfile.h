#pragma once
// Files the programs read: opened without waiting, so that a FIFO without a writer or a
// device cannot hold the program, and read only when they are regular files.

#include <QByteArray>
#include <QString>

namespace platform {

struct RegularFile {
    enum class Failure {
        None,
        Missing,    // there is no such file
        CannotOpen, // the system refused to open it (reason says why)
        NotRegular, // a folder, a FIFO, a device, a socket
        TooLarge,   // larger than the caller takes, or grown beyond it while it was read
        CannotRead, // an error while reading (reason says which)
    };
    Failure failure = Failure::None;
    QString reason;     // the system's text for the error, where it gave one
    qint64 size = 0;    // the size the system gave when the file was opened
    QByteArray content; // the whole file when failure is None

    bool ok() const { return failure == Failure::None; }
};

// The whole of the regular file at path, of at most maxBytes (no limit when negative);
// otherwise why not. A file that grows beyond maxBytes while it is read is too large.
RegularFile readRegularFile(const QString& path, qint64 maxBytes = -1);
// The same into out, whose content keeps its memory: a file read again and again (on every
// call of an operation) then needs no new memory while its size stays.
void readRegularFile(const QString& path, qint64 maxBytes, RegularFile& out);

} // namespace platform
