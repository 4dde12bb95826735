#include "import/decode_str_date_time.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QLocale>

#include <limits>

// Case-insensitive, greedy, unanchored first-match search; "." does not match a line
// break and "^" and "$" match only at the ends of the text. Compiled to machine code by
// the JIT where the platform has one. A layout is typed by hand and compiled as it stands,
// so a search is bounded: one that would backtrack without end (such as "(.*)*x") gives up
// and counts as no match.
class DatePattern {
public:
    // Steps of one search, far above what any date layout needs on a log cell (a few per
    // character), and low enough that a search gives up within milliseconds.
    static constexpr std::uint32_t MatchLimit = 100'000;
    // Memory of the backtracking of one search [KiB].
    static constexpr std::uint32_t HeapLimitKiB = 4'096;

    explicit DatePattern(const QString& pattern)
    {
        m_context = pcre2_match_context_create(nullptr);
        pcre2_set_match_limit(m_context, MatchLimit);
        pcre2_set_heap_limit(m_context, HeapLimitKiB);
        int error = 0;
        PCRE2_SIZE offset = 0;
        m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()),
                               static_cast<PCRE2_SIZE>(pattern.size()), PCRE2_CASELESS | PCRE2_UTF, &error,
                               &offset, nullptr);
        if (!m_code)
            return;
        pcre2_jit_compile(m_code, PCRE2_JIT_COMPLETE);
        m_matchData = pcre2_match_data_create_from_pattern(m_code, nullptr);
    }
    ~DatePattern()
    {
        pcre2_match_data_free(m_matchData);
        pcre2_code_free(m_code);
        pcre2_match_context_free(m_context);
    }
    DatePattern(const DatePattern&) = delete;
    DatePattern& operator=(const DatePattern&) = delete;

    // Searches `text`; true when the pattern matched somewhere in it.
    bool search(QStringView text)
    {
        if (!m_code)
            return false;
        const int found = pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(text.utf16()),
                                      static_cast<PCRE2_SIZE>(text.size()), 0, 0, m_matchData, m_context);
        m_text = text;
        m_groupCount = found > 0 ? found : 0;
        return found > 0;
    }

    // The text captured by a group of the last successful search; empty when it took no part.
    QStringView captured(int group) const
    {
        if (group >= m_groupCount)
            return {};
        const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(m_matchData);
        const PCRE2_SIZE start = offsets[2 * group];
        const PCRE2_SIZE end = offsets[2 * group + 1];
        if (start == PCRE2_UNSET)
            return {};
        return m_text.sliced(static_cast<qsizetype>(start), static_cast<qsizetype>(end - start));
    }

private:
    pcre2_code* m_code = nullptr;
    pcre2_match_data* m_matchData = nullptr;
    pcre2_match_context* m_context = nullptr;
    QStringView m_text;
    int m_groupCount = 0;
};

namespace {

const QString DigitGroup = QStringLiteral("([\\d]*)");
const QString AnyGroup = QStringLiteral("(.*)");
// "AM" or "PM", with or without dots; the group holds its first letter.
const QString MeridiemGroup = QStringLiteral("([AaPp])\\.?[Mm]\\.?");

// Replaces the first occurrence of `token` (case-sensitive); false when there is none.
bool replaceFirst(QString& text, const QString& token, const QString& by)
{
    const qsizetype at = text.indexOf(token);
    if (at < 0)
        return false;
    text.replace(at, token.size(), by);
    return true;
}

// Decimal conversion of a captured text; false when it is empty, holds anything but the
// digits 0-9 or exceeds 16 bits.
bool toComponent(QStringView digits, std::uint16_t& value)
{
    if (digits.isEmpty())
        return false;
    unsigned number = 0;
    for (const QChar c : digits) {
        const unsigned digit = c.unicode() - u'0';
        if (digit > 9)
            return false;
        number = number * 10 + digit;
        if (number > std::numeric_limits<std::uint16_t>::max())
            return false;
    }
    value = static_cast<std::uint16_t>(number);
    return true;
}

} // namespace

TDecodeStrDateTime::TDecodeStrDateTime()
{
    const QLocale locale;
    for (int month = 1; month <= 12; ++month) {
        const QString name = locale.monthName(month, QLocale::ShortFormat);
        const qsizetype dot = name.indexOf(u'.');
        FMonthString[month - 1] = dot < 0 ? name : name.left(dot);
    }
}

TDecodeStrDateTime::TDecodeStrDateTime(const QString& aFormat) : TDecodeStrDateTime()
{
    InitialiseDateFormat(aFormat);
}

