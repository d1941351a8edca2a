// Device dates both ways, with the leap-year rule of the device, and the time texts.

#include "app/basics/devicedates.h"

#include <QLocale>
#include <QTest>
#include <cmath>
#include <limits>

namespace {

// Seconds from 1970-01-01 00:00:00 on the plain calendar.
qint64 calendarCount(QDate date, QTime time = QTime(0, 0)) {
    // Qt::UTC keeps the machine's time zone and daylight saving out of the expected counts, so a
    // day is always 86400 seconds here.
    return QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
}

// The date part uses the system locale and FormatDateCourte(), so the rows hard-code no date
// order; the time is passed as finished 24-hour text.
QString shown(QDate date, const QString& time) {
    return QLocale::system().toString(date, FormatDateCourte()) + ' ' + time;
}

} // namespace

// Each _data() slot fills the table for the slot of the same name, which Qt Test then runs once
// per row. toCount() checks dates against calendar counts, readBack() sends a date through both
// conversions, and oddCounts() feeds the reverse conversion counts that no ordinary date would
// give.
class TestDeviceDates : public QObject {
    Q_OBJECT

private slots:
    void toCount_data();
    void toCount();
    void readBack_data();
    void readBack();
    void oddCounts_data();
    void oddCounts();
    void timeText_data();
    void timeText();
};

// The dates are built in local time while the expected counts are in UTC, so the conversion has to
// count the clock fields as written, without a zone shift. In a leap year the count runs one day
// ahead of the calendar from 29 Feb on.
void TestDeviceDates::toCount_data() {
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QTime>("timeOfDay"); // invalid: none given
    QTest::addColumn<qint64>("count");

    // A default QTime is invalid, unlike QTime(0, 0), which is a real midnight; toCount() relies
    // on that difference.
    const QTime none;
    QTest::newRow("epoch") << QDateTime(QDate(1970, 1, 1), QTime(0, 0)) << none << qint64(0);
    QTest::newRow("next day") << QDateTime(QDate(1970, 1, 2), QTime(0, 0)) << none << qint64(86400);
    QTest::newRow("28 Feb of a leap year counts true")
        << QDateTime(QDate(2024, 2, 28), QTime(12, 0)) << none
        << calendarCount(QDate(2024, 2, 28), QTime(12, 0));
    QTest::newRow("29 Feb counts as 1 Mar")
        << QDateTime(QDate(2024, 2, 29), QTime(0, 0)) << none << calendarCount(QDate(2024, 3, 1));
    QTest::newRow("1 Mar counts as 2 Mar")
        << QDateTime(QDate(2024, 3, 1), QTime(0, 0)) << none << calendarCount(QDate(2024, 3, 2));
    QTest::newRow("31 Dec counts as 1 Jan")
        << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)) << none
        << calendarCount(QDate(2025, 1, 1), QTime(23, 59, 59));
    QTest::newRow("other year counts true")
        << QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)) << none
        << calendarCount(QDate(2023, 12, 31), QTime(23, 59, 59));
    // 2000 divides by 400, so it is leap and 1 Mar moves to 2 Mar; 1900 and 2100 divide by 100
    // only and must stay unshifted.
    QTest::newRow("2000 is leap") << QDateTime(QDate(2000, 3, 1), QTime(0, 0)) << none
                                  << calendarCount(QDate(2000, 3, 2));
    QTest::newRow("1900 is not leap")
        << QDateTime(QDate(1900, 3, 1), QTime(0, 0)) << none << calendarCount(QDate(1900, 3, 1));
    QTest::newRow("2100 follows the calendar")
        << QDateTime(QDate(2100, 3, 1), QTime(0, 0)) << none << calendarCount(QDate(2100, 3, 1));
    QTest::newRow("first day counted") << QDateTime(QDate(1899, 12, 31), QTime(0, 0)) << none
                                       << calendarCount(QDate(1899, 12, 31));
    // One second before the first day counted. The result is 0, the same count as the epoch, so a
    // caller cannot tell the two apart by the count.
    QTest::newRow("before 1899-12-31")
        << QDateTime(QDate(1899, 12, 30), QTime(23, 59, 59)) << none << qint64(0);
    QTest::newRow("past the 32-bit range") << QDateTime(QDate(2040, 6, 1), QTime(6, 0)) << none
                                           << calendarCount(QDate(2040, 6, 2), QTime(6, 0));
    // The separate time replaces the 10:00 of the date instead of adding to it, while the
    // leap-year day is still added: 1 Mar becomes 2 Mar, 23:59:58.
    QTest::newRow("time of day from T")
        << QDateTime(QDate(2024, 3, 1), QTime(10, 0)) << QTime(23, 59, 58)
        << calendarCount(QDate(2024, 3, 2), QTime(23, 59, 58));
    // 1.9 s gives 1: this direction cuts off the fraction, whereas SecondesVersDate() rounds to
    // the nearest second.
    QTest::newRow("milliseconds dropped")
        << QDateTime(QDate(1970, 1, 1), QTime(0, 0, 1, 900)) << none << qint64(1);
    QTest::newRow("invalid date") << QDateTime() << none << qint64(0);
}

