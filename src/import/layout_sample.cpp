/*
 * Reads a small sample of a folder's logs for layout detection. SampleLogFiles groups the folder's
 * files by format, skips companions, and keeps the largest group. ReadLogSample takes the group's
 * first three files. A workbook's first sheet is read cell by cell. For text logs, each log's head
 * is read and the first file's encoding is recorded. Separators are then chosen from the first
 * file's lines and used to split every file. The separator is chosen by JavaScript record lines
 * first, then by a separator the file announces, then by the candidate that gives the most lines
 * with one steady cell count.
 */
#include "import/layout_sample.h"

#include "core/text_file.h"
#include "import/excel_loader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

// These bound the work: at most 3 files, 64 KiB and 400 lines of each text log, and workbook
// columns A to BL. The 64 columns also match the 64 bits of TSampleLine::dateValues, one bit per
// column.
constexpr int SampledFiles = 3;     // logs read
constexpr qint64 HeadBytes = 65536; // [bytes] read of each text log
constexpr int SampledLines = 400;   // lines kept of each log
constexpr int SampledColumns = 64;  // workbook columns read

// Files that hold no log: models, data files and their companions, notes, a data logger's
// settings scripts.
bool IsNoLog(const QFileInfo& aFile)
{
    static const QStringList companions{QStringLiteral("imp"), QStringLiteral("cds"), QStringLiteral("conf"),
                                        QStringLiteral("old"), QStringLiteral("md"),  QStringLiteral("bak"),
                                        QStringLiteral("tmp"), QStringLiteral("ini"), QStringLiteral("html"),
                                        QStringLiteral("htm")};
    static const QRegularExpression settingsScript(QStringLiteral("^(base_vars|.*_vars|lang.*)\\.js$"),
                                                   QRegularExpression::CaseInsensitiveOption);
    // Dot-files are always excluded. The suffix is compared in lower case, so "INI" is excluded as
    // well.
    return aFile.fileName().startsWith(u'.') || companions.contains(aFile.suffix().toLower()) ||
           settingsScript.match(aFile.fileName()).hasMatch();
}

int FormatOfSuffix(const QString& aSuffix)
{
    const QString suffix = aSuffix.toLower();
    if (suffix == u"csv")
        return ifCsv;
    if (suffix == u"txt")
        return ifTxt;
    if (suffix == u"xls" || suffix == u"xlsx")
        return ifXls;
    // Every unknown suffix falls into the ifAll group, so such files can still win as the largest
    // group.
    return ifAll;
}

QString FormatReason(int aFormat, qsizetype aCount, qsizetype aOthers)
{
    QString reason =
        QStringLiteral("%1 fichier(s) « %2 » dans le dossier").arg(aCount).arg(ImportFormatMask(aFormat));
    if (aOthers > 0)
        reason += QStringLiteral(", %1 autre(s) laissé(s) de côté").arg(aOthers);
    return reason;
}

