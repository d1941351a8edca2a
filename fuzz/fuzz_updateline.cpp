// Fuzzes the firmware-update launch's option line against the loader that reads it: the
// input is the device type, the device id, the current language and the chosen file's path,
// one a line (the path takes the rest). Whenever the launch accepts the file, the loader's
// load step with the shipped Programmer.INI accepts the line without a warning and runs
// with the same device, id and file, and the version the file name carries; a version beyond
// the loader's one-byte fields is refused by the loader with a message.

#include "app/maintenance/firmwareupdate.h"
#include "loader/optionline.h"
#include "loader/parameters/parameterfile.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

const loader::ProfileFile& shippedParameterFile() {
    static const loader::ProfileFile ini = [] {
        const auto file = loader::ProfileFile::load(QStringLiteral(TARVIX_SHIPPED_DATA) +
                                                    QStringLiteral("/Programmer.INI"));
        check(file.has_value());
        return *file;
    }();
    return ini;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList parts = input.split(QLatin1Char('\n'));
    if (parts.size() < 4)
        return 0;
    const int etype = parts[0].toInt();
    const std::uint32_t usbId = parts[1].toUInt();
    const QString& language = parts[2];
    const QString path = parts.mid(3).join(QLatin1Char('\n'));

    // The launch's own checks, in its order.
    const firmwareupdate::Verdict verdict = firmwareupdate::check(path, etype);
    if (verdict.refusal) {
        check(verdict.family.isEmpty());
        return 0;
    }
    check(verdict.family == QLatin1String("Tarvix34") || verdict.family == QLatin1String("Tarvix"));
    if (!firmwareupdate::pathFitsOptionLine(path))
        return 0;

    const QStringList arguments =
        firmwareupdate::loaderArguments(language, verdict.family, usbId, path, verdict.digits);
    const QString line = loader::optionLineFromArguments(arguments);
    const loader::LoadResult result = loader::loadRunOptions(line, &shippedParameterFile());
    const loader::RunOptions& o = result.options;

    bool number = false;
    const qulonglong version = verdict.digits.toULongLong(&number);
    check(number && version >= 270);
    if (version > 255 * 100 + 99) {
        check(!result.proceed && result.messages.size() == 1 &&
              result.messages[0].text.contains(QLatin1String("out of range")));
        return 0;
    }
    check(result.proceed && result.messages.isEmpty());
    check(o.DeviceKey == verdict.family.toUpper());
    check(o.UsbID == std::int64_t(usbId));
    check(o.HexFileName == path);
    check(o.TryBoth && !o.NoProgram && !o.IdOnly && !o.BootLoop);
    check(o.VersionHigh == version / 100 && o.VersionLow == version % 100);
    return 0;
}