TDecodeStrDateTime::~TDecodeStrDateTime() = default;
TDecodeStrDateTime::TDecodeStrDateTime(TDecodeStrDateTime&&) noexcept = default;
TDecodeStrDateTime& TDecodeStrDateTime::operator=(TDecodeStrDateTime&&) noexcept = default;

void TDecodeStrDateTime::InitialiseDateFormat(const QString& aFormat)
{
    QString pattern = aFormat;
    FFourYearDigit = replaceFirst(pattern, QStringLiteral("YYYY"), DigitGroup);
    if (!FFourYearDigit)
        replaceFirst(pattern, QStringLiteral("YY"), DigitGroup);
    FMonthStr = replaceFirst(pattern, QStringLiteral("MMM"), AnyGroup);
    if (!FMonthStr)
        replaceFirst(pattern, QStringLiteral("MM"), DigitGroup);
    for (const char* token : {"DD", "hh", "mm", "ss"})
        replaceFirst(pattern, QString::fromLatin1(token), DigitGroup);
    const qsizetype meridiem = aFormat.indexOf(QStringLiteral("tt"));
    replaceFirst(pattern, QStringLiteral("tt"), MeridiemGroup);

    // Groups are numbered in the order in which the components first appear in the layout.
    int group = 1;
    for (qsizetype at = 0; at < aFormat.size(); ++at) {
        if (at == meridiem && FMeridiemPos == 0) {
            FMeridiemPos = group++;
            continue;
        }
        int component = ComponentCount;
        switch (aFormat[at].unicode()) {
        case u'D':
            component = cDay;
            break;
        case u'M':
            component = cMonth;
            break;
        case u'Y':
            component = cYear;
            break;
        case u'h':
            component = cHour;
            break;
        case u'm':
            component = cMinute;
            break;
        case u's':
            component = cSecond;
            break;
        default:
            continue;
        }
        if (FDatePos[component] == 0)
            FDatePos[component] = group++;
    }

    FPattern = pattern;
    FRegExp = std::make_unique<DatePattern>(pattern);
}

bool TDecodeStrDateTime::DecodeStrDateTime(QStringView aStrDate, std::uint16_t& AYear, std::uint16_t& AMonth,
                                           std::uint16_t& ADay, std::uint16_t& AHour, std::uint16_t& AMinute,
                                           std::uint16_t& ASeconde)
{
    AYear = AMonth = ADay = AHour = AMinute = ASeconde = 0;
    if (!FRegExp || !FRegExp->search(aStrDate))
        return false;

    const std::array<std::uint16_t*, ComponentCount> outputs{&ADay,  &AMonth,  &AYear,
                                                             &AHour, &AMinute, &ASeconde};
    for (int component = cDay; component < ComponentCount; ++component) {
        const int group = FDatePos[component];
        if (group == 0)
            continue;
        const QStringView captured = FRegExp->captured(group);
        std::uint16_t& value = *outputs[component];
        if (component == cMonth && FMonthStr) {
            value = static_cast<std::uint16_t>(MonthFromName(captured));
            continue;
        }
        if (!toComponent(captured, value))
            return false;
        if (component == cYear && !FFourYearDigit) {
            if (value > std::numeric_limits<std::uint16_t>::max() - 2000)
                return false;
            value = static_cast<std::uint16_t>(value + 2000);
        }
    }
    if (FMeridiemPos != 0) {
        // A 12-hour clock: 12 AM is 0 h, 1 PM is 13 h.
        if (AHour < 1 || AHour > 12)
            return false;
        const bool afternoon = FRegExp->captured(FMeridiemPos).compare(u"p", Qt::CaseInsensitive) == 0;
        AHour = static_cast<std::uint16_t>(AHour % 12 + (afternoon ? 12 : 0));
    }
    return true;
}

bool TDecodeStrDateTime::DecodeStrDateTime(const QVariant& aStrDate, std::uint16_t& AYear,
                                           std::uint16_t& AMonth, std::uint16_t& ADay, std::uint16_t& AHour,
                                           std::uint16_t& AMinute, std::uint16_t& ASeconde)
{
    return DecodeStrDateTime(aStrDate.toString(), AYear, AMonth, ADay, AHour, AMinute, ASeconde);
}

int TDecodeStrDateTime::MonthFromName(QStringView aName) const
{
    for (int month = 1; month <= 12; ++month) {
        const QString& name = FMonthString[month - 1];
        if (!name.isEmpty() && aName.contains(name, Qt::CaseSensitive))
            return month;
    }
    return 0;
}
