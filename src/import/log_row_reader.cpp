#include "import/log_row_reader.h"

#include "core/data_table.h"
#include "core/float_text.h"
#include "core/table_error.h"
#include "core/user_feedback.h"
#include "import/csv_loader.h"
#include "import/day_energy.h"
#include "import/decode_str_date_time.h"
#include "import/excel_loader.h"
#include "import/import_model.h"
#include "import/log_prefetch.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <limits>
#include <span>
#include <utility>

namespace {

// Raised inside a file's walk when a line cannot be read or written.
struct LineError {};

constexpr int NoLimitLastLine = 1000000;
// Header lines passed over at most when the records start at the first line with a date.
constexpr int DailyTimeStep = 86400;       // [s]
constexpr double TemperatureLimit = 100.0; // [°C] beyond it a temperature reads 0
constexpr double WindLimit = 50.0;         // [m/s] beyond it a wind speed reads 0
constexpr double RendementLimit = 4.0;     // a row of higher efficiency is not stored

// The energy counters of a counter log, in catalogue order; the power and interval energy of
// each lie one and two rows before it.
constexpr std::array<TFieldObs, 8> Counters{fobsEC_Tore1,      fobsEC_Tore2,     fobsEC_Tore3,
                                            fobsEC_Tore4,      fobsEC_Tore5,     fobsEC_Empulsion1,
                                            fobsEC_Empulsion2, fobsEC_Empulsion3};

// `value` rounded to `decimals` decimals, halves to even.
double roundTo(double value, int decimals)
{
    const double factor = std::pow(10.0, -decimals);
    return std::nearbyint(value / factor) * factor;
}

} // namespace

namespace {

// A cell's text as a message may show it: control characters (of a binary file read as text)
// become "?", and a long text is cut.
QString shownText(const QString& text)
{
    constexpr qsizetype MaxShown = 80;
    QString shown = text.left(MaxShown);
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = u'?';
    return text.size() > MaxShown ? shown + QStringLiteral("...") : shown;
}

// The day of a time [days since 1899-12-30].
double dayOf(TDateTime t)
{
    return std::floor(t);
}

bool isCapitalLetter(const QString& value)
{
    return !value.isEmpty() && value[0] >= u'A' && value[0] <= u'Z';
}

// A narrow line for reading ahead: the date and time cells, the cell of one quantity and the
// cells whose emptiness ends the data, read by TFileLoader::LoadFileData; the line's other
// cells stay empty.
struct NarrowLine {
    TLogColumns columns;
    TLogLine cells;

    NarrowLine(const TLogColumns& all, TFieldObs aObs)
        : columns(all.narrowedTo(
              std::array<std::size_t, 3>{fobsDate, fobsHeure, static_cast<std::size_t>(aObs)})),
          cells(all.column.size())
    {
    }
};

// The text of a cell viewed in its log line (which stays while the file is open), empty for no
// cell; none for a cell holding a value of its own.
std::optional<QStringView> lineText(const TLogCell& cell)
{
    if (!cell.isValid())
        return QStringView();
    if (cell.typeId() == QMetaType::QString && !cell.value().isValid())
        return cell.text();
    return std::nullopt;
}

} // namespace

// The values of the row being written: those the row held (an edited row) and those set since.
struct TLogRowReader::RowValues {
    std::span<double> value;            // one per table column, NaN for null
    std::bitset<FieldObsCount> written; // set since the row was chosen
    const std::array<int, FieldObsCount>* column = nullptr;
    bool append = true;

    // The value of the quantity's column as held, NaN for null.
    double& at(TFieldObs obs) const
    {
        const int c = (*column)[obs];
        if (c < 0)
            throw LineError{};
        return value[static_cast<std::size_t>(c)];
    }
    bool isNull(TFieldObs obs) const { return std::isnan(at(obs)); }
    // The value as a number; a null value reads 0.
    double asFloat(TFieldObs obs) const
    {
        const double v = at(obs);
        return std::isnan(v) ? 0.0 : v;
    }
    void set(TFieldObs obs, double v)
    {
        at(obs) = v;
        written[obs] = true;
    }
};

// The state of one file's walk.
struct TLogRowReader::FileWalk {
    std::unique_ptr<TFileLoader> loader;
    QString fileName;
    bool counter = false;
    TDecodeStrDateTime* dateDecoder = nullptr;
    TDecodeStrDateTime* hourDecoder = nullptr;
    double currentFactor = 1.0;
    double powerFactor = 1.0;
    double energyFactor = 1.0;
    std::array<double, FieldObsCount> factor{}; // of each quantity: one of the three, or 1
    double shift = 0.0;                         // [days]
    TDateTime defaultDate = 0.0;
    TFieldObs pDC = fobsDC_P_MPP;
    TFieldObs pAC = fobsAC_P;
    std::vector<ElectricalTriple> computedTriples; // of which the model computes a member
    int firstLine = 1;
    int lastLine = NoLimitLastLine;
    int step = 1;
    TLogLine data;
    TLogLine other; // a second line (the next one, or the one before)

    double currentDay = 0.0;
    DayState day;
    double interval = 0.0; // [days] between two records read
    // Records written newest first: the sum of the first and the last data line, by which a
    // line of the walk (in time order) finds its line in the file; 0 for records oldest first.
    int reversedSum = 0;

    // The line of the file holding line `aLine` of the walk.
    int fileLine(int aLine) const { return reversedSum == 0 ? aLine : reversedSum - aLine; }

