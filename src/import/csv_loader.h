#pragma once

// The reader of delimited text logs: the whole file is held in memory, each line split into
// cells at the separator outside quotes (quote characters dropped, blank trailing cells
// left out, cell texts not trimmed).

#include "import/file_loader.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class TCSVLoader : public TFileLoader {
public:
    explicit TCSVLoader(UserMessages* messages = nullptr);

    // Reads the lines of `aFile` (a byte-order mark selects UTF-8 or UTF-16; otherwise valid
    // UTF-8 is read as such and anything else as Windows-1252; CR LF, LF or CR end a line).
    // The separator is the first character of `aDelimiter`, ";" when it is empty.
    bool OpenFile(const QString& aFile, const QString& aDelimiter) override;
    // Takes the lines of `aList` instead of a file (a line end inside an item ends a line there).
    void LoadFromStringList(const QStringList& aList, QChar aDelimiter);
    // Writes the lines (Windows-1252, CR LF) when there are some and `aSave` is set, then
    // forgets them. A failed write leaves the former file whole.
    void CloseFile(const QString& aName = QString(), bool aSave = false) override;

    // The text of a cell; an invalid QVariant beyond the last line, for an invalid column or
    // for a line with fewer cells.
    QVariant GetCell(const QString& ACol, int ARow) override;
    // The cell's text viewed in its line.
    void FetchLogCell(int aColumn, int ARow, TLogCell& aCell) const override;
    // Sets the text of a cell, adding empty cells up to its column; the line is written again
    // in the delimited form without double quotes. Nothing beyond the last line.
    void SetCell(const QString& ACol, int ARow, const QVariant& aValue) override;

    // The cell read as a number ("," or "." as decimal separator); 0 when the cell does not
    // exist or its text is not a number.
    double GetAsDouble(const QString& ACol, int ARow) const;
    // The cell read as a decimal integer; 0 when the cell does not exist or is not one.
    int GetAsInteger(const QString& ACol, int ARow) const;
    // The cells of a line joined with the separator, a cell holding the separator, a double
    // quote or a blank being quoted; empty beyond the last line.
    QString GetLine(int ARow) const;

    // The cell texts of a line; empty beyond the last line.
    QStringList Cells(int ARow) const;

    int RowCount() const { return static_cast<int>(FLines.size()); }
    QChar QuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(QChar aQuoteChar) { FQuoteChar = aQuoteChar; }
    // A second separator inside the cells (the values of one device in a cell of several
    // devices): each of its parts becomes a cell of its own. QChar(): none (the default).
    void SetSecondDelimiter(QChar aDelimiter) { FSecondDelimiter = aDelimiter; }

private:
    // A cell: its text FText[begin, begin + size) and its number (parseNumberAnySep of the
    // text, NaN when it is none).
    struct CellSpan {
        qsizetype begin;
        qsizetype size;
        double number;

        static CellSpan of(qsizetype aBegin, qsizetype aEnd, double aNumber)
        {
            return {aBegin, aEnd - aBegin, aNumber};
        }
        qsizetype end() const { return begin + size; }
    };
    // A line: its text as read FText[rawBegin, rawEnd) and its cells FCells[firstCell,
    // firstCell + cellCount).
    struct LineSpan {
        qsizetype rawBegin;
        qsizetype rawEnd;
        std::size_t firstCell;
        int cellCount;
    };

    // How the cells of a line are told apart and read as numbers while a line is split.
    struct CellRules {
        // Classes of characters, or-ed.
        enum : std::uint8_t { EndsCell = 1, Quote = 2, NotNumeric = 4 };
        std::array<std::uint8_t, 128> ascii; // the classes of the ASCII characters
        char16_t separator;
        char16_t quote; // meaningful when `quotes`
        bool quotes;    // a quote character is set
        // The plain number form may be read on the way to a cell's end: no digit, "-" or "."
        // separates cells or quotes; "," does not either unless `comma` is ".".
        bool plainNumbers;
        char16_t comma; // the decimal separator beside "."
        // The cells are read as numbers as they are split (no second separator splits them later).
        bool numbers;

        std::uint8_t classOf(char16_t c) const
        {
            if (c < ascii.size())
                return ascii[c];
            return (c == separator ? EndsCell : 0) | (quotes && c == quote ? Quote : 0);
        }
    };
    // The end of a line's text and whether it holds quote characters.
    struct LineEnd {
        qsizetype end;
        bool quoted;
    };
    CellRules Rules() const;

    // Splits FText into lines at CR LF, LF or CR (a final line end adds no empty line); a last
    // line without its end gets one.
    void SplitLines();
    // Makes room for the lines and cells of the whole text, of `aEnd` characters, as those of
    // its first `aRead` characters foretell; a text of other lines grows them as it needs.
    void ReserveLike(qsizetype aRead, qsizetype aEnd);
    // Adds the line starting at FText[aBegin] and its cells; returns the position of its end.
    qsizetype AddLine(qsizetype aBegin, const CellRules& aRules);
    // Adds the cells of the line starting at FText[aBegin] as if it held no quote characters,
    // which view the line itself, each read as a number on the way when `aRules.numbers`.
    LineEnd AddPlainCells(qsizetype aBegin, const CellRules& aRules);
    // Adds the cells of a line holding quote characters: its text without them is appended to
    // FText, the cells view that copy.
    void AddQuotedCells(qsizetype aBegin, qsizetype aEnd);
    // Ends the cells of a line starting at FCells[aFirst]: blank trailing cells dropped, parts
    // at the second separator made cells, each read as a number unless `aNumbered` (they are).
    void FinishCells(std::size_t aFirst, bool aNumbered);
    void SplitAtSecondDelimiter(std::size_t aFirst);
    QStringView Text(qsizetype aBegin, qsizetype aEnd) const
    {
        return QStringView(FText).sliced(aBegin, aEnd - aBegin);
    }
    void FetchLogCells(int ARow, std::span<const TLogColumns::Read> aReads,
                       std::vector<TLogCell>& aCells) const override;
    // The cell, or null when it does not exist.
    const CellSpan* Cell(int aColumn, int ARow) const
    {
        if (ARow < 1 || ARow > RowCount())
            return nullptr;
        const LineSpan& line = FLines[static_cast<std::size_t>(ARow - 1)];
        if (aColumn < 1 || aColumn > line.cellCount)
            return nullptr;
        return &FCells[line.firstCell + static_cast<std::size_t>(aColumn - 1)];
    }
    std::optional<QStringView> CellText(int aColumn, int ARow) const;
    std::optional<QStringView> CellText(const QString& ACol, int ARow) const
    {
        return CellText(ColumnNumber(ACol), ARow);
    }

    // The text read, then the texts the cells of quoted or changed lines view.
    QString FText;
    std::vector<LineSpan> FLines;
    std::vector<CellSpan> FCells;
    std::vector<CellSpan> FSplitCells; // scratch of the second split
    QString FFileName;
    QChar FDelimiter = u';';
    QChar FQuoteChar;
    QChar FSecondDelimiter;
};
