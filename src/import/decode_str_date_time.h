#pragma once

// Decodes date and time texts of inverter logs by a layout such as "DD.MM.YY hh:mm:ss".
// The layout is compiled once into a regular expression: each token becomes a capture
// group and every other character stays regular-expression syntax (so "." matches any
// one character and DD.MM.YY also reads 05/03/12).
//
// Tokens (case-sensitive): YYYY or YY (read as 2000 + value), MMM (month by name) or MM,
// DD, hh, mm, ss, and tt: "AM" or "PM" (also "am", "a.m.") after a 12-hour clock's hour, which
// must then lie between 1 and 12 (12 AM is midnight, 12 PM noon).

#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <memory>

// A compiled pattern of PCRE2, with the match data that each search reuses.
class DatePattern;

class TDecodeStrDateTime {
public:
    // A decoder without a layout; the month names come from the user's locale.
    TDecodeStrDateTime();
    // A decoder compiled for `aFormat`.
    explicit TDecodeStrDateTime(const QString& aFormat);
    ~TDecodeStrDateTime();
    TDecodeStrDateTime(TDecodeStrDateTime&&) noexcept;
    TDecodeStrDateTime& operator=(TDecodeStrDateTime&&) noexcept;

    // Compiles a layout. Group numbers already given stay as they are.
    void InitialiseDateFormat(const QString& aFormat);

    // Decodes one text. True when the pattern matched somewhere in the text and every
    // component of the layout converted; components absent from the layout stay 0.
    // Ranges are not checked (month 13 decodes); building the date finds such errors.
    // A decoder reuses its match data: one decoder serves one thread at a time.
    bool DecodeStrDateTime(QStringView aStrDate, std::uint16_t& AYear, std::uint16_t& AMonth,
                           std::uint16_t& ADay, std::uint16_t& AHour, std::uint16_t& AMinute,
                           std::uint16_t& ASeconde);
    bool DecodeStrDateTime(const QString& aStrDate, std::uint16_t& AYear, std::uint16_t& AMonth,
                           std::uint16_t& ADay, std::uint16_t& AHour, std::uint16_t& AMinute,
                           std::uint16_t& ASeconde)
    {
        return DecodeStrDateTime(QStringView(aStrDate), AYear, AMonth, ADay, AHour, AMinute, ASeconde);
    }
    // The same for a cell value of a spreadsheet or table, taken as its text.
    bool DecodeStrDateTime(const QVariant& aStrDate, std::uint16_t& AYear, std::uint16_t& AMonth,
                           std::uint16_t& ADay, std::uint16_t& AHour, std::uint16_t& AMinute,
                           std::uint16_t& ASeconde);

    // The regular expression compiled from the layout, for those who write layouts.
    const QString& pattern() const { return FPattern; }

private:
    enum Component { cDay, cMonth, cYear, cHour, cMinute, cSecond, ComponentCount };

    int MonthFromName(QStringView aName) const;

    QString FPattern;
    std::unique_ptr<DatePattern> FRegExp; // none until a layout is compiled
    bool FMonthStr = false;
    bool FFourYearDigit = false;
    std::array<int, ComponentCount> FDatePos{}; // capture group of each component; 0: none
    int FMeridiemPos = 0;                       // capture group of "tt"; 0: a 24-hour clock
    std::array<QString, 12> FMonthString;       // short month names cut before their first "."
};