    // Times decoded by the day-start look-ahead, in line order, for the walk to take again
    // rather than decode the same cells twice. A time depends only on the texts of the date and
    // time cells (the layouts, default date and shift being those of the whole file).
    struct AheadTime {
        QStringView date, hour;
        std::optional<TDateTime> time;
    };
    std::vector<AheadTime> aheadTimes;
    std::size_t nextAheadTime = 0;

    void forgetAheadTimes()
    {
        aheadTimes.clear();
        nextAheadTime = 0;
    }
    // Keeps the time decoded for a line read ahead, unless its cells hold values of their own.
    void rememberAheadTime(const TLogCell& aDate, const TLogCell& aHour, std::optional<TDateTime> aTime)
    {
        const std::optional<QStringView> date = lineText(aDate);
        const std::optional<QStringView> hour = lineText(aHour);
        if (date && hour)
            aheadTimes.push_back({*date, *hour, aTime});
    }
    // The time kept for the next line read ahead when `aLine` holds the same texts; null otherwise.
    const AheadTime* takeAheadTime(const TLogLine& aLine)
    {
        if (nextAheadTime == aheadTimes.size())
            return nullptr;
        const AheadTime& next = aheadTimes[nextAheadTime];
        if (lineText(aLine[fobsDate]) != next.date || lineText(aLine[fobsHeure]) != next.hour)
            return nullptr;
        ++nextAheadTime;
        return &next;
    }
};

TLogRowReader::TLogRowReader(const TImportSettings& settings, TMyClientDataSet& table, UserMessages& messages)
    : m_settings(settings), m_table(table), m_messages(messages)
{
    m_column.fill(-1);
}

TLogRowReader::~TLogRowReader() = default;

void TLogRowReader::Start(const TMapping& aMapping, TImportFlags aFlags, double aCoeffTemp)
{
    m_mapping = aMapping;
    const QString& dateValue = m_mapping[fobsDate];
    const QString& hourValue = m_mapping[fobsHeure];
    m_logColumns = TLogColumns::of(m_mapping, isCapitalLetter(dateValue)
                                                  ? dateValue[0]
                                                  : (hourValue.isEmpty() ? QChar() : hourValue[0]));
    for (std::size_t i = 0; i < m_mapping.size(); ++i) {
        const QString& value = m_mapping[i];
        m_kind[i] = value == u"-"   ? MappedKind::Absent
                    : value == u"+" ? MappedKind::Computed
                                    : MappedKind::Column;
    }
    ListColumnReads();
    m_flags = aFlags;
    m_coeffTemp = aCoeffTemp;
    for (const TFieldDescription& field : FieldDescriptions)
        m_column[field.ID] =
            field.FieldType.empty() ? -1 : m_table.fieldIndex(catalogueText(field.FieldName));
    m_dateColumn = m_column[fobsDate];
    m_tableQuantities.clear();
    for (const TFieldDescription& field : FieldDescriptions) {
        if (m_column[field.ID] >= 0)
            m_tableQuantities.push_back({field.ID, m_column[field.ID]});
    }
    m_rowNumbers.assign(static_cast<std::size_t>(m_table.fieldCount()),
                        std::numeric_limits<double>::quiet_NaN());
    m_rowsWritten = 0;
    m_lastTime.reset();
    m_lastDay.reset();
}

TDecodeStrDateTime& TLogRowReader::Decoder(CompiledLayout& aDecoder, const QString& aFormat)
{
    if (!aDecoder.decoder || aDecoder.format != aFormat) {
        aDecoder.decoder = std::make_unique<TDecodeStrDateTime>(aFormat);
        aDecoder.format = aFormat;
    }
    return *aDecoder.decoder;
}

bool TLogRowReader::Mapped(TFieldObs aObs) const
{
    return m_kind[aObs] != MappedKind::Absent;
}

bool TLogRowReader::ReadDirectly(TFieldObs aObs) const
{
    return m_kind[aObs] == MappedKind::Column;
}

bool TLogRowReader::ImportFile(const QString& aFileName, bool aTrim, TDateTime aDefaultDate)
{
    return ReadFile(aFileName, aTrim, aDefaultDate, false);
}

bool TLogRowReader::ImportCounterFile(const QString& aFileName, TDateTime aDefaultDate)
{
    return ReadFile(aFileName, false, aDefaultDate, true);
}

bool ReadLogValueNumber(const TLogCell& cell, double& aNumber)
{
    switch (cell.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        aNumber = cell.value().toDouble();
        return true;
    default:
        return false;
    }
}

std::unique_ptr<TFileLoader> MakeLogLoader(const TImportSettings& aSettings, UserMessages* aMessages)
{
    if (aSettings.Format == ifXls)
        return std::make_unique<TExcelLoader>(aMessages);
    auto csv = std::make_unique<TCSVLoader>(aMessages);
    if (!aSettings.Quoted.isEmpty())
        csv->SetQuoteChar(aSettings.Quoted[0]);
    if (!aSettings.Separator2.isEmpty())
        csv->SetSecondDelimiter(aSettings.Separator2[0]);
    return csv;
}

std::unique_ptr<TFileLoader> OpenLogFile(const TImportSettings& aSettings, const QString& aFileName,
                                         UserMessages* aMessages)
{
    std::unique_ptr<TFileLoader> loader = MakeLogLoader(aSettings, aMessages);
    if (!loader->OpenFile(aFileName, aSettings.Separator))
        return nullptr;
    return loader;
}

void TLogRowReader::Prefetch(const QStringList& aFiles)
{
    m_prefetch.reset();
    if (TLogPrefetch::Suits(m_settings) && !aFiles.isEmpty())
        m_prefetch = std::make_unique<TLogPrefetch>(m_settings, aFiles);
}

void TLogRowReader::EndPrefetch()
{
    m_prefetch.reset();
}

