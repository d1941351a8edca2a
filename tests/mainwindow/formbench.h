#pragma once
// A main window for the tests of its small forms: the emulated devices given, a copy of
// config.xml in a folder of its own (the catalogue learns texts and must not change the
// build's copy), a desktop whose pauses can run a hook, and modal showings driven by the
// test instead of waiting: each showing runs the next queued step, or leaves the form as it
// is when none is queued.

#include "app/mainwindow/mainscreen.h"
#include "app/mainwindow/modal.h"
#include "platform/ui/desktop.h"
#include "tests/support/emulatedbench.h"

#include <QDialog>
#include <QFile>
#include <QQueue>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

// A FakeDesktop that runs onPause after each pause: the link pauses before each write and
// each read, which lets a test act between two exchanges.
class HookedDesktop : public FakeDesktop {
public:
    std::function<void()> onPause;
    void pause(int milliseconds) override {
        FakeDesktop::pause(milliseconds);
        if (onPause)
            onPause();
    }
};

class FormBench {
public:
    // config: the text of config.xml, or empty for the build's own file.
    explicit FormBench(const QList<emu::DeviceConfig>& devices = {emu::DeviceConfig{}},
                       const QByteArray& config = {})
        : bench(devices) {
        QByteArray text = config;
        if (text.isEmpty()) {
            // The file beside the programs (CTest sets TARVIX_DATA_DIR to their folder).
            QFile shipped(qEnvironmentVariable("TARVIX_DATA_DIR") + "/config.xml");
            if (!shipped.open(QIODevice::ReadOnly))
                qFatal("FormBench: no config.xml in TARVIX_DATA_DIR");
            text = shipped.readAll();
        }
        QFile copy(data.filePath("config.xml"));
        if (copy.open(QIODevice::WriteOnly))
            copy.write(text);
        copy.close();
        platform::setProgramFolder(data.path());
        previousShower = setModalShower([this](QDialog& dialog) {
            shown.append(&dialog);
            if (!steps.isEmpty())
                steps.dequeue()(dialog);
        });
        main = std::make_unique<MainScreen>();
    }
    ~FormBench() {
        main.reset();
        setModalShower(previousShower);
        platform::setProgramFolder(QString());
    }
    FormBench(const FormBench&) = delete;
    FormBench& operator=(const FormBench&) = delete;

    // The next modal showing runs step with the dialog shown.
    void onModal(std::function<void(QDialog&)> step) { steps.enqueue(std::move(step)); }

    EmulatedBench bench;
    HookedDesktop desktop;
    FakeDesktop::Installed installed{desktop};
    QTemporaryDir data;
    std::unique_ptr<MainScreen> main;
    QList<QDialog*> shown; // every modal showing, in order (dangling once a form is gone)

private:
    QQueue<std::function<void(QDialog&)>> steps;
    ModalShower previousShower;
};

// Objects closed with deleteLater are gone after this.
inline void runDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
