#include "import/decode_str_date_time.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QLocale>

#include <algorithm>
#include <cstring>
#include <limits>
#include <tuple>

namespace {

// The texts captured by the groups of a pattern, by group number; a group that took no part is
// empty.
using DateCaptures = std::array<QStringView, std::tuple_size_v<decltype(DateGroups::number)>>;

} // namespace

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

    // Searches `text`; true when the pattern matched somewhere in it, with the texts of its
    // first groups in `captures`.
    bool search(QStringView text, DateCaptures& captures)
    {
        if (!m_code)
            return false;
        const int found = pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(text.utf16()),
                                      static_cast<PCRE2_SIZE>(text.size()), 0, 0, m_matchData, m_context);
        if (found <= 0)
            return false;
        const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(m_matchData);
        for (int group = 1; group < static_cast<int>(captures.size()); ++group) {
            const PCRE2_SIZE start = group < found ? offsets[2 * group] : PCRE2_UNSET;
            const PCRE2_SIZE end = group < found ? offsets[2 * group + 1] : PCRE2_UNSET;
            captures[group] = start == PCRE2_UNSET ? QStringView()
                                                   : text.sliced(static_cast<qsizetype>(start),
                                                                 static_cast<qsizetype>(end - start));
        }
        return true;
    }

private:
    pcre2_code* m_code = nullptr;
    pcre2_match_data* m_matchData = nullptr;
    pcre2_match_context* m_context = nullptr;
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

constexpr std::uint32_t LargestComponent = std::numeric_limits<std::uint16_t>::max();

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The digits that a 32-bit number holds whatever they are.
constexpr qsizetype ExactDigits = 9;

// The value of the decimal digits [from, to), held at LargestComponent + 1 once it exceeds 16 bits
// (further digits only make it larger).
std::uint32_t digitsValue(const char16_t* from, const char16_t* to)
{
    std::uint32_t number = 0;
    for (; from != to; ++from)
        number = std::min(number * 10 + static_cast<std::uint32_t>(*from - u'0'), LargestComponent + 1);
    return number;
}

// Records the number of the digits [from, to) as group `group`'s when there is one of 16 bits;
// `number` is their value when they are at most ExactDigits.
void setGroupNumber(DateGroups& groups, int group, const char16_t* from, const char16_t* to,
                    std::uint32_t number)
{
    if (to - from > ExactDigits)
        number = digitsValue(from, to);
    groups.number[group] = static_cast<std::uint16_t>(number);
    const bool numbered = from != to && number <= LargestComponent;
    groups.numbered |= static_cast<std::uint8_t>(static_cast<unsigned>(numbered) << group);
}

// What the texts captured by the regular expression read, as the scanner reads them.
DateGroups groupsOf(const DateCaptures& captures)
{
    DateGroups groups;
    for (int group = 1; group < static_cast<int>(captures.size()); ++group) {
        const QStringView captured = captures[group];
        const char16_t* const from = captured.utf16();
        const char16_t* const to = from + captured.size();
        if (std::all_of(from, to, isDigit))
            setGroupNumber(groups, group, from, to, digitsValue(from, to));
        if (captured.compare(u"p", Qt::CaseInsensitive) == 0)
            groups.afternoon |= static_cast<std::uint8_t>(1U << group);
        if (captured.compare(u"p", Qt::CaseInsensitive) == 0 ||
            captured.compare(u"a", Qt::CaseInsensitive) == 0)
            groups.meridiem |= static_cast<std::uint8_t>(1U << group);
    }
    return groups;
}

bool isSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// Characters that "." of the regular expression may refuse as a line break, whatever
// convention PCRE2 was built with.
bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

char16_t toLowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

// A pattern character that the regular expression takes as itself.
bool isPlainCharacter(char16_t c)
{
    return c >= 0x20 && c < 0x7F && !QStringView(u"\\^$.[]|()?*+{}").contains(QChar(c));
}

} // namespace