std::unique_ptr<TFileLoader> TLogRowReader::OpenLoader(const QString& aFileName)
{
    std::optional<TLogPrefetch::Opened> opened = m_prefetch ? m_prefetch->Take(aFileName) : std::nullopt;
    if (!opened)
        return OpenLogFile(m_settings, aFileName, &m_messages);
    if (opened->exception)
        std::rethrow_exception(opened->exception);
    if (!opened->loader)
        m_messages.showMessage(opened->error);
    return std::move(opened->loader);
}

bool TLogRowReader::ReadFile(const QString& aFileName, bool aTrim, TDateTime aDefaultDate, bool aCounter)
{
    FileWalk w;
    w.fileName = aFileName;
    w.counter = aCounter;
    w.defaultDate = aDefaultDate;
    w.dateDecoder = &Decoder(m_dateDecoder, m_settings.DateFormat);
    w.hourDecoder = &Decoder(m_hourDecoder, m_settings.HourFormat);
    w.currentFactor = CurrentFactor(m_settings.Current);
    w.powerFactor = PowerFactor(m_settings.Power);
    w.energyFactor = EnergyFactor(m_settings.Energy);
    for (const TFieldDescription& field : FieldDescriptions)
        w.factor[field.ID] = Factor(w, field.ID);
    w.shift = m_settings.ShiftHour ? m_settings.ShiftHourVal / SecondsPerDay : 0.0;
    w.pDC = m_settings.NbMPP == 1 ? fobsDC_P_MPP : fobsDC_PTOT_MPP;
    w.pAC = m_settings.NbPhase == 1 ? fobsAC_P : fobsAC_PTOT;
    w.computedTriples = ComputedTriples();
    // A read step below 1 would never move on.
    w.step = std::max(1, m_settings.SkipData);
    w.interval = m_settings.TimeStep * w.step / SecondsPerDay;
    w.data = TLogLine(FieldObsCount);
    w.other = TLogLine(FieldObsCount);

    w.loader = OpenLoader(aFileName);
    if (!w.loader)
        return true;
    w.firstLine = m_settings.FirstLine + 1;
    int line = w.firstLine;
    try {
        if (m_settings.FindFirstLine)
            SkipHeaderLines(w);
        if (aTrim && m_settings.TimeStep != DailyTimeStep)
            NarrowNightLines(w);
        if (m_settings.LastLine != 0)
            w.lastLine = m_settings.LastLine;
        DetectNewestFirst(w);
        line = w.firstLine;
        const int first = Fetch(w, line, w.data);
        if (first == TFileLoader::lrError)
            throw LineError{};
        if (first != TFileLoader::lrOk)
            return true;
        TDateTime prevTime = LineTime(w, w.data);
        if (!PlaceFirstLine(prevTime))
            return true;
        w.currentDay = dayOf(prevTime);
        // Taken by this file: a file that fails leaves no day to go on with.
        const std::optional<DayState> lastDay = std::exchange(m_lastDay, std::nullopt);
        if (lastDay && ContinuesDay(prevTime)) {
            w.day = *lastDay;
            prevTime = *m_lastTime;
        }
        else {
            const TDateTime from = OpenDay(w, prevTime);
            if (dayOf(from) != w.currentDay)
                prevTime = from;
        }
        while (line <= w.lastLine) {
            const int result = Fetch(w, line, w.data);
            if (result == TFileLoader::lrError)
                throw LineError{};
            if (result != TFileLoader::lrOk)
                break;
            TDateTime time = LineTime(w, w.data);
            if (dayOf(time) != w.currentDay) {
                StartDay(w, line, time);
                // The night between two days of records is no interval of production, unless
                // the device went on recording over midnight.
                const TDateTime dayFrom = OpenDay(w, time);
                if (!DailyValues())
                    prevTime = dayFrom;
            }
            if (w.day.waiting) {
                if (aCounter)
                    AwaitCounterDayStart(w, line);
                else
                    AwaitDayStart(w, line);
            }
            if (aCounter)
                WriteCounterLine(w, time);
            else
                WriteLine(w, time, prevTime);
            RememberRecord(w, time);
            prevTime = time;
            line += w.step;
        }
        m_lastDay = w.day;
    }
    catch (const LineError&) {
        m_table.cancel();
        m_messages.showMessage(QStringLiteral("Erreur de lecture dans le fichier : %1, ligne %2")
                                   .arg(aFileName)
                                   .arg(w.fileLine(line)));
        return false;
    }
    catch (const TableError&) {
        m_table.cancel();
        m_messages.showMessage(QStringLiteral("Erreur de lecture dans le fichier : %1, ligne %2")
                                   .arg(aFileName)
                                   .arg(w.fileLine(line)));
        return false;
    }
    return true;
}

void TLogRowReader::DetectNewestFirst(FileWalk& w) const
{
    const int first = w.firstLine;
    // The time of a line, empty when it cannot be read (the walk reports it in its turn).
    const auto timeOf = [&](int aLine) -> std::optional<TDateTime> {
        try {
            if (aLine > w.lastLine || Fetch(w, aLine, w.other) != TFileLoader::lrOk)
                return std::nullopt;
            return LineTime(w, w.other, false);
        }
        catch (const LineError&) {
            return std::nullopt;
        }
    };
    const std::optional<TDateTime> firstTime = timeOf(first);
    const std::optional<TDateTime> secondTime = firstTime ? timeOf(first + 1) : std::nullopt;
    if (!secondTime || !(*secondTime < *firstTime))
        return;
    int last = first + 1;
    while (last < w.lastLine && Fetch(w, last + 1, w.other) == TFileLoader::lrOk)
        ++last;
    w.lastLine = last;
    w.reversedSum = first + last;
}

