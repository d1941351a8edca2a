// Firmware-update launch: the technician picks a HEX file, the program checks its name and
// version against the device and starts the loader with its option line. The loader does the
// rest and reports itself; nothing is waited for or read back.

#include "app/maintenance/firmwareupdate.h"
#include "app/mainwindow/chooseequipement.h"
#include "app/mainwindow/mainscreen.h"
#include "platform/ui/desktop.h"

#include <QAction>
#include <QPushButton>
#include <QTabWidget>

void MainScreen::connectFirmwareUpdateHandlers() {
    connect(nmuBootLoad, &QAction::triggered, this, &MainScreen::nmuBootLoad_Click);
}

void MainScreen::nmuBootLoad_Click() {
    UpdateFirmware(true);
}

void MainScreen::UpdateFirmware(bool Question, std::optional<std::uint32_t> deviceId,
                                int deviceType) {
    using namespace firmwareupdate;
    // The override ends while its device is still the window's, so that the loader does not
    // take over a device still forced.
    display().endOverride();
    // Whatever follows, the technician connects again afterwards; until then nothing talks to
    // the device, which the loader is about to take over.
    bUsbConnected = false;
    Lire->setEnabled(false);
    Tabulations->setEnabled(false);
    display().stopDeviceTimers();

    if (Question &&
        platform::messageBox(
            translated(QStringLiteral("Etes vous sur de vouloir changer la version actuelle ? ")),
            platform::Buttons::YesNo, platform::Icon::Question,
            QStringLiteral("Tarvix / Quelm")) != platform::Answer::Yes)
        return;

    if (etype < 1 || etype > 24) {
        etype = 6;
        ChooseEquipement::showFor(session(), this, deviceId ? deviceType : session().connectedType);
        if (etype < 1 || etype > 24)
            return;
    }

    platform::FileDialog dialog;
    dialog.title = translated(QStringLiteral("Ouvrir Fichier HEX"));
    // The file system tells case apart: both spellings of the extension are offered.
    dialog.filter = QStringLiteral("INHEX32 Files (*.HEX *.hex)");
    const QString path = platform::desktop().openFile(dialog);
    if (path.isEmpty())
        return;

    const auto report = [&](const QString& message, Layout layout, const QString& digits) {
        const QString head = layout == Layout::PathFirst ? path + QStringLiteral(" : \r\n")
                                                         : digits + QStringLiteral(" : ");
        platform::messageBox(head + translated(message), platform::Buttons::Ok,
                             platform::Icon::Exclamation);
    };
    const Verdict verdict = check(path, etype);
    if (verdict.refusal) {
        report(verdict.refusal->message, verdict.refusal->layout, verdict.digits);
        return;
    }
    // The option line has no quoting: a ";" in the path would start an option of its own,
    // and the loader would take the blanks off its ends.
    if (!pathFitsOptionLine(path)) {
        report(QStringLiteral("The firmware loader cannot be given a file whose path holds "
                              "\";\" or begins or ends with a blank. Rename the file or its "
                              "folder and try again."),
               Layout::PathFirst, verdict.digits);
        return;
    }

    const QString program = loaderProgram();
    const QStringList arguments = loaderArguments(currentLanguage(), verdict.family,
                                                  deviceId.value_or(UsbId), path, verdict.digits);
    if (!platform::desktop().startProcess(program, arguments, QString()))
        platform::messageBox(translated(QStringLiteral("The firmware loader could not be "
                                                       "started:")) +
                                 QLatin1Char(' ') + program,
                             platform::Buttons::Ok, platform::Icon::Exclamation);
}
