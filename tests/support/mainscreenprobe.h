#pragma once
// Test access to the main window's private state and procedures; what is public on the
// window, its pages or its session is reached there.

#include "app/mainwindow/mainscreen.h"

class MainScreenProbe {
public:
    explicit MainScreenProbe(MainScreen& screen) : s(screen) {}

    std::array<std::uint8_t, 1025>& image() { return s.ImageEEprom; }
    int& versionSup160() { return s.VersionSup160; }
    int& versionSup197() { return s.VersionSup197; }
    bool& splashAffiche() { return s.SplashAffiche; }
    bool& modeAide() { return s.ModeAide; }
    bool& changementOngletIgnore() { return s.ChangementOngletIgnore; }

    bool ecritDateModification() { return s.EcritDateModification(); }
    QString litDateModification() { return s.LitDateModification().value_or(QString()); }
    QString litDateModificationFast() { return s.LitDateModificationFast().value_or(QString()); }

    // Read-all sequence, counters and timing.
    void litPointHaut() { s.readHighPoint(false); }
    void litPointHautFast() { s.readHighPoint(true); }
    void afficheCompteursV2() { s.AfficheCompteursV2(); }
    void afficheCompteursV3(bool avecMaintenance) { s.AfficheCompteursV3(avecMaintenance); }
    void litNumeroSerie() { s.LitNumeroSerie(); }
    void litNumeroSerieFast() { s.LitNumeroSerieFast(); }
    const std::array<QString, 4>& tablesGuidage() const { return s.TablesGuidage; }

    // The product table.
    void chargeTableIdProduits() { s.ChargeTableIdProduits(); }

private:
    MainScreen& s;
};