int TLogRowReader::Fetch(FileWalk& w, int aLine, TLogLine& aData) const
{
    if (w.reversedSum != 0 && (aLine < w.firstLine || aLine > w.lastLine))
        return TFileLoader::lrEndOfData;
    const int result = w.loader->LoadFileData(w.fileLine(aLine), m_logColumns, aData);
    if (!w.counter || result != TFileLoader::lrOk)
        return result;
    // Counter logs give the date and time in five number cells; a part beyond what a date
    // component holds (16 bits) makes no date.
    const auto part = [&aData](TFieldObs obs) {
        const std::optional<double> value = parseNumberAnySep(aData[obs].toString().remove(u' '));
        if (!value || !(std::fabs(*value) <= std::numeric_limits<std::uint16_t>::max()))
            throw LineError{};
        return static_cast<int>(std::nearbyint(*value));
    };
    const int day = part(fobsJour), month = part(fobsMois), year = part(fobsAnnee);
    const int hour = part(fobsHH), minute = part(fobsMM);
    aData.set(fobsDate, TLogCell::ofValue(QString::asprintf("%.2d/%.2d/%.2d", day, month, year)));
    aData.set(fobsHeure, TLogCell::ofValue(QString::asprintf("%.2d:%.2d", hour, minute)));
    return result;
}

std::optional<TDateTime> DecodeLogTime(TDecodeStrDateTime& aDateDecoder, TDecodeStrDateTime& aHourDecoder,
                                       const TLogCell& aDateCell, const TLogCell& aTimeCell,
                                       TDateTime aDefaultDate)
{
    // A cell's text: viewed in its line, or a workbook value written out; empty for no cell.
    QString dateWritten;
    QString timeWritten;
    const auto textOf = [](const TLogCell& cell, QString& written) -> QStringView {
        if (!cell.isValid())
            return {};
        if (cell.typeId() == QMetaType::QString)
            return cell.text();
        written = cell.toString();
        return written;
    };
    const QStringView dateText = textOf(aDateCell, dateWritten);
    const QStringView timeText = textOf(aTimeCell, timeWritten);
    TDateTime time = 0.0;
    if (dateText.isEmpty()) {
        time = aDefaultDate;
    }
    else if (aDateCell.typeId() == QMetaType::QDateTime) {
        time = fromQDateTime(aDateCell.value().toDateTime());
        if (!timeText.isEmpty())
            time = dayOf(time);
    }
    else {
        // The date cell holds the time of day too when there is no time cell.
        const std::optional<TDateTime> decoded = aDateDecoder.DecodeSerial(dateText, timeText.isEmpty());
        if (!decoded)
            return std::nullopt;
        time = *decoded;
    }
    if (timeText.isEmpty())
        return time;
    if (aTimeCell.typeId() == QMetaType::QDateTime) {
        const TDateTime value = fromQDateTime(aTimeCell.value().toDateTime());
        return time + value - dayOf(value);
    }
    std::uint16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (aHourDecoder.DecodeStrDateTime(timeText, year, month, day, hour, minute, second)) {
        const std::optional<TDateTime> ofDay = TryEncodeTime(hour, minute, second);
        if (!ofDay)
            return std::nullopt;
        return time + *ofDay;
    }
    // A workbook number that the time layout does not read: a fraction of a day.
    if (aTimeCell.typeId() == QMetaType::Double)
        return time + aTimeCell.value().toDouble();
    // A time given as a fraction of a day.
    const std::optional<double> fraction = parseNumberAnySep(timeText);
    if (!fraction)
        return std::nullopt;
    return time + *fraction;
}

std::optional<TDateTime> TLogRowReader::DecodedTime(const FileWalk& w, const TLogCell& aDate,
                                                    const TLogCell& aHour) const
{
    const std::optional<TDateTime> time =
        DecodeLogTime(*w.dateDecoder, *w.hourDecoder, aDate, aHour, w.defaultDate);
    if (!time)
        return std::nullopt;
    return *time + w.shift;
}

TDateTime TLogRowReader::LineTime(FileWalk& w, const TLogLine& aData, bool aReport) const
{
    const FileWalk::AheadTime* ahead = w.takeAheadTime(aData);
    if (const std::optional<TDateTime> time =
            ahead ? ahead->time : DecodedTime(w, aData[fobsDate], aData[fobsHeure]))
        return *time;
    if (aReport) {
        const QString dateText = aData[fobsDate].toString();
        const QString timeText = aData[fobsHeure].toString();
        QString message = QStringLiteral("Erreur du décodage de la date/heure.\n");
        if (!dateText.isEmpty())
            message +=
                QStringLiteral("Vérifiez que le format de date est en accord avec ") + shownText(dateText);
        if (!timeText.isEmpty())
            message +=
                QStringLiteral("Vérifiez que le format de l'heure est en accord avec ") + shownText(timeText);
        m_messages.showMessage(message);
    }
    throw LineError{};
}

void TLogRowReader::SkipHeaderLines(FileWalk& w) const
{
    // Header lines may be empty or hold fewer cells: each line is tried, up to a bound.
    for (int line = w.firstLine; line < w.firstLine + MaxHeaderLines; ++line) {
        if (Fetch(w, line, w.other) != TFileLoader::lrOk)
            continue;
        try {
            LineTime(w, w.other, false);
            w.firstLine = line;
            return;
        }
        catch (const LineError&) {
            // a header line: its date cell holds no date
        }
    }
}

