/*
 * Covers both ends of the bootload request: it lays the run options out as the bytes to send, and
 * turns the bytes of a refusing reply into the text shown to the user. The two functions share no
 * state.
 */
#include "loader/bootloadcommand.h"

namespace loader {

std::array<std::uint8_t, BootloadBufferSize> BootloadCommand(const RunOptions& o) {
    std::array<std::uint8_t, BootloadBufferSize> command{};
    // The cast keeps the low eight bits, so only values from 0 to 255 arrive unchanged.
    command[0] = std::uint8_t(o.CommandValue);
    command[1] = o.Unlock[0];
    command[2] = o.Unlock[1];
    command[3] = o.Unlock[2];
    command[4] = o.VersionHigh;
    command[5] = o.VersionLow;
    command[6] = o.ProductCode;
    command[7] = LoaderVersionByte;
    return command;
}

QString refusalMessage(std::span<const std::uint8_t> reply, int count) {
    // Clamping makes a negative count read nothing and keeps a count beyond the span from indexing
    // past its end.
    const int arrived = std::clamp<int>(count, 0, int(reply.size()));
    const auto has = [&](int i) { return i < arrived; };
    const auto byte = [&](int i) {
        return has(i) ? QString::number(reply[i]) : QStringLiteral("?");
    };
    // Needs both bytes, so a four-byte reply shows "?". Tens 0 and units 5 give "05", which keeps
    // version 3.05 distinct from 3.5.
    const QString minor = has(3) && has(4) ? QStringLiteral("%1").arg(reply[4] * 10 + reply[3], 2,
                                                                      10, QLatin1Char('0'))
                                           : QStringLiteral("?");
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Device refused to enter bootload: you are trying to") + crlf +
           QStringLiteral("install an older, incompatible firmware version, OR") + crlf +
           QStringLiteral("you are using an incompatible version of this program.") + crlf +
           QStringLiteral("Current version is ") + byte(1) + '.' + minor + crlf +
           QStringLiteral("Product code ") + byte(2) + crlf +
           QStringLiteral("Required programming software V") + byte(5) + '.' + byte(6);
}

} // namespace loader
