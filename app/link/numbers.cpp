/*
 * Rounds, parses and prints numbers, using the system locale's decimal separator in texts that
 * show decimals. formatNumber rounds through roundHalfEven before it prints, so its digits follow
 * the ties-to-even rule. IsNumeric accepts exactly what textToNumber can read.
 */
#include "app/link/numbers.h"

#include <QLocale>
#include <cfenv>
#include <cmath>

double roundHalfEven(double value, int decimals) {
    if (!std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    // nearbyint rounds halves to even in the default rounding mode.
    const int previous = std::fegetround();
    // The rounding mode belongs to the whole thread, so it is set for this one call and then put
    // back.
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(scaled);
    std::fesetround(previous);
    return decimals == 0 ? rounded : rounded / scale;
}

std::optional<double> textToNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The system locale goes first, so where the point groups thousands 1.234 reads as 1234; the C
    // locale is tried only when this gives no finite number.
    const double inLocale = QLocale::system().toDouble(trimmed, &ok);
    if (ok && std::isfinite(inLocale))
        return inLocale;
    const double plain = QLocale::c().toDouble(trimmed, &ok);
    if (ok && std::isfinite(plain))
        return plain;
    return std::nullopt;
}

bool IsNumeric(const QString& text) { return textToNumber(text).has_value(); }

QChar decimalSeparator() {
    const QString separator = QLocale::system().decimalPoint();
    return separator.isEmpty() ? QChar('.') : separator.front();
}

QString formatNumber(double value, const QString& pattern) {
    if (pattern == QLatin1String("#")) {
        const double whole = roundHalfEven(value);
        // "#" shows nothing for zero.
        return whole == 0 ? QString() : QString::number(whole, 'f', 0);
    }
    int decimals = 0;
    const int dot = pattern.indexOf('.');
    // "0.00" has 4 characters and its dot at index 1, which leaves 2 decimals.
    if (dot >= 0)
        decimals = int(pattern.size()) - dot - 1;
    double rounded = roundHalfEven(value, decimals);
    if (rounded == 0)
        rounded = 0; // no "-0.00"
    QString out = QString::number(rounded, 'f', decimals);
    if (decimals > 0)
        out.replace('.', decimalSeparator());
    return out;
}

QString numberText(double value) {
    if (value == 0)
        return QStringLiteral("0");
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as 0.3.
    QString out = QString::number(value, 'g', 15);
    out.replace('.', decimalSeparator());
    return out;
}