void TLogRowReader::NarrowNightLines(FileWalk& w) const
{
    TFieldObs power = fobsAC_P;
    if (m_settings.NbPhase == 2 || m_settings.NbPhase == 3)
        power = m_kind[fobsAC_PTOT] == MappedKind::Computed ? fobsAC1_P : fobsAC_PTOT;
    int firstPower = 0;
    int lastPower = 0;
    int line = w.firstLine;
    for (; Fetch(w, line, w.other) == TFileLoader::lrOk; ++line) {
        const std::optional<double> value = LogCellNumber(w.other[power]);
        if (value && *value != 0.0) {
            if (firstPower == 0)
                firstPower = line;
            lastPower = line;
        }
    }
    if (firstPower == 0)
        return;
    // One night line is kept on each side, never a line outside the data.
    w.firstLine = std::max(w.firstLine, firstPower - 1);
    w.lastLine = std::min(line - 1, lastPower + 1);
}

bool TLogRowReader::PlaceFirstLine(TDateTime aTime)
{
    m_pastEnd = m_table.isEmpty();
    if (m_pastEnd)
        return !m_settings.Merge;
    m_table.last();
    const TableColumn& dates = m_table.column(m_dateColumn);
    const auto currentDate = [&] { return dates.doubleAt(*m_table.currentRow()); };
    if (m_settings.Merge && currentDate() < aTime)
        return false;
    while (currentDate() > aTime && m_table.recNo() > 1)
        m_table.prior();
    if (currentDate() < aTime)
        m_table.next();
    return true;
}

bool TLogRowReader::DailyValues() const
{
    return m_settings.TimeStep == DailyTimeStep && !m_settings.DailyCounter;
}

bool TLogRowReader::ContinuesDay(TDateTime aTime) const
{
    return m_lastTime && dayOf(*m_lastTime) == dayOf(aTime) && aTime > *m_lastTime;
}

TDateTime TLogRowReader::OpenDay(FileWalk& w, TDateTime aTime)
{
    w.day.waiting = true;
    const bool overNight = m_lastTime && dayOf(*m_lastTime) != dayOf(aTime) && aTime > *m_lastTime &&
                           aTime - *m_lastTime <= 1.5 * w.interval;
    const auto base = [&](std::size_t k) -> std::optional<double> {
        if (!overNight || std::isnan(m_lastCounter[k]))
            return std::nullopt;
        return m_lastCounter[k];
    };
    w.day.ac.newDay(base(0));
    for (std::size_t k = 0; k < Counters.size(); ++k)
        w.day.counters[k].newDay(base(k + 1));
    w.day.dcSum = 0.0;
    w.day.dc25Sum = 0.0;
    w.day.irradiationSum = 0.0;
    return overNight ? *m_lastTime : aTime;
}

void TLogRowReader::RememberRecord(const FileWalk& w, TDateTime aTime)
{
    m_lastTime = aTime;
    const auto counter = [&](TFieldObs obs) {
        return ReadDirectly(obs) ? CellValue(w, obs).value_or(std::numeric_limits<double>::quiet_NaN())
                                 : std::numeric_limits<double>::quiet_NaN();
    };
    m_lastCounter[0] = counter(fobsAC_ECumul);
    for (std::size_t k = 0; k < Counters.size(); ++k)
        m_lastCounter[k + 1] = w.counter ? counter(Counters[k]) : std::numeric_limits<double>::quiet_NaN();
}

void TLogRowReader::StartDay(FileWalk& w, int& aLine, TDateTime& aTime)
{
    w.currentDay = dayOf(aTime);
    // Lines passed over by the read step: the day starts at its first line all the same.
    int first = aLine;
    while (first - 1 >= w.firstLine && Fetch(w, first - 1, w.other) == TFileLoader::lrOk &&
           dayOf(LineTime(w, w.other)) == w.currentDay)
        --first;
    if (first != aLine) {
        aLine = first;
        Fetch(w, aLine, w.data);
        aTime = LineTime(w, w.data);
    }
}

// The counter's value at the start of the day: a logger that resets its counter after the
// first lines of the day starts it from 0.
bool TLogRowReader::TakeDayStartCounter(FileWalk& w, int aLine, TFieldObs aObs, TDayEnergy& aDay,
                                        bool aCheckReset) const
{
    const std::optional<double> counter = CellValue(w, aObs);
    if (!counter || *counter == 0.0)
        return false;
    aDay.start = *counter;
    if (aCheckReset && m_settings.TimeStep != DailyTimeStep && !m_settings.UseCumul &&
        ResetsLater(w, aLine, aObs, *counter)) {
        aDay.start = 0.0;
        aDay.nightBase.reset();
    }
    return true;
}

// Whether the counter `aObs`, worth `aValue` on line `aLine`, has not reset yet: a day counter
// repeats the previous day's last value on the new day's first records until the next record
// of the day that differs, which is then lower.
bool TLogRowReader::ResetsLater(FileWalk& w, int aLine, TFieldObs aObs, double aValue) const
{
    w.forgetAheadTimes();
    // Only the cells looked at are read. The columns that end the data end it as in the whole
    // line: the file's first line was read whole, so every column of the mapping names one.
    NarrowLine ahead(m_logColumns, aObs);
    const auto fetch = [&](int line) {
        if (!w.counter)
            return w.loader->LoadFileData(w.fileLine(line), ahead.columns, ahead.cells);
        // A counter log makes its time of five cells of the whole line.
        const int result = Fetch(w, line, w.other);
        for (const TFieldObs obs : {fobsDate, fobsHeure, aObs})
            ahead.cells.set(obs, w.other[obs]);
        return result;
    };
    const TLogCell& date = ahead.cells[fobsDate];
    const TLogCell& hour = ahead.cells[fobsHeure];
    for (int line = aLine + 1; line <= w.lastLine && fetch(line) == TFileLoader::lrOk; ++line) {
        const std::optional<TDateTime> time = DecodedTime(w, date, hour);
        w.rememberAheadTime(date, hour, time);
        if (!time || dayOf(*time) != w.currentDay)
            return false;
        const std::optional<double> next = LogCellNumber(ahead.cells[aObs]);
        if (next && *next * w.energyFactor != aValue)
            return *next * w.energyFactor < aValue;
    }
    return false;
}

