// Reading the firmware version and identity, and what depends on it on the pages.

#include "app/link/multiusb.h"
#include "app/mainwindow/firmwareversion.h"
#include "app/mainwindow/mainscreen.h"
#include "app/mainwindow/memorymap.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

void MainScreen::applyVersion(const VersionEquipement& v) {
    Version->setText(versionLabel(v));
    version_numerique = versionNumber(v);
    VersionSup160 = versionSup160(v);
    VersionSup197 = versionSup197(v);
    Tabulations->setTabEnabled(3, firmware::alarmsAvailable(VersionSup160));
}

void MainScreen::applyConfigurationLayout(bool fromVersionRequest) {
    const ConfigurationLayout layout = configurationLayout(etype, fromVersionRequest);
    setBrushless(layout.brushless);
    texteSpring->setVisible(layout.texteSpringVisible);
    if (layout.textChoice2Visible)
        TextChoice2->setVisible(*layout.textChoice2Visible);
    for (QRadioButton* option : choice)
        option->setVisible(layout.choiceVisible);
    ListeVanne->setVisible(layout.listeVanneVisible);
}

void MainScreen::LitVersion() {
    const std::optional<TrameReponse> answer =
        device.exchange({REQ_VERSION}, protocol::VersionReplyLength, DeviceSession::NoBox);
    const TrameReponse reply = answer.value_or(TrameReponse());
    if (answer) {
        applyVersion(
            versionFromReply(reply.value(1), reply.value(2), reply.value(3), reply.value(4)));
    } else {
        VersionSup160 = VersionUnknown;
        VersionSup197 = VersionUnknown;
    }
    applyConfigurationLayout(true);
    // The motor type follows the type byte of the reply (0 after a failure).
    if (const auto brushless = brushlessForType(reply.value(2)))
        setBrushless(*brushless);
}

void MainScreen::LitVersionFast() {
    using namespace memmap;
    if (LitEEpromFast(VersionType, false, 4) == 4) {
        const VersionEquipement v{ImageEEprom[VersionType], ImageEEprom[VersionMajor],
                                  ImageEEprom[VersionMinorTens], ImageEEprom[VersionMinorUnits]};
        applyVersion(v);
        etype = v.type;
    } else {
        // A block that did not arrive leaves the image as it was: nothing is taken from it.
        VersionSup160 = VersionUnknown;
        VersionSup197 = VersionUnknown;
    }
    applyConfigurationLayout(false);
}
