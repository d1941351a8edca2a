/*
 * Turns the option line and the parsed parameter file into run options, or into the messages that
 * end the program. loadRunOptions cuts the line at ";" and each piece at "=" with GetToken, then
 * hands the pairs to an OptionReader, which writes straight into the result. Numbers out of range
 * are held back in PendingFaults, since a later token may replace them, and stop the load only
 * once the line is read. The device's own section, the unlock sequence, the chips and the region
 * file names are checked after that, and the first check that fails ends the load.
 */
#include "loader/optionline.h"

#include "loader/hexfile.h"

namespace loader {

namespace {

// Blanks only, as the option line is cut.
QString trimBlanks(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == ' ')
        ++start;
    // Bounded by start, so a text of blanks alone gives an empty result. Tabs are not removed.
    while (end > start && text[end - 1] == ' ')
        --end;
    return text.mid(start, end - start);
}

// The limits are doubles because wholeNumber returns one: a value is compared first and converted
// to an integer only when it fits.
constexpr double MaxUsbId = 4294967295.0;
// firmware= carries the high part times 100 plus a low part of two digits, so the largest value is
// 25599: high 255, low 99.
constexpr double MaxFirmware = 255 * 100 + 99;

// A value that does not fit its field ends the run once the line is read, unless a later
// token of the same kind replaces it.
struct PendingFaults {
    // An empty text means that no fault of this kind is pending.
    QString usbId;
    QString version;
    QString productCode;
    QString commandLength;
};

// Applies one key and its value at a time. The references lead to objects of loadRunOptions, so a
// reader must not outlive that call.
struct OptionReader {
    const ProfileFile& ini;
    RunOptions& o;
    QList<LoaderMessage>& messages;
    PendingFaults faults;
    // Takes effect only when no device is named; otherwise the length comes from the device's
    // section.
    int commandLengthOption = DefaultCommandLength;

    // A warning does not stop the load: it stays in the list, ahead of any message that ends it.
    void warn(const QString& text) { messages.append({text, platform::Icon::Exclamation}); }

    // Expects the key in upper case and both texts trimmed, which loadRunOptions sees to. Bare
    // keys only switch flags on, whatever value follows them, so no later token switches one off.
    // An unknown key is ignored without a message.
    void apply(const QString& key, const QString& value) {
        if (key == QLatin1String("DEVICE")) {
            o.DeviceKey = value.toUpper();
            // DUNMARPILE is a DUNMAR as far as its chips go.
            const QString section =
                o.DeviceKey == QLatin1String("DUNMARPILE") ? QStringLiteral("DUNMAR") : o.DeviceKey;
            // Only TARGET is shared: CMDLEN, CMDVAL and CONFIG are read later from the section
            // named by DeviceKey itself, so DUNMARPILE needs those keys in a section of its own.
            o.TargetList = ini.ReadIniValue(section, QStringLiteral("TARGET"));
        } else if (key == QLatin1String("PRG")) {
            // The path keeps its case: file names are case-sensitive here.
            o.HexFileName = value;
        } else if (key == QLatin1String("USBID")) {
            applyUsbId(value);
        } else if (key == QLatin1String("CMDLEN")) {
            // Text that is no number is passed over here without a warning; the earlier length and
            // any pending fault stay.
            if (const auto length = wholeNumber(value)) {
                const bool fits = *length >= 0 && *length <= BootloadBufferSize;
                // A length that fits wipes the fault of an earlier cmdlen; one that does not fit
                // leaves the last good length in place.
                faults.commandLength =
                    fits ? QString()
                         : QStringLiteral("Bootload command length cmdlen=%1 out of range "
                                          "(0 to %2)")
                               .arg(value)
                               .arg(BootloadBufferSize);
                if (fits)
                    commandLengthOption = int(*length);
            }
        } else if (key == QLatin1String("FIRMWARE")) {
            applyFirmware(value);
        } else if (key == QLatin1String("PRODCODE")) {
            applyProductCode(value);
        } else if (key == QLatin1String("NOPROG")) {
            o.NoProgram = true;
        } else if (key == QLatin1String("IDONLY")) {
            o.IdOnly = true;
            // NoProgram also spares the run the check of the region file names, here and for BOOT.
            o.NoProgram = true;
        } else if (key == QLatin1String("BOOT")) {
            o.BootLoop = true;
            o.NoProgram = true;
        } else if (key == QLatin1String("SPY")) {
            o.SpyMode = true;
        } else if (key == QLatin1String("OLD_MODE")) {
            o.OldMode = true;
        } else if (key == QLatin1String("TRY_BOTH")) {
            o.TryBoth = true;
        }
    }

