#pragma once
// Test access to the main window's private state and procedures.

#include "app/mainwindow/mainscreen.h"

#include <QLabel>
#include <QLineEdit>

class MainScreenProbe {
public:
    explicit MainScreenProbe(MainScreen& screen) : s(screen) {}

    std::array<std::uint8_t, 1025>& image() { return s.ImageEEprom; }
    int& versionSup160() { return s.VersionSup160; }
    int& versionSup197() { return s.VersionSup197; }
    bool& modeEtalonnage() { return s.ModeEtalonnage; }
    bool& etalonnageAnnule() { return s.setRange().EtalonnageAnnule; }
    bool& reglageRapideEnCours() { return s.ReglageRapideEnCours; }
    void ecritToursPoints() { s.setRange().EcritToursPoints(); }
    bool verifiePointsEtalonnage() { return s.setRange().VerifiePointsEtalonnage(); }
    bool& messagesMasques() { return s.MessagesMasques; }
    bool& controleSaisie() { return s.ControleSaisie; }
    bool& splashAffiche() { return s.SplashAffiche; }
    bool& modeTestRandom() { return s.display().ModeTestRandom; }
    int& compteurTestRandom() { return s.display().CompteurTestRandom; }
    bool& etatSortie1() { return s.alarms().EtatSortie1; }
    bool& modeAide() { return s.ModeAide; }
    double& penteEchelle() { return s.setRange().PenteEchelle; }
    double& ordonneeEchelle() { return s.setRange().OrdonneeEchelle; }
    bool& changementOngletIgnore() { return s.ChangementOngletIgnore; }

    bool ecritDateModification() { return s.EcritDateModification(); }
    QString litDateModification() { return s.LitDateModification().value_or(QString()); }
    QString litDateModificationFast() { return s.LitDateModificationFast().value_or(QString()); }
    bool ecritTraceEXT(int index) { return s.session().EcritTraceEXT(index); }
    void litTraceEXT(int index, QLabel* label) { s.maintenance().LitTraceEXT(index, label); }
    void litTraceFast(int index, QLabel* label) { s.maintenance().LitTraceFast(index, label); }
    std::optional<QString> litNomPosteEXT(int index) { return s.session().LitNomPosteEXT(index); }
    std::optional<QString> litNomPosteFast(int index) { return s.session().LitNomPosteFast(index); }

    // Read-all sequence, counters and timing, units.
    void litPlageReglage() { s.setRange().LitPlageReglage(); }
    void litPlageReglageFast() { s.setRange().LitPlageReglageFast(); }
    void litPointHaut() { s.readHighPoint(false); }
    void litPointHautFast() { s.readHighPoint(true); }
    void afficheCompteursV2() { s.AfficheCompteursV2(); }
    void afficheCompteursV3(bool avecMaintenance) { s.AfficheCompteursV3(avecMaintenance); }
    void litNumeroSerie() { s.LitNumeroSerie(); }
    void litNumeroSerieFast() { s.LitNumeroSerieFast(); }
    std::optional<QString> brutVersBandeMorte(double brut, bool offset) {
        return s.configuration().BrutVersBandeMorte(brut, offset);
    }
    int& codeProduit() { return s.setRange().CodeProduit; }
    int& indexFocus() { return s.setRange().IndexFocus; }
    const std::array<QString, 4>& tablesGuidage() const { return s.TablesGuidage; }
    double unitFactor(int pair) const { return s.TableUnites.factor[std::size_t(pair)]; }
    QString unitFormat(int pair, int column) const {
        return s.TableUnites.format[std::size_t(pair)][std::size_t(column)];
    }

    // Configuration write and Alarms page.
    bool ecritTempsActionRepos() { return s.configuration().EcritTempsActionRepos(); }
    std::optional<std::int16_t> bandeMorteVersBrut(const QString& text) {
        return s.configuration().BandeMorteVersBrut(text);
    }
    bool bandeMorteValidate() {
        bool cancel = false;
        s.configuration().BandeMorte_Validate(cancel);
        return cancel;
    }
    bool alarmValidate(QLineEdit* box) {
        bool cancel = false;
        AlarmsPage& a = s.alarms();
        if (box == a.ValeurSeuilHaut)
            a.ValeurSeuilHaut_Validate(cancel);
        else if (box == a.ValeurSeuilBas)
            a.ValeurSeuilBas_Validate(cancel);
        else if (box == a.ValeurHysHaut)
            a.ValeurHysHaut_Validate(cancel);
        else if (box == a.ValeurHysBas)
            a.ValeurHysBas_Validate(cancel);
        return cancel;
    }

    // Set range page and product table.
    void ecritPlageReglage() { s.setRange().EcritPlageReglage(); }
    void chargeTableIdProduits() { s.ChargeTableIdProduits(); }
    std::optional<int> indexIdProduit(int code) const { return s.setRange().IndexIdProduit(code); }
    const QVector<QStringList>& tableIdProduits() const { return s.setRange().TableIdProduits; }
    void adapteChoixProduit() { s.AdapteChoixProduit(); }

private:
    MainScreen& s;
};
