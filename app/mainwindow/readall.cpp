// The read-all sequence: the device's identity and whole parameter memory into every page;
// the set-range and high-point readers are the "Set Range" page's.

#include "app/curve/courbe.h"
#include "app/decoders/firmwareversion.h"
#include "app/decoders/memorymap.h"
#include "app/mainwindow/mainscreen.h"
#include "app/numbers/numbers.h"
#include "app/pagekit/pagehost.h"
#include "platform/ui/desktop.h"
#include "platform/widgets/busypointer.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>

#include <functional>
#include <span>

void MainScreen::connectReadingHandlers() {
    connect(Lire, &QPushButton::clicked, this, &MainScreen::Lire_Click);
    for (int i : {0, 1})
        connect(configuration().choice[std::size_t(i)], &QRadioButton::toggled, this,
                [this, i](bool on) {
                    if (on)
                        choice_Click(i);
                });
}

bool MainScreen::Lire_Click() {
    // An error box runs a nested event loop; a second read-all from there would interleave
    // its exchanges with this one.
    if (readingAll)
        return false;
    const QScopedValueRollback running(readingAll, true);
    const DeviceSession::Sequence sequence(session());
    const BusyPointer busy;

    // Values of another device must not stay beside this one's.
    if (pagesDevice != UsbId) {
        clearDeviceFields();
        pagesDevice = UsbId;
    }

    const bool read = readPages(true);
    // Whatever page is shown, the "Maintenance" page offers what this firmware takes.
    maintenance().showOutputCalibrationEntries(firmware::usesBlockReads(version_numerique));

    Donne_Resume(true);
    return read;
}

bool MainScreen::readPages(bool withCoefficient) {
    // Each step gives false at its first failed exchange, whose box has been shown.
    const std::function<bool()> byteSteps[] = {
        [this] { return LitNumeroSerie(); },
        [this] { return session().LitCoefficientV2(0).has_value(); },
        [this] { return pagekit::readVersionOrTell(*this); },
        [this] { return AfficheCompteursV2(); },
        [this] { return LitDateModification().has_value(); },
        [this] { return setRange().LitPlageReglage(); },
        [this] { return readHighPoint(false); },
    };
    const std::function<bool()> blockSteps[] = {
        [this] { return LitNumeroSerieFast(); },
        [this] { return session().LitCoefficientV3(0).has_value(); },
        [this] { return LitVersionFast(); },
        [this] { return AfficheCompteursV3(false); },
        [this] { return LitDateModificationFast().has_value(); },
        [this] { return setRange().LitPlageReglageFast(); },
        [this] { return readHighPoint(true); },
    };
    // The coefficient read is the second step of either list.
    constexpr std::size_t CoefficientStep = 1;
    // A device that stops answering ends the sequence at its first failed exchange: one
    // box, and no field takes a value that did not come from the device.
    const std::span<const std::function<bool()>> steps =
        firmware::usesBlockReads(version_numerique) ? std::span(blockSteps) : std::span(byteSteps);
    for (std::size_t k = 0; k < steps.size(); ++k) {
        if (k == CoefficientStep && !withCoefficient)
            continue;
        if (!steps[k]())
            return false;
    }
    return true;
}

void MainScreen::clearDeviceFields() {
    for (QLabel* label : {Version, NumeroSerie, DateModification})
        label->clear();
    display().clearStatistics();
    display().clearValues();
    maintenance().clearValues();
    configuration().clearValues();
    alarms().clearValues();
    setRange().clearValues();
    configuration().showLossOfSignal(memmap::withLossOfSignalAction(0, memmap::NoAction));
}

bool MainScreen::readHighPoint(bool fromBlock) {
    if (fromBlock ? setRange().LitPointHautFast() : setRange().LitPointHaut())
        return true;
    // Only a device that does not answer stops the live reading; a damaged reply does not,
    // here as in every earlier read.
    if (session().noReply())
        display().stopLiveReading();
    return false;
}
