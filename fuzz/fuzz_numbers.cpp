// Fuzzes the number and text rules in a "." locale and in comma-decimal locales (the input's
// last byte picks one): text to number, rounding half to even, the display patterns and the
// plain text of a number. The input is read as text, one candidate number per line, tab or
// ";" field (each also used as a display pattern; the first sixteen fields); each number read is
// also tried with its two neighbouring doubles, where the halves of the display patterns lie. No
// crash; a number read is finite; a number shown with a display pattern reads back as the same
// number at the pattern's precision and shows the same again; the plain text of a number reads back
// to the same text; rounding twice changes nothing.

#include "app/numbers/numbers.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

struct Pattern {
    const char* text;
    int decimals;
};
constexpr Pattern patterns[] = {{"0", 0}, {"0.0", 1}, {"0.00", 2}, {"0.000", 3}, {"#", 0}};

void checkValue(double value) {
    if (!std::isfinite(value))
        return;
    for (const Pattern& p : patterns) {
        const QString pattern = QLatin1String(p.text);
        const QString shown = formatNumber(value, pattern);
        // "#" shows a whole 0 as nothing.
        const std::optional<double> back =
            shown.isEmpty() && pattern == QLatin1String("#") ? 0.0 : textToNumber(shown);
        check(back.has_value());
        check(formatNumber(*back, pattern) == shown);
        const double unit = std::pow(10.0, -p.decimals);
        if (std::fabs(value) / unit < 1e15)
            check(*back == roundHalfEven(value, p.decimals));
        check(std::fabs(*back - value) <= unit / 2 + std::fabs(value) * 1e-14);
        if (shown.startsWith(QLatin1Char('-')))
            check(*back != 0);
    }
    const QString text = numberText(value);
    const std::optional<double> back = textToNumber(text);
    check(back && numberText(*back) == text);
    for (int decimals = 0; decimals <= 3; ++decimals) {
        const double once = roundHalfEven(value, decimals);
        check(std::isfinite(once) && roundHalfEven(once, decimals) == once);
    }
}

void checkText(const QString& text) {
    const std::optional<double> number = textToNumber(text);
    check(IsNumeric(text) == number.has_value());
    if (number) {
        check(std::isfinite(*number));
        checkValue(*number);
        checkValue(std::nextafter(*number, -INFINITY));
        checkValue(std::nextafter(*number, INFINITY));
    }
    // Any text as a pattern: copied around the number, never a crash.
    formatNumber(number.value_or(-1234.5678), text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QLocale locales[] = {QLocale::c(), QLocale(QStringLiteral("de_DE")),
                                      QLocale(QStringLiteral("fr_FR")),
                                      QLocale(QStringLiteral("de_CH"))};
    if (size == 0)
        return 0;
    // The last byte picks the locale, so that every input is tried in one of them.
    QLocale::setDefault(locales[data[size - 1] % std::size(locales)]);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // A few fields an input: longer inputs find nothing new and slow the search down.
    constexpr int MaxFields = 16;
    int fields = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        for (const QString& tabbed : line.split(QLatin1Char('\t')))
            for (const QString& field : tabbed.split(QLatin1Char(';'))) {
                if (fields++ == MaxFields)
                    return 0;
                checkText(field);
            }
    return 0;
}
