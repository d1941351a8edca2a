#pragma once
// A programming run: the bootload command to the running firmware, then, through the
// bootloader, identification, configuration bytes, erase, programming of the program-memory
// lines the HEX check passed, the firmware check, the end marker and the run-mode byte. It
// takes the run options and the parameter file as values and shows itself through a RunView,
// so that it runs with the loader's window or without one. Everything runs on the calling
// thread; waits and long loops let the events run, and a view that is closing ends the run at
// the next of them.

#include "loader/parameters/parameterfile.h"
#include "loader/runoptions.h"
#include "loader/runview.h"
#include "platform/ui/desktop.h"

#include <QByteArray>
#include <QLockFile>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace loader {

// Result of ProgramRegionFile besides 1 and the link's own (negative) results: a line that
// is no region-file line (the HEX check has ruled it out before the device was asked).
enum : std::int16_t { RegionLineUnreadable = -101 };

// The lock file a run holds in the program folder while it runs, so that a second loader
// started there cannot replace the region files under it.
inline constexpr char RunLockFileName[] = "flashwick.lock";

class ProgrammingRun {
public:
    ProgrammingRun(RunOptions options, ProfileFile parameterFile, RunView& view);
    ~ProgrammingRun();
    ProgrammingRun(const ProgrammingRun&) = delete;
    ProgrammingRun& operator=(const ProgrammingRun&) = delete;

    // The whole run, as the options ask. True when it ended as asked; false after a failure
    // (its one box shown), a refusal, a cancelled file choice, a closed view, and at the end
    // of the endless modes.
    bool Run();

    // The steps.
    bool ConnectAndIdentify();
    std::int16_t EraseFlash(std::int32_t first, std::int32_t last);
    // Programs the lines of the program-memory region as the conversion checked and wrote
    // them (regionText), not as the folder holds them later.
    std::int16_t ProgramRegionFile(std::uint8_t blockSize, std::uint8_t bytesPerAddress,
                                   std::uint8_t command, const QByteArray& regionText,
                                   std::int32_t lineCount);
    std::int16_t WriteConfigByte(std::int32_t address, std::uint8_t value);
    std::int16_t ReadByteAt(std::int32_t address);
    std::int32_t ReadDeviceId();
    std::int16_t WriteMarkerLine(std::uint8_t blockSize, std::uint8_t bytesPerAddress,
                                 std::uint8_t command);
    std::int16_t WriteRunModeByte(std::uint8_t value);
    void CloseLink();

    // Run state. HexFileName is the file chosen when the options named none.
    RunOptions options;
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
    // Reads, checks and splits the HEX file, keeping the program-memory region text in
    // programText, and checks its lines; their count, or -1 after the box that says why the
    // file is refused.
    std::int32_t loadHexFile();
    // Takes the program folder for this run; false after the box that says another run holds
    // it.
    bool lockProgramFolder();
    bool writeConfigBits();
    bool finish(const QString& failure);

    void status(const QString& text);
    void letEventsRun();
    bool closing() const;
    // Waits ms on the monotonic clock with the events running; false when the view closed
    // meanwhile.
    bool wait(int ms);
    void message(const QString& text, platform::Icon icon);
    // The one way a failure is reported: its box; false, for the step to return.
    bool fail(const QString& text, platform::Icon icon = platform::Icon::Critical);

    const ProfileFile parameterFile;
    RunView& view;
    QByteArray programText; // the program-memory region as this run checked and wrote it
    std::unique_ptr<QLockFile> folderLock;
};

} // namespace loader