void TestDeviceDates::toCount() {
    QFETCH(QDateTime, date);
    QFETCH(QTime, timeOfDay);
    QFETCH(qint64, count);
    // Turns the table's invalid time into an empty optional, so the conversion keeps the time held
    // in the date.
    const std::optional<QTime> T =
        timeOfDay.isValid() ? std::optional<QTime>(timeOfDay) : std::nullopt;
    // QCOMPARE needs the same type on both sides, hence the cast to the column's qint64.
    QCOMPARE(qint64(DateVersSecondes(date, T)), count);
}

void TestDeviceDates::readBack_data() {
    QTest::addColumn<QDateTime>("written");
    QTest::addColumn<QString>("text");

    QTest::newRow("1 Mar of a leap year")
        << QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30)) << shown(QDate(2024, 3, 1), "10:20:30");
    // 29 Feb is counted as 1 Mar, and reading takes the day off again, so the date survives the
    // round trip.
    QTest::newRow("29 Feb") << QDateTime(QDate(2024, 2, 29), QTime(12, 0))
                            << shown(QDate(2024, 2, 29), "12:00:00");
    QTest::newRow("28 Feb") << QDateTime(QDate(2024, 2, 28), QTime(23, 59, 59))
                            << shown(QDate(2024, 2, 28), "23:59:59");
    // The one day that does not survive: its count falls in 2025, which is not leap, so nothing
    // tells the reader to take a day off.
    QTest::newRow("31 Dec of a leap year reads as 1 Jan")
        << QDateTime(QDate(2024, 12, 31), QTime(8, 0)) << shown(QDate(2025, 1, 1), "08:00:00");
    QTest::newRow("other year") << QDateTime(QDate(2025, 12, 31), QTime(8, 0))
                                << shown(QDate(2025, 12, 31), "08:00:00");
    QTest::newRow("epoch") << QDateTime(QDate(1970, 1, 1), QTime(0, 0))
                           << shown(QDate(1970, 1, 1), "00:00:00");
    QTest::newRow("2038 and later")
        << QDateTime(QDate(2039, 7, 4), QTime(1, 2, 3)) << shown(QDate(2039, 7, 4), "01:02:03");
}

void TestDeviceDates::readBack() {
    QFETCH(QDateTime, written);
    QFETCH(QString, text);
    // The count is well below 2^53, so the double holds it exactly.
    QCOMPARE(SecondesVersDate(double(DateVersSecondes(written))), text);
}

void TestDeviceDates::oddCounts_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");

    QTest::newRow("one second before 1970") << -1.0 << shown(QDate(1969, 12, 31), "23:59:59");
    // 59.6 rounds to 60, which carries into the minute: 00:01:00.
    QTest::newRow("a fraction to the nearest second")
        << 59.6 << shown(QDate(1970, 1, 1), "00:01:00");
    QTest::newRow("largest 32-bit count") << 2147483647.0 << shown(QDate(2038, 1, 19), "03:14:07");
    QTest::newRow("unsigned 32-bit count") << 4294967295.0 << shown(QDate(2106, 2, 7), "06:28:15");
    // A count that no date can represent gives an empty text, as do infinity and NaN.
    QTest::newRow("beyond every calendar") << 1e300 << QString();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << QString();
    QTest::newRow("not a number") << std::nan("") << QString();
}

void TestDeviceDates::oddCounts() {
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(SecondesVersDate(seconds), text);
}

void TestDeviceDates::timeText_data() {
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("valid");

    QTest::newRow("morning") << 9 << 5 << 7 << true;
    QTest::newRow("afternoon, 24-hour") << 21 << 30 << 0 << true;
    QTest::newRow("hour 24") << 24 << 0 << 0 << false;
    QTest::newRow("minute 60") << 10 << 60 << 0 << false;
    QTest::newRow("negative second") << 10 << 0 << -1 << false;
}

void TestDeviceDates::timeText() {
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(int, second);
    QFETCH(bool, valid);
    const QString text = FormateHeure(hour, minute, second);
    // An hour, minute or second out of range must give an empty text; there is then nothing more
    // to check in it.
    QCOMPARE(text.isEmpty(), !valid);
    if (!valid)
        return;
    // Looks for the number only, because the layout is left open: "9" is found in both 9:05 and
    // 09:05. For 21:30 a 12-hour text would show 9 and fail.
    QVERIFY2(text.contains(QString::number(hour)), qPrintable(text));
    QVERIFY2(!text.contains("AM", Qt::CaseInsensitive) && !text.contains("PM", Qt::CaseInsensitive),
             qPrintable(text));
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included after it because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestDeviceDates)
#include "tst_device_dates.moc"