    // Text that is no number only warns and leaves both the earlier ID and a pending fault as they
    // were.
    void applyUsbId(const QString& value) {
        const auto id = wholeNumber(value);
        if (!id) {
            warn(QStringLiteral("USB ID must be numeric"));
            return;
        }
        // -1 is the mark for "no ID", so it is let through here and refused by loadRunOptions as
        // not supplied.
        if (*id == -1 || (*id >= 0 && *id <= MaxUsbId)) {
            o.UsbID = std::int64_t(*id);
            faults.usbId.clear();
        } else {
            faults.usbId = QStringLiteral("USB ID %1 out of range (0 to %2)")
                               .arg(value)
                               .arg(MaxUsbId, 0, 'f', 0);
        }
    }

    void applyFirmware(const QString& value) {
        const auto version = wholeNumber(value);
        if (!version) {
            warn(QStringLiteral("Firmware version n° must be numeric"));
            return;
        }
        if (*version < 0 || *version > MaxFirmware) {
            faults.version = QStringLiteral("Firmware version n° %1 out of range (0 to %2)")
                                 .arg(value)
                                 .arg(MaxFirmware, 0, 'f', 0);
            return;
        }
        // 2114 gives high 21 and low 14; 205 gives high 2 and low 5.
        const int v = int(*version);
        o.VersionHigh = std::uint8_t(v / 100);
        o.VersionLow = std::uint8_t(v % 100);
        // Only the version fault is cleared: a product code out of range still stops the run, even
        // when a good firmware token follows it.
        faults.version.clear();
    }

    // Takes "product:high.low" apart from the left: "19:2.114" gives product 19, high 2 and low
    // 114. Nothing is stored until all three parts are numbers from 0 to 255, so a refused code
    // leaves the earlier values whole.
    void applyProductCode(const QString& value) {
        QString rest = value;
        const auto product = wholeNumber(GetToken(rest, QStringLiteral(":")));
        if (!product) {
            warn(QStringLiteral("Product code must be numeric"));
            return;
        }
        // Without ":" the rest is empty by now, and an empty text is no number, so "19" alone ends
        // in the version warning. "19:2" ends there too, for want of a low part.
        const auto high = wholeNumber(GetToken(rest, QStringLiteral(".")));
        const auto low = wholeNumber(rest);
        if (!high || !low) {
            warn(QStringLiteral("Version n° incorrect"));
            return;
        }
        const auto isByte = [](double v) { return v >= 0 && v <= 255; };
        if (!isByte(*product) || !isByte(*high) || !isByte(*low)) {
            faults.productCode = QStringLiteral("Product code %1 out of range: product code and "
                                                "version n° parts go from 0 to 255")
                                     .arg(value);
            // The token sets the version as well, so both faults are raised. A later good prodcode
            // clears the two; a later good firmware clears only this one.
            faults.version = faults.productCode;
            return;
        }
        o.ProductCode = std::uint8_t(*product);
        o.VersionHigh = std::uint8_t(*high);
        o.VersionLow = std::uint8_t(*low);
        faults.productCode.clear();
        faults.version.clear();
    }
};

QString deviceValueRule(const QString& device, const QString& key, int maximum,
                        const QString& value) {
    // The value goes in last, so a "%1" inside it is not taken for a place to fill.
    return QStringLiteral("%1 of device %2 in %3 must be a number from 0 to %4 (it reads \"%5\")")
        .arg(key, device, ParameterFileDisplayName)
        .arg(maximum)
        .arg(value);
}

} // namespace

// The token itself is not trimmed at its end: "a ; b" gives "a " and leaves " b", which is why
// loadRunOptions trims keys and values again.
QString GetToken(QString& str, const QString& delim) {
    str = trimBlanks(str);
    if (str.isEmpty())
        return QString();
    // An empty delim would be found at position 0 and cut nothing off, so it counts as not found.
    const qsizetype at = delim.isEmpty() ? -1 : str.indexOf(delim);
    if (at < 0) {
        const QString token = str;
        str.clear();
        return token;
    }
    const QString token = str.left(at);
    str = str.mid(at + delim.size());
    return token;
}

