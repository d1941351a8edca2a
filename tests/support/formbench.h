#pragma once
// The main window's bench (ScreenBench) for the tests of its small forms, with the main
// window as at program start (UsbId 1), a desktop of its own (its onPause hook lets a test act
// between two exchanges), and modal showings driven by the test instead of waiting: each
// showing runs the next queued step, or leaves the form as it is when none is queued.

#include "tests/support/screenbench.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QQueue>

#include <functional>

class FormBench {
public:
    explicit FormBench(const QList<emu::DeviceConfig>& devices = {emu::DeviceConfig{}},
                       const QMap<QString, QString>& keys = {},
                       const QString& packetLog = QString())
        : screenBench(devices, keys, packetLog) {
        main.UsbId = 1;
        previousShower = setModalShower([this](QDialog& dialog) {
            shown.append(&dialog);
            if (!steps.isEmpty())
                steps.dequeue()(dialog);
        });
    }
    ~FormBench() { setModalShower(previousShower); }
    FormBench(const FormBench&) = delete;
    FormBench& operator=(const FormBench&) = delete;

    // The next modal showing runs step with the dialog shown.
    void onModal(std::function<void(QDialog&)> step) { steps.enqueue(std::move(step)); }
    emu::Device& device(std::uint32_t id) { return screenBench.bench.device(id); }

    ScreenBench screenBench;
    MainScreen& main = screenBench.screen;
    FakeDesktop desktop;
    QList<QDialog*> shown; // every modal showing, in order (dangling once a form is gone)

private:
    FakeDesktop::Installed installed{desktop};
    QQueue<std::function<void(QDialog&)>> steps;
    ModalShower previousShower;
};

// Objects closed with deleteLater are gone after this.
inline void runDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
