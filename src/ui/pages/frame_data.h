#pragma once

// The raw data page ("Données brutes"): the measurement table of the workspace's first
// installation in a grid, restricted to the chosen period; corrections in edit mode (written
// into the data file when the workspace closes); export as text or as an Excel workbook.

#include "ui/pages/frame_custom_analyse.h"

#include <QList>
#include <QStyle>

class QCheckBox;
class QPushButton;
class QTableView;
class QToolButton;
class TDataSetModel;

class TFrameData : public TFrameCustomAnalyse {
    Q_OBJECT

public:
    explicit TFrameData(QWidget* parent = nullptr);

    void InitialisePage(int aIDData) override;
    // Unbinds the grid and the navigator.
    void ClearPage() override;

    // Writes the rows shown, visible columns only, to `path`: a workbook for a name ending in
    // ".xlsx", text with ";" otherwise. False after a message when it cannot be written.
    bool ExportTo(const QString& path);
    // Lets the user choose which columns the grid shows.
    void ChooseColumns();

    QTableView* grid() const { return m_grid; }
    TDataSetModel* model() const { return m_model; }
    QCheckBox* cbActionEdit() const { return m_cbActionEdit; }
    QPushButton* bExport() const { return m_bExport; }
    // The navigator's buttons that keep or drop the value being typed, shown in edit mode.
    QToolButton* bPost() const { return m_bPost; }
    QToolButton* bCancel() const { return m_bCancel; }

protected:
    void DoDateChange() override;
    void DoDateChoiceChange() override;
    void DoActiveChange(bool aActive) override;

private:
    void applyPeriod();
    void setNotifications(bool on);
    void editModeChanged(bool on);
    QToolButton* addIconButton(QStyle::StandardPixmap icon, const QString& name, const QString& hint);
    QToolButton* addEditButton(QStyle::StandardPixmap icon, const QString& name, const QString& hint);
    void finishCellEdit(bool keep);
    void moveTo(int row);
    void exportChosenFile();
    QList<int> visibleColumns() const;

    TDataSetModel* m_model;
    QTableView* m_grid;
    QList<QToolButton*> m_navigator;
    QToolButton* m_bPost;
    QToolButton* m_bCancel;
    QCheckBox* m_cbActionEdit;
    QPushButton* m_bExport;
    QString m_exportFolder;
    bool m_notificationsOn = false;
};