QString usageText() {
    static const char* const lines[] = {
        "Command line parameters: <opt1>;<opt2>;<opt3> ...",
        "    device=<dev>",
        "    prg=<hex file>",
        "    usbid=<cxn>",
        "    cmdlen=<len>",
        "    firmware=<ver>",
        "    prodcode=<prd>",
        "    noprog\t\tDo not program (config bits only)",
        "    idonly\t\tRead and display device ID",
        "    boot\t\tLoop trying to force bootload",
        "    old_mode\tUse top-of-EEPROM as run-mode byte",
        "    try_both\tUse both 0xFF and top-of-EEPROM (old_style)",
        "\t\tas run-mode byte",
        "",
        "    <dev>\t\tdunmar/dunmarpile/pellux/tarvix/tarvixRQ33/",
        "\t\tcorvane/dunmar5-12/dunmar12-24",
        "    <hex file>\t.HEX file to program. If not specified, and neither",
        "\t\tthe NOPROG or IDONLY options are present, you",
        "\t\twill be asked to locate it.",
        "    <cxn>\t\tUSB connection to use (typically 1)",
        "    <ver>\t\tversion n° of the firmware to be loaded (Tarvix only)",
        "    <prd>\t\tproductID:versionH.versionL (ex 19:2.114 for an",
        "\t\tPellux V2.114)",
        "    <len>\t\tlength of BOOTLOAD command for use with the",
        "\t\tIDONLY option, default is 9 (must be 8 for Pellux)",
    };
    QStringList out;
    // The texts hold "n°", which is not ASCII, so they are decoded as UTF-8.
    for (const char* line : lines)
        out.append(QString::fromUtf8(line));
    return out.join(QStringLiteral("\r\n"));
}

QString optionLineFromArguments(const QStringList& arguments) {
    // A path that the shell split at its blank is whole again: "prg=my" and "file.hex" become
    // "prg=my file.hex".
    return arguments.join(' ');
}

