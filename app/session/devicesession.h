#pragma once
// DeviceSession: the device the program talks to and everything it knows of it (its id, the
// link flags of the last exchange, type and firmware version, the memory image, the live
// block), and the one path every request of the main program takes. It holds no widget: the
// windows give it the translation of their texts and show what it reads.

#include "app/basics/bytepacking.h"
#include "app/basics/devicetypes.h"
#include "app/decoders/firmwareversion.h"
#include "app/link/frames.h"
#include "app/protocol/protocol.h"

#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

class DeviceSession {
public:
    DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    // The translation of a text into the language the user chose (the text itself until the
    // window gives one).
    using Translator = std::function<QString(const QString&)>;
    void setTranslator(Translator translator);
    QString translated(const QString& text) const;

    // ---- The device ----------------------------------------------------------------------
    // The link flags of the last exchange; the link writes them (linkFlags()).
    bool& TimeOut;
    bool& CrcError;
    std::uint32_t UsbId = 1;    // unique id of the chosen device
    bool bUsbConnected = false; // a device has been chosen
    int etype = 0;              // device type code
    // The type the connection dialog's probe read for the device connected (0: none). The
    // activation resets etype, and firmware below 3.00 never reads it back: this stays.
    int connectedType = 0;
    double version_numerique = 0; // firmware version, major x 100 + minor
    int VersionSup160 = -1;       // 1 from firmware 1.60, 0 below, -1 unknown
    int VersionSup197 = -1;       // 1 from firmware 1.97 (signal values in 0.1 mA)
    std::array<std::uint8_t, 1025> ImageEEprom{};
    std::array<std::uint8_t, 33> BlocTempsReel{}; // the live block of the last live read
    // The device whose live block BlocTempsReel holds from a reply that arrived.
    std::optional<std::uint32_t> liveBlockDevice;
    // The device whose dead band bytes 0-1 the image holds from a block that arrived.
    std::optional<std::uint32_t> deadBandDevice;

    // The last exchange failed for want of a reply (or its request was refused), not for a
    // reply that came back damaged: a device that does not answer stops the live reading, a
    // damaged reply does not.
    bool noReply() const { return TimeOut; }

    // ---- The exchange --------------------------------------------------------------------
    enum ExchangeOption {
        // TimeOut is cleared first (the memory reads, the external write, the autotest); the
        // other requests leave the flags to the link, which sets both on every exchange.
        ClearTimeOut = 1,
        // No box after a failure (the version requests show none of their own).
        NoBox = 2,
    };
    // One request to device (UsbId unless the connection dialog probes another): the reply's
    // replyLength data bytes and its CRC, or nothing when the exchange failed (after the
    // device-absent box; a request the link refuses shows the link's own box and sets
    // TimeOut). options: ExchangeOption values.
    //
    // A modal box runs a nested event loop in which timers still tick, and the link refuses
    // an exchange asked for from there (another one is running) without touching the flags:
    // those belong to the outer exchange, whose caller still has to see its failure, so a
    // TimeOut cleared here is put back then.
    [[nodiscard]] std::optional<TrameReponse>
    exchange(const TrameRequete& request, int replyLength, int options = 0,
             std::optional<std::uint32_t> device = std::nullopt);
    // The box of an exchange that failed without one of its own: "Tarvix Absent" and why.
    void tellDeviceAbsent();
    // The probe firmware below 2.70 answers: twelve bytes without CRC, one attempt, to device
    // id. The reply's five raw bytes, all zero when none came (no box, TimeOut set); nothing
    // is read after a TimeOut that was already set.
    TrameReponse oldVersionProbe(std::uint32_t id);
    // Closes the link's handles to the device, when the window goes (an exchange opens them
    // again).
    void closeLink();

