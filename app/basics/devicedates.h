#pragma once
// Device dates: counts of seconds since 1970-01-01 00:00 local time, in which every day
// after 28 February of a leap year counts one day more (29 February counts as 1 March,
// 31 December as 1 January of the next year). Both directions apply that rule, so a count
// the program writes reads back as the date the user saw. No time zone or daylight-saving
// correction is applied.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

// The device date of D, with the time of day of T when given (else of D); 0 when D is
// invalid or lies before 1899-12-31 00:00:00. The result may lie outside the 32-bit range
// (dates from 2038 on): the caller decides what to store.
std::int64_t DateVersSecondes(const QDateTime& D, std::optional<QTime> T = std::nullopt);

// The date a count stands for, as the system's short date followed by " HH:mm:ss". A count
// with a fraction is taken to the nearest second; negative counts give dates before 1970.
// Never fails: a count no calendar can show gives an empty text.
QString SecondesVersDate(double seconds);

// The time in the system's own time format, in 24-hour form and without AM/PM marker;
// empty when hour, minute or second lies outside a day.
QString FormateHeure(int hour, int minute, int second);

// The system's short-date pattern (QLocale::system()), in Qt's pattern letters.
QString FormatDateCourte();

// The system's general date-and-time text: short date, then the time with seconds and no
// time zone; midnight shows the date alone.
QString generalDateTimeText(const QDateTime& moment);