// The first bytes of a text log, cut after its last whole line when the file goes on.
QByteArray ReadHead(const QString& aFile)
{
    QFile file(aFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray head = file.read(HeadBytes);
    // Only a head that stops short of the file's end is cut. With no newline past position 0, the
    // head is kept whole.
    if (!file.atEnd()) {
        const qsizetype end = head.lastIndexOf('\n');
        if (end > 0)
            head.truncate(end + 1);
    }
    return head;
}

// The cells of a line split at `aSeparator` outside quotes (the quotes dropped), then at the
// second separator, blank trailing cells left out: as the import's text reader splits it.
QStringList SplitLine(const QString& aLine, QChar aSeparator, QChar aQuote, QChar aSecond)
{
    QStringList cells;
    QString cell;
    bool quoted = false;
    // The quote only toggles the state and is never kept. For example, a;"b;c";d with ";" and '"'
    // gives a, b;c, d.
    for (const QChar c : aLine) {
        if (!aQuote.isNull() && c == aQuote)
            quoted = !quoted;
        else if (c == aSeparator && !quoted)
            cells.append(std::exchange(cell, QString()));
        else
            cell.append(c);
    }
    cells.append(cell);
    // The second split is applied to every cell, quoted or not. For example, date|1;2|3;4 with "|"
    // then ";" gives date, 1, 2, 3, 4.
    if (!aSecond.isNull()) {
        QStringList parts;
        for (const QString& c : std::as_const(cells))
            parts.append(c.split(aSecond));
        cells = parts;
    }
    // Trailing blank cells are dropped, so a line that ends with a separator counts the same cells
    // as one that does not. This keeps RegularSeparator's counts steady.
    while (!cells.isEmpty() && cells.last().trimmed().isEmpty())
        cells.removeLast();
    return cells;
}

// A record line of a data logger's JavaScript file: m[mi++]="...".
const QRegularExpression& ScriptRecord()
{
    // The greedy (.*) captures up to the last double quote on the line.
    static const QRegularExpression record(QStringLiteral("^\\s*\\w+\\[\\w+\\+\\+\\]\\s*=\\s*\"(.*)\""));
    return record;
}

struct SeparatorChoice {
    QChar separator;
    QString reason;
    double confidence = 0.0;
};

// The separator announced by the file: a first line "sep=X", or a line naming its delimiter.
std::optional<SeparatorChoice> AnnouncedSeparator(const QStringList& aLines)
{
    static const QMap<QString, QChar> named{
        {QStringLiteral("semicolon"), u';'}, {QStringLiteral("comma"), u','}, {QStringLiteral("tab"), u'\t'}};
    static const QRegularExpression delimiter(QStringLiteral("Delimiter\\s+(semicolon|comma|tab)"),
                                              QRegularExpression::CaseInsensitiveOption);
    // Only the first 12 lines are searched, and the first line that announces a separator wins. On
    // each line the "sep=" form is checked before the delimiter phrase.
    for (qsizetype i = 0; i < std::min<qsizetype>(aLines.size(), 12); ++i) {
        const QString line = aLines[i].trimmed();
        // The size test guarantees that line[4], the character right after "sep=", exists.
        if (line.startsWith(QStringLiteral("sep="), Qt::CaseInsensitive) && line.size() >= 5)
            return SeparatorChoice{
                line[4], QStringLiteral("séparateur « %1 » annoncé ligne %2").arg(line[4]).arg(i + 1), 1.0};
        const QRegularExpressionMatch m = delimiter.match(line);
        if (m.hasMatch()) {
            // The match is case-insensitive, so the capture is lowered before lookup. The regex
            // only admits the three names the map holds.
            const QChar c = named.value(m.captured(1).toLower());
            return SeparatorChoice{c,
                                   QStringLiteral("séparateur « %1 » annoncé ligne %2 (« %3 »)")
                                       .arg(c == u'\t' ? QStringLiteral("tabulation") : QString(c))
                                       .arg(i + 1)
                                       .arg(m.captured(0)),
                                   1.0};
        }
    }
    return std::nullopt;
}

// The separator that cuts the last lines of the sample into the same number of cells, two at
// least; the earlier candidate wins a tie.
std::optional<SeparatorChoice> RegularSeparator(const QStringList& aLines, QChar aQuote)
{
    // Only the last 30 lines are used, since header lines at the top rarely have the records'
    // shape.
    const QStringList tail = aLines.mid(std::max<qsizetype>(0, aLines.size() - 30));
    std::optional<SeparatorChoice> best;
    qsizetype bestScore = 0;
    for (const QChar candidate : {u'\t', u';', u',', u'|'}) {
        QMap<qsizetype, qsizetype> counts;
        for (const QString& line : tail) {
            const qsizetype cells = SplitLine(line, candidate, aQuote, QChar()).size();
            if (cells >= 2)
                ++counts[cells];
        }
        qsizetype score = 0, cells = 0;
        // The map iterates by ascending cell count, and only a strictly larger tally replaces the
        // current one. On equal tallies the smaller cell count is kept.
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > score) {
                score = it.value();
                cells = it.key();
            }
        }
        // The modal tally must beat the best so far strictly and cover a third of the tail or at
        // least 3 lines. For example, in a 30-line tail where ";" gives 25 lines of 8 cells, the
        // confidence is 25/30 ≈ 0.83. In a 4-line tail, 2 lines are already enough.
        if (score > bestScore && (score * 3 >= tail.size() || score >= 3)) {
            bestScore = score;
            const QString shown = candidate == u'\t' ? QStringLiteral("tabulation") : QString(candidate);
            best =
                SeparatorChoice{candidate,
                                QStringLiteral("séparateur « %1 » : %2 lignes sur %3 coupées en %4 cellules")
                                    .arg(shown)
                                    .arg(score)
                                    .arg(tail.size())
                                    .arg(cells),
                                double(score) / double(tail.size())};
        }
    }
    return best;
}

