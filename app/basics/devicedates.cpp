#include "app/basics/devicedates.h"

#include "app/numbers/numbers.h"

#include <QLocale>
#include <cmath>

namespace {

const QDate epoch(1970, 1, 1);

// Seconds from 1970-01-01 00:00:00 to a day and time of day, on the plain calendar.
std::int64_t secondsSinceEpoch(const QDate& day, const QTime& time) {
    return (day.toJulianDay() - epoch.toJulianDay()) * 86400 + time.msecsSinceStartOfDay() / 1000;
}

// The system's long time format in 24-hour form without AM/PM marker or time zone.
QString time24Pattern() {
    const QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == '\'')
            quoted = !quoted;
        if (quoted || c == '\'') {
            out += c;
            continue;
        }
        if (c == 'h')
            out += 'H';
        else if (c != 'a' && c != 'A' && c != 'p' && c != 'P' && c != 't')
            out += c;
    }
    out = out.simplified();
    // Strip separators left dangling where a marker stood.
    while (!out.isEmpty() && !out.back().isLetter() && out.back() != '\'')
        out.chop(1);
    if (!out.contains('H') || !out.contains('m') || !out.contains('s'))
        return QStringLiteral("HH:mm:ss");
    return out;
}

} // namespace

std::int64_t DateVersSecondes(const QDateTime& D, std::optional<QTime> T) {
    // Compared as the date it shows, whatever its time zone setting (Qt::TimeSpec).
    if (!D.isValid() || D.date() < QDate(1899, 12, 31))
        return 0;
    const QDate date = D.date();
    // Move the date into 1970 by its day of the year, then forward by its years: in a leap
    // year every day after 28 February lands one day later.
    const QDate moved = epoch.addDays(date.dayOfYear() - 1).addYears(date.year() - 1970);
    const QTime time = T && T->isValid() ? *T : D.time();
    return secondsSinceEpoch(moved, QTime(time.hour(), time.minute(), time.second()));
}

QString SecondesVersDate(double seconds) {
    if (!std::isfinite(seconds))
        return QString();
    const double whole = roundHalfEven(seconds);
    // Far beyond any calendar: nothing to show (also keeps the integer maths in range).
    if (std::fabs(whole) > 1e15)
        return QString();
    const auto total = static_cast<std::int64_t>(whole);
    const auto floorDiv = [](std::int64_t a, std::int64_t b) {
        return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
    };
    const std::int64_t minutes = floorDiv(total, 60);
    const int second = int(total - minutes * 60);
    const std::int64_t hours = floorDiv(minutes, 60);
    const int minute = int(minutes - hours * 60);
    const std::int64_t days = floorDiv(hours, 24);
    const int hour = int(hours - days * 24);

    QDate date = epoch.addDays(days);
    if (!date.isValid())
        return QString();
    // Undo the extra day that writing gave every date after 28 February of a leap year.
    if (date.year() % 4 == 0 && (date.month() > 2 || (date.month() == 2 && date.day() > 28)))
        date = date.addDays(-1);

    const QString time = QTime(hour, minute, second).toString(QStringLiteral("HH:mm:ss"));
    return QLocale::system().toString(date, FormatDateCourte()) + ' ' + time;
}

QString FormateHeure(int hour, int minute, int second) {
    const QTime time(hour, minute, second);
    if (!time.isValid())
        return QString();
    return QLocale::system().toString(time, time24Pattern());
}

QString FormatDateCourte() {
    return QLocale::system().dateFormat(QLocale::ShortFormat);
}

QString generalDateTimeText(const QDateTime& moment) {
    const QLocale locale = QLocale::system();
    const QString date = locale.toString(moment.date(), QLocale::ShortFormat);
    if (moment.time() == QTime(0, 0))
        return date;
    QString pattern;
    bool quoted = false;
    for (const QChar c : locale.timeFormat(QLocale::LongFormat)) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        pattern += c;
    }
    return date + QLatin1Char(' ') + locale.toString(moment.time(), pattern.simplified());
}
