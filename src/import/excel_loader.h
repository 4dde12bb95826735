#pragma once

// The reader of workbook logs. ".xls" workbooks are read with freexl, ".xlsx" workbooks by
// our own reader; the container is recognised from the file's first bytes, so a workbook
// with the other extension reads as well. For these two extensions the text given as
// separator is the number of the sheet to read (1 when it is not a number or no such sheet
// exists). A file with any other extension is read as delimited text into sheet 1, its
// separator being the first character of that text. The whole workbook is held in memory;
// it is never written back.

#include "import/file_loader.h"
#include "import/workbook_sheet.h"

#include <vector>

class TExcelLoader : public TFileLoader {
public:
    explicit TExcelLoader(UserMessages* messages = nullptr);

    bool OpenFile(const QString& aFile, const QString& aDelimiter) override;
    // Forgets the workbook; `aName` and `aSave` play no part, a workbook is only read.
    void CloseFile(const QString& aName = QString(), bool aSave = false) override;

    // The value of a cell of the active sheet: a number, a text, a truth value or a date and
    // time (see WorkbookSheet); invalid when `ARow` is not positive or `ACol` is no column.
    QVariant GetCell(const QString& ACol, int ARow) override;
    void FetchLogCell(int aColumn, int ARow, TLogCell& aCell) const override;
    // Changes a cell of the active sheet in memory; ignored where GetCell gives nothing.
    void SetCell(const QString& ACol, int ARow, const QVariant& aValue) override;

    // Number of the active sheet (from 1); 0 before any workbook is opened.
    int ActiveSheet() const { return FActiveSheet; }
    // Activates sheet `aSheet`; a number outside the sheets activates sheet 1.
    void SetActiveSheet(int aSheet);
    int SheetCount() const { return static_cast<int>(FSheets.size()); }
    // Name of sheet `aSheet` (from 1); empty when there is no such sheet.
    QString SheetName(int aSheet) const;

private:
    bool ReadWorkbook(const QString& aFile);
    bool ReadDelimitedText(const QString& aFile, const QString& aDelimiter);

    std::vector<WorkbookSheet> FSheets;
    int FActiveSheet = 0;
};
