// The page's counters: the counter resets, and the stamps, bootloader version and CPU counters
// as the device holds them.

#include "app/decoders/memorymap.h"
#include "app/decoders/readingfields.h"
#include "app/maintenancepage/maintenancepage.h"
#include "app/pagekit/pagehost.h"
#include "app/session/devicesession.h"
#include "platform/widgets/busypointer.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <QList>

void MaintenancePage::RazCompteurs_Click() {
    using namespace memmap;
    const DeviceSession::Sequence sequence(session());
    const BusyPointer busy;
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
    for (const auto& [address, value] : writes)
        if (!session().EcritEEprom(address, value))
            return;
    if (session().version_numerique >= 300)
        showMaintenanceCounters();
    else
        host.AfficheCompteursV2();
}

void MaintenancePage::RazCtn_Click() {
    using namespace memmap;
    const DeviceSession::Sequence sequence(session());
    const BusyPointer busy;
    // Every step stops at the first exchange that fails: a counter box shows 0 only once its
    // four bytes are written, and a read-back value only when all of its bytes arrived.
    const auto clear = [this](int address) {
        constexpr std::array<std::uint8_t, 4> zeros{};
        return session().writeBytes(address, zeros, true);
    };
    for (int i = 0; i < 8; ++i) {
        if (!clear(cpuCounterAddress(i)))
            return;
        ctn_text[std::size_t(i)]->setText(QStringLiteral("0"));
    }
    if (!clear(TopsErrors) || !clear(CmaxErrors))
        return;

    if (!session().EcritTraceEXT(StampCountersReset) || !showStampsAndCpuCounters())
        return;
    // The last exchange of the reset: its failure box is all there is left to do.
    static_cast<void>(session().ForceRelectureCompteur());
}

bool MaintenancePage::LitTraceEXT(int Index, QLabel* label) {
    const std::optional<QString> caption = session().LitTraceEXT(Index);
    if (caption)
        label->setText(*caption);
    return caption.has_value();
}

bool MaintenancePage::LitTraceFast(int Index, QLabel* label) {
    const std::optional<QString> caption = session().LitTraceFast(Index);
    if (caption)
        label->setText(*caption);
    return caption.has_value();
}

bool MaintenancePage::showMaintenanceCounters() {
    using namespace memmap;
    const BusyPointer busy;
    // Every field is decoded from a block that has just arrived; the first failed exchange
    // ends the reader.
    const auto block = [this](int address, int count) {
        return session().LitEEpromFast(address, true, count) == DeviceSession::BlockRead::Copied;
    };
    const auto& image = session().ImageEEprom;
    for (std::size_t i = 0; i < StampRecords.size(); ++i)
        if (!LitTraceFast(StampRecords[i], Labelvaldatemod[i]))
            return false;
    if (!block(BootloaderVersion, 2))
        return false;
    showBootloaderVersion(image[BootloaderVersion], image[BootloaderVersion + 1]);
    if (!block(CpuCounters, 16) || !block(CpuCounters + 16, 16))
        return false;
    for (int k = 0; k < 8; ++k)
        ctn_text[std::size_t(k)]->setText(QString::number(i32(image, cpuCounterAddress(k))));
    return true;
}

bool MaintenancePage::showStampsAndCpuCounters() {
    using namespace memmap;
    for (std::size_t i = 0; i < StampRecords.size(); ++i)
        if (!LitTraceEXT(StampRecords[i], Labelvaldatemod[i]))
            return false;
    for (int k = 0; k < CpuCounterCount; ++k) {
        std::int32_t counter = 0;
        if (!session().readInt(cpuCounterAddress(k), 4, true, counter))
            return false;
        ctn_text[std::size_t(k)]->setText(QString::number(counter));
    }
    return true;
}

void MaintenancePage::showBootloaderVersion(std::uint8_t major, std::uint8_t minor) {
    FrameCPUCTN->setTitle(reading::bootloaderCaption(major, minor));
}

void MaintenancePage::showErrorCounters(std::int32_t topsErrors, std::int32_t cmaxErrors) {
    ctn_text[8]->setText(QString::number(topsErrors));
    ctn_text[9]->setText(QString::number(cmaxErrors));
}
