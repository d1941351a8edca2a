#pragma once
// Files the programs write: whole or not at all, and when not, the system's reason.
//
// Every write goes to the descriptor at once (no buffer that only reaches the disk when the
// file is closed) and goes on after a short write, so that a full disk or a file-size limit
// shows at the write that met it, with the error the system gave.

#include <QByteArray>
#include <QFileDevice>
#include <QSaveFile>
#include <QString>

namespace platform {

// The system's text for an error number ("No space left on device").
QString systemErrorText(int error);

// Writes all of bytes to the open descriptor, going on after a short write. False when it
// could not, with *reason the system's text for the error that stopped it (a write that
// stops without one is taken for a full disk) and *written what reached the file.
bool writeAll(int descriptor, const QByteArray& bytes, QString* reason, qint64* written = nullptr);

// A file that replaces the one at its path only once it is whole: it is prepared beside the
// target and put in its place by commit(); dropped unfinished, it leaves the target as it
// was and no file of its own behind.
class WholeFile {
public:
    explicit WholeFile(const QString& path);
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Each step returns false when it failed; error() and reason() then say how and why.
    bool open();
    bool write(const QByteArray& bytes);
    // Flushes the file to the disk and puts it in place of the target.
    bool commit();

    QString fileName() const { return file.fileName(); }
    QFileDevice::FileError error() const { return failure; }
    QString reason() const { return why; }

private:
    bool fail(QFileDevice::FileError error, const QString& reason);

    QSaveFile file;
    QFileDevice::FileError failure = QFileDevice::NoError;
    QString why;
};

// Replaces the file at path by bytes, or leaves it as it was; false and a reason otherwise.
bool saveWhole(const QString& path, const QByteArray& bytes, QString* reason);
// Adds bytes at the end of the file at path (creating it) in one write, or leaves it as it
// was: what a failed write added is cut back, and a file it created is removed again. The
// file is opened for appending, never rewritten.
bool appendWhole(const QString& path, const QByteArray& bytes, QString* reason);

} // namespace platform
