#pragma once
// PageHost: what a page may use of the window it lies in. A page reaches the device, the
// shared state, the curve and what spans the pages only through it; what one page takes of
// one other page goes through the interfaces of pagelinks.h, which the window wires.

#include <QString>

#include <cstdint>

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

    // The calls the behaviour names that the window answers for every page.
    // The read-all sequence; false when an exchange failed (after its one box).
    virtual bool Lire_Click() = 0;
    virtual void Donne_Resume(bool ValeurTarvix = false) = 0;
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
    // The serial number the device holds since it was written, above the pages and on the
    // "Maintenance" page.
    virtual void showSerialNumber(std::int32_t serial) = 0;
    // The window's message line (an entry refused, or nothing).
    virtual void showMessage(const QString& text) = 0;
    // Arranges the product-dependent controls of the pages by the device type.
    virtual void AdapteChoixProduit() = 0;
    // Reads the counters byte by byte (firmware before 3.00) into every page that shows them;
    // false at the first failed exchange.
    virtual bool AfficheCompteursV2() = 0;

protected:
    ~PageHost() = default;
};

namespace pagekit {
// Reads the version and shows it (PageHost::LitVersion), or tells the user the device is
// absent, the one box of a version request that failed; whether the version arrived.
bool readVersionOrTell(PageHost& host);
} // namespace pagekit
