#pragma once
#include "platform/ui/desktop.h"

#include <memory>

class QDialog;
class QMessageBox;
class QWidget;

namespace platform {

// The width a box needs for its title bar to show title whole: the title in the bold,
// larger face window managers give titles, and TitleBarFurniture for the window's icon and
// buttons. Every box QtDesktop shows is at least that wide.
constexpr int TitleBarFurniture = 160;
int titleBarRoom(const QString& title);

// The box QtDesktop shows for a text without TAB columns.
std::unique_ptr<QMessageBox> standardBox(const MessageBox& box, QWidget* parent = nullptr);

// The box QtDesktop shows for a text laid out in TAB columns (MessageBox::tabColumns > 0):
// its result is the QMessageBox::StandardButton chosen, 0 for a close request.
std::unique_ptr<QDialog> fixedPitchBox(const MessageBox& box, QWidget* parent = nullptr);

// A window that closes by itself (the splash): no box or file dialog takes it as its owner,
// since its closing would take the box with it while the box waits for the user.
void markPassingWindow(QWidget& window);
// The window a box or file dialog opens over: the active window, or the nearest window
// under it that does not close by itself.
QWidget* boxOwner();

// The real desktop: Qt dialogs and POSIX calls. Each program's main installs one.
class QtDesktop : public Desktop {
public:
    Answer message(const MessageBox& box) override;
    QString openFile(const FileDialog& dialog) override;
    QString saveFile(const FileDialog& dialog) override;
    void pause(int milliseconds) override;
    void pauseResponsive(int milliseconds) override;
    QDateTime now() override;
    qint64 monotonicMs() override;
    QString computerName() override;
    QString userName() override;
    bool startProcess(const QString& program, const QStringList& arguments,
                      const QString& workingFolder) override;
};

} // namespace platform
