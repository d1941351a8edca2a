#include "loader/hextoregionfiles.h"

#include "loader/parameters/parameterfile.h"
#include "platform/ui/desktop.h"

#include <QByteArray>
#include <optional>

namespace loader {

std::int32_t HexToRegionFiles(const QString& path, const RegionFileNames& names) {
    // The file is read once: the check and the conversion see the same bytes.
    const std::optional<QByteArray> content = readHexFile(path, -1, nullptr);
    if (!content)
        return HexUnreadable;
    const HexConversion conversion = convertHexText(*content);
    if (conversion.check != HexValid)
        return conversion.check;
    QString failure;
    const std::int32_t lines = writeRegionFiles(conversion, names, &failure);
    if (lines < 0)
        platform::messageBox(failure, platform::Buttons::Ok, platform::Icon::Exclamation,
                             ApplicationTitle);
    return lines;
}

} // namespace loader
