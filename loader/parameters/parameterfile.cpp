/*
 * Reads the INI parameter file and turns its texts into checked numbers, chip sections and the
 * unlock sequence. ProfileFile::parse splits the text once into sections and entries; lookups then
 * search these lists without regard to case and take the first match. A missing section, a missing
 * key and an empty value all read as an empty text, which wholeNumber and hexNumber refuse, so an
 * absent number fails the same check as a malformed one. The readers of chips and of the unlock
 * sequence build on this and describe the first bad entry through error.
 */
#include "loader/parameters/parameterfile.h"

#include "app/numbers/numbers.h"
#include "platform/files/regularfile.h"
#include "platform/program/programfolder.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace loader {

namespace {

// A value loses one pair of matching quotes around it, as the profile reader does.
QString unquoted(const QString& value) {
    // Two characters at least, or a lone quote would count as both ends of a pair.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == '"' || first == '\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

// Applied when a value is read, not when it is parsed: the text ends at its first NUL and holds at
// most MaxIniValueLength characters.
QString cutToBuffer(QString value) {
    const qsizetype nul = value.indexOf(QChar(0));
    if (nul >= 0)
        value.truncate(nul);
    value.truncate(MaxIniValueLength);
    return value;
}

} // namespace

// Never fails: lines that fit no form are skipped, and a text without sections gives an object
// whose lookups all come back empty. Only a ";" at the start of a line makes a comment; after a
// value it belongs to the value.
ProfileFile ProfileFile::parse(const QByteArray& text) {
    ProfileFile file;
    // A byte-order mark left in front of the first "[" would keep that line from being seen as a
    // section header.
    QString all = QString::fromUtf8(text);
    if (all.startsWith(QChar(0xFEFF)))
        all.remove(0, 1);
    all.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    all.replace('\r', '\n');
    Section* current = nullptr;
    for (const QString& raw : all.split('\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[')) {
            // The last "]" closes the name and what follows it is dropped; without one the rest of
            // the line is the name. "[]" opens a section with an empty name, which takes the
            // entries below it but is never found.
            const qsizetype close = line.lastIndexOf(']');
            const QString name = (close > 0 ? line.mid(1, close - 1) : line.mid(1)).trimmed();
            file.sections.append(Section{name, {}});
            // Taken anew after each append, because growing the list may move the sections and
            // leave an older pointer dangling.
            current = &file.sections.back();
            continue;
        }
        // Keys before the first section belong to no section and are never found.
        if (!current)
            continue;
        // The first "=" divides, so a value may contain others. A line without one is a key with
        // an empty value.
        const qsizetype equals = line.indexOf('=');
        const QString key = (equals >= 0 ? line.left(equals) : line).trimmed();
        if (key.isEmpty())
            continue;
        // Trimmed before the quotes come off, so blanks inside the quotes survive.
        const QString value = equals >= 0 ? unquoted(line.mid(equals + 1).trimmed()) : QString();
        current->entries.append(Entry{key, value});
    }
    return file;
}

// No value means that the file could not be read; whatever could be read is parsed.
std::optional<ProfileFile> ProfileFile::load(const QString& path) {
    const platform::RegularFile file = platform::readRegularFile(path);
    if (!file.ok())
        return std::nullopt;
    return parse(file.content);
}

