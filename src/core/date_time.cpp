#include "core/date_time.h"

#include <QLocale>

#include <cmath>

namespace {

constexpr qint64 MillisecondsPerDay = 86'400'000;

qint64 epochJulianDay()
{
    static const qint64 epoch = QDate(1899, 12, 30).toJulianDay();
    return epoch;
}

// Milliseconds since the epoch, rounded; days before the epoch count downwards with the
// time of day still positive, as the serial's fraction is always the time of day.
qint64 toMilliseconds(TDateTime value)
{
    const double day = std::floor(value);
    const double fraction = value - day;
    return static_cast<qint64>(day) * MillisecondsPerDay + std::llround(fraction * MillisecondsPerDay);
}

std::optional<QDate> parseLocalDate(const QString& text)
{
    const QLocale locale;
    QString format = locale.dateFormat(QLocale::ShortFormat);
    QDate date = locale.toDate(text, format);
    if (!date.isValid() && !format.contains(QLatin1String("yyyy"))) {
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
        date = locale.toDate(text, format);
    }
    if (!date.isValid())
        date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QTime> parseTimeOfDay(const QString& text)
{
    for (const char* format : {"H:mm:ss", "H:mm"}) {
        const QTime time = QTime::fromString(text, QLatin1String(format));
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

} // namespace

namespace {

// Whether a year of the proleptic Gregorian calendar is a leap year; `year` counts as QDate
// does: no year 0, -1 is 1 BC.
bool isLeapYear(int year)
{
    const qint64 astronomical = year < 0 ? qint64(year) + 1 : year;
    return astronomical % 4 == 0 && (astronomical % 100 != 0 || astronomical % 400 == 0);
}

int daysInMonth(int year, int month)
{
    constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : Days[month - 1];
}

// Days from 1899-12-30 to a valid date, counted in closed form: whole 400-year eras of
// 146,097 days, then years of a March-based calendar whose leap day comes last
// (H. Hinnant, "chrono-compatible low-level date algorithms", days_from_civil).
qint64 daysFromEpoch(int year, int month, int day)
{
    const qint64 y = (year < 0 ? qint64(year) + 1 : year) - (month <= 2 ? 1 : 0);
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yearOfEra = y - era * 400;                                                 // [0, 399]
    const qint64 dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1; // from 1 March
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    constexpr qint64 MarchFirstOfYear0ToEpoch = 693'899; // 0000-03-01 to 1899-12-30
    return era * 146'097 + dayOfEra - MarchFirstOfYear0ToEpoch;
}

} // namespace

std::optional<TDateTime> TryEncodeDate(int year, int month, int day)
{
    if (year == 0 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return std::nullopt;
    return static_cast<TDateTime>(daysFromEpoch(year, month, day));
}

std::optional<TDateTime> TryEncodeTime(int hour, int minute, int second, int millisecond)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        return std::nullopt;
    const qint64 ms = ((hour * 60LL + minute) * 60LL + second) * 1000LL + millisecond;
    return static_cast<double>(ms) / MillisecondsPerDay;
}

std::optional<TDateTime> TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second)
{
    const auto date = TryEncodeDate(year, month, day);
    const auto time = TryEncodeTime(hour, minute, second);
    if (!date || !time)
        return std::nullopt;
    return *date + *time;
}

DateParts DecodeDate(TDateTime value)
{
    const qint64 ms = toMilliseconds(value);
    const qint64 days =
        ms >= 0 ? ms / MillisecondsPerDay : -((-ms + MillisecondsPerDay - 1) / MillisecondsPerDay);
    const QDate date = QDate::fromJulianDay(epochJulianDay() + days);
    return {date.year(), date.month(), date.day()};
}

TimeParts DecodeTime(TDateTime value)
{
    qint64 ms = toMilliseconds(value) % MillisecondsPerDay;
    if (ms < 0)
        ms += MillisecondsPerDay;
    const int millisecond = static_cast<int>(ms % 1000);
    const qint64 seconds = ms / 1000;
    return {static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
            static_cast<int>(seconds % 60), millisecond};
}

QDateTime toQDateTime(TDateTime value)
{
    const DateParts d = DecodeDate(value);
    const TimeParts t = DecodeTime(value);
    return QDateTime(QDate(d.year, d.month, d.day), QTime(t.hour, t.minute, t.second, t.millisecond),
                     Qt::UTC);
}

TDateTime fromQDateTime(const QDateTime& value)
{
    const double day = static_cast<double>(value.date().toJulianDay() - epochJulianDay());
    return day + static_cast<double>(value.time().msecsSinceStartOfDay()) / MillisecondsPerDay;
}

std::optional<TDateTime> parseLocalDateTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    const qsizetype blank = trimmed.indexOf(u' ');
    const auto date = parseLocalDate(blank < 0 ? trimmed : trimmed.left(blank));
    if (!date)
        return std::nullopt;
    QTime time(0, 0);
    if (blank >= 0) {
        const auto parsed = parseTimeOfDay(trimmed.mid(blank + 1).trimmed());
        if (!parsed)
            return std::nullopt;
        time = *parsed;
    }
    return fromQDateTime(QDateTime(*date, time, Qt::UTC));
}

QString formatLocalDateTime(TDateTime value)
{
    const QDateTime moment = toQDateTime(value);
    const QString date = QLocale().toString(moment.date(), QLocale::ShortFormat);
    if (moment.time() == QTime(0, 0))
        return date;
    return date + u' ' + moment.time().toString(QStringLiteral("HH:mm:ss"));
}
