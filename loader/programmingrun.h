#pragma once
// The programming run of the loader window: the bootload command to the running firmware,
// then, through the bootloader, identification, configuration bytes, erase, programming
// from the program-memory region file, the firmware check, the end marker and the run-mode
// byte. Everything runs on the window's thread; waits and long loops let the window's
// events run, and a closed window ends the run at the next of them.

#include "loader/parameters/parameterfile.h"
#include "platform/ui/desktop.h"

#include <QString>
#include <cstdint>
#include <optional>

class frmMain;

namespace loader {

// Results of ProgramRegionFile besides 1 and the link's own (negative) results.
enum : std::int16_t {
    RegionFileUnreadable = -100, // the region file cannot be opened or read
    RegionLineUnreadable = -101, // a line that is no region-file line
};

class ProgrammingRun {
public:
    explicit ProgrammingRun(frmMain& window);
    ~ProgrammingRun();
    ProgrammingRun(const ProgrammingRun&) = delete;
    ProgrammingRun& operator=(const ProgrammingRun&) = delete;

    // The whole run, as the window's options ask. True when it ended as asked; false after a
    // failure (its box shown), a refusal, a cancelled file choice, a closed window, and at
    // the end of the endless modes.
    bool Run();

    // The steps.
    bool ConnectAndIdentify();
    std::int16_t EraseFlash(std::int32_t first, std::int32_t last);
    std::int16_t ProgramRegionFile(std::uint8_t blockSize, std::uint8_t bytesPerAddress,
                                   std::uint8_t command, const QString& fileName,
                                   std::int32_t lineCount);
    std::int16_t WriteConfigByte(std::int32_t address, std::uint8_t value);
    std::int16_t ReadByteAt(std::int32_t address);
    std::int32_t ReadDeviceId();
    std::int16_t WriteMarkerLine(std::uint8_t blockSize, std::uint8_t bytesPerAddress,
                                 std::uint8_t command);
    std::int16_t WriteRunModeByte(std::uint8_t value);
    void CloseLink();

    // Run state.
    int LinkHandle = 0; // the link to the bootloader; 0 while closed
    QString ChipName;
    QString DeviceCode;
    QString DeviceRevision;
    ChipParameters chip; // pmrangelow, pmrangehigh, bytesperaddr, eraseblock, writeblock

    // Link time-outs (ms) and waits.
    static constexpr int BootloadLinkTimeout = 250;
    static constexpr int BootloaderLinkTimeout = 150;
    static constexpr int RestartWaitMs = 2000;   // for the bootloader to start
    static constexpr int BootLoopWaitMs = 800;   // between two bootload commands
    static constexpr int ReconnectWaitMs = 2000; // before a configuration write is tried again
    static constexpr int ConfigWriteRetries = 3;

private:
    void spy();
    void bootLoop();
    bool startBootloader();
    // The identification's configuration text; nullopt after a failed read (its box shown).
    std::optional<QString> configReport();
    // Reads, checks and splits the HEX file; its program-memory line count, or -1 after the
    // box that says why the file is refused.
    std::int32_t loadHexFile();
    bool writeConfigBits();
    bool finish(const QString& failure);

    void status(const QString& text);
    void letEventsRun();
    bool closing() const;
    // Waits ms on the monotonic clock with the window's events running; false when the window
    // closed meanwhile.
    bool wait(int ms);
    void message(const QString& text, platform::Icon icon);
    bool fail(const QString& text, platform::Icon icon = platform::Icon::Critical);

    frmMain& form;
    QString regionError; // what ProgramRegionFile found wrong with its file
};

} // namespace loader
