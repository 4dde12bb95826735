#pragma once

// Reading tabular log files cell by cell. A cell is addressed by a column text and a row
// number from 1; the column text is one or two letters ("A" is column 1, "Z" 26, "AA" 27),
// lower-case letters count as capitals and characters after the second are ignored.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class UserMessages;

// One cell of a log line: a text viewed in the reader's line (valid while the file stays open
// and unchanged), or a value of its own (a workbook's number, text, truth value or date and
// time, or a text made by the row reader). A default cell is no cell.
class TLogCell {
public:
    TLogCell() = default;
    static TLogCell ofText(QStringView aText);
    static TLogCell ofValue(QVariant aValue);
    void setText(QStringView aText);
    // A text cell whose number (parseNumberAnySep of the text, NaN when it is none) the reader
    // already knows.
    void setText(QStringView aText, double aNumber)
    {
        if (m_hasValue) {
            m_value.clear();
            m_hasValue = false;
        }
        m_text = aText;
        m_number = aNumber;
        m_isText = true;
        m_numberKnown = true;
    }
    void setValue(QVariant aValue);

    // Whether the cell exists.
    bool isValid() const { return m_isText || (m_hasValue && m_value.isValid()); }
    // A text cell's text, or the text a value holds; empty for other values.
    QStringView text() const
    {
        if (m_isText)
            return m_text;
        return m_hasValue ? valueText() : QStringView();
    }
    // The cell as a text (a number or a date in Qt's form); empty when there is no cell.
    QString toString() const;
    bool isEmpty() const
    {
        if (m_isText)
            return m_text.isEmpty();
        return !m_hasValue || m_value.toString().isEmpty();
    }
    // A text cell's text read as a number by parseNumberAnySep; empty for other cells.
    std::optional<double> textNumber() const
    {
        double number = 0.0;
        return textNumber(number) ? std::optional(number) : std::nullopt;
    }
    // The same into `aNumber`; false when there is none. (Plain values, not optionals merged
    // from several branches, which the compiler passes through memory.)
    bool textNumber(double& aNumber) const
    {
        if (!m_isText || !m_numberKnown)
            return parsedTextNumber(aNumber);
        aNumber = m_number;
        return !std::isnan(m_number);
    }
    // The value of a value cell; invalid for a text cell.
    const QVariant& value() const { return m_value; }
    // The type of the value (QMetaType::QString for a text cell); QMetaType::UnknownType for no cell.
    int typeId() const
    {
        if (m_isText)
            return QMetaType::QString;
        return m_hasValue ? m_value.typeId() : QMetaType::UnknownType;
    }
    void clear()
    {
        m_text = {};
        m_isText = false;
        m_numberKnown = false;
        if (m_hasValue) {
            m_value.clear();
            m_hasValue = false;
        }
    }

private:
    bool parsedTextNumber(double& aNumber) const;
    QStringView valueText() const;

    QStringView m_text;
    QVariant m_value;
    double m_number = 0.0; // the text's number when m_numberKnown, NaN for none
    bool m_isText = false;
    bool m_numberKnown = false;
    bool m_hasValue = false; // m_value may hold something
};

// A mapping compiled for reading lines: the column of each quantity and the column whose empty
// cell ends the data. Not changed once compiled.
struct TLogColumns {
    // The column number (from 1) of each quantity; NoColumn for "-", "+" and an empty value
    // (an empty cell), BadColumn for a value that names no column.
    static constexpr int NoColumn = 0;
    static constexpr int BadColumn = -1;
    std::vector<int> column;
    // The quantities read from a column, in quantity order.
    struct Read {
        std::size_t quantity;
        int column; // a column number or BadColumn
        bool stop;  // the value is the stop column
    };
    std::vector<Read> read;
    // The position in `read` of the first BadColumn; the size of `read` without one.
    std::size_t firstBad = 0;
    // The positions in `read` of the stop reads before firstBad, in order.
    std::vector<std::size_t> stopReads;
    // The quantities of NoColumn.
    std::vector<std::size_t> unread;
    // The quantities whose value is the sum of several columns (a value such as "E+J": the
    // energies of two devices recorded on one line); `read` holds the first column.
    struct Sum {
        std::size_t quantity;
        std::vector<int> more; // the other columns
    };
    std::vector<Sum> sums;
    // Tells this mapping apart from the others (its copies share it).
    std::uint64_t id = NewId();

    static std::uint64_t NewId();

