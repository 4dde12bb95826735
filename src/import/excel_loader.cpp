#include "import/excel_loader.h"

#include "import/csv_loader.h"
#include "import/workbook_container.h"
#include "import/xls_workbook_reader.h"
#include "import/xlsx_workbook_reader.h"

#include <QFileInfo>

#include <algorithm>

TExcelLoader::TExcelLoader(UserMessages* messages) : TFileLoader(messages) {}

bool TExcelLoader::OpenFile(const QString& aFile, const QString& aDelimiter)
{
    ClearError();
    CloseFile();
    const QFileInfo info(aFile);
    if (!info.exists())
        return Fail(QStringLiteral("Fichier inexistant ! ..."));
    const QString extension = info.suffix().toLower();
    if (extension != u"xls" && extension != u"xlsx")
        return ReadDelimitedText(aFile, aDelimiter);
    if (!ReadWorkbook(aFile))
        return false;
    bool isNumber = false;
    const int sheet = aDelimiter.trimmed().toInt(&isNumber);
    SetActiveSheet(isNumber ? sheet : 1);
    return true;
}

bool TExcelLoader::ReadWorkbook(const QString& aFile)
{
    QString error;
    bool read = false;
    switch (containerOf(aFile)) {
    case WorkbookContainer::Zip:
        read = readXlsxWorkbook(aFile, FSheets, error);
        break;
    case WorkbookContainer::Compound:
        read = readXlsWorkbook(aFile, FSheets, error);
        break;
    case WorkbookContainer::Other:
        error = QStringLiteral("Le fichier %1 n'est pas un classeur Excel : s'il s'agit d'un texte délimité, "
                               "choisissez le format « xls (csv) ».")
                    .arg(aFile);
        break;
    }
    if (read && FSheets.empty())
        error = QStringLiteral("Le classeur %1 ne contient aucune feuille.").arg(aFile);
    if (!read || FSheets.empty()) {
        FSheets.clear();
        return Fail(error);
    }
    return true;
}

bool TExcelLoader::ReadDelimitedText(const QString& aFile, const QString& aDelimiter)
{
    TCSVLoader text;
    if (!text.OpenFile(aFile, aDelimiter))
        return Fail(text.ErrorText());
    WorkbookSheet sheet(QFileInfo(aFile).completeBaseName());
    for (int row = 1; row <= text.RowCount(); ++row) {
        const QStringList cells = text.Cells(row);
        for (int column = 1; column <= std::min<int>(cells.size(), WorkbookSheet::MaxColumns); ++column)
            sheet.setCell(row, column, cells[column - 1]);
    }
    FSheets.push_back(std::move(sheet));
    FActiveSheet = 1;
    return true;
}

void TExcelLoader::CloseFile(const QString&, bool)
{
    FSheets.clear();
    FActiveSheet = 0;
}

void TExcelLoader::SetActiveSheet(int aSheet)
{
    if (FSheets.empty())
        return;
    FActiveSheet = (aSheet >= 1 && aSheet <= SheetCount()) ? aSheet : 1;
}

QString TExcelLoader::SheetName(int aSheet) const
{
    return (aSheet >= 1 && aSheet <= SheetCount()) ? FSheets[aSheet - 1].name() : QString();
}

QVariant TExcelLoader::GetCell(const QString& ACol, int ARow)
{
    if (FActiveSheet == 0)
        return QVariant();
    return FSheets[FActiveSheet - 1].cell(ARow, ColumnNumber(ACol));
}

void TExcelLoader::FetchLogCell(int aColumn, int ARow, TLogCell& aCell) const
{
    if (FActiveSheet == 0)
        aCell.clear();
    else
        aCell.setValue(FSheets[FActiveSheet - 1].cell(ARow, aColumn));
}

void TExcelLoader::SetCell(const QString& ACol, int ARow, const QVariant& aValue)
{
    const int column = ColumnNumber(ACol);
    if (FActiveSheet == 0 || ARow < 1 || column < 1)
        return;
    FSheets[FActiveSheet - 1].setCell(ARow, column, aValue);
}
