#pragma once
// The language of the main window: which controls the caption loop translates by name, and
// how catalogue texts shown in multi-line boxes are laid out.

#include "app/configuration/configurationpage.h"
#include "app/maintenancepage/maintenancepage.h"

#include <QString>
#include <array>

class QComboBox;

// True for the controls whose caption the caption loop leaves alone: those whose texts come
// from elsewhere, and the labels that show values (device values, units, the input-check
// message), which a catalogue text must not replace.
bool captionLeftAlone(const QString& controlName);

// Fixed catalogue keys, which are also the design captions of their controls.
inline constexpr std::array<const char*, 5> PageKeys{"Display", "Set Range", "Configuration",
                                                     "Alarms", "Maintenance"};

// Empties the list and adds every language name of the catalogue in document order,
// selecting the entry equal to langue (case counts) with setCurrentIndex at the moment it is
// added. Connect the list's click handler to currentIndexChanged: it then runs at that
// moment, before the remaining languages are added; clearing and adding fire nothing, and
// the list has no selection when no name matches.
void RemplitLangues(QComboBox* liste, const QString& langue);
