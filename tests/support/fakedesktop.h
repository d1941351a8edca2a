#pragma once
// A desktop for tests: records every box, answers boxes and file dialogs from a script,
// makes pauses instant (advancing its own clock) and fixes the time of day.
// Install it for the life of a test with FakeDesktop::Installed. A test that must act at a
// given moment (inside a box, between two exchanges, when a program starts) sets the hooks.

#include "platform/ui/desktop.h"

#include <QList>
#include <QQueue>

#include <functional>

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
    bool clockStandsStill = false; // pauses leave now() as it is (monotonicMs still advances)

    // Hooks; each runs only when set.
    // After a box is recorded and its answer chosen, while it would be open.
    std::function<void(const platform::MessageBox&, platform::Answer)> onBox;
    // After each pause (after its events, for a responsive one): the link pauses before each
    // write and each read, so this runs between two steps of an exchange.
    std::function<void()> onPause;
    enum class Dialog { Open, Save };
    // After a file dialog is recorded, with the path it returns (empty: cancelled).
    std::function<void(Dialog, const platform::FileDialog&, const QString&)> onFileDialog;
    // When a program is started, before the start reports its result.
    std::function<void(const Started&)> onStart;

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

private:
    QString fileDialog(Dialog kind, const platform::FileDialog& dialog);
    void advance(int milliseconds);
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