void TLogRowReader::AwaitDayStart(FileWalk& w, int aLine)
{
    // A Solarlog day file holds the logger's energy of the day, which starts from 0: its
    // first non-zero value is already energy of the day.
    const bool dailyCounter = m_settings.OnduleurType == otSolarlog;
    if (!TakeDayStartCounter(w, aLine, fobsAC_ECumul, w.day.ac, !dailyCounter))
        return;
    if (dailyCounter)
        w.day.ac.start = 0.0;
    w.day.ac.firstOfDay = true;
    if (ReadDirectly(fobsTempsFonc))
        w.day.foncStart = LogCellNumber(w.data[fobsTempsFonc]).value_or(0.0);
    if (ReadDirectly(fobsTempsInj))
        w.day.injStart = LogCellNumber(w.data[fobsTempsInj]).value_or(0.0);
    if (w.day.ac.start != 0.0 || dailyCounter)
        w.day.waiting = false;
}

void TLogRowReader::AwaitCounterDayStart(FileWalk& w, int aLine)
{
    if (!TakeDayStartCounter(w, aLine, Counters[0], w.day.counters[0], true))
        return;
    for (std::size_t k = 1; k < Counters.size(); ++k)
        if (ReadDirectly(Counters[k]))
            w.day.counters[k].start = CellValue(w, Counters[k]).value_or(0.0);
    for (TDayEnergy& counter : w.day.counters)
        counter.firstOfDay = true;
    if (w.day.counters[0].start != 0.0)
        w.day.waiting = false;
}

std::optional<double> TLogRowReader::CellValue(const FileWalk& w, TFieldObs aObs) const
{
    double value = 0.0;
    return ReadCellValue(w, aObs, value) ? std::optional(value) : std::nullopt;
}

inline bool TLogRowReader::ReadCellValue(const FileWalk& w, TFieldObs aObs, double& aValue) const
{
    if (!ReadLogCellNumber(w.data[aObs], aValue))
        return false;
    aValue *= w.factor[aObs];
    return true;
}

double TLogRowReader::Factor(const FileWalk& w, TFieldObs aObs) const
{
    switch (FieldDescriptions[aObs].Facteur) {
    case ffCourant:
        return w.currentFactor;
    case ffPuissance:
        return w.powerFactor;
    case ffEnergie:
        return w.energyFactor;
    case ffNone:
        break;
    }
    return 1.0;
}

bool TLogRowReader::ChooseRow(TDateTime aTime, RowValues& r)
{
    const bool matches = !m_pastEnd && m_table.column(m_dateColumn).doubleAt(*m_table.currentRow()) == aTime;
    if (m_settings.Merge && !matches)
        return false;
    r.value = m_rowNumbers;
    r.written.reset();
    r.column = &m_column;
    r.append = !matches;
    constexpr double Null = std::numeric_limits<double>::quiet_NaN();
    if (r.append) {
        std::fill(m_rowNumbers.begin(), m_rowNumbers.end(), Null);
        r.set(fobsDate, aTime);
        return true;
    }
    const std::uint32_t row = *m_table.currentRow();
    for (std::size_t c = 0; c < m_rowNumbers.size(); ++c) {
        const TableColumn& values = m_table.column(static_cast<int>(c));
        m_rowNumbers[c] = values.isNull(row) || isTextKind(values.kind()) ? Null
                          : isDoubleKind(values.kind())                   ? values.doubleAt(row)
                                                                          : values.integerAt(row);
    }
    return true;
}

void TLogRowReader::Store(const RowValues& r)
{
    if (r.append) {
        m_table.appendNumbers(r.value);
    }
    else {
        m_table.edit();
        for (const TableQuantity& stored : m_tableQuantities) {
            if (!r.written[stored.quantity])
                continue;
            const double value = r.value[static_cast<std::size_t>(stored.column)];
            if (std::isnan(value))
                m_table.setFieldValue(stored.column, QVariant());
            else if (isDoubleKind(m_table.column(stored.column).kind()))
                m_table.setFieldValue(stored.column, value);
            else
                m_table.setFieldValue(stored.column, static_cast<int>(std::nearbyint(value)));
        }
        m_table.post();
    }
    m_pastEnd = false;
    ++m_rowsWritten;
}

void TLogRowReader::MoveNext()
{
    m_table.next();
    m_pastEnd = m_table.eof();
}

void TLogRowReader::WriteLine(FileWalk& w, TDateTime aTime, TDateTime aPrevTime)
{
    RowValues r;
    if (!ChooseRow(aTime, r))
        return;
    DeriveElectrical(w, r);
    DeriveEnergy(w, r, aTime, aPrevTime);
    ReadOtherValues(w, r);
    DeriveDailySums(w, r, aTime, aPrevTime);
    if (m_flags.Rendement && r.asFloat(fobsRendement) > RendementLimit) {
        if (!r.append)
            MoveNext();
        return;
    }
    Store(r);
    MoveNext();
}