LoadResult loadRunOptions(const QString& commandLine, const ProfileFile* parameterFile) {
    LoadResult result;
    RunOptions& o = result.options;
    // Adds the final message after any warnings and returns a copy of result, so a caller can
    // return it directly.
    const auto stop = [&](const QString& text, platform::Icon icon) {
        result.messages.append({text, icon});
        result.proceed = false;
        return result;
    };

    if (commandLine.trimmed().isEmpty()) {
        stop(usageText(), platform::Icon::None);
        // The copy that stop returned is dropped; the message it added is still in result and gets
        // its tab stop here.
        result.messages.last().tabColumns = UsageTabColumns;
        return result;
    }
    // Checked after the empty line, so the usage text can be shown without a parameter file.
    if (!parameterFile)
        return stop(QStringLiteral("Parameter file ") + ApplicationTitle +
                        QStringLiteral(".INI missing"),
                    platform::Icon::Critical);
    const ProfileFile& ini = *parameterFile;

    OptionReader reader{ini, o, result.messages, {}, DefaultCommandLength};
    QString line = commandLine;
    // Each pass cuts off at least one ";" or empties the line, so the loop ends. An empty piece,
    // as in "a;;b", gives an empty key, which matches nothing.
    while (!line.isEmpty()) {
        QString token = GetToken(line, QStringLiteral(";"));
        // Only the first "=" divides, so a value, such as a path, may contain more of them.
        const QString key = trimBlanks(GetToken(token, QStringLiteral("="))).toUpper();
        reader.apply(key, trimBlanks(token));
    }

    // Done after the whole line is read, so only the last device named counts, and the place of
    // its token does not matter.
    if (o.DeviceKey == QLatin1String("PELLUX")) {
        o.OldMode = true;
        o.TryBoth = true;
    }
    const PendingFaults& faults = reader.faults;
    // An ID out of range also leaves UsbID unset; with a fault pending, the more exact message
    // below is left to report it.
    if (o.UsbID == -1 && faults.usbId.isEmpty())
        return stop(QStringLiteral("USB device ID not supplied"), platform::Icon::Critical);
    if (o.DeviceKey.isEmpty() && !o.IdOnly)
        return stop(QStringLiteral("Device not specified"), platform::Icon::Critical);
    if (!o.DeviceKey.isEmpty() && o.TargetList.isEmpty())
        return stop(QStringLiteral("Device ") + o.DeviceKey +
                        QStringLiteral(" not found in PROGRAMMER.INI"),
                    platform::Icon::Critical);
    // The first pending fault in this order is shown, and only that one. An out-of-range product
    // code fills two of them with the same text, yet gives one message.
    for (const QString& fault :
         {faults.usbId, faults.version, faults.productCode, faults.commandLength})
        if (!fault.isEmpty())
            return stop(fault, platform::Icon::Critical);

    // The device's section decides the command length, even over a cmdlen option. Without a
    // device, which only IDONLY gets past the checks above, the option or its default is used.
    if (!o.DeviceKey.isEmpty()) {
        const QString lengthText = ini.ReadIniValue(o.DeviceKey, QStringLiteral("CMDLEN"));
        const auto length = wholeNumber(lengthText);
        if (!length || *length < 0 || *length > BootloadBufferSize)
            return stop(deviceValueRule(o.DeviceKey, QStringLiteral("CMDLEN"), BootloadBufferSize,
                                        lengthText),
                        platform::Icon::Critical);
        const QString valueText = ini.ReadIniValue(o.DeviceKey, QStringLiteral("CMDVAL"));
        const auto value = wholeNumber(valueText);
        if (!value || *value < 0 || *value > 255)
            return stop(deviceValueRule(o.DeviceKey, QStringLiteral("CMDVAL"), 255, valueText),
                        platform::Icon::Critical);
        o.CommandLength = std::uint8_t(*length);
        o.CommandValue = std::int16_t(*value);
        o.ConfigText = ini.ReadIniValue(o.DeviceKey, QStringLiteral("CONFIG"));
    } else {
        o.CommandLength = std::uint8_t(reader.commandLengthOption);
        o.CommandValue = IdOnlyCommandValue;
    }

    QString error;
    // Read for every run, IDONLY included, so a missing or malformed sequence stops that run too.
    const auto unlock = readUnlockSequence(ini, &error);
    if (!unlock)
        return stop(error, platform::Icon::Critical);
    o.Unlock = *unlock;

    // Every chip the device accepts is checked now, so that a bad chip section, or a device
    // whose chips the file does not list, stops the run before the device is touched.
    if (!o.IdOnly) {
        // No value means a bad chip section, with error already filled; an empty list means that
        // no listed chip matched, which needs its own message.
        const auto chips = targetChips(ini, o.TargetList, &error);
        if (!chips)
            return stop(error, platform::Icon::Critical);
        if (chips->isEmpty())
            return stop(QStringLiteral("No chip of device %1 (TARGET=%2) is listed in "
                                       "[DEVICELIST] of %3")
                            .arg(o.DeviceKey, o.TargetList, ParameterFileDisplayName),
                        platform::Icon::Critical);
    }

    const QString section = QStringLiteral("PIC18FBOOT");
    o.RegionFiles.progmem = ini.ReadIniValue(section, QStringLiteral("progmem"));
    o.RegionFiles.eedata = ini.ReadIniValue(section, QStringLiteral("eedata"));
    o.RegionFiles.userid = ini.ReadIniValue(section, QStringLiteral("userid"));
    o.RegionFiles.config = ini.ReadIniValue(section, QStringLiteral("config"));
    // The names are read in any case but must be valid only for a run that programs. A missing key
    // reads as an empty name and is refused here.
    if (!o.NoProgram) {
        const std::pair<const char*, QString> names[] = {
            {"progmem", o.RegionFiles.progmem},
            {"eedata", o.RegionFiles.eedata},
            {"userid", o.RegionFiles.userid},
            {"config", o.RegionFiles.config},
        };
        for (const auto& [key, name] : names)
            if (!isPlainFileName(name))
                return stop(QStringLiteral("Region file name \"%1\" (key %2 of [%3] in %4) must "
                                           "be a plain file name in the program folder")
                                .arg(name, QLatin1String(key), section, ParameterFileDisplayName),
                            platform::Icon::Critical);
    }

    // Reached only when every check has passed; messages may still hold warnings.
    result.proceed = true;
    return result;
}

} // namespace loader
