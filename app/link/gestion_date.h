#pragma once
// Device dates: 32-bit counts of seconds since 1970-01-01 00:00 local time, in which every
// day after 28 February of a leap year counts one day more.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

std::int64_t DateVersSecondes(const QDateTime& D, std::optional<QTime> T = std::nullopt);
QString SecondesVersDate(double seconds);
QString FormateHeure(int hour, int minute, int second);
QString FormatDateCourte();
