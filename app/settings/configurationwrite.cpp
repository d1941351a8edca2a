// The write side of the "Configuration" page: the dead-band conversion its readers share.

#include "app/mainwindow/firmwareversion.h"
#include "app/mainwindow/mainscreen.h"
#include "app/settings/configurationencoding.h"

QString MainScreen::BrutVersBandeMorte(double Brut, bool ModeOffset) {
    const bool from300 = firmware::usesBlockReads(version_numerique);
    const float k0 = from300 ? LitCoefficientV3(0) : LitCoefficientV2(0);
    // After a failed read the device is not asked again: one box is enough, and the caller
    // learns the failure from the link flags.
    if (linkFailed())
        return config::deadBandText(0, 0, 0, false, from300);
    const float k1 = from300 ? LitCoefficientV3(1) : LitCoefficientV2(1);
    return config::deadBandText(Brut, k0, k1, ModeOffset, from300);
}
