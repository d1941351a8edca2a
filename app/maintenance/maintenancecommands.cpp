// Maintenance commands: counter resets, relay output tests, the device autotest, and the
// programming of the Modbus slave address and the serial number.

#include "app/decoders/memorymap.h"
#include "app/link/general.h"
#include "app/link/multiusb.h"
#include "app/mainwindow/mainscreen.h"
#include "app/numbers/numbers.h"
#include "platform/ui/desktop.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <limits>

namespace {

// Passes the key releases of one button to its KeyUp handler.
class KeyUpFilter : public QObject {
public:
    KeyUpFilter(QObject* parent, std::function<void(int&, int)> handler)
        : QObject(parent), keyUp(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            int code = key->key();
            keyUp(code, int(key->modifiers()));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(int&, int)> keyUp;
};

// The fixed, untranslated boxes of the entry checks.
void refuseEntry(const char* text) {
    platform::messageBox(QString::fromUtf8(text));
}

} // namespace

void MainScreen::connectMaintenanceHandlers() {
    connect(maintenancePage->RazCompteurs, &QPushButton::clicked, this,
            &MainScreen::RazCompteurs_Click);
    connect(maintenancePage->CommandWriteAddress, &QPushButton::clicked, this,
            &MainScreen::CommandWriteAddress_Click);
    connect(maintenancePage->cmdAutotest, &QPushButton::clicked, this,
            &MainScreen::cmdAutotest_Click);
    maintenancePage->cmdAutotest->installEventFilter(
        new KeyUpFilter(maintenancePage->cmdAutotest,
                        [this](int& code, int shift) { cmdAutotest_KeyUp(code, shift); }));
    connect(maintenancePage->ProgNumeroSerie, &QPushButton::clicked, this,
            &MainScreen::ProgNumeroSerie_Click);
    connect(maintenancePage->RazCtn, &QPushButton::clicked, this, &MainScreen::RazCtn_Click);
    connect(maintenancePage->Dump, &QPushButton::clicked, this, &MainScreen::Dump_Click);
    connect(MnuRapport, &QAction::triggered, this, &MainScreen::MnuRapport_Click);
    connect(Rapport, &QPushButton::clicked, this, &MainScreen::Rapport_Click);
}

void MainScreen::cmdAutotest_Click() {
    device.autotest();
}

void MainScreen::cmdAutotest_KeyUp(int& KeyCode, int /*Shift*/) {
    KeyCode = 10;
}

void MainScreen::CommandWriteAddress_Click() {
    const std::optional<double> value = textToNumber(maintenancePage->TextModbusAddress->text());
    if (!value) {
        refuseEntry("Invalid Modbus Address");
        return;
    }
    if (*value < 0 || *value > 255) {
        refuseEntry("Modbus address must be >= 0 and <= 255 ");
        return;
    }
    EcritEEprom(memmap::ModbusAddress, int(roundHalfEven(*value)));
}

void MainScreen::ProgNumeroSerie_Click() {
    const std::optional<double> value = textToNumber(maintenancePage->ValeurNumeroSerie->text());
    if (!value) {
        refuseEntry("Le n° de série n'est pas valide");
        return;
    }
    if (*value > std::numeric_limits<std::int32_t>::max()) {
        refuseEntry("Le n° de série est trop grand (> 32 bits)");
        return;
    }
    const double rounded = roundHalfEven(*value);
    if (rounded < std::numeric_limits<std::int32_t>::min()) {
        refuseEntry("Le n° de série est trop petit (< -2147483648)");
        return;
    }
    const Octets bytes = LongVersOctets(std::int32_t(rounded));
    const LinkSequence sequence;
    // A device that stops answering gets one box, not one per byte still to go.
    for (int k = 0; k < 4; ++k) {
        EcritEEprom(memmap::SerialNumber + k, bytes[k]);
        if (linkFailed())
            return;
    }
}

void MainScreen::RazCompteurs_Click() {
    using namespace memmap;
    const LinkSequence sequence;
    // Command count, total time and highest temperature to 0, the lowest temperature to
    // FF FF, the end-of-course counts to 0. A device that stops answering, or whose reply
    // fails its check, gets nothing more, from the first write on.
    QList<std::pair<int, int>> writes;
    for (int address = MotorCommands; address < MinTemperature; ++address)
        writes.append({address, 0});
    writes.append({MinTemperature, 255});
    writes.append({MinTemperature + 1, 255});
    for (int address = EndOfCourseLow; address < ExtraTops; ++address)
        writes.append({address, 0});
    for (const auto& [address, value] : writes) {
        EcritEEprom(address, value);
        if (linkFailed())
            return;
    }
    if (version_numerique >= 300)
        AfficheCompteursV3(true);
    else
        AfficheCompteursV2();
}

void MainScreen::RazCtn_Click() {
    using namespace memmap;
    const LinkSequence sequence;
    // Every step stops at the first exchange that fails: a counter box shows 0 only once its
    // four bytes are written, and a read-back value only when all of its bytes arrived.
    const auto clear = [this](int address) {
        for (int j = 0; j < 4; ++j) {
            EcritEEpromEXT(address + j, 0);
            if (linkFailed())
                return false;
        }
        return true;
    };
    for (int i = 0; i < 8; ++i) {
        if (!clear(cpuCounterAddress(i)))
            return;
        maintenancePage->ctn_text[std::size_t(i)]->setText(QStringLiteral("0"));
    }
    if (!clear(TopsErrors) || !clear(CmaxErrors))
        return;

    if (!EcritTraceEXT(StampCountersReset) || !showStampsAndCpuCounters())
        return;
    ForceRelectureCompteur();
}
