#pragma once
// A desktop for tests: records every box, answers boxes and file dialogs from a script,
// makes pauses instant (advancing its own clock) and fixes the time of day.
// Install it for the life of a test with FakeDesktop::Installed.

#include "platform/ui/desktop.h"

#include <QList>
#include <QQueue>

class FakeDesktop : public platform::Desktop {
public:
    QList<platform::MessageBox> boxes;      // every box shown, in order
    QQueue<platform::Answer> answers;       // next answers; when empty, the box's first button
    QQueue<QString> fileAnswers;            // next file dialog results; empty = cancelled
    QList<platform::FileDialog> fileDialogs;
    QList<int> pauses;                      // every pause in ms
    struct Started {
        QString program;
        QStringList arguments;
        QString folder;
    };
    QList<Started> started;
    bool startSucceeds = true;
    QDateTime clock = QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53));
    qint64 monotonic = 0;
    QString computer = QStringLiteral("BENCH-PC");
    QString user = QStringLiteral("technician");

    platform::Answer message(const platform::MessageBox& box) override;
    QString openFile(const platform::FileDialog& dialog) override;
    QString saveFile(const platform::FileDialog& dialog) override;
    void pause(int milliseconds) override;
    void pauseResponsive(int milliseconds) override;
    QDateTime now() override { return clock; }
    qint64 monotonicMs() override { return monotonic; }
    QString computerName() override { return computer; }
    QString userName() override { return user; }
    bool startProcess(const QString& program, const QStringList& arguments,
                      const QString& workingFolder) override;

    // Texts of the boxes shown so far.
    QStringList texts() const;

    // Installs a fake for the life of this object.
    class Installed;
};

class FakeDesktop::Installed {
public:
    explicit Installed(FakeDesktop& fake) : previous(platform::setDesktop(&fake)) {}
    ~Installed() { platform::setDesktop(previous); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

private:
    platform::Desktop* previous;
};