    // The mapping `aMapping` (a TMapping: one value per catalogue quantity, column letters or
    // several joined by "+" for their sum, "-" absent, "+" computed) with the stop column `aColStop` (or,
    // when NUL, the first character of the first mapping value).
    static TLogColumns of(std::span<const QString> aMapping, QChar aColStop);
    // This mapping reading only the columns of `aQuantities` and the stop columns; the cells of
    // the other quantities stay empty.
    TLogColumns narrowedTo(std::span<const std::size_t> aQuantities) const;

private:
    // Sets firstBad and stopReads from `read`.
    void IndexReads();
};

// The cells of a log line, one per quantity of the mapping. They are written through `set` (or
// by TFileLoader::LoadFileData), so that the line knows whether its cells without a column
// still hold nothing.
class TLogLine {
public:
    TLogLine() = default;
    explicit TLogLine(std::size_t aCount, const TLogCell& aCell = TLogCell()) : m_cells(aCount, aCell) {}

    std::size_t size() const { return m_cells.size(); }
    const TLogCell& operator[](std::size_t aQuantity) const { return m_cells[aQuantity]; }
    std::vector<TLogCell>::const_iterator begin() const { return m_cells.begin(); }
    std::vector<TLogCell>::const_iterator end() const { return m_cells.end(); }
    void set(std::size_t aQuantity, TLogCell aCell)
    {
        m_cells[aQuantity] = std::move(aCell);
        m_emptyWithoutColumnOf = 0;
    }

private:
    friend class TFileLoader;
    std::vector<TLogCell> m_cells;
    // The id of the mapping whose cells without a column are known to be empty; 0 for none.
    std::uint64_t m_emptyWithoutColumnOf = 0;
};

// The column number (from 1) of a column text; 0 when the text is empty or one of its first
// two characters is not a letter A to Z.
int ColumnNumber(QStringView aCol);
// The column letters of column `k` counted from 0 (A, B, ..., Z, AA, AB, ...).
QString ColumnLetters(int k);
// The columns of a mapping value: one column, or several joined by "+" ("E+J") whose values
// add up; empty when a part names no column.
std::vector<int> ColumnNumbers(QStringView aValue);

class TFileLoader {
public:
    // Results of LoadFileData.
    enum LoadResult { lrOk = 0, lrError = 1, lrSizeMismatch = 2, lrEndOfData = 3 };

    // `messages`, when given, is told every reason why a file cannot be opened.
    explicit TFileLoader(UserMessages* messages = nullptr);
    virtual ~TFileLoader() = default;
    TFileLoader(const TFileLoader&) = delete;
    TFileLoader& operator=(const TFileLoader&) = delete;

    // Opens `aFile`. `aDelimiter` is the column separator of a text file (its first
    // character) or the sheet number of a workbook. False, with ErrorText set, on failure.
    virtual bool OpenFile(const QString& aFile, const QString& aDelimiter) = 0;
    // Forgets the file's content, after writing it to `aName` (or to the file itself when
    // `aName` is empty) when `aSave` is set and the reader can write.
    virtual void CloseFile(const QString& aName = QString(), bool aSave = false) = 0;
    // Fetches the cells of row `aId` named by `aColumns` into `aData`, which must have the
    // mapping's length. The stop column is the date column: its empty cell means the end of
    // the data. Returns a LoadResult.
    int LoadFileData(int aId, const TLogColumns& aColumns, TLogLine& aData) const;
    // Sets `aCell` to the cell at column `aColumn` (from 1) of row `ARow` (from 1); no cell
    // when there is none.
    virtual void FetchLogCell(int aColumn, int ARow, TLogCell& aCell) const = 0;
    // The value of a cell; an invalid QVariant when there is no such cell.
    virtual QVariant GetCell(const QString& ACol, int ARow) = 0;
    // Changes the value of a cell in memory.
    virtual void SetCell(const QString& ACol, int ARow, const QVariant& aValue) = 0;

    // The French reason of the last failure to open a file; empty after a success.
    const QString& ErrorText() const { return FErrorText; }

protected:
    // Replaces each sum's cell of row `ARow` by the sum of its columns' numbers; a part that
    // holds no number takes the cell's place, so that the line shows what could not be read.
    void AddSums(int ARow, const TLogColumns& aColumns, std::vector<TLogCell>& aCells) const;
    // Fetches the cells `aReads` (of valid columns) of row `ARow` (from 1) into `aCells`, one
    // by one; a reader may do it for the whole line at once.
    virtual void FetchLogCells(int ARow, std::span<const TLogColumns::Read> aReads,
                               std::vector<TLogCell>& aCells) const;
    // Records the reason of a failure and tells it to the user; returns false.
    bool Fail(const QString& aText);
    void ClearError() { FErrorText.clear(); }

private:
    UserMessages* FMessages;
    QString FErrorText;
};
