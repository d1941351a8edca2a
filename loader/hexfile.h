#pragma once
// Intel HEX firmware files: the check, and the conversion into the four region files, one
// text line per 16-byte line of device memory:
//   "AAAAAA BB BB ... BB \r\n"  (six-digit address, sixteen bytes each followed by a blank,
//   FF where the record put no byte).
// Records route by their extended linear address (upper 16 bits): 0x0000-0x001F program
// memory, 0x0020 user ID, 0x0030 configuration, 0x00F0 EEPROM; others are dropped.

#include "loader/runoptions.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace loader {

// Results of CheckHexFile.
enum HexCheckResult : std::int16_t {
    HexValid = 1,         // valid up to and including its end record
    HexEmpty = -1,        // the file is empty
    HexBadChecksum = -3,  // a record's checksum is wrong, or the record is malformed
    HexBadLineStart = -4, // a line starts with a character other than ":", blank, tab, CR, LF
    HexNoEndRecord = -5,  // the file ends without an end record
    HexUnreadable = -6,   // the file cannot be read
};

// value as upper-case hexadecimal digits, padded on the left with "0" to width.
QString HexPad(std::uint32_t value, int width);

// The check of a file's content.
std::int16_t checkHexText(const QByteArray& content);
// The check of a file; a relative path names a file in the program folder.
std::int16_t CheckHexFile(const QString& path);

// The program-memory bytes of one data record: its first and last byte address.
struct DataSpan {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};

struct RegionTexts {
    QByteArray progmem;
    QByteArray eedata;
    QByteArray userid;
    QByteArray config;
    std::int32_t progmemLines = 0;
    QList<DataSpan> progmemData; // in file order
};

struct HexConversion {
    // HexValid, or the negative result of the check (the regions are then empty).
    std::int32_t check = HexValid;
    int failedLine = 0; // the line the check stopped at (checksum or line start)
    // Not empty when a record passed the check but could not be decoded.
    QString decodeError;
    RegionTexts regions;
};

// Checks content and, when it is valid, decodes it into the four region texts.
HexConversion convertHexText(const QByteArray& content);

// What a failed check found, in words, for the technician.
QString hexCheckCause(std::int32_t check, int line);

// The first program-memory byte of data outside first..last, in file order.
std::optional<std::uint32_t> firstAddressOutside(const QList<DataSpan>& data, std::uint32_t first,
                                                 std::uint32_t last);

// The largest HEX file a chip with this much program memory can have: every byte of it,
// and of the other regions (at most 64 KiB each), in a record of its own.
qint64 hexFileSizeLimit(std::uint32_t programMemory);

// The whole of a HEX file (a relative path names a file in the program folder), read only
// when it is a regular file of at most maxBytes (no limit when negative); nullopt with
// *cause saying why otherwise.
std::optional<QByteArray> readHexFile(const QString& path, qint64 maxBytes, QString* cause);

// Writes the four region files of a valid conversion in the program folder, all four whole
// or none: a file that cannot be created, written or kept leaves every old file as it was.
// Returns the number of program-memory lines, or -1 with *failure saying
// "ERR n/step (description)": the file, and the cause the system gave.
std::int32_t writeRegionFiles(const HexConversion& conversion, const RegionFileNames& names,
                              QString* failure);

// A region file name must be a plain name in the program folder: not empty, no path
// separator, no "..".
bool isPlainFileName(const QString& name);

// One line of a region file read back (its line end optional); nullopt when the line is none.
struct RegionLine {
    std::uint32_t address = 0;
    std::array<std::uint8_t, 16> bytes{};
};
std::optional<RegionLine> parseRegionLine(const QByteArray& line);

} // namespace loader