// The quote character: a double quote opening cells of the last lines.
QChar QuoteOf(const QStringList& aLines)
{
    qsizetype quoted = 0;
    // One line among the last 30 that starts with a double quote is enough to choose it.
    for (const QString& line : aLines.mid(std::max<qsizetype>(0, aLines.size() - 30)))
        quoted += line.startsWith(u'"') ? 1 : 0;
    return quoted > 0 ? QChar(u'"') : QChar();
}

// The first lines of a workbook's first sheet, each cell as its text (numbers in full, dates
// as "yyyy-MM-dd hh:mm:ss" and marked).
bool ReadWorkbookLines(const QString& aFile, TSampleFile& aSample)
{
    TExcelLoader loader;
    if (!loader.OpenFile(aFile, QStringLiteral("1")))
        return false;
    // Rows are counted from 1 and columns from 0, and columns are turned into letters by
    // LogColumnLetters.
    for (int row = 1; row <= SampledLines; ++row) {
        TSampleLine line;
        for (int column = 0; column < SampledColumns; ++column) {
            const QVariant value = loader.GetCell(LogColumnLetters(column), row);
            if (value.typeId() == QMetaType::QDateTime) {
                line.cells.append(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
                line.dateValues |= std::uint64_t{1} << column;
            }
            else if (value.typeId() == QMetaType::Double) {
                // With 15 significant digits a double shows as its short form, for example 0.1 and
                // not 0.1000000000000000055.
                line.cells.append(QString::number(value.toDouble(), 'g', 15));
            }
            else {
                line.cells.append(value.toString());
            }
        }
        while (!line.cells.isEmpty() && line.cells.last().trimmed().isEmpty())
            line.cells.removeLast();
        aSample.lines.push_back(std::move(line));
    }
    // Only trailing empty rows are dropped. Empty rows in between are kept, so the position of
    // each line in lines still matches its sheet row.
    while (!aSample.lines.empty() && aSample.lines.back().cells.isEmpty())
        aSample.lines.pop_back();
    // A sheet with no text anywhere in the sampled block counts as unreadable, and ReadLogSample
    // drops its file.
    return !aSample.lines.empty();
}

void AddDecision(std::vector<TLayoutDecision>& aDecisions, const QString& aWhat, const QString& aValue,
                 const QString& aReason, double aConfidence)
{
    aDecisions.push_back({aWhat, aValue, aReason, aConfidence});
}

// Reads the text lines of the sampled logs; the encoding of the first decides.
void ReadTextLines(TLogSample& aSample, std::vector<TLayoutDecision>& aDecisions)
{
    for (std::size_t i = 0; i < aSample.files.size(); ++i) {
        const QByteArray head = ReadHead(aSample.files[i].path);
        // Each file is decoded from its own head, but only the first file's encoding becomes a
        // decision.
        aSample.files[i].rawLines = splitLines(decodeText(head)).mid(0, SampledLines);
        if (i == 0) {
            const TextEncoding encoding = textEncodingOf(head);
            const bool marked = encoding == TextEncoding::Utf8Bom || encoding == TextEncoding::Utf16LeBom ||
                                encoding == TextEncoding::Utf16BeBom;
            const QString reason = marked ? QStringLiteral("marque d'ordre des octets en tête du fichier")
                                   : encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be
                                       ? QStringLiteral("un octet nul sur deux : texte UTF-16")
                                   : encoding == TextEncoding::Utf8
                                       ? QStringLiteral("octets valides en UTF-8")
                                       : QStringLiteral("octets non valides en UTF-8 : page de code Windows");
            AddDecision(aDecisions, QStringLiteral("Encodage"), textEncodingName(encoding), reason,
                        encoding == TextEncoding::Windows1252 ? 0.8 : 1.0);
        }
    }
}

// Decides the separators of text logs from the first file and splits every sampled line.
bool SplitTextLines(TLogSample& aSample, std::vector<TLayoutDecision>& aDecisions, QStringList& aTried)
{
    const QStringList& lines = aSample.files.front().rawLines;
    qsizetype records = 0;
    for (const QString& line : lines)
        records += ScriptRecord().match(line).hasMatch() ? 1 : 0;
    QChar separator, second, quote;
    // More than half of the first file's lines must be script records.
    if (records * 2 > lines.size() && records > 0) {
        aSample.javaScript = true;
        separator = u'|';
        second = u';';
        AddDecision(aDecisions, QStringLiteral("Séparateur"), QStringLiteral("| puis ;"),
                    QStringLiteral("lignes JavaScript « m[mi++]=\"date|valeurs\" » d'un enregistreur : "
                                   "« | » sépare la date et les appareils, « ; » leurs valeurs"),
                    0.95);
    }
    else {
        // The quote is decided first, because RegularSeparator splits lines while respecting it.
        quote = QuoteOf(lines);
        std::optional<SeparatorChoice> choice = AnnouncedSeparator(lines);
        if (!choice)
            choice = RegularSeparator(lines, quote);
        if (!choice) {
            aTried << QStringLiteral("aucun séparateur (tabulation, « ; », « , », « | ») ne coupe les lignes "
                                     "de %1 en cellules régulières")
                          .arg(QFileInfo(aSample.files.front().path).fileName());
            return false;
        }
        separator = choice->separator;
        AddDecision(aDecisions, QStringLiteral("Séparateur"),
                    separator == u'\t' ? QStringLiteral("tabulation") : QString(separator), choice->reason,
                    choice->confidence);
        if (!quote.isNull())
            AddDecision(aDecisions, QStringLiteral("Guillemets"), QString(quote),
                        QStringLiteral("cellules entre guillemets « \" »"), 0.9);
    }
    // A null QChar becomes an empty string for the second separator and the quote.
    aSample.separator = separator == u'\t' ? QStringLiteral("\t") : QString(separator);
    aSample.separator2 = second.isNull() ? QString() : QString(second);
    aSample.quote = quote.isNull() ? QString() : QString(quote);
    // Every sampled file is split with the first file's choices. Text lines carry no date bits.
    for (TSampleFile& file : aSample.files) {
        for (const QString& line : std::as_const(file.rawLines))
            file.lines.push_back({SplitLine(line, separator, quote, second), 0});
    }
    return true;
}

} // namespace

