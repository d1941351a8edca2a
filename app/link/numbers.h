#pragma once
// The number rules of the program: rounding half to even, reading a text as a number,
// and the display patterns ("0", "0.0", "0.00", "0.000", "#") with the locale's decimal
// separator.

#include <QString>
#include <optional>

double roundHalfEven(double value, int decimals = 0);

// A text read as a number, as entry boxes and catalogue values are read; nullopt when the
// text is not a number.
std::optional<double> textToNumber(const QString& text);
bool IsNumeric(const QString& text);

// value shown with a display pattern.
QString formatNumber(double value, const QString& pattern);
// "Text of" a number: its plain conversion to text, without a pattern.
QString numberText(double value);

QChar decimalSeparator();
