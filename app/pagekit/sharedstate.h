#pragma once
// The page state that more than one page (or a page and the window) reads or writes.

#include <QString>

#include <array>

struct SharedState {
    bool ModeEtalonnage = false;       // the device is in calibration mode
    bool ReglageRapideEnCours = false; // the quick set runs: its writes show no box
    bool MessagesMasques = true;       // the curve's scale messages are not shown
    bool ControleSaisie = false;       // the set-range boxes check what is typed
    struct UnitPairs {
        std::array<double, 5> factor{};
        std::array<std::array<QString, 2>, 5> format{}; // column 0 first unit, 1 second
    };
    UnitPairs TableUnites;
};