void TLogRowReader::ListColumnReads()
{
    m_electricalReads.clear();
    m_otherReads.clear();
    for (int obs = fobsDC_U_MPP; obs <= fobsAC_PTOT; ++obs) {
        if (ReadDirectly(static_cast<TFieldObs>(obs)))
            m_electricalReads.push_back(static_cast<TFieldObs>(obs));
    }
    for (int obs = fobsAC_Freq; obs <= fobsEC_Empulsion3; ++obs) {
        const auto field = static_cast<TFieldObs>(obs);
        if (FieldDescriptions[field].Calculer || !ReadDirectly(field))
            continue;
        OtherRead read{field};
        if (field >= fobsTempModule && field <= fobsTemp3Ond)
            read.limit = TemperatureLimit;
        else if (field == fobsVent)
            read.limit = WindLimit;
        read.scaled = field >= fobsP_Maison;
        read.whole = FieldDescriptions[field].FieldType == "TIntegerField";
        m_otherReads.push_back(read);
    }
}

std::vector<TLogRowReader::ElectricalTriple> TLogRowReader::ComputedTriples() const
{
    std::vector<ElectricalTriple> triples;
    const int nbMPP = m_settings.NbMPP;
    const int nbPhase = m_settings.NbPhase;
    if (nbMPP == 1)
        triples.push_back({fobsDC_U_MPP, fobsDC_I_MPP, fobsDC_P_MPP});
    if (nbMPP == 2 || nbMPP == 3) {
        triples.push_back({fobsDC1_U_MPP, fobsDC1_I_MPP, fobsDC1_P_MPP});
        triples.push_back({fobsDC2_U_MPP, fobsDC2_I_MPP, fobsDC2_P_MPP});
    }
    if (nbMPP == 3)
        triples.push_back({fobsDC3_U_MPP, fobsDC3_I_MPP, fobsDC3_P_MPP});
    if (nbPhase == 1)
        triples.push_back({fobsAC_U, fobsAC_I, fobsAC_P});
    if (nbPhase == 2 || nbPhase == 3) {
        triples.push_back({fobsAC1_U, fobsAC1_I, fobsAC1_P});
        triples.push_back({fobsAC2_U, fobsAC2_I, fobsAC2_P});
    }
    if (nbPhase == 3)
        triples.push_back({fobsAC3_U, fobsAC3_I, fobsAC3_P});
    std::erase_if(triples, [this](const ElectricalTriple& triple) {
        return std::none_of(triple.begin(), triple.end(),
                            [this](TFieldObs obs) { return m_kind[obs] == MappedKind::Computed; });
    });
    return triples;
}

void TLogRowReader::CompleteTriple(const ElectricalTriple& triple, RowValues& r) const
{
    const auto [u, i, p] = triple;
    for (std::size_t k = 0; k < 3; ++k) {
        const TFieldObs computed = triple[k];
        const TFieldObs a = triple[(k + 1) % 3];
        const TFieldObs b = triple[(k + 2) % 3];
        if (m_kind[computed] != MappedKind::Computed || !Mapped(a) || !Mapped(b))
            continue;
        if (!r.isNull(computed) || r.isNull(a) || r.isNull(b))
            continue;
        const double U = r.asFloat(u), I = r.asFloat(i), P = r.asFloat(p);
        if (computed == u && I != 0.0)
            r.set(u, roundTo(P / I, 2));
        else if (computed == i && U != 0.0)
            r.set(i, roundTo(P / U, 2));
        else if (computed == p)
            r.set(p, roundTo(U * I, 2));
    }
}

// Voltages, currents and powers: read, completed from the two others of their triple, totalled,
// and set to 0 on both sides when one side gives no power.
void TLogRowReader::DeriveElectrical(FileWalk& w, RowValues& r) const
{
    for (const TFieldObs field : m_electricalReads) {
        double value = 0.0;
        if (ReadCellValue(w, field, value))
            r.set(field, value);
    }
    for (const ElectricalTriple& triple : w.computedTriples)
        CompleteTriple(triple, r);
    const int nbMPP = m_settings.NbMPP;
    const int nbPhase = m_settings.NbPhase;
    if ((nbMPP == 2 || nbMPP == 3) && m_kind[fobsDC_PTOT_MPP] == MappedKind::Computed) {
        double total = r.asFloat(fobsDC1_P_MPP) + r.asFloat(fobsDC2_P_MPP);
        if (nbMPP == 3)
            total += r.asFloat(fobsDC3_P_MPP);
        r.set(fobsDC_PTOT_MPP, total);
    }
    if ((nbPhase == 2 || nbPhase == 3) && m_kind[fobsAC_PTOT] == MappedKind::Computed) {
        double total = r.asFloat(fobsAC1_P) + r.asFloat(fobsAC2_P);
        if (nbPhase == 3)
            total += r.asFloat(fobsAC3_P);
        r.set(fobsAC_PTOT, total);
    }

    if (nbPhase != 1)
        return;
    const auto zero = [&](TFieldObs obs) {
        if (Mapped(obs))
            r.set(obs, 0.0);
    };
    if (Mapped(fobsAC_P) && !r.isNull(fobsAC_P) && r.asFloat(fobsAC_P) == 0.0) {
        if (nbMPP == 1) {
            zero(fobsDC_I_MPP);
            zero(fobsDC_P_MPP);
        }
        if (nbMPP == 2 || nbMPP == 3) {
            zero(fobsDC1_I_MPP);
            zero(fobsDC1_P_MPP);
            zero(fobsDC2_I_MPP);
            zero(fobsDC2_P_MPP);
            zero(fobsDC_PTOT_MPP);
        }
        if (nbMPP == 3) {
            zero(fobsDC3_I_MPP);
            zero(fobsDC3_P_MPP);
        }
    }
    else if (Mapped(w.pDC) && !r.isNull(w.pDC) && r.asFloat(w.pDC) == 0.0) {
        zero(fobsAC_P);
        zero(fobsAC_I);
    }
}

