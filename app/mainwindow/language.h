#pragma once
// The language of the main window: which controls the caption loop translates by name, and
// how catalogue texts shown in multi-line boxes are laid out.

#include "app/configuration/configurationpage.h"
#include "app/maintenancepage/maintenancepage.h"

#include <QString>
#include <array>

// True for the controls whose caption the caption loop leaves alone: those whose texts come
// from elsewhere, and the labels that show values (device values, units, the input-check
// message), which a catalogue text must not replace.
bool captionLeftAlone(const QString& controlName);

// Fixed catalogue keys, which are also the design captions of their controls.
inline constexpr std::array<const char*, 5> PageKeys{"Display", "Set Range", "Configuration",
                                                     "Alarms", "Maintenance"};
