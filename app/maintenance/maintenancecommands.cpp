// Maintenance commands of the window: the counter resets, the dump and the production report;
// the autotest, the Modbus address and the serial number are the page's (MaintenancePage).

#include "app/decoders/memorymap.h"
#include "app/link/multiusb.h"
#include "app/mainwindow/mainscreen.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void MainScreen::connectMaintenanceHandlers() {
    connect(maintenancePage->RazCompteurs, &QPushButton::clicked, this,
            &MainScreen::RazCompteurs_Click);
    connect(maintenancePage->RazCtn, &QPushButton::clicked, this, &MainScreen::RazCtn_Click);
    connect(maintenancePage->Dump, &QPushButton::clicked, this, &MainScreen::Dump_Click);
    connect(MnuRapport, &QAction::triggered, this, &MainScreen::MnuRapport_Click);
    connect(Rapport, &QPushButton::clicked, this, &MainScreen::Rapport_Click);
}

void MainScreen::cmdAutotest_Click() {
    maintenancePage->cmdAutotest_Click();
}

void MainScreen::cmdAutotest_KeyUp(int& KeyCode, int Shift) {
    maintenancePage->cmdAutotest_KeyUp(KeyCode, Shift);
}

void MainScreen::CommandWriteAddress_Click() {
    maintenancePage->CommandWriteAddress_Click();
}

void MainScreen::ProgNumeroSerie_Click() {
    maintenancePage->ProgNumeroSerie_Click();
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