std::optional<DateLayoutScanner> DateLayoutScanner::compile(QStringView aPattern)
{
    DateLayoutScanner scanner;
    std::uint8_t groups = 0;
    for (qsizetype at = 0; at < aPattern.size();) {
        const QStringView rest = aPattern.sliced(at);
        if (rest.startsWith(DigitGroup) || rest.startsWith(MeridiemGroup)) {
            const bool digits = rest.startsWith(DigitGroup);
            if (++groups >= DateCaptures().size())
                return std::nullopt;
            scanner.m_atoms.push_back({digits ? Step::Digits : Step::Meridiem, u'\0', groups});
            at += digits ? DigitGroup.size() : MeridiemGroup.size();
            continue;
        }
        const char16_t c = rest.front().unicode();
        if (c == u'.')
            scanner.m_atoms.push_back({Step::AnyCharacter, u'\0', groups});
        else if (isPlainCharacter(c))
            scanner.m_atoms.push_back({Step::Character, toLowerAscii(c), groups});
        else
            return std::nullopt;
        ++at;
    }
    scanner.m_stepStart.assign(scanner.m_atoms.size() + 1, 0);
    return scanner;
}

inline std::size_t DateLayoutScanner::firstStepToTake(QStringView aText) const
{
    if (m_lastSize == NoText)
        return 0;
    const char16_t* const last = m_lastText.data();
    const char16_t* const text = aText.utf16();
    const qsizetype common = std::min(m_lastSize, aText.size());
    // The characters both texts share from their start, compared four at a time first.
    qsizetype shared = 0;
    for (; shared + 4 <= common; shared += 4) {
        std::uint64_t lastWord = 0;
        std::uint64_t word = 0;
        std::memcpy(&lastWord, last + shared, sizeof lastWord);
        std::memcpy(&word, text + shared, sizeof word);
        if (lastWord != word)
            break;
    }
    while (shared < common && last[shared] == text[shared])
        ++shared;
    // A step that stopped at the end of the text saw that it ended: only the same text shares that.
    if (shared == m_lastSize && shared == aText.size())
        return m_atoms.size();
    std::size_t first = m_atoms.size();
    while (first > 0 && m_stepStart[first] >= shared)
        --first;
    return first;
}

inline bool DateLayoutScanner::scan(std::size_t aFirst, QStringView aText)
{
    const char16_t* const text = aText.utf16();
    const char16_t* const end = text + aText.size();
    const char16_t* at = text + m_stepStart[aFirst];
    // The character at `at`, '\0' past the end.
    const auto current = [&] { return at != end ? *at : u'\0'; };
    for (std::size_t step = aFirst; step < m_atoms.size(); ++step) {
        const Atom& atom = m_atoms[step];
        const int group = atom.groupsAfter;
        switch (atom.step) {
        case Step::Digits: {
            // Most components are written with two digits.
            if (end - at >= 2 && isDigit(at[0]) && isDigit(at[1]) && (end - at == 2 || !isDigit(at[2]))) {
                m_groups.number[group] = static_cast<std::uint16_t>((at[0] - u'0') * 10 + (at[1] - u'0'));
                m_groups.numbered |= static_cast<std::uint8_t>(1U << group);
                at += 2;
                break;
            }
            const char16_t* const start = at;
            std::uint32_t number = 0;
            for (; at != end && isDigit(*at); ++at)
                number = number * 10 + static_cast<std::uint32_t>(*at - u'0');
            setGroupNumber(m_groups, group, start, at, number);
            break;
        }
        case Step::Meridiem: {
            // "([AaPp])\.?[Mm]\.?": the optional dots are taken when present.
            const char16_t letter = toLowerAscii(current());
            if (letter != u'a' && letter != u'p')
                return false;
            if (letter == u'p')
                m_groups.afternoon |= static_cast<std::uint8_t>(1U << group);
            m_groups.meridiem |= static_cast<std::uint8_t>(1U << group);
            ++at;
            if (current() == u'.')
                ++at;
            if (toLowerAscii(current()) != u'm')
                return false;
            ++at;
            if (current() == u'.')
                ++at;
            break;
        }
        case Step::AnyCharacter:
            if (at == end || isLineBreak(*at) || isSurrogate(*at))
                return false;
            ++at;
            break;
        case Step::Character:
            if (at == end || toLowerAscii(*at) != atom.character)
                return false;
            ++at;
            break;
        }
        m_stepStart[step + 1] = at - text;
    }
    // What was matched holds no surrogate: the rest must hold none either.
    return std::none_of(at, end, isSurrogate);
}