    // ---- One exchange at a time -----------------------------------------------------------
    // A modal box runs a nested event loop in which timers still tick. The session is busy
    // while one of its exchanges runs (its box included) and while a Sequence is held: a
    // timer's handler then skips its tick, and an activation waits.
    bool busy() const { return exchangesRunning > 0 || sequencesHeld > 0; }
    // Held by a sequence of exchanges (a read-all, a write, the connection dialog's probes)
    // for its whole length, so that no timer exchange slips in between its steps. Sequences
    // nest.
    class Sequence {
    public:
        explicit Sequence(DeviceSession& session) : session(session) { ++session.sequencesHeld; }
        ~Sequence() { --session.sequencesHeld; }
        Sequence(const Sequence&) = delete;
        Sequence& operator=(const Sequence&) = delete;

    private:
        DeviceSession& session;
    };

    // ---- Memory primitives -----------------------------------------------------------------
    // Each is one exchange addressed with UsbId and gives nothing when it failed: the
    // device-absent box is shown and TimeOut or CrcError set. A request that cannot be sent
    // (address or value out of range, not a number) is refused with a message, nothing is
    // sent, TimeOut is set and the result is nothing. ErrorSignal is accepted and has no
    // effect. The byte requests give the reply's data byte: the byte read, or the device's
    // echo of the byte written.
    [[nodiscard]] std::optional<std::uint8_t> LitEEprom(int Index, bool ErrorSignal = true);
    // How a block read ended. Copied: the block is in ImageEEprom. NoEcho: a reply came back
    // whose first byte is not the block read's code; the link takes no such reply, so this
    // only guards the image, and it is told as the damaged reply it is (CrcError, the
    // device-absent box). Failed: the exchange failed or was refused, its box shown. Only
    // Copied changes the image.
    enum class BlockRead { Copied, NoEcho, Failed };
    // Copies Combien bytes from device address Index into ImageEEprom.
    [[nodiscard]] BlockRead LitEEpromFast(int Index, bool ErrorSignal = true, int Combien = 1);
    [[nodiscard]] std::optional<std::uint8_t> EcritEEprom(int Index, const QVariant& Valeur);
    [[nodiscard]] std::optional<std::uint8_t> LitEEpromEXT(int Index, bool ErrorSignal = true);
    [[nodiscard]] std::optional<std::uint8_t> EcritEEpromEXT(int Index, const QVariant& Valeur);
    [[nodiscard]] std::optional<std::uint8_t> ForceRelectureCompteur();
    // count (1 to 4) bytes from address, internal or external, one request each; false at the
    // first exchange that fails.
    [[nodiscard]] bool readBytes(int address, int count, bool external,
                                 std::array<std::uint8_t, 4>& out);
    // The same bytes as a signed 32-bit (count 4) or 16-bit value.
    [[nodiscard]] bool readInt(int address, int count, bool external, std::int32_t& value);
    // bytes to consecutive addresses from address, internal or external, one write request
    // each; false at the first exchange that fails, after which nothing more is written.
    [[nodiscard]] bool writeBytes(int address, std::span<const std::uint8_t> bytes,
                                  bool external = false);

    // Byte splitters of 16-bit values (rounded half to even, negatives in two's complement):
    // the link's OctetFort and OctetFaible, under the names the memory primitives use.
    static std::uint8_t OctetHaut(double v);
    static std::uint8_t OctetBas(double v);

    // ---- Version ---------------------------------------------------------------------------
    // The version request (no box of its own) or the version bytes of the memory; the record
    // read, with version_numerique and the version flags taken from it (the block read takes
    // etype too). Nothing when it failed: the version flags are unknown then.
    [[nodiscard]] std::optional<VersionEquipement> LitVersion();
    [[nodiscard]] std::optional<VersionEquipement> LitVersionFast();

    // ---- Calibration coefficients 0-5 -----------------------------------------------------
    // Byte reads (below firmware 3.00) and a block read (from 3.00); nothing when a read
    // failed (its box shown), so that a caller shows no coefficient it did not read.
    [[nodiscard]] std::optional<float> LitCoefficientV2(int numero);
    [[nodiscard]] std::optional<float> LitCoefficientV3(int numero);
    // By the reads of the firmware generation.
    [[nodiscard]] std::optional<float> readCoefficient(int numero);

