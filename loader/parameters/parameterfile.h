#pragma once
// The loader's parameter file "Programmer.INI" beside the program, read the way the Windows
// profile reader reads it: section and key names without regard to case, the first matching
// section and key win, values are trimmed (and lose one pair of enclosing quotes), a value
// is cut to 49 characters and at its first NUL, and anything missing reads as empty.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

namespace loader {

// The loader's application title: the title of every box and the parameter file's name.
inline const QString ApplicationTitle = QStringLiteral("Programmer");
// The file name as the messages spell it.
inline const QString ParameterFileDisplayName = QStringLiteral("PROGRAMMER.INI");

// The longest value a read returns: the 50-character buffer less its NUL.
constexpr int MaxIniValueLength = 49;

class ProfileFile {
public:
    // Parses the text of an INI file (UTF-8, CR LF or LF line ends).
    static ProfileFile parse(const QByteArray& text);
    // Reads and parses a file; nullopt when it cannot be opened or read, or is no regular
    // file (a FIFO or a device is never waited on).
    static std::optional<ProfileFile> load(const QString& path);

    // The value of key in section, at most MaxIniValueLength characters; empty when the
    // section or the key is missing.
    QString ReadIniValue(const QString& section, const QString& key) const;
    // The key names of the first matching section, in file order.
    QStringList keys(const QString& section) const;

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };
    const Section* findSection(const QString& name) const;
    QList<Section> sections;
};

// programFolder()/Programmer.INI.
QString parameterFilePath();
// True when the parameter file cannot be opened for reading or is no regular file.
bool IniFileMissing();
// One value of the parameter file, read from the file as it is now.
QString ReadIniValue(const QString& section, const QString& key);

// A numeric text as the loader reads its numbers, the same in every locale: an optional
// sign, digits, and an optional "." with the digits of a fraction; no exponent, no group
// separator, blanks around it allowed. Rounded to a whole number half to even; nullopt when
// the text is not such a number.
std::optional<double> wholeNumber(const QString& text);
// Hexadecimal digits without prefix ("1FFFF"); nullopt when empty, not hexadecimal or
// above maximum.
std::optional<std::uint32_t> hexNumber(const QString& text, std::uint32_t maximum);

// Program-memory parameters of a chip section (its name comes from [DEVICELIST]).
struct ChipParameters {
    std::int32_t pmrangelow = 0;  // first program-memory address
    std::int32_t pmrangehigh = 0; // last program-memory address
    std::uint8_t bytesperaddr = 1;
    std::uint8_t eraseblock = 1;
    std::uint8_t writeblock = 0;
};
// Reads [chipName]; nullopt with *error naming the bad or missing value otherwise.
std::optional<ChipParameters> readChipSection(const ProfileFile& file, const QString& chipName,
                                              QString* error = nullptr);

// The chips of [DEVICELIST] whose names a device's TARGET holds (the chips the device may
// carry), each with its section; nullopt with *error when a section is bad.
struct NamedChip {
    QString name;
    ChipParameters parameters;
};
std::optional<QList<NamedChip>> targetChips(const ProfileFile& file, const QString& targetList,
                                            QString* error = nullptr);
// The largest program memory (pmrangehigh + 1) of the chips [DEVICELIST] names; 0 when no
// chip section can be read.
std::uint32_t largestProgramMemory(const ProfileFile& file);

// Where the bootload command's unlock sequence is kept: three bytes shared with the device
// firmware, written in hexadecimal and separated by blanks ("4B 5A C3").
inline const QString UnlockSection = QStringLiteral("PIC18FBOOT");
inline const QString UnlockKey = QStringLiteral("unlock");
using UnlockSequence = std::array<std::uint8_t, 3>;
std::optional<UnlockSequence> readUnlockSequence(const ProfileFile& file, QString* error = nullptr);

} // namespace loader
