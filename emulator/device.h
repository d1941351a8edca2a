#pragma once
// One emulated device: its memory, its answers to the protocol and its faults, apart from
// the transport that carries them (server.cpp).

#include "emulator/bootloader.h"
#include "emulator/emulator.h"

#include <functional>
#include <mutex>

namespace emu {

// Writes the version record (bytes 32-35) of a memory image.
void writeVersionRecord(QByteArray& memory, int type, int major, int minor);

// The output calibration requests (REQ_ETALONNAGE with ETA_ECRIT_SORTIE, ETA_SORTIE_4MA or
// ETA_SORTIE_20MA) acted on in memory and in the live block; other sub-codes are left alone.
void outputCalibrationCommand(QByteArray& memory, QByteArray& live, const QByteArray& packet,
                              int versionNumber);

class EmulatedDevice : public Device, public Bootloader {
public:
    explicit EmulatedDevice(const DeviceConfig& config);

    // The packets sent in answer to one received packet, in order: its reply, faults applied,
    // after a late or unprompted packet when one is aimed at it; none when the device stays
    // silent. delayMs: how long after the request they are due.
    QList<QByteArray> receive(const QByteArray& packet, int* delayMs);
    // Sends a reply through transmit and records it, as one step for the readers of
    // replies(): a reply a client has received is always in the list.
    void deliver(const QByteArray& reply, const std::function<void()>& transmit);
    // A connection to the device has closed (the bootloader may hand back to the firmware).
    void connectionClosed();

    DeviceConfig config() const override;
    std::uint8_t peek(int address) const override;
    void poke(int address, std::uint8_t value) override;
    QByteArray memory() const override;
    void setLiveBlock(const QByteArray& block) override;
    Forcing forcing() const override;
    void setSilent(bool silent) override;
    void silentAfter(int requests) override;
    void corruptNextReplies(int k) override;
    void shortenNextReply(int bytes, bool keepCrc) override;
    void faultAfter(int requests, Fault fault, int times) override;
    void setReplyDelay(int milliseconds) override;
    QList<QByteArray> requests() const override;
    QList<QByteArray> replies() const override;
    void clearRequests() override;
    Bootloader& bootloader() override { return *this; }
    bool relayTestOn(int output) const override;
    int autotestsRun() const override;

    Mode mode() const override;
    QByteArray programMemory() const override;
    QByteArray configBytes() const override;
    QByteArray eeprom() const override;
    QList<std::uint32_t> erasedBlocks() const override;
    void setProgramMemory(std::uint32_t address, const QByteArray& bytes) override;
    void failCommand(int command, int times) override;
    void goSilentAfter(int packets) override;

    static constexpr int MemorySize = 1025;

    // Called by requests() before it answers, so that every packet a client has already
    // sent is in the list even when the server thread has not been scheduled yet.
    void setCatchUp(std::function<void()> catchUp) { waitForServer = std::move(catchUp); }

private:
    std::optional<QByteArray> answer(const QByteArray& packet);
    // Live values, the forced set point and end-of-course detection (livecommands.cpp).
    QByteArray liveValues() const;
    void forceSetPoint(int subCode, int low, int high);
    void endOfCourseCommand(bool detect);
    std::uint8_t byteAt(int address) const;
    // Maintenance commands (maintenancecommands.cpp).
    void testRelay(int output, int state);
    void runAutotest();

    // Calibration (calibrationcommands.cpp): calibration mode, taught points, turns, motor
    // jog and input calibration, acting on the device's memory. Each gives its reply (code
    // echo first).
    struct CalibrationState {
        bool on = false;           // in calibration mode (LED blinking red/green)
        int motor = 0;             // 0 stopped, 1 plus, 2 minus
        std::int32_t position = 0; // motor position count
        std::int32_t low = 0;      // low and high points, motor positions
        std::int32_t high = 0;
        bool pointsGiven = false;      // points taught or turns sent since entering
        std::optional<float> inputLow; // currents told for the input calibration, mA
        std::optional<float> inputHigh;
    };
    QByteArray calibrationMode(const QByteArray& packet);
    QByteArray calibrationPoint(const QByteArray& packet);
    QByteArray calibrationMotor(const QByteArray& packet);
    QByteArray calibrationTurns(const QByteArray& packet);
    // Sub-codes 4-6 of the calibration request; nullopt for the others.
    std::optional<QByteArray> inputCalibration(const QByteArray& packet);
    // A running motor moves the valve a little between two requests.
    void motorMoves();
    std::int32_t heldStroke() const; // low to high point in memory, bytes 6-9
    CalibrationState calib;

    DeviceConfig cfg; // its version changes when new firmware is loaded
    mutable std::mutex mutex;
    QByteArray mem;
    QByteArray live;
    Forcing forced;
    QByteArray unforcedPosition; // bytes 2-5 of old firmware before the set point was forced
    bool silent = false;
    int answersLeft = -1; // requests answered before falling silent; -1: no limit
    int corrupt = 0;
    int shortBytes = -1;
    bool shortKeepsCrc = false;
    // The fault aimed by faultAfter: requests still answered as usual, then replies to fail.
    Fault aimedFault = Fault::BadCrc;
    int aimedSkip = 0;
    int aimedTimes = 0;
    int delay = 0;
    QByteArray previousReply; // the last reply, sent again by the Late fault
    QList<QByteArray> received;
    QList<QByteArray> sent;
    mutable BootloaderLogic boot;
    std::function<void()> waitForServer;
    std::array<bool, 2> relayTests{};
    int autotests = 0;
};

} // namespace emu
