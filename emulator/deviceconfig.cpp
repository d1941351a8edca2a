// The device arguments of the emulator: "id=7,type=24,version=3.11,serial=12345".

#include "emulator/emulator.h"

#include <QRegularExpression>

#include <functional>

namespace emu {

namespace {

// The pattern lets through an optional minus and up to ten digits, so forms such as +5, hex and
// inner spaces are refused, and the largest, 9999999999, fits a qint64. The range is then checked,
// both ends included.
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

// The keys whose value is a whole number within a range.
struct NumberKey {
    // Must be in lower case, as the parser lowers the key it looks up.
    const char* key;
    qint64 low;
    qint64 high;
    const char* what;
    // Called only with a value already within low and high, so the casts to narrower types lose
    // nothing.
    std::function<void(DeviceConfig&, qint64)> store;
};

// Built once, on the first call. For short, late and unprompted the low end is 0, so the text
// cannot give -1, which stands for no fault; short=0 is a real fault that empties the first reply.
const std::vector<NumberKey>& numberKeys() {
    static const std::vector<NumberKey> keys = {
        {"id", 1, 0xFFFFFFFFll, "a whole number from 1 to 4294967295",
         [](DeviceConfig& c, qint64 v) { c.id = std::uint32_t(v); }},
        {"type", 0, 255, "a whole number from 0 to 255",
         [](DeviceConfig& c, qint64 v) { c.type = int(v); }},
        {"serial", INT32_MIN, INT32_MAX, "a whole number from -2147483648 to 2147483647",
         [](DeviceConfig& c, qint64 v) { c.serial = std::int32_t(v); }},
        {"corrupt", 0, 1000000, "a count of replies",
         [](DeviceConfig& c, qint64 v) { c.corruptReplies = int(v); }},
        {"short", 0, 4096, "a count of bytes",
         [](DeviceConfig& c, qint64 v) { c.shortReply = int(v); }},
        {"late", 0, 1000000, "a count of requests",
         [](DeviceConfig& c, qint64 v) { c.lateReplyAfter = int(v); }},
        {"unprompted", 0, 1000000, "a count of requests",
         [](DeviceConfig& c, qint64 v) { c.unpromptedAfter = int(v); }},
        {"chipid", 0, 0xFFFF, "a whole number from 0 to 65535",
         [](DeviceConfig& c, qint64 v) { c.boot.deviceId = std::uint16_t(v); }},
        {"restart", 0, 60000, "a time in ms from 0 to 60000",
         [](DeviceConfig& c, qint64 v) { c.boot.restartMs = int(v); }},
    };
    return keys;
}

} // namespace

// The word is the device code times 32 plus the revision: type 24 gives 1361 * 32 + 1 = 43553, any
// other type 162 * 32 + 1 = 5185.
std::uint16_t chipIdForType(int type) {
    return type == 24 ? Pic18f67k22Id : Pic18f6722Id;
}

// Items are applied in order to a config that starts with the defaults, so a key given twice keeps
// its last value. The first bad item ends the parse and the half-filled config is dropped.
std::optional<DeviceConfig> parseDeviceArgument(const QString& text, QString* error) {
    DeviceConfig config;
    const auto refuse = [&](const QString& why) -> std::optional<DeviceConfig> {
        if (error)
            *error = QStringLiteral("bad device argument \"%1\": %2").arg(text, why);
        return std::nullopt;
    };
    // Splitting an empty text would still give one empty item, refused with a less telling
    // message.
    if (text.trimmed().isEmpty())
        return refuse(QStringLiteral("it is empty"));
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QString item = part.trimmed();
        // Only the first = splits the item. Its absence is kept apart from an empty value:
        // "silent" is accepted, "silent=" is not.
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
        if (key == QLatin1String("oldmode") && equals < 0) {
            config.boot.runModeAtTop = true;
            continue;
        }
        if (key == QLatin1String("refuse")) {
            // "refuse", or "refuse=2.5": the loader version the firmware requires.
            static const QRegularExpression form(QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,3})$"));
            // A bare refuse has an empty value and no match, so the required loader version keeps
            // its defaults. Both parts are plain numbers up to 255: 2.5 stores 2 and 5, not 50.
            const auto match = form.match(value);
            if (equals >= 0 && (!match.hasMatch() || match.captured(1).toInt() > 255 ||
                                match.captured(2).toInt() > 255))
                return refuse(QStringLiteral("refuse takes no value, or the loader version "
                                             "required, as 2.5, not \"%1\"")
                                  .arg(value));
            config.boot.refuse = true;
            if (equals >= 0) {
                config.boot.requiredLoaderMajor = match.captured(1).toInt();
                config.boot.requiredLoaderMinor = match.captured(2).toInt();
            }
            continue;
        }
        if (equals < 0 || value.isEmpty())
            return refuse(QStringLiteral("\"%1\" is not key=value").arg(item));
        if (key == QLatin1String("version")) {
            static const QRegularExpression form(QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,2})$"));
            const auto match = form.match(value);
            // No match gives -1, so one test refuses both a bad form and a major above 255.
            const int major = match.hasMatch() ? match.captured(1).toInt() : -1;
            if (major < 0 || major > 255)
                return refuse(
                    QStringLiteral("version must read major.minor, as 3.11 or 2.70, not \"%1\"")
                        .arg(value));
            // The digit count matters, which the number alone would lose: 3.1 gives 10, 3.01 gives
            // 1.
            const QString minor = match.captured(2);
            config.major = major;
            // Hundredths, as the version is read as a decimal number: 2.7 is 2.70.
            config.minor = minor.size() == 1 ? minor.toInt() * 10 : minor.toInt();
            continue;
        }
        const auto& keys = numberKeys();
        const auto known = std::find_if(keys.begin(), keys.end(), [&](const NumberKey& k) {
            return key == QLatin1String(k.key);
        });
        if (known == keys.end())
            return refuse(QStringLiteral("unknown key \"%1\"").arg(key));
        const auto number = wholeNumber(value, known->low, known->high);
        if (!number)
            return refuse(QStringLiteral("%1 must be %2, not \"%3\"")
                              .arg(key, QLatin1String(known->what), value));
        known->store(config, *number);
    }
    // Checked after the loop, since the keys may come in either order. A device holds a single
    // aimed fault, and even late=0 counts as given.
    if (config.lateReplyAfter >= 0 && config.unpromptedAfter >= 0)
        return refuse(QStringLiteral("late and unprompted cannot be given together"));
    return config;
}

} // namespace emu
