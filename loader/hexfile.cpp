#include "loader/hexfile.h"

#include "loader/parameters/parameterfile.h"
#include "platform/files/regularfile.h"
#include "platform/files/wholefile.h"
#include "platform/program/programfolder.h"

#include <QDir>
#include <array>
#include <memory>
#include <optional>

namespace loader {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

// -1 for a character that is not a hexadecimal digit.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

int hexByte(const char* at) {
    const int high = hexValue(at[0]);
    const int low = hexValue(at[1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

constexpr int RegionLineLength = 57; // "AAAAAA " + 16 x "BB " + CR LF

void appendRegionLine(QByteArray& out, std::uint32_t address, const std::uint8_t* bytes) {
    char line[RegionLineLength];
    // Region line addresses stay below 0x400000, so six digits always hold them.
    for (int i = 5; i >= 0; --i) {
        line[i] = HexDigits[address & 0xF];
        address >>= 4;
    }
    line[6] = ' ';
    for (int k = 0; k < 16; ++k) {
        line[7 + 3 * k] = HexDigits[bytes[k] >> 4];
        line[8 + 3 * k] = HexDigits[bytes[k] & 0xF];
        line[9 + 3 * k] = ' ';
    }
    line[55] = '\r';
    line[56] = '\n';
    out.append(line, RegionLineLength);
}

// A decoded record: count, address (2), type, data, checksum.
struct Record {
    int count = 0;
    std::uint16_t address = 0;
    int type = 0;
    std::array<std::uint8_t, 255 + 5> bytes{};
    const std::uint8_t* data() const { return bytes.data() + 4; }
};

// Reads the record in [begin, end) (the line without its end); false when it is malformed
// or its checksum is wrong. The record must hold exactly the bytes its count announces.
bool readRecord(const char* begin, const char* end, Record& record) {
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t'))
        --end;
    const qsizetype length = end - begin;
    if (length < 11)
        return false;
    const int count = hexByte(begin + 1);
    if (count < 0 || length != 11 + 2 * qsizetype(count))
        return false;
    unsigned sum = 0;
    for (int i = 0; i < count + 5; ++i) {
        const int byte = hexByte(begin + 1 + 2 * i);
        if (byte < 0)
            return false;
        record.bytes[size_t(i)] = std::uint8_t(byte);
        sum += unsigned(byte);
    }
    if ((sum & 0xFF) != 0)
        return false;
    record.count = count;
    record.address = std::uint16_t(record.bytes[1] << 8 | record.bytes[2]);
    record.type = record.bytes[3];
    return true;
}

// Writes the data records into the region texts.
class RegionSplitter {
public:
    explicit RegionSplitter(RegionTexts& out) : out(out) {}

    // False when the record cannot be decoded (error() tells why).
    bool add(const Record& record, int lineNumber) {
        if (record.type == 0x00)
            addData(record);
        else if (record.type == 0x04) {
            if (record.count < 2) {
                failure = QStringLiteral("extended linear address record on line %1 holds %2 "
                                         "data bytes instead of 2")
                              .arg(lineNumber)
                              .arg(record.count);
                return false;
            }
            upper = std::uint32_t(record.data()[0] << 8 | record.data()[1]);
        }
        return true;
    }
    QString error() const { return failure; }

private:
    void addData(const Record& record) {
        QByteArray* region = nullptr;
        std::uint32_t base = upper << 16;
        if (upper <= 0x001F)
            region = &out.progmem;
        else if (upper == 0x0020)
            region = &out.userid;
        else if (upper == 0x0030)
            region = &out.config;
        else if (upper == 0x00F0) {
            region = &out.eedata;
            base = 0; // EEPROM lines carry the record address alone
        }
        if (!region || record.count == 0)
            return;
        if (region == &out.progmem)
            out.progmemData.append(
                {base + record.address, base + record.address + std::uint32_t(record.count) - 1});
        std::uint32_t lineAddress = base + (record.address & 0xFFF0u);
        std::array<std::uint8_t, 16> line;
        line.fill(0xFF);
        int position = record.address & 0xF;
        bool pending = false;
        for (int k = 0; k < record.count; ++k) {
            line[size_t(position)] = record.data()[k];
            pending = true;
            if (++position == 16) {
                writeLine(*region, lineAddress, line);
                lineAddress += 16;
                position = 0;
                line.fill(0xFF);
                pending = false;
            }
        }
        if (pending)
            writeLine(*region, lineAddress, line);
    }

    void writeLine(QByteArray& region, std::uint32_t address,
                   const std::array<std::uint8_t, 16>& line) {
        appendRegionLine(region, address, line.data());
        if (&region == &out.progmem)
            ++out.progmemLines;
    }

    RegionTexts& out;
    std::uint32_t upper = 0;
    QString failure;
};

// The check, decoding into splitter as it goes when one is given. *failedLine: where the
// check stopped.
std::int16_t scanHex(const QByteArray& content, RegionSplitter* splitter,
                     int* failedLine = nullptr) {
    if (content.isEmpty())
        return HexEmpty;
    const char* at = content.constData();
    const char* const end = at + content.size();
    Record record;
    bool decoding = splitter != nullptr;
    int lineNumber = 0;
    while (at < end) {
        const char* lineEnd = at;
        while (lineEnd < end && *lineEnd != '\r' && *lineEnd != '\n')
            ++lineEnd;
        ++lineNumber;
        const char first = at < lineEnd ? *at : ' ';
        if (failedLine)
            *failedLine = lineNumber;
        if (first == ':') {
            if (!readRecord(at, lineEnd, record))
                return HexBadChecksum;
            if (record.type == 0x01)
                return HexValid;
            if (decoding && !splitter->add(record, lineNumber))
                decoding = false; // keep checking; the failure is reported if the check passes
        } else if (first != ' ' && first != '\t') {
            return HexBadLineStart;
        }
        at = lineEnd;
        if (at < end && *at == '\r')
            ++at;
        if (at < end && *at == '\n')
            ++at;
    }
    return HexNoEndRecord;
}

QString inProgramFolder(const QString& path) {
    return QDir(platform::programFolder()).absoluteFilePath(path);
}

// The error number shown for a record that passed the check but cannot be decoded.
constexpr int DecodeErrorNumber = 13;

} // namespace

QString HexPad(std::uint32_t value, int width) {
    return QString::number(value, 16).toUpper().rightJustified(width, '0');
}

std::int16_t checkHexText(const QByteArray& content) {
    return scanHex(content, nullptr);
}

std::int16_t CheckHexFile(const QString& path) {
    const std::optional<QByteArray> content = readHexFile(path, -1, nullptr);
    return content ? checkHexText(*content) : std::int16_t(HexUnreadable);
}

HexConversion convertHexText(const QByteArray& content) {
    HexConversion result;
    // Program memory is most of a firmware file; 16-byte records of 45 characters become
    // lines of 57, so one allocation of this size usually holds it.
    result.regions.progmem.reserve(content.size() + content.size() / 3);
    RegionSplitter splitter(result.regions);
    result.check = scanHex(content, &splitter, &result.failedLine);
    if (result.check != HexValid)
        result.regions = RegionTexts{};
    else
        result.decodeError = splitter.error();
    return result;
}

QString hexCheckCause(std::int32_t check, int line) {
    switch (check) {
    case HexEmpty:
        return QStringLiteral("The file is empty.");
    case HexBadChecksum:
        return QStringLiteral("The record on line %1 is malformed or its checksum is wrong.")
            .arg(line);
    case HexBadLineStart:
        return QStringLiteral("Line %1 is no record: it does not start with \":\".").arg(line);
    case HexNoEndRecord:
        return QStringLiteral("The file ends without an end record.");
    case HexUnreadable:
        return QStringLiteral("The file cannot be read.");
    default:
        return QString();
    }
}

std::optional<std::uint32_t> firstAddressOutside(const QList<DataSpan>& data, std::uint32_t first,
                                                 std::uint32_t last) {
    for (const DataSpan& span : data) {
        if (span.first < first)
            return span.first;
        if (span.last > last)
            return std::max(span.first, last + 1);
    }
    return std::nullopt;
}

qint64 hexFileSizeLimit(std::uint32_t programMemory) {
    // ":01AAAA00DDCC" and a line end: 15 characters a byte; an address record every 64 KiB
    // is far less than the room given to the other regions.
    constexpr qint64 charactersPerByte = 15;
    constexpr qint64 otherRegions = 3 * 0x10000;
    return charactersPerByte * (qint64(programMemory) + otherRegions);
}

std::optional<QByteArray> readHexFile(const QString& path, qint64 maxBytes, QString* cause) {
    platform::RegularFile file = platform::readRegularFile(inProgramFolder(path), maxBytes);
    if (file.ok())
        return std::move(file.content);
    if (cause) {
        using Failure = platform::RegularFile::Failure;
        switch (file.failure) {
        case Failure::Missing:
            *cause = QStringLiteral("The file does not exist.");
            break;
        case Failure::CannotOpen:
            *cause = QStringLiteral("The file cannot be opened: %1.").arg(file.reason);
            break;
        case Failure::NotRegular:
            *cause = QStringLiteral("It is not a regular file.");
            break;
        case Failure::TooLarge:
            *cause = file.size > maxBytes
                         ? QStringLiteral("It holds %1 bytes, more than a HEX file for the "
                                          "largest chip in %2 can hold (%3 bytes).")
                               .arg(file.size)
                               .arg(ParameterFileDisplayName)
                               .arg(maxBytes)
                         : QStringLiteral("It grew beyond what a HEX file for the largest chip "
                                          "in %1 can hold (%2 bytes) while it was read.")
                               .arg(ParameterFileDisplayName)
                               .arg(maxBytes);
            break;
        case Failure::CannotRead:
        case Failure::None:
            *cause = QStringLiteral("The file cannot be read: %1.").arg(file.reason);
            break;
        }
    }
    return std::nullopt;
}

std::optional<RegionLine> parseRegionLine(const QByteArray& line) {
    // "AAAAAA BB BB ... BB ": the address, then sixteen bytes each followed by a blank.
    constexpr int length = RegionLineLength - 2;
    if (line.size() < length - 1)
        return std::nullopt;
    RegionLine out;
    for (int i = 0; i < 3; ++i) {
        const int byte = hexByte(line.constData() + 2 * i);
        if (byte < 0)
            return std::nullopt;
        out.address = out.address << 8 | std::uint32_t(byte);
    }
    for (int k = 0; k < 16; ++k) {
        const int byte = hexByte(line.constData() + 7 + 3 * k);
        if (byte < 0 || line[6 + 3 * k] != ' ')
            return std::nullopt;
        out.bytes[std::size_t(k)] = std::uint8_t(byte);
    }
    return out;
}

bool isPlainFileName(const QString& name) {
    return !name.trimmed().isEmpty() && !name.contains('/') && !name.contains('\\') &&
           !name.contains(QLatin1String("..")) && name != QLatin1String(".") &&
           !name.contains(QChar(0));
}

std::int32_t writeRegionFiles(const HexConversion& conversion, const RegionFileNames& names,
                              QString* failure) {
    const auto fail = [&](int number, int step, const QString& description) {
        if (failure)
            *failure = QStringLiteral("ERR %1/%2 (%3)").arg(number).arg(step).arg(description);
        return -1;
    };
    struct Region {
        const QString& name;
        const QByteArray& text;
        int createStep;
        int writeStep;
    };
    const RegionTexts& texts = conversion.regions;
    // Created in this order; written and committed in the order of their write steps.
    const Region regions[] = {
        {names.progmem, texts.progmem, 3, 8},
        {names.eedata, texts.eedata, 4, 11},
        {names.userid, texts.userid, 5, 9},
        {names.config, texts.config, 6, 10},
    };
    for (const Region& region : regions)
        if (!isPlainFileName(region.name))
            return fail(QFileDevice::OpenError, 1,
                        QStringLiteral("region file name \"%1\" is not a plain file name")
                            .arg(region.name));
    if (!conversion.decodeError.isEmpty())
        return fail(DecodeErrorNumber, 99, conversion.decodeError);

    // Every file is prepared beside its target first and none replaces its old file until all
    // four are whole on the disk, so a failure to create, write or keep one leaves every old
    // file as it was.
    const QDir folder(platform::programFolder());
    std::array<std::unique_ptr<platform::WholeFile>, 4> files;
    const auto failed = [&](size_t i, int step, const QString& doing) {
        return fail(
            files[i]->error(), step,
            QStringLiteral("%1 %2: %3")
                .arg(doing, QDir::toNativeSeparators(files[i]->fileName()), files[i]->reason()));
    };
    for (size_t i = 0; i < files.size(); ++i) {
        files[i] = std::make_unique<platform::WholeFile>(folder.absoluteFilePath(regions[i].name));
        if (!files[i]->open())
            return failed(i, regions[i].createStep, QStringLiteral("cannot create"));
    }
    // Written in the order of their steps: program memory, user ID, configuration, EEPROM.
    const size_t writeOrder[] = {0, 2, 3, 1};
    for (const size_t i : writeOrder)
        if (!files[i]->write(regions[i].text))
            return failed(i, regions[i].writeStep, QStringLiteral("cannot write"));
    for (const size_t i : writeOrder)
        if (!files[i]->commit())
            return failed(i, regions[i].writeStep, QStringLiteral("cannot write"));
    return texts.progmemLines;
}

} // namespace loader
