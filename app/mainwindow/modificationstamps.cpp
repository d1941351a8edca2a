// Modification stamps: the date of the last modification (internal bytes 68-71) and the
// five TraceModification records of the external area.

#include "app/link/gestion_date.h"
#include "app/mainwindow/mainscreen.h"
#include "app/mainwindow/memorymap.h"
#include "app/mainwindow/stamp.h"
#include "platform/ui/desktop.h"

#include <QLabel>

#include <functional>

QString MainScreen::UserComputer() const {
    return userComputerName(platform::desktop().computerName(), platform::desktop().userName());
}

std::optional<std::array<std::uint8_t, 4>> MainScreen::stampDateNow() {
    const std::int64_t seconds = DateVersSecondes(platform::desktop().now());
    const std::optional<std::uint32_t> stored = memmap::storedDeviceDate(seconds);
    if (!stored) {
        platform::messageBox(
            translated(QStringLiteral("The date of this computer cannot be kept by the device "
                                      "(1970 to 2106); the modification date is not written.")),
            platform::Buttons::Ok, platform::Icon::Critical);
        return std::nullopt;
    }
    return memmap::u32Bytes(*stored);
}

QString MainScreen::deviceDateText(std::uint32_t date) const {
    return SecondesVersDate(date);
}

bool MainScreen::EcritDateModification() {
    const auto b = stampDateNow();
    if (!b)
        return true;
    // A device that stops answering gets nothing more: the first failed byte ends the stamp.
    for (int i = 0; i < 4; ++i) {
        EcritEEprom(memmap::ModificationDate + i, (*b)[std::size_t(i)]);
        if (linkFailed())
            return false;
    }
    return true;
}

QString MainScreen::LitDateModification() {
    std::array<std::uint8_t, 4> b{};
    for (int i = 0; i < 4; ++i) {
        b[std::size_t(i)] = LitEEprom(memmap::ModificationDate + i);
        // A byte that did not arrive makes no date: the label keeps what it showed.
        if (TimeOut || CrcError)
            return QString();
    }
    const QString text = deviceDateText(memmap::u32(b, 0));
    DateModification->setText(text);
    return text;
}

QString MainScreen::LitDateModificationFast() {
    if (LitEEpromFast(memmap::ModificationDate, true, 4) != 4)
        return QString();
    const QString text = deviceDateText(memmap::u32(ImageEEprom, memmap::ModificationDate));
    DateModification->setText(text);
    return text;
}

bool MainScreen::EcritTraceEXT(int Index) {
    const auto b = stampDateNow();
    if (!b)
        return true;
    for (int i = 0; i < 4; ++i) {
        EcritEEpromEXT(Index + i, (*b)[std::size_t(i)]);
        if (linkFailed())
            return false;
    }
    return EcritNomPosteEXT(Index + memmap::StampNameOffset);
}

bool MainScreen::EcritNomPosteEXT(int Index) {
    const QByteArray name = stampNameBytes(UserComputer());
    for (int i = 0; i < name.size(); ++i) {
        EcritEEpromEXT(Index + i, std::uint8_t(name[i]));
        if (linkFailed())
            return false;
    }
    return true;
}

void MainScreen::LitTraceEXT(int Index, QLabel* label) {
    std::array<std::uint8_t, 4> b{};
    for (int i = 0; i < 4; ++i) {
        b[std::size_t(i)] = LitEEpromEXT(Index + i);
        if (TimeOut || CrcError)
            return;
    }
    showStamp(label, memmap::u32(b, 0),
              [this, Index] { return LitNomPosteEXT(Index + memmap::StampNameOffset); });
}

void MainScreen::LitTraceFast(int Index, QLabel* label) {
    // Only the bytes of a block that has just arrived are decoded.
    if (LitEEpromFast(Index, true, 4) != 4)
        return;
    showStamp(label, memmap::u32(ImageEEprom, Index),
              [this, Index] { return LitNomPosteFast(Index + memmap::StampNameOffset); });
}

void MainScreen::showStamp(QLabel* label, std::uint32_t date,
                           const std::function<std::optional<QString>()>& readName) {
    if (memmap::stampDateEmpty(date)) {
        label->setText(StampEmptyCaption);
        return;
    }
    // A date beside a name that did not arrive would credit the change to no one: the
    // label keeps what it showed.
    if (const std::optional<QString> name = readName())
        label->setText(stampCaption(deviceDateText(date), *name));
}

std::optional<QString> MainScreen::LitNomPosteEXT(int Index) {
    QByteArray name;
    for (int i = 0; i < memmap::StampNameLength; ++i) {
        const std::uint8_t c = LitEEpromEXT(Index + i);
        if (linkFailed())
            return std::nullopt;
        name.append(char(c));
    }
    return stampNameText(name);
}

std::optional<QString> MainScreen::LitNomPosteFast(int Index) {
    if (LitEEpromFast(Index, true, memmap::StampNameLength + 1) != memmap::StampNameLength + 1)
        return std::nullopt;
    QByteArray name;
    for (int i = 0; i < memmap::StampNameLength; ++i)
        name.append(char(ImageEEprom[std::size_t(Index + i)]));
    return stampNameText(name);
}
