// The device arguments of the emulator: "id=7,type=24,version=3.11,serial=12345".

#include "emulator/emulator.h"

#include <QRegularExpression>

namespace emu {

namespace {

std::optional<qint64> wholeNumber(const QString& text, qint64 low, qint64 high) {
    static const QRegularExpression digits(QStringLiteral("^-?[0-9]{1,10}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<DeviceConfig> parseDeviceArgument(const QString& text, QString* error) {
    DeviceConfig config;
    const auto refuse = [&](const QString& why) -> std::optional<DeviceConfig> {
        if (error)
            *error = QStringLiteral("bad device argument \"%1\": %2").arg(text, why);
        return std::nullopt;
    };
    if (text.trimmed().isEmpty())
        return refuse(QStringLiteral("it is empty"));
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QString item = part.trimmed();
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        const QString key = (equals < 0 ? item : item.left(equals)).trimmed().toLower();
        const QString value = equals < 0 ? QString() : item.mid(equals + 1).trimmed();
        if (key == QLatin1String("silent")) {
            if (equals >= 0 && value != QLatin1String("1") && value != QLatin1String("0"))
                return refuse(
                    QStringLiteral("silent takes no value, or 1 or 0, not \"%1\"").arg(value));
            config.silent = equals < 0 || value == QLatin1String("1");
            continue;
        }
        if (equals < 0 || value.isEmpty())
            return refuse(QStringLiteral("\"%1\" is not key=value").arg(item));
        if (key == QLatin1String("id")) {
            const auto id = wholeNumber(value, 1, 0xFFFFFFFFll);
            if (!id)
                return refuse(
                    QStringLiteral("id must be a whole number from 1 to 4294967295, not \"%1\"")
                        .arg(value));
            config.id = std::uint32_t(*id);
        } else if (key == QLatin1String("type")) {
            const auto type = wholeNumber(value, 0, 255);
            if (!type)
                return refuse(
                    QStringLiteral("type must be a whole number from 0 to 255, not \"%1\"")
                        .arg(value));
            config.type = int(*type);
        } else if (key == QLatin1String("version")) {
            static const QRegularExpression form(QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,2})$"));
            const auto match = form.match(value);
            const int major = match.hasMatch() ? match.captured(1).toInt() : -1;
            if (major < 0 || major > 255)
                return refuse(
                    QStringLiteral("version must read major.minor, as 3.11 or 2.70, not \"%1\"")
                        .arg(value));
            const QString minor = match.captured(2);
            config.major = major;
            // Hundredths, as the version is read as a decimal number: 2.7 is 2.70.
            config.minor = minor.size() == 1 ? minor.toInt() * 10 : minor.toInt();
        } else if (key == QLatin1String("serial")) {
            const auto serial = wholeNumber(value, INT32_MIN, INT32_MAX);
            if (!serial)
                return refuse(QStringLiteral("serial must be a whole number from -2147483648 to "
                                             "2147483647, not \"%1\"")
                                  .arg(value));
            config.serial = std::int32_t(*serial);
        } else if (key == QLatin1String("corrupt")) {
            const auto k = wholeNumber(value, 0, 1000000);
            if (!k)
                return refuse(
                    QStringLiteral("corrupt must be a count of replies, not \"%1\"").arg(value));
            config.corruptReplies = int(*k);
        } else if (key == QLatin1String("short")) {
            const auto n = wholeNumber(value, 0, 4096);
            if (!n)
                return refuse(
                    QStringLiteral("short must be a count of bytes, not \"%1\"").arg(value));
            config.shortReply = int(*n);
        } else {
            return refuse(QStringLiteral("unknown key \"%1\"").arg(key));
        }
    }
    return config;
}

} // namespace emu