// Of two sections with the same name only the first is ever found; they are not merged. The
// pointer leads into this object's own list.
const ProfileFile::Section* ProfileFile::findSection(const QString& name) const {
    if (name.trimmed().isEmpty())
        return nullptr;
    for (const Section& section : sections)
        if (section.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return &section;
    return nullptr;
}

QString ProfileFile::ReadIniValue(const QString& section, const QString& key) const {
    const Section* found = findSection(section);
    if (!found || key.trimmed().isEmpty())
        return QString();
    for (const Entry& entry : found->entries)
        if (entry.key.compare(key.trimmed(), Qt::CaseInsensitive) == 0)
            return cutToBuffer(entry.value);
    return QString();
}

// Keys come in file order and with their repeats, while ReadIniValue answers a repeated key with
// its first value.
QStringList ProfileFile::keys(const QString& section) const {
    QStringList out;
    if (const Section* found = findSection(section))
        for (const Entry& entry : found->entries)
            out.append(entry.key);
    return out;
}

QString parameterFilePath() {
    return QDir(platform::programFolder()).filePath(ApplicationTitle + QStringLiteral(".INI"));
}

// Reads the file to find out, so one that exists but cannot be read counts as missing too.
bool IniFileMissing() {
    return !platform::readRegularFile(parameterFilePath()).ok();
}

// Loads and parses the file on each call; for several values, load a ProfileFile once and ask
// that.
QString ReadIniValue(const QString& section, const QString& key) {
    const std::optional<ProfileFile> file = ProfileFile::load(parameterFilePath());
    return file ? file->ReadIniValue(section, key) : QString();
}

// Accepts a sign, digits and a decimal part, but no exponent, no digit grouping and no bare "5."
// or ".5". The result stays a double so that callers can check its range before converting it.
std::optional<double> wholeNumber(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
    const QString trimmed = text.trimmed();
    if (!form.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
    // A very long run of digits fits the form but can exceed what a double holds.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return roundHalfEven(value);
}

// An empty text is no number, which keeps a missing key apart from "0". A prefix such as "0x" is
// refused, since "x" is no digit.
std::optional<std::uint32_t> hexNumber(const QString& text, std::uint32_t maximum) {
    const QString digits = text.trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const QChar c : digits) {
        const char16_t u = c.unicode();
        int digit = 0;
        if (u >= '0' && u <= '9')
            digit = u - '0';
        else if (u >= 'A' && u <= 'F')
            digit = u - 'A' + 10;
        else if (u >= 'a' && u <= 'f')
            digit = u - 'a' + 10;
        else
            return std::nullopt;
        value = value * 16 + std::uint64_t(digit);
        // Tested after each digit, so value never grows past 36 bits, however long the text. With
        // maximum FF, "1FF" goes 1, 1F, 1FF and is refused at the third digit.
        if (value > maximum)
            return std::nullopt;
    }
    return std::uint32_t(value);
}

namespace {

// A whole number in [low, high] from the chip or device section; nullopt otherwise.
std::optional<int> numberInRange(const QString& text, int low, int high) {
    const std::optional<double> value = wholeNumber(text);
    // Compared as a double, because converting one that does not fit an int is undefined.
    if (!value || *value < low || *value > high)
        return std::nullopt;
    return int(*value);
}

} // namespace

std::optional<ChipParameters> readChipSection(const ProfileFile& file, const QString& chipName,
                                              QString* error) {
    const auto fail = [&](const QString& key,
                          const QString& rule) -> std::optional<ChipParameters> {
        // Callers that only want to know whether the section is good pass no error.
        if (error)
            *error = QStringLiteral("Chip %1 in %2: %3 must be %4 (it reads \"%5\")")
                         .arg(chipName, ParameterFileDisplayName, key, rule,
                              file.ReadIniValue(chipName, key));
        return std::nullopt;
    };
    // Device addresses travel as 24 bits.
    constexpr std::uint32_t maxAddress = 0xFFFFFF;
    const QString addressRule = QStringLiteral("hexadecimal digits from 0 to FFFFFF");
    ChipParameters chip;
    const auto low =
        hexNumber(file.ReadIniValue(chipName, QStringLiteral("pmrangelow")), maxAddress);
    if (!low)
        return fail(QStringLiteral("pmrangelow"), addressRule);
    const auto high =
        hexNumber(file.ReadIniValue(chipName, QStringLiteral("pmrangehigh")), maxAddress);
    if (!high)
        return fail(QStringLiteral("pmrangehigh"), addressRule);
    // Equal bounds are allowed; both ends belong to the range.
    if (*low > *high)
        return fail(QStringLiteral("pmrangehigh"), QStringLiteral("at least pmrangelow"));
    chip.pmrangelow = std::int32_t(*low);
    chip.pmrangehigh = std::int32_t(*high);
    const QString byteRule = QStringLiteral("a number from 1 to 255");
    const auto perAddress =
        numberInRange(file.ReadIniValue(chipName, QStringLiteral("bytesperaddr")), 1, 255);
    if (!perAddress)
        return fail(QStringLiteral("bytesperaddr"), byteRule);
    const auto erase =
        numberInRange(file.ReadIniValue(chipName, QStringLiteral("eraseblock")), 1, 255);
    if (!erase)
        return fail(QStringLiteral("eraseblock"), byteRule);
    // Unlike the two sizes above, 0 is accepted here.
    const auto write =
        numberInRange(file.ReadIniValue(chipName, QStringLiteral("writeblock")), 0, 255);
    if (!write)
        return fail(QStringLiteral("writeblock"), QStringLiteral("a number from 0 to 255"));
    chip.bytesperaddr = std::uint8_t(*perAddress);
    chip.eraseblock = std::uint8_t(*erase);
    chip.writeblock = std::uint8_t(*write);
    return chip;
}

std::optional<QList<NamedChip>> targetChips(const ProfileFile& file, const QString& targetList,
                                            QString* error) {
    QList<NamedChip> chips;
    for (const QString& code : file.keys(QStringLiteral("DEVICELIST"))) {
        const QString chip = file.ReadIniValue(QStringLiteral("DEVICELIST"), code);
        // A chip belongs to the device when its name occurs in the TARGET text, upper and lower
        // case told apart. Several codes may name one chip; it is read and listed once.
        if (chip.isEmpty() || !targetList.contains(chip) ||
            std::any_of(chips.begin(), chips.end(),
                        [&](const NamedChip& known) { return known.name == chip; }))
            continue;
        const auto parameters = readChipSection(file, chip, error);
        // One bad section among the device's chips refuses the whole list; chips of other devices
        // are not looked at.
        if (!parameters)
            return std::nullopt;
        chips.append({chip, *parameters});
    }
    return chips;
}

std::uint32_t largestProgramMemory(const ProfileFile& file) {
    std::uint32_t largest = 0;
    for (const QString& code : file.keys(QStringLiteral("DEVICELIST")))
        if (const auto chip =
                readChipSection(file, file.ReadIniValue(QStringLiteral("DEVICELIST"), code)))
            largest = std::max(largest, std::uint32_t(chip->pmrangehigh) + 1);
    return largest;
}

std::optional<UnlockSequence> readUnlockSequence(const ProfileFile& file, QString* error) {
    const QString text = file.ReadIniValue(UnlockSection, UnlockKey);
    // simplified turns tabs and runs of blanks into single blanks, so split yields no empty parts
    // between the bytes. An empty text yields one empty part and fails the count.
    const QStringList parts = text.simplified().split(' ');
    UnlockSequence sequence{};
    bool good = parts.size() == int(sequence.size());
    for (int i = 0; good && i < parts.size(); ++i) {
        // hexNumber takes any number of leading zeros, so the length is limited here: "A" and "0A"
        // pass, "00A" does not.
        const auto byte = parts[i].size() <= 2 ? hexNumber(parts[i], 0xFF) : std::nullopt;
        good = byte.has_value();
        if (good)
            sequence[size_t(i)] = std::uint8_t(*byte);
    }
    if (!good) {
        if (error)
            *error = QStringLiteral("The key %1 of [%2] in %3 must hold the bootload unlock "
                                    "sequence: three bytes in hexadecimal (it reads \"%4\")")
                         .arg(UnlockKey, UnlockSection, ParameterFileDisplayName, text);
        return std::nullopt;
    }
    return sequence;
}

} // namespace loader