// The interval's and the day's AC energy [kWh], and the inverter's efficiency.
void TLogRowReader::DeriveEnergy(FileWalk& w, RowValues& r, TDateTime aTime, TDateTime aPrevTime) const
{
    if (Mapped(fobsAC_ECumul) || m_settings.UsePower) {
        double counter = 0.0;
        const bool counterRead = ReadCellValue(w, fobsAC_ECumul, counter);
        if (DailyValues()) {
            if (counterRead) {
                r.set(fobsAC_E, roundTo(counter, 6));
                r.set(fobsAC_ECumul, roundTo(counter, 6));
            }
        }
        else {
            const TEnergySource source = m_settings.UsePower   ? TEnergySource::Power
                                         : m_settings.UseCumul ? TEnergySource::Interval
                                                               : TEnergySource::Counter;
            const double value = m_settings.UsePower
                                     ? r.asFloat(w.pAC) * (aTime - aPrevTime) * 24.0 / 1000.0
                                     : (counterRead ? counter : std::numeric_limits<double>::quiet_NaN());
            // A lifetime counter's first day has no known energy.
            const bool unknown = m_settings.DailyCounter && w.day.ac.firstOfDay && !w.day.ac.nightBase;
            const TEnergyStep step = NextEnergy(w.day.ac, value, source, m_settings.ZeroEnergy);
            if (!unknown) {
                r.set(fobsAC_E, roundTo(step.interval, 6));
                r.set(fobsAC_ECumul, roundTo(step.cumul, 6));
            }
        }
    }
    if (m_flags.Rendement) {
        const double pDC = r.isNull(w.pDC) ? 0.0 : r.asFloat(w.pDC);
        r.set(fobsRendement, pDC == 0.0 ? 0.0 : roundTo(r.asFloat(w.pAC) / pDC, 4));
    }
}

// Frequency, irradiance, temperatures, wind, status, working times and the quantities of the
// house, the pump and the counters, as the log gives them.
void TLogRowReader::ReadOtherValues(FileWalk& w, RowValues& r) const
{
    for (const OtherRead& read : m_otherReads) {
        const TFieldObs field = read.quantity;
        double value = 0.0;
        if (!ReadLogCellNumber(w.data[field], value))
            continue;
        if (field == fobsTempsFonc) {
            r.set(field, roundTo(value - w.day.foncStart, 6));
            continue;
        }
        if (field == fobsTempsInj) {
            r.set(field, roundTo(value - w.day.injStart, 6));
            continue;
        }
        if (std::abs(value) > read.limit)
            value = 0.0;
        if (read.scaled)
            value *= w.factor[field];
        if (read.whole)
            value = std::nearbyint(value);
        r.set(field, value);
    }
}

// DC energy of the day, its form brought back to 25 °C, and the day's irradiation, from the
// powers and the irradiance of the interval.
void TLogRowReader::DeriveDailySums(FileWalk& w, RowValues& r, TDateTime aTime, TDateTime aPrevTime) const
{
    const double h = (aTime - aPrevTime) * 24.0 / 1000.0; // [h / 1000]
    if (m_flags.DCPuissance) {
        double eDC = r.asFloat(w.pDC) * h;
        w.day.dcSum += eDC;
        r.set(fobsDC_ECumul, roundTo(w.day.dcSum, 2));
        if (m_flags.Irradiance) {
            if (r.asFloat(fobsIrradiance) != 0.0)
                eDC *= (25.0 - r.asFloat(fobsTempModule)) * m_coeffTemp / 100.0 + 1.0;
            w.day.dc25Sum += eDC;
            r.set(fobsDC_ECumul25, roundTo(w.day.dc25Sum, 2));
        }
    }
    if (m_flags.Irradiance) {
        w.day.irradiationSum += r.asFloat(fobsIrradiance) * h;
        r.set(fobsIrradiation, roundTo(w.day.irradiationSum, 2));
    }
}

void TLogRowReader::WriteCounterLine(FileWalk& w, TDateTime aTime)
{
    RowValues r;
    if (!ChooseRow(aTime, r))
        return;
    double totalPower = 0.0, totalEnergy = 0.0, totalCumul = 0.0;
    for (std::size_t k = 0; k < Counters.size(); ++k) {
        const TFieldObs counter = Counters[k];
        if (!ReadDirectly(counter))
            continue;
        const double c0 = CellValue(w, counter).value_or(std::numeric_limits<double>::quiet_NaN());
        double v = c0;
        double e = c0;
        if (!DailyValues()) {
            const TEnergyStep step =
                NextEnergy(w.day.counters[k], c0, TEnergySource::Counter, m_settings.ZeroEnergy);
            v = step.cumul;
            e = step.interval;
        }
        else if (std::isnan(c0)) {
            continue;
        }
        const auto power = static_cast<TFieldObs>(counter - 2);
        const auto energy = static_cast<TFieldObs>(counter - 1);
        r.set(power, roundTo(e * 1000.0, 6));
        r.set(energy, roundTo(e, 6));
        r.set(counter, roundTo(v, 6));
        totalPower += r.at(power);
        totalEnergy += r.at(energy);
        totalCumul += r.at(counter);
    }
    r.set(fobsAC_PTOT, roundTo(totalPower, 6));
    r.set(fobsAC_E, roundTo(totalEnergy, 6));
    r.set(fobsAC_ECumul, roundTo(totalCumul, 6));
    Store(r);
    MoveNext();
}
