/*
 * Declares the desktop that shows real dialogs and asks the operating system. It has no data
 * members, so any object of it serves alike; its boxes need a QApplication.
 */
#pragma once
#include "platform/ui/desktop.h"

namespace platform {

// The real desktop: Qt dialogs and POSIX calls.
class QtDesktop : public Desktop {
public:
    Answer message(const MessageBox& box) override;
    QString openFile(const FileDialog& dialog) override;
    QString saveFile(const FileDialog& dialog) override;
    void pause(int milliseconds) override;
    void pauseResponsive(int milliseconds) override;
    QDateTime now() override;
    // Counts from a start shared by all objects of this class.
    qint64 monotonicMs() override;
    QString computerName() override;
    QString userName() override;
    bool startProcess(const QString& program, const QStringList& arguments,
                      const QString& workingFolder) override;
};

} // namespace platform
