// Fuzzes the Intel HEX check and its split into region texts: no crash, no read outside the
// input, the check and the conversion agree, and every region line has its exact layout.

#include "loader/hexfile.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

namespace {

bool isUpperHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// "AAAAAA BB BB ... BB \r\n", 57 characters a line.
bool wellFormed(const QByteArray& region) {
    if (region.size() % 57 != 0)
        return false;
    for (qsizetype at = 0; at < region.size(); at += 57) {
        const char* line = region.constData() + at;
        for (int i = 0; i < 6; ++i)
            if (!isUpperHex(line[i]))
                return false;
        for (int k = 0; k < 16; ++k)
            if (line[6 + 3 * k] != ' ' || !isUpperHex(line[7 + 3 * k]) ||
                !isUpperHex(line[8 + 3 * k]))
                return false;
        if (line[54] != ' ' || line[55] != '\r' || line[56] != '\n')
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray content =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::int16_t check = loader::checkHexText(content);
    if (check != 1 && check != -1 && check != -3 && check != -4 && check != -5)
        std::abort();
    const loader::HexConversion conversion = loader::convertHexText(content);
    if (conversion.check != check)
        std::abort();
    const loader::RegionTexts& r = conversion.regions;
    if (check != 1) {
        if (!r.progmem.isEmpty() || !r.eedata.isEmpty() || !r.userid.isEmpty() ||
            !r.config.isEmpty() || r.progmemLines != 0)
            std::abort();
        return 0;
    }
    if (!wellFormed(r.progmem) || !wellFormed(r.eedata) || !wellFormed(r.userid) ||
        !wellFormed(r.config) || qsizetype(r.progmemLines) * 57 != r.progmem.size())
        std::abort();
    return 0;
}
