#pragma once
// PageHost: what a page may use of the window it lies in. A page reaches the device, the
// shared state, the curve and the other pages only through it.

#include <QString>

#include <cstdint>
#include <optional>

class Courbe;
class DeviceSession;
class QLineEdit;
class QObject;
class QWidget;
struct SharedState;

class PageHost {
public:
    virtual DeviceSession& session() = 0;
    virtual SharedState& sharedState() = 0;
    // text through the catalogue in the current language.
    virtual QString translated(const QString& text) const = 0;
    virtual ::Courbe& curve() = 0;
    // Names a control and appends it to the window's control order, which the captions, the
    // tooltips and the tests follow.
    virtual void registerControl(QObject* control, const QString& name) = 0;

    // The calls between pages the behaviour names.
    // The read-all sequence; false when an exchange failed (after its one box).
    virtual bool Lire_Click() = 0;
    virtual void Donne_Resume(bool ValeurTarvix = false) = 0;
    virtual void PositionneSeuil() = 0;
    virtual int CalculEquations() = 0;
    virtual bool ValideSaisie(QLineEdit* Valeur, double Min, double Max) = 0;
    virtual void encadrement(QWidget* objet, QWidget* shape) = 0;
    // Reads the version and shows it, with the layout and the motor type that follow from it;
    // whether the version arrived (the request shows no box of its own: readVersionOrTell).
    virtual bool LitVersion() = 0;
    // The read-all sequence's reads into every page, which stop at the first failed exchange
    // (false then); withCoefficient: with the coefficient read (the live reading starts
    // without it).
    virtual bool readPages(bool withCoefficient) = 0;
    // The dead band in mA ("0.000") of a raw value, with the device's coefficients; nothing
    // when a coefficient did not arrive (its box shown).
    virtual std::optional<QString> BrutVersBandeMorte(double Brut, bool ModeOffset) = 0;
    // The set range as the "Set Range" page shows it in one unit of the chosen pair (index 1
    // the first unit, 0 the second), with that unit's display format; nothing when a box holds
    // no number or no pair is chosen.
    struct SetRangeShown {
        double low = 0;
        double high = 0;
        QString format;
    };
    virtual std::optional<SetRangeShown> setRangeShown(int index) = 0;
    // The serial number the device holds since it was written, above the pages and on the
    // "Maintenance" page.
    virtual void showSerialNumber(std::int32_t serial) = 0;
    // The window's message line (an entry refused, or nothing).
    virtual void showMessage(const QString& text) = 0;
    // Arranges the product-dependent controls of the pages by the device type.
    virtual void AdapteChoixProduit() = 0;
    // The unit names of the chosen pair on the pages that show live values in them.
    virtual void showUnitNames(const QString& first, const QString& second) = 0;

    // What the "Set Range" page's calibration and set-range write take of the
    // "Configuration" page: the motor type, the loss-of-signal action chosen (3 when none
    // is), the times and the dead band that go with the set range.
    virtual bool brushlessMotor() = 0;
    virtual void showBrushlessChoice() = 0;
    virtual int lossOfSignalAction() = 0;
    // Every time can go to the device (a box says why not).
    virtual bool timesCanBeWritten() = 0;
    // The dead band of its box as the device takes it; nothing (told) when it cannot be
    // converted or an exchange failed.
    virtual std::optional<std::int16_t> deadBandToWrite() = 0;
    // Writes the times, then the dead band; false when a write failed.
    virtual bool writeTimesAndDeadBand(std::int16_t deadBand) = 0;
    // The dead band read with the set range, on the "Configuration" page; false when the
    // coefficients that convert it did not arrive (their box shown).
    virtual bool showDeadBand(std::int16_t raw) = 0;
    // Reads the counters byte by byte (firmware before 3.00) into every page that shows them.
    virtual void AfficheCompteursV2() = 0;
    // Hides the guidance text of the "Set Range" page.
    virtual void hideSetRangeGuidance() = 0;

protected:
    ~PageHost() = default;
};

namespace pagekit {
// Reads the version and shows it (PageHost::LitVersion), or tells the user the device is
// absent, the one box of a version request that failed; whether the version arrived.
bool readVersionOrTell(PageHost& host);
} // namespace pagekit
