#pragma once
// One loader run against an emulated device through the loader's window, for the loader's
// tests: the program folder with its device, a desktop of its own (its onPause hook acts while
// the run waits), and the window.

#include "loader/window/frmMain.h"
#include "platform/ui/desktop.h"
#include "tests/loader/runfolder.h"
#include "tests/support/fakedesktop.h"

#include <QLabel>
#include <QtTest>

#include <functional>
#include <memory>

class RunBench : public RunFolder {
public:
    explicit RunBench(const emu::DeviceConfig& device,
                      const QByteArray& parameterFile = fixtures::parameterFile())
        : RunFolder(device, parameterFile),
          installed(std::make_unique<FakeDesktop::Installed>(desktop)) {}
    ~RunBench() {
        form.reset();
        installed.reset();
    }

    // Loads the line and shows the window; the run then goes to its end. False when the load
    // step refused the line or the run did not end in time.
    bool run(const QString& line) {
        form = std::make_unique<frmMain>();
        if (!form->Form_Load(line))
            return false;
        if (beforeShow)
            beforeShow(*form);
        form->show();
        return QTest::qWaitFor([&] { return form->runFinished(); }, 30000);
    }

    QStringList texts() const { return desktop.texts(); }
    QString status() const { return form->txtOpStatus->text(); }
    // The run's waits in ms, in whole: 2000 ms waits are made of pauses of 50 ms.
    int waited() const {
        int total = 0;
        for (int p : desktop.pauses)
            total += p;
        return total;
    }

    FakeDesktop desktop;
    std::unique_ptr<frmMain> form;
    std::function<void(frmMain&)> beforeShow;

private:
    std::unique_ptr<FakeDesktop::Installed> installed;
};
