#pragma once
// The number rules of the program: rounding half to even, reading a text as a number,
// and the display patterns ("0", "0.0", "0.00", "0.000", "#") with the locale's decimal
// separator.
//
// "The locale" is QLocale(): the system's locale unless the program (or a test) sets another
// with QLocale::setDefault.

#include <QString>
#include <optional>

// value rounded to the nearest multiple of 10^-decimals, halves to the even neighbour
// (2.5 gives 2, 3.5 gives 4, 2.675 at two decimals gives 2.68). A value is taken as the
// number its text shows (15 significant digits), so a half the user sees is a half.
// Negative decimals count as 0.
double roundHalfEven(double value, int decimals = 0);

// A text read as a number, as entry boxes and catalogue values are read: a number in the
// locale's format, with leading and trailing blanks, a sign and an exponent accepted; a
// plain number with a "." is accepted in every locale. nullopt when the text is not a
// (finite) number.
std::optional<double> textToNumber(const QString& text);
bool IsNumeric(const QString& text);

// value shown with a display pattern: "0" (whole), "0.0", "0.00", "0.000" (that many
// decimals, rounded half to even, with the locale's separator), "#" (whole, empty for 0).
// Zero never shows a minus sign.
QString formatNumber(double value, const QString& pattern);
// "Text of" a number: its plain conversion to text, without a pattern (up to 15
// significant digits, the locale's decimal separator).
QString numberText(double value);

// A catalogue text split at LF and rebuilt as each piece followed by CR LF (empty stays
// empty).
QString linesWithCrLf(const QString& text);

QChar decimalSeparator();
