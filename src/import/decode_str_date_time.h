#pragma once

// Decodes date and time texts of inverter logs by a layout such as "DD.MM.YY hh:mm:ss".
// The layout is compiled once into a regular expression: each token becomes a capture
// group and every other character stays regular-expression syntax (so "." matches any
// one character and DD.MM.YY also reads 05/03/12).
//
// Tokens (case-sensitive): YYYY or YY (read as 2000 + value), MMM (month by name) or MM,
// DD, hh, mm, ss, and tt: "AM" or "PM" (also "am", "a.m.") after a 12-hour clock's hour, which
// must then lie between 1 and 12 (12 AM is midnight, 12 PM noon). A layout may make "tt"
// optional, "hh:mm(?: tt)?", for logs written on a 24-hour clock as well: a text without it
// reads its hour as it stands.
//
// Most layouts are numbers between separators: such a pattern is also compiled into a
// DateLayoutScanner, which reads a well-formed text in one pass without the regular-expression
// engine; any text it does not read at once goes to the regular expression.

#include "core/date_time.h"

#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

// What the groups of a layout's pattern read, by group number (1 to 7; a layout has at most
// seven tokens): each group's decimal value where it holds one.
struct DateGroups {
    std::array<std::uint16_t, 8> number{};
    // Bit g: group g holds one or more of the digits 0-9 and its value fits in 16 bits.
    std::uint8_t numbered = 0;
    // Bit g: group g holds "p" or "P" (the first letter of a 12-hour clock's "PM").
    std::uint8_t afternoon = 0;
    // Bit g: group g holds the first letter of "AM" or "PM" (an optional "tt" that is there).
    std::uint8_t meridiem = 0;
    // The month of the group holding a month name (layouts with "MMM"); 0 for none known.
    std::uint16_t monthByName = 0;

    bool hasNumber(int group) const { return (numbered >> group & 1) != 0; }
};

// A layout's pattern made only of digit groups "([\d]*)", "AM/PM" groups, "." and plain ASCII
// characters, matched the way the regular expression tries it first: from the text's start,
// every digit taken by a digit group, "." taking any one character but a line break, letters
// matched ignoring case. When that first try succeeds, the regular expression gives the same
// groups; when it fails, the regular expression may still match after backtracking or further
// on, so the scanner only reports that it did not match.
//
// Each step of the scan looks at the characters from where it starts up to where the next one
// starts, no further. The scanner keeps the last text it matched: the steps that looked only
// at characters a new text shares with it from its start (the date of a log's next line) went
// the same way, and the scan goes on from the first step that looked further. A scanner serves
// one thread at a time.
class DateLayoutScanner {
public:
    // The scanner of `aPattern`; empty when the pattern holds anything else.
    static std::optional<DateLayoutScanner> compile(QStringView aPattern);
    // Whether the first try matches `aText`, reading the numbers of the groups into `aGroups`
    // as it goes when it does. A text holding a surrogate code unit is left to the regular
    // expression, which checks its UTF-16.
    bool match(QStringView aText, DateGroups& aGroups);

private:
    enum class Step : std::uint8_t { Digits, Meridiem, AnyCharacter, Character };
    struct Atom {
        Step step;
        char16_t character;       // Character: lower case for a letter
        std::uint8_t groupsAfter; // the groups of the pattern up to this step's
    };
    // Texts up to this length are kept for the next one [UTF-16 code units].
    static constexpr qsizetype KeptLength = 64;
    static constexpr qsizetype NoText = -1;

    // The first step to take for `aText`: the steps before it looked only at characters that
    // the last text matched and `aText` share from their start.
    std::size_t firstStepToTake(QStringView aText) const;
    // Takes the steps from `aFirst` on into m_groups, noting where each one ends; false when
    // one fails.
    bool scan(std::size_t aFirst, QStringView aText);

    std::vector<Atom> m_atoms;
    // The last text matched (NoText after one that did not match or was too long to keep), what
    // the groups read from it, and where each step started in it followed by where the last
    // one ended.
    std::array<char16_t, KeptLength> m_lastText{};
    qsizetype m_lastSize = NoText;
    DateGroups m_groups;
    std::vector<qsizetype> m_stepStart;
};

// A compiled pattern of PCRE2, with the match data that each search reuses.
class DatePattern;

class TDecodeStrDateTime {
public:
    // A decoder without a layout; the month names come from the user's locale.
    TDecodeStrDateTime();
    // How texts are matched: by the scanner first where the layout has one (the import's way),
    // or by the regular expression alone.
    enum class Matching { ScannerFirst, PatternOnly };

    // A decoder compiled for `aFormat`.
    explicit TDecodeStrDateTime(const QString& aFormat, Matching aMatching = Matching::ScannerFirst);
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

    // The serial of a text [days since 1899-12-30]: its date, plus its time of day when `aWithTime`.
    // Empty when the text does not decode or its date or time does not exist. The date of the
    // last text decoded is kept: the lines of a log share their day.
    std::optional<TDateTime> DecodeSerial(QStringView aText, bool aWithTime);

    // The regular expression compiled from the layout, for those who write layouts.
    const QString& pattern() const { return FPattern; }

private:
    enum Component { cDay, cMonth, cYear, cHour, cMinute, cSecond, ComponentCount };
    using Components = std::array<std::uint16_t, ComponentCount>;

    // Reads the components of a text into `aValues` (which start at 0); false when the pattern
    // does not match or a component does not convert (those read before it are kept).
    bool Decode(QStringView aText, Components& aValues);
    // The components from the groups of a match; false when one does not convert.
    bool ReadComponents(const DateGroups& aGroups, Components& aValues) const;
    int MonthFromName(QStringView aName) const;

    QString FPattern;
    Matching FMatching = Matching::ScannerFirst;
    std::optional<DateLayoutScanner> FScanner; // none for a layout it cannot read
    std::unique_ptr<DatePattern> FRegExp;      // none until a layout is compiled
    bool FMonthStr = false;
    bool FFourYearDigit = false;
    std::array<int, ComponentCount> FDatePos{}; // capture group of each component; 0: none
    int FMeridiemPos = 0;                       // capture group of "tt"; 0: a 24-hour clock
    std::array<QString, 12> FMonthString;       // short month names cut before their first "."
    // The year, month and day of the last date encoded (in bits 32, 16 and 0; none at first) and
    // its serial [days since 1899-12-30].
    std::uint64_t FLastDayKey = std::numeric_limits<std::uint64_t>::max();
    TDateTime FLastDate = 0.0;
};
