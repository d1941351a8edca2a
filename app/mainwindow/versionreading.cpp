// Reading the firmware version and identity, and what depends on it on the pages.

#include "app/decoders/firmwareversion.h"
#include "app/decoders/memorymap.h"
#include "app/mainwindow/mainscreen.h"
#include "app/pagekit/tabletextbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

void MainScreen::showVersion(const VersionEquipement& v) {
    Version->setText(versionLabel(v));
    Tabulations->setTabEnabled(3, firmware::alarmsAvailable(VersionSup160));
}

void MainScreen::applyConfigurationLayout(bool fromVersionRequest) {
    configuration().applyLayout(configurationLayout(etype, fromVersionRequest));
}

bool MainScreen::LitVersion() {
    const std::optional<VersionEquipement> v = session().LitVersion();
    if (v)
        showVersion(*v);
    applyConfigurationLayout(true);
    // The motor type follows the type byte of the reply (0 after a failure).
    if (const auto brushless = brushlessForType(v ? v->type : 0))
        setBrushless(*brushless);
    return v.has_value();
}

bool MainScreen::LitVersionFast() {
    const std::optional<VersionEquipement> v = session().LitVersionFast();
    if (v)
        showVersion(*v);
    applyConfigurationLayout(false);
    return v.has_value();
}
