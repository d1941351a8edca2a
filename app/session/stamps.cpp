// Modification stamps: the date of the last modification (internal bytes 68-71) and the
// five TraceModification records of the external area.

#include "app/basics/bytepacking.h"
#include "app/basics/devicedates.h"
#include "app/decoders/memorymap.h"
#include "app/decoders/stamp.h"
#include "app/session/devicesession.h"
#include "platform/ui/desktop.h"

// Writes and reads stamps made of a four-byte date, followed in the external area by the name of
// the computer and user. Writers get the date from stampDateNow and send it before the name.
// Readers come in two kinds, one exchange per byte or one block through ImageEEprom, and both
// trace readers meet in stampCaptionOf, which decides whether the name is fetched at all. An empty
// result means that something did not arrive.
QString DeviceSession::UserComputer() const {
    return userComputerName(platform::desktop().computerName(), platform::desktop().userName());
}

// Empty when the computer's date is out of range; the box has then been shown, so callers add no
// message.
std::optional<Octets> DeviceSession::stampDateNow() {
    const std::int64_t seconds = DateVersSecondes(platform::desktop().now());
    const std::optional<std::uint32_t> stored = memmap::storedDeviceDate(seconds);
    if (!stored) {
        platform::messageBox(
            translated(QStringLiteral("The date of this computer cannot be kept by the device "
                                      "(1970 to 2106); the modification date is not written.")),
            platform::Buttons::Ok, platform::Icon::Critical);
        return std::nullopt;
    }
    // The cast keeps the bit pattern: 2147483648 turns negative here, yet its four bytes are the
    // same, and the readers decode them as unsigned.
    return LongVersOctets(std::int32_t(*stored));
}

bool DeviceSession::EcritDateModification() {
    const auto b = stampDateNow();
    // An unusable computer date counts as success, with nothing sent. False is kept for a failed
    // write, on which calibrationStep returns the page to calibration mode.
    if (!b)
        return true;
    // A device that stops answering gets nothing more: the first failed byte ends the stamp.
    return writeBytes(memmap::ModificationDate, *b);
}

std::optional<QString> DeviceSession::LitDateModification() {
    std::array<std::uint8_t, 4> b{};
    // A byte that did not arrive makes no date.
    if (!readBytes(memmap::ModificationDate, 4, false, b))
        return std::nullopt;
    return SecondesVersDate(memmap::u32(b, 0));
}

std::optional<QString> DeviceSession::LitDateModificationFast() {
    if (LitEEpromFast(memmap::ModificationDate, true, 4) != BlockRead::Copied)
        return std::nullopt;
    return SecondesVersDate(memmap::u32(ImageEEprom, memmap::ModificationDate));
}

bool DeviceSession::EcritTraceEXT(int Index) {
    const auto b = stampDateNow();
    if (!b)
        return true;
    // The name is sent only once all four date bytes are written; a failure in either part gives
    // false.
    return writeBytes(Index, *b, true) && EcritNomPosteEXT(Index + memmap::StampNameOffset);
}

bool DeviceSession::EcritNomPosteEXT(int Index) {
    // The span below points into this array, so it has to stay alive until writeBytes returns.
    const QByteArray name = stampNameBytes(UserComputer());
    return writeBytes(Index,
                      std::span(reinterpret_cast<const std::uint8_t*>(name.constData()),
                                std::size_t(name.size())),
                      true);
}

std::optional<QString> DeviceSession::LitTraceEXT(int Index) {
    std::array<std::uint8_t, 4> b{};
    if (!readBytes(Index, 4, true, b))
        return std::nullopt;
    return stampCaptionOf(memmap::u32(b, 0), [this, Index] {
        return LitNomPosteEXT(Index + memmap::StampNameOffset);
    });
}

// Index is passed to the block request unchanged, without the shift to the start of the external
// area that LitEEpromEXT makes, and the same address then indexes the image.
std::optional<QString> DeviceSession::LitTraceFast(int Index) {
    // Only the bytes of a block that has just arrived are decoded.
    if (LitEEpromFast(Index, true, 4) != BlockRead::Copied)
        return std::nullopt;
    return stampCaptionOf(memmap::u32(ImageEEprom, Index), [this, Index] {
        return LitNomPosteFast(Index + memmap::StampNameOffset);
    });
}

std::optional<QString>
DeviceSession::stampCaptionOf(std::uint32_t date,
                              const std::function<std::optional<QString>()>& readName) {
    // An empty date settles the caption at once, which spares the exchanges for the name.
    if (memmap::stampDateEmpty(date))
        return StampEmptyCaption;
    // A date beside a name that did not arrive would credit the change to no one.
    const std::optional<QString> name = readName();
    if (!name)
        return std::nullopt;
    return stampCaption(SecondesVersDate(date), *name);
}

std::optional<QString> DeviceSession::LitNomPosteEXT(int Index) {
    QByteArray name;
    for (int i = 0; i < memmap::StampNameLength; ++i) {
        const std::optional<std::uint8_t> c = LitEEpromEXT(Index + i);
        // One missing character discards the whole name, so a truncated one is never shown.
        if (!c)
            return std::nullopt;
        name.append(char(*c));
    }
    return stampNameText(name);
}

std::optional<QString> DeviceSession::LitNomPosteFast(int Index) {
    if (LitEEpromFast(Index, true, memmap::StampNameLength + 1) != BlockRead::Copied)
        return std::nullopt;
    QByteArray name;
    // The block holds one byte more than the name; that last byte reaches the image but is not
    // decoded.
    for (int i = 0; i < memmap::StampNameLength; ++i)
        name.append(char(ImageEEprom[std::size_t(Index + i)]));
    return stampNameText(name);
}
