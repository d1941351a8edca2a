#include "app/numbers/numbers.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Rounds through the binary value itself; used only where the value carries more digits
// than its 15-digit text shows.
double roundBinary(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    if (!std::isfinite(scaled))
        return value;
    // nearbyint rounds halves to even in the default rounding mode, which the program
    // never changes.
    return std::nearbyint(scaled) / scale;
}

} // namespace

double roundHalfEven(double value, int decimals) {
    if (!std::isfinite(value) || value == 0)
        return value == 0 ? 0.0 : value;
    decimals = std::max(decimals, 0);

    // The 15 significant digits the value shows, d.dddddddddddddde±x, whatever the C locale.
    char text[40];
    const auto written = std::to_chars(text, text + sizeof text - 1, std::fabs(value),
                                       std::chars_format::scientific, 14);
    *written.ptr = '\0';
    char digits[15];
    digits[0] = text[0];
    std::memcpy(digits + 1, text + 2, 14);
    const int exponent = std::atoi(std::strchr(text, 'e') + 1);

    // Digits that stay in front of the rounding position.
    const int kept = exponent + 1 + decimals;
    if (kept > 15)
        return roundBinary(value, decimals);
    if (kept < 0)
        return 0.0;

    long long whole = 0;
    for (int i = 0; i < kept; ++i)
        whole = whole * 10 + (digits[i] - '0');
    int tail = -1; // below, at or above a half
    if (kept < 15) {
        if (digits[kept] > '5')
            tail = 1;
        else if (digits[kept] == '5') {
            tail = 0;
            for (int i = kept + 1; i < 15; ++i)
                if (digits[i] != '0')
                    tail = 1;
        }
    }
    if (tail > 0 || (tail == 0 && (whole % 2) != 0))
        ++whole;

    double magnitude = double(whole);
    if (decimals > 0 && whole != 0) {
        // whole x 10^-decimals, read back as the double nearest to that decimal.
        char scaled[48];
        const int n = std::snprintf(scaled, sizeof scaled, "%llde-%d", whole, decimals);
        std::from_chars(scaled, scaled + n, magnitude);
    }
    if (magnitude == 0)
        return 0.0;
    return value < 0 ? -magnitude : magnitude;
}

std::optional<double> textToNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double inLocale = QLocale().toDouble(trimmed, &ok);
    if (ok && std::isfinite(inLocale))
        return inLocale;
    // Files and the program's own texts write numbers with a "." in every locale.
    QLocale plain = QLocale::c();
    plain.setNumberOptions(QLocale::RejectGroupSeparator);
    const double fromPlain = plain.toDouble(trimmed, &ok);
    if (ok && std::isfinite(fromPlain))
        return fromPlain;
    return std::nullopt;
}

bool IsNumeric(const QString& text) {
    return textToNumber(text).has_value();
}

QChar decimalSeparator() {
    const QString separator = QLocale().decimalPoint();
    return separator.isEmpty() ? QChar('.') : separator.front();
}

QString formatNumber(double value, const QString& pattern) {
    // Placeholders: "0" always shows a digit, "#" only a significant one; "." the decimal
    // separator. Other characters before or after the placeholders are copied as they are.
    const auto isPlaceholder = [](QChar c) { return c == '0' || c == '#' || c == '.'; };
    qsizetype first = 0;
    while (first < pattern.size() && !isPlaceholder(pattern[first]))
        ++first;
    qsizetype last = pattern.size();
    while (last > first && !isPlaceholder(pattern[last - 1]))
        --last;
    if (first == last)
        return pattern.isEmpty() ? numberText(value) : pattern;
    const QString prefix = pattern.left(first);
    const QString suffix = pattern.mid(last);
    const QString placeholders = pattern.mid(first, last - first);

    const qsizetype dot = placeholders.indexOf('.');
    const QString integerPart = dot < 0 ? placeholders : placeholders.left(dot);
    const QString decimalPart = dot < 0 ? QString() : placeholders.mid(dot + 1);
    const int minInteger = int(integerPart.count('0'));
    const int decimals = int(decimalPart.count('0') + decimalPart.count('#'));
    const int minDecimals = int(decimalPart.count('0'));

    if (!std::isfinite(value))
        return prefix + numberText(value) + suffix;
    const double rounded = roundHalfEven(value, decimals);
    const QString digits = QString::number(std::fabs(rounded), 'f', decimals);
    const qsizetype point = digits.indexOf('.');
    QString whole = point < 0 ? digits : digits.left(point);
    QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    while (fraction.size() > minDecimals && fraction.endsWith('0'))
        fraction.chop(1);
    if (whole == QLatin1String("0") && minInteger == 0)
        whole.clear();
    while (whole.size() < minInteger)
        whole.prepend('0');

    QString out = whole;
    if (!fraction.isEmpty())
        out += decimalSeparator() + fraction;
    if (rounded < 0)
        out.prepend('-');
    return prefix + out + suffix;
}

QString numberText(double value) {
    if (value == 0)
        return QStringLiteral("0");
    QString out = QString::number(value, 'g', 15);
    out.replace('.', decimalSeparator());
    return out;
}

QString linesWithCrLf(const QString& text) {
    // Nothing to split: no lines at all.
    if (text.isEmpty())
        return text;
    QString rebuilt;
    for (const QString& piece : text.split(QLatin1Char('\n')))
        rebuilt += piece + QStringLiteral("\r\n");
    return rebuilt;
}
