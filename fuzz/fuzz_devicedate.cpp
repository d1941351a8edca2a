// Fuzzes the device dates both ways. Input bytes are read as stored dates (4 bytes, least
// significant first), as date-and-time fields (year, month, day, hour, minute, second) and
// as raw counts (8-byte doubles). No crash; a stored date always shows a text; the text of a
// count shows the date the leap-year rule gives it (a day after 28 February of a leap year
// shows one day earlier than the calendar); every date from 1970 to 2099 written as a count
// shows again as that date and time (except 31 December of a leap year, which shows as
// 1 January), and a count shown and written again is the same count (except one that the
// calendar puts on 29 February, which shows as 28 February).

#include "app/basics/devicedates.h"
#include "app/decoders/memorymap.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

const QDate epoch(1970, 1, 1);

// What the date label shows for a date and time of day.
QString shown(const QDate& date, const QTime& time) {
    return QLocale::system().toString(date, FormatDateCourte()) + QLatin1Char(' ') +
           time.toString(QStringLiteral("HH:mm:ss"));
}

// The count's day on the calendar, one day earlier after 28 February of a year divisible
// by 4.
QDate shownDay(std::int64_t count) {
    const QDate calendar = epoch.addDays(count / 86400);
    const bool late = calendar.month() > 2 || (calendar.month() == 2 && calendar.day() > 28);
    return calendar.year() % 4 == 0 && late ? calendar.addDays(-1) : calendar;
}

void checkStored(std::uint32_t count) {
    const QString text = SecondesVersDate(count);
    check(!text.isEmpty());
    const QDate day = shownDay(count);
    const QTime time = QTime(0, 0).addSecs(int(count % 86400));
    check(text == shown(day, time));
    if (day.year() >= 2100)
        return;
    const QDate calendar = epoch.addDays(count / 86400);
    const std::int64_t again = DateVersSecondes(QDateTime(day, time, QTimeZone::utc()));
    if (calendar.month() == 2 && calendar.day() == 29)
        check(again == std::int64_t(count) - 86400);
    else
        check(again == count);
}

void checkDate(int year, int month, int day, int hour, int minute, int second) {
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return;
    const std::int64_t count = DateVersSecondes(QDateTime(date, time, QTimeZone::utc()));
    if (date < QDate(1899, 12, 31)) {
        check(count == 0);
        return;
    }
    // The time of day may come from a second moment.
    const QTime other(second % 24, hour % 60, minute % 60);
    check(DateVersSecondes(QDateTime(date, QTime(1, 2, 3), QTimeZone::utc()), other) ==
          DateVersSecondes(QDateTime(date, other, QTimeZone::utc())));
    if (year < 1970 || year >= 2100)
        return;
    const auto stored = memmap::storedDeviceDate(count);
    check(stored.has_value());
    const bool leapYearEnd = QDate::isLeapYear(year) && month == 12 && day == 31;
    check(SecondesVersDate(*stored) == shown(leapYearEnd ? QDate(year + 1, 1, 1) : date, time));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (std::size_t at = 0; at + 4 <= size; at += 4)
        checkStored(std::uint32_t(data[at]) | std::uint32_t(data[at + 1]) << 8 |
                    std::uint32_t(data[at + 2]) << 16 | std::uint32_t(data[at + 3]) << 24);
    for (std::size_t at = 0; at + 7 <= size; at += 7) {
        const std::uint8_t* f = data + at;
        checkDate(1890 + (f[0] | f[1] << 8) % 240, 1 + f[2] % 12, 1 + f[3] % 31, f[4] % 24,
                  f[5] % 60, f[6] % 60);
    }
    for (std::size_t at = 0; at + 8 <= size; at += 8) {
        double count = 0;
        std::memcpy(&count, data + at, sizeof count);
        const QString text = SecondesVersDate(count);
        check(std::isfinite(count) || text.isEmpty());
    }
    return 0;
}