QString LogColumnLetters(int aColumn)
{
    QString letters;
    // Base 26 without a zero digit, with n counted from 1. For example, column 27 gives n = 28:
    // (27 % 26) is 1, giving 'B', then n = 1 gives 'A', so the result is "AB".
    for (int n = aColumn + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

QStringList SampleLogFiles(const QString& aFolder, int& aFormat, QStringList& aTried)
{
    const QDir dir(aFolder);
    if (!dir.exists()) {
        aTried << QStringLiteral("le dossier %1 n'existe pas").arg(aFolder);
        return {};
    }
    QMap<int, QStringList> byFormat;
    qsizetype count = 0;
    // Hidden files are listed so that count covers them; IsNoLog then drops the dot-files.
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        ++count;
        if (!IsNoLog(entry))
            byFormat[FormatOfSuffix(entry.suffix())].append(entry.filePath());
    }
    if (byFormat.isEmpty()) {
        aTried << QStringLiteral("aucun fichier de relevé parmi les %1 fichier(s) du dossier").arg(count);
        return {};
    }
    // QMap iterates by key and only a strictly larger group replaces best, so a tie goes to the
    // smallest format value.
    auto best = byFormat.cbegin();
    for (auto it = byFormat.cbegin(); it != byFormat.cend(); ++it) {
        if (it.value().size() > best.value().size())
            best = it;
    }
    aFormat = best.key();
    // This line is appended last; DetectLayout reads tried.last() as the format decision's reason.
    aTried << FormatReason(aFormat, best.value().size(), count - best.value().size());
    return best.value();
}

bool ReadLogSample(const QStringList& aFiles, int aFormat, TLogSample& aSample,
                   std::vector<TLayoutDecision>& aDecisions, QStringList& aTried)
{
    aSample.format = aFormat;
    aSample.workbook = aFormat == ifXls;
    // Only the first three files, in name order, are sampled.
    for (const QString& file : aFiles.mid(0, SampledFiles))
        aSample.files.push_back({file, {}, {}});
    if (aSample.workbook) {
        // A workbook that fails to open or yields no non-blank row is dropped, and the remaining
        // files go on.
        std::erase_if(aSample.files, [](TSampleFile& f) { return !ReadWorkbookLines(f.path, f); });
        if (aSample.files.empty()) {
            aTried << QStringLiteral("aucun classeur lisible");
            return false;
        }
        // For workbooks the separator field carries the sheet: "1" is the same argument that
        // ReadWorkbookLines passes to OpenFile.
        aSample.separator = QStringLiteral("1");
        AddDecision(aDecisions, QStringLiteral("Feuille"), QStringLiteral("1"),
                    QStringLiteral("classeur : la première feuille est lue"), 0.9);
        return true;
    }
    ReadTextLines(aSample, aDecisions);
    return SplitTextLines(aSample, aDecisions, aTried);
}
