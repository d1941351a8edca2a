#pragma once
// DeviceSession: the device the program talks to and everything it knows of it (its id, the
// link flags of the last exchange, type and firmware version, the memory image, the live
// block), and the one path every request of the main program takes. It holds no widget: the
// windows give it the translation of their texts and show what it reads.

#include "app/link/multiusb.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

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
    std::uint32_t UsbId = 1;      // unique id of the chosen device
    bool bUsbConnected = false;   // a device has been chosen
    int etype = 0;                // device type code
    double version_numerique = 0; // firmware version, major x 100 + minor
    int VersionSup160 = -1;       // 1 from firmware 1.60, 0 below, -1 unknown
    int VersionSup197 = -1;       // 1 from firmware 1.97 (signal values in 0.1 mA)
    std::array<std::uint8_t, 1025> ImageEEprom{};
    std::array<std::uint8_t, 33> BlocTempsReel{}; // the live block of the last live read
    // The device whose dead band bytes 0-1 the image holds from a block that arrived.
    std::optional<std::uint32_t> deadBandDevice;

    // The last exchange failed (no reply, bad CRC or refused).
    bool linkFailed() const { return TimeOut || CrcError; }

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
    std::optional<TrameReponse> exchange(const TrameRequete& request, int replyLength,
                                         int options = 0,
                                         std::optional<std::uint32_t> device = std::nullopt);
    // The box of an exchange that failed without one of its own: "Tarvix Absent" and why.
    void tellDeviceAbsent();

    // The image belongs to the device it was read from; another device starts from zeros.
    void imageForCurrentDevice();

private:
    Translator translator;
    std::optional<std::uint32_t> imageDevice;
};