    // ---- Modification stamps --------------------------------------------------------------
    // The PC-and-user name of the stamps.
    QString UserComputer() const;
    // The writers stop at the first failed exchange (its box shown) and then give false, so
    // that their callers stop too; a date the device cannot hold is told and not written,
    // which is no failure.
    [[nodiscard]] bool EcritDateModification();
    [[nodiscard]] bool EcritTraceEXT(int Index);
    [[nodiscard]] bool EcritNomPosteEXT(int Index);
    // The readers give the date, or the caption of a stamp record, or its name; nothing when
    // an exchange failed.
    [[nodiscard]] std::optional<QString> LitDateModification();
    [[nodiscard]] std::optional<QString> LitDateModificationFast();
    [[nodiscard]] std::optional<QString> LitTraceEXT(int Index);
    [[nodiscard]] std::optional<QString> LitTraceFast(int Index);
    [[nodiscard]] std::optional<QString> LitNomPosteEXT(int Index);
    [[nodiscard]] std::optional<QString> LitNomPosteFast(int Index);

    // ---- Commands --------------------------------------------------------------------------
    // One request each, true when the device answered; a failure shows the device-absent box.
    // The signal byte of the high or low point being taught.
    bool teachHighPoint(int signal);
    bool teachLowPoint(int signal);
    // MOTEUR_PLUS, MOTEUR_MOINS or MOTEUR_ARRET.
    bool driveMotor(int command);
    bool enterCalibration();
    // Leaves calibration mode with the loss-of-signal action: whether the device took the
    // set range, nothing when the exchange failed.
    std::optional<bool> leaveCalibration(int lossOfSignalAction);
    // The numbers of turns x gear ratio to the low and high points (static calibration),
    // with the signal ends in the unit of the firmware.
    bool sendTurns(double low, double high);
    // The forcing request: n the sub-code (relay 1, relay 2, set point), v its value.
    bool EnvoieForcage(int n, int v);
    bool endOfCourse(bool on);
    // ETA_SORTIE_4MA or ETA_SORTIE_20MA: the output driven to that end.
    bool driveOutput(int subCode);
    // The output correction: the slope, then the offset word (mA x 1000).
    bool writeOutputCorrection(float slope, std::int16_t offsetWord);
    // ETA_VALEUR_POINT_BAS or ETA_VALEUR_POINT_HAUT: the input current measured at that point.
    bool sendInputPoint(int subCode, float milliamps);
    // ETA_ENTREES: the device computes its input calibration from the two points.
    bool calibrateInputs();
    bool autotest();

    // ---- Live values -----------------------------------------------------------------------
    // The live-values request; true when BlocTempsReel took the reply's 28 bytes.
    [[nodiscard]] bool LitBlocTempsReel();

private:
    void refuseRequest(const QString& message);
    // Byte requests reach internal bytes 0-255 and external bytes 512-767 only.
    bool acceptsAddress(int Index, bool external);
    // The image belongs to the device it was read from; another device starts from zeros.
    void imageForCurrentDevice();
    void takeVersion(const VersionEquipement& v);
    std::optional<float> readCoefficientFromBlock(int numero);
    std::optional<float> readCoefficientByBytes(int numero);
    // The device date of now for a stamp; nothing (with a message) when the clock lies
    // outside what a device date holds.
    std::optional<Octets> stampDateNow();
    // The caption of a stamp record dated date, with the name readName gives.
    std::optional<QString> stampCaptionOf(std::uint32_t date,
                                          const std::function<std::optional<QString>()>& readName);

    Translator translator;
    std::optional<std::uint32_t> imageDevice;
    int exchangesRunning = 0;
    int sequencesHeld = 0;
};