bool DateLayoutScanner::match(QStringView aText, DateGroups& aGroups)
{
    const std::size_t first = firstStepToTake(aText);
    // The groups of the steps taken again are read anew.
    const unsigned keptGroups = first == 0 ? 0 : m_atoms[first - 1].groupsAfter;
    const auto kept = static_cast<std::uint8_t>((2U << keptGroups) - 1);
    m_groups.numbered &= kept;
    m_groups.afternoon &= kept;
    m_groups.meridiem &= kept;
    m_lastSize = NoText;
    if (!scan(first, aText))
        return false;
    if (aText.size() <= KeptLength) {
        const char16_t* const text = aText.utf16();
        std::copy(text + m_stepStart[first], text + aText.size(), m_lastText.begin() + m_stepStart[first]);
        m_lastSize = aText.size();
    }
    aGroups = m_groups;
    return true;
}

TDecodeStrDateTime::TDecodeStrDateTime()
{
    const QLocale locale;
    for (int month = 1; month <= 12; ++month) {
        const QString name = locale.monthName(month, QLocale::ShortFormat);
        const qsizetype dot = name.indexOf(u'.');
        FMonthString[month - 1] = dot < 0 ? name : name.left(dot);
    }
}

TDecodeStrDateTime::TDecodeStrDateTime(const QString& aFormat, Matching aMatching) : TDecodeStrDateTime()
{
    FMatching = aMatching;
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
    FScanner = FMatching == Matching::ScannerFirst ? DateLayoutScanner::compile(pattern) : std::nullopt;
}

inline bool TDecodeStrDateTime::Decode(QStringView aText, Components& aValues)
{
    DateGroups groups;
    if (!(FScanner && FScanner->match(aText, groups))) {
        DateCaptures captures;
        if (!(FRegExp && FRegExp->search(aText, captures)))
            return false;
        groups = groupsOf(captures);
        if (FMonthStr)
            groups.monthByName = static_cast<std::uint16_t>(MonthFromName(captures[FDatePos[cMonth]]));
    }
    return ReadComponents(groups, aValues);
}

bool TDecodeStrDateTime::DecodeStrDateTime(QStringView aStrDate, std::uint16_t& AYear, std::uint16_t& AMonth,
                                           std::uint16_t& ADay, std::uint16_t& AHour, std::uint16_t& AMinute,
                                           std::uint16_t& ASeconde)
{
    Components values{};
    const bool decoded = Decode(aStrDate, values);
    AYear = values[cYear];
    AMonth = values[cMonth];
    ADay = values[cDay];
    AHour = values[cHour];
    AMinute = values[cMinute];
    ASeconde = values[cSecond];
    return decoded;
}

std::optional<TDateTime> TDecodeStrDateTime::DecodeSerial(QStringView aText, bool aWithTime)
{
    Components values{};
    if (!Decode(aText, values))
        return std::nullopt;
    const std::uint64_t dayKey = static_cast<std::uint64_t>(values[cYear]) << 32 |
                                 static_cast<std::uint64_t>(values[cMonth]) << 16 | values[cDay];
    if (dayKey != FLastDayKey) {
        const std::optional<TDateTime> date = TryEncodeDate(values[cYear], values[cMonth], values[cDay]);
        if (!date)
            return std::nullopt;
        FLastDayKey = dayKey;
        FLastDate = *date;
    }
    if (!aWithTime)
        return FLastDate;
    const std::optional<TDateTime> ofDay = TryEncodeTime(values[cHour], values[cMinute], values[cSecond]);
    if (!ofDay)
        return std::nullopt;
    return FLastDate + *ofDay;
}

bool TDecodeStrDateTime::ReadComponents(const DateGroups& aGroups, Components& aValues) const
{
    for (int component = cDay; component < ComponentCount; ++component) {
        const int group = FDatePos[component];
        if (group == 0)
            continue;
        std::uint16_t& value = aValues[component];
        if (component == cMonth && FMonthStr) {
            value = aGroups.monthByName;
            continue;
        }
        if (!aGroups.hasNumber(group))
            return false;
        value = aGroups.number[group];
        if (component == cYear && !FFourYearDigit) {
            if (value > std::numeric_limits<std::uint16_t>::max() - 2000)
                return false;
            value = static_cast<std::uint16_t>(value + 2000);
        }
    }
    if (FMeridiemPos != 0 && (aGroups.meridiem >> FMeridiemPos & 1) != 0) {
        // A 12-hour clock: 12 AM is 0 h, 1 PM is 13 h.
        std::uint16_t& hour = aValues[cHour];
        if (hour < 1 || hour > 12)
            return false;
        const bool afternoon = (aGroups.afternoon >> FMeridiemPos & 1) != 0;
        hour = static_cast<std::uint16_t>(hour % 12 + (afternoon ? 12 : 0));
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
