#pragma once

// "Aperçu de l'importation": the first lines of one log split into the columns that the import
// model maps, with the time the layouts decode; the cells the import could not read are red.
// Nothing is written.

#include "import/import_preview.h"

#include <QDialog>

#include <functional>

class QLabel;
class QTableWidget;

// Fills `aGrid` with the titles and rows of `aPreview`, the cells the import could not read in
// red; returns how many those are.
int ShowPreviewRows(QTableWidget& aGrid, const TImportPreview& aPreview);

class TFormImportPreview : public QDialog {
    Q_OBJECT

public:
    // Lines shown of a log.
    static constexpr int PreviewLines = 20;

    explicit TFormImportPreview(QWidget* parent = nullptr);

    // Reads `aFile` with the settings and mapping and shows it.
    void ShowFile(const TImportSettings& aSettings, const TMapping& aMapping, const QString& aFile);
    // Asked for another log to show (the window's file dialog).
    void setChooseFile(std::function<void()> aChoose) { m_chooseFile = std::move(aChoose); }

    QLabel* lFile() const { return m_lFile; }
    QTableWidget* grid() const { return m_grid; }

private:
    QLabel* m_lFile;
    QTableWidget* m_grid;
    std::function<void()> m_chooseFile;
};
