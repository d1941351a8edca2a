#pragma once
// A small stand-in for the main window in front of one page, without the window: a real
// DeviceSession talking to the emulated device through the real transport (EmulatedBench), a
// SharedState, a curve, a program folder with its own config.xml, and the other pages' side
// of every page-to-page interface. It records each call a page makes across pages, with its
// arguments, and answers from fields a test sets, so that a test of one page links that
// page's library only:
//
//     FakePageHost host;
//     AlarmsPage page(host);
//     page.build();
//     host.show(page);
//     ...
//     QCOMPARE(host.calls, QStringList{"ValideSaisie(ValeurSeuilHaut, 0, 100)", ...});

#include "app/curve/courbe.h"
#include "app/numbers/numbers.h"
#include "app/pagekit/pagehost.h"
#include "app/pagekit/pagelinks.h"
#include "app/pagekit/sharedstate.h"
#include "app/session/devicesession.h"
#include "platform/program/programfolder.h"
#include "tests/support/emulatedbench.h"

#include <QFile>
#include <QLineEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

class FakePageHost : public PageHost,
                     public ConfigurationForSetRange,
                     public DisplayForSetRange,
                     public AlarmsForSetRange,
                     public SetRangeForDisplay,
                     public ConfigurationForDisplay,
                     public SetRangeForConfiguration {
public:
    explicit FakePageHost(const QList<emu::DeviceConfig>& devices = {emu::DeviceConfig{}})
        : bench(devices) {
        device.UsbId = bench.id();
        device.bUsbConnected = true;
        // The motor variant and the gear ratio are kept in config.xml beside the program.
        QFile config(programFolder.path() + QStringLiteral("/config.xml"));
        if (config.open(QIODevice::WriteOnly))
            config.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tarvix>\n"
                         "  <Configuration>\n    <Rapport>272</Rapport>\n  </Configuration>\n"
                         "  <MESSAGES>\n  </MESSAGES>\n</Tarvix>\n");
        platform::setProgramFolder(programFolder.path());
        window.resize(1030, 612);
        courbe = new ::Courbe(&window);
    }
    ~FakePageHost() { platform::setProgramFolder(QString()); }
    FakePageHost(const FakePageHost&) = delete;
    FakePageHost& operator=(const FakePageHost&) = delete;

    // The page in the window, shown, for clicks and keys as the user gives them; the curve
    // lies on it as on the window's page.
    void show(QWidget& page) {
        page.setParent(&window);
        page.resize(window.size());
        courbe->setParent(&page);
        window.show();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // The requests the device received since the last call, as hex of bytes 0-13.
    QStringList takeRequests() { return ::takeRequests(bench.device()); }

    // ---- PageHost ------------------------------------------------------------------------
    DeviceSession& session() override { return device; }
    SharedState& sharedState() override { return state; }
    QString translated(const QString& text) const override { return text; }
    ::Courbe& curve() override { return *courbe; }
    void registerControl(QObject* control, const QString& name) override {
        control->setObjectName(name);
    }
    bool Lire_Click() override {
        calls << QStringLiteral("Lire_Click");
        return true;
    }
    void Donne_Resume(bool ValeurTarvix) override {
        calls << QStringLiteral("Donne_Resume(%1)").arg(ValeurTarvix ? "true" : "false");
    }
    int CalculEquations() override {
        calls << QStringLiteral("CalculEquations");
        return 0;
    }
    // The entry check itself, without the window's colours and message line.
    bool ValideSaisie(QLineEdit* Valeur, double Min, double Max) override {
        calls << QStringLiteral("ValideSaisie(%1, %2, %3)")
                     .arg(Valeur->objectName(), numberText(Min), numberText(Max));
        const std::optional<double> v = textToNumber(Valeur->text());
        return v && Min <= *v && *v <= Max;
    }
    void encadrement(QWidget*, QWidget*) override {}
    // The version read through the session, as the window's reads it (without showing it).
    bool LitVersion() override {
        calls << QStringLiteral("LitVersion");
        return device.LitVersion().has_value();
    }
    bool readPages(bool withCoefficient) override {
        calls << QStringLiteral("readPages(%1)").arg(withCoefficient ? "true" : "false");
        return true;
    }
    void showSerialNumber(std::int32_t serial) override {
        calls << QStringLiteral("showSerialNumber(%1)").arg(serial);
    }
    void showMessage(const QString& text) override {
        calls << QStringLiteral("showMessage(%1)").arg(text);
    }
    void AdapteChoixProduit() override { calls << QStringLiteral("AdapteChoixProduit"); }
    bool AfficheCompteursV2() override {
        calls << QStringLiteral("AfficheCompteursV2");
        return true;
    }

    // ---- The "Configuration" page, for the "Set Range" and "Display" pages ---------------
    bool isBrushless() const override {
        calls << QStringLiteral("isBrushless");
        return brushless;
    }
    void showBrushlessChoice() override { calls << QStringLiteral("showBrushlessChoice"); }
    int lossOfSignalAction() const override {
        calls << QStringLiteral("lossOfSignalAction");
        return lossOfSignal;
    }
    std::optional<TimesToWrite> timesToWrite() override {
        calls << QStringLiteral("timesToWrite");
        return TimesToWrite{};
    }
    std::optional<std::int16_t> deadBandToWrite() override {
        calls << QStringLiteral("deadBandToWrite");
        return deadBand;
    }
    bool writeTimesAndDeadBand(const TimesToWrite&, std::int16_t raw) override {
        calls << QStringLiteral("writeTimesAndDeadBand(%1)").arg(raw);
        return true;
    }
    bool showDeadBand(std::int16_t raw) override {
        calls << QStringLiteral("showDeadBand(%1)").arg(raw);
        return true;
    }
    std::optional<QString> BrutVersBandeMorte(double Brut, bool ModeOffset) override {
        calls << QStringLiteral("BrutVersBandeMorte(%1, %2)")
                     .arg(numberText(Brut), ModeOffset ? "true" : "false");
        return deadBandText;
    }

    // ---- The "Display" and "Alarms" pages, for the "Set Range" page ----------------------
    void showUnitNames(const QString& first, const QString& second) override {
        calls << QStringLiteral("showUnitNames(%1, %2)").arg(first, second);
    }
    void PositionneSeuil() override { calls << QStringLiteral("PositionneSeuil"); }

    // ---- The "Set Range" page, for the "Display" and "Configuration" pages ---------------
    std::optional<SetRangeShown> shownInUnit(int index) override {
        calls << QStringLiteral("shownInUnit(%1)").arg(index);
        return index == 1 ? firstUnit : secondUnit;
    }
    void showGuidance(bool visible) override {
        calls << QStringLiteral("showGuidance(%1)").arg(visible ? "true" : "false");
    }

    // ---- What the other pages answer -----------------------------------------------------
    bool brushless = false;
    int lossOfSignal = 1;
    std::optional<std::int16_t> deadBand = 177;
    QString deadBandText = QStringLiteral("0.000");
    std::optional<SetRangeShown> firstUnit;
    std::optional<SetRangeShown> secondUnit;

    EmulatedBench bench;
    DeviceSession device;
    SharedState state;
    // Every call across pages, in order, with its arguments.
    mutable QStringList calls;

private:
    QTemporaryDir programFolder;
    QWidget window;
    ::Courbe* courbe = nullptr;
};
