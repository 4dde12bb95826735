/*
 * Implements the raw-data page: a grid over a TDataSetModel that is bound to the measurement table
 * (cdsOnduleur) of the list's first dataset. The action bar holds four navigator buttons, keep and
 * drop buttons for edit mode, an edit-mode box and an export button. The model is bound on the
 * first initialisation that finds it unbound, and ClearPage unbinds it. The table's control
 * notifications follow whether the page is active; m_notificationsOn tracks this so each switch
 * reaches the table once. Period changes refilter the bound dataset together with its measurement
 * table. Edit mode toggles the table's read-only flag.
 */
#include "ui/pages/frame_data.h"

#include "analysis/installation_dataset.h"
#include "core/app_folders.h"
#include "ui/pages/table_export.h"
#include "ui/widgets/column_chooser.h"
#include "ui/widgets/data_set_model.h"
#include "ui/widgets/save_file_dialog.h"
#include "ui/widgets/select_date.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString CsvFilter = QStringLiteral("Fichier texte csv - rapide (*.csv)");
const QString XlsxFilter = QStringLiteral("Fichier Excel - lent (*.xlsx)");

} // namespace

TFrameData::TFrameData(QWidget* parent)
    : TFrameCustomAnalyse(parent), m_model(new TDataSetModel(this)), m_grid(new QTableView(this))
{
    setObjectName(QStringLiteral("FrameData"));
    const std::pair<QStyle::StandardPixmap, QString> buttons[] = {
        {QStyle::SP_MediaSkipBackward, QStringLiteral("Premier")},
        {QStyle::SP_MediaSeekBackward, QStringLiteral("Précédent")},
        {QStyle::SP_MediaSeekForward, QStringLiteral("Suivant")},
        {QStyle::SP_MediaSkipForward, QStringLiteral("Dernier")}};
    // The buttons are added to the bar in this order, so m_navigator[0..3] are first, previous,
    // next and last, as the connections below assume.
    for (const auto& [icon, name] : buttons)
        m_navigator.append(addIconButton(icon, name, name));
    connect(m_navigator[0], &QToolButton::clicked, this, [this] { moveTo(0); });
    // With no current cell, row() is -1, so "Précédent" asks for row -2 and "Suivant" asks for row
    // 0; moveTo clamps both into the grid.
    connect(m_navigator[1], &QToolButton::clicked, this,
            [this] { moveTo(m_grid->currentIndex().row() - 1); });
    connect(m_navigator[2], &QToolButton::clicked, this,
            [this] { moveTo(m_grid->currentIndex().row() + 1); });
    // On an empty model this asks for row -1, which moveTo ignores.
    connect(m_navigator[3], &QToolButton::clicked, this, [this] { moveTo(m_model->rowCount() - 1); });
    m_bPost = addEditButton(QStyle::SP_DialogApplyButton, QStringLiteral("Valider"),
                            QStringLiteral("Valider la modification"));
    m_bCancel = addEditButton(QStyle::SP_DialogCancelButton, QStringLiteral("Annuler"),
                              QStringLiteral("Annuler la modification"));
    connect(m_bPost, &QToolButton::clicked, this, [this] { finishCellEdit(true); });
    connect(m_bCancel, &QToolButton::clicked, this, [this] { finishCellEdit(false); });
    m_cbActionEdit = new QCheckBox(QStringLiteral("Mode édition"), this);
    m_cbActionEdit->setToolTip(QStringLiteral("Permet de corriger des valeurs"));
    pAction()->addWidget(m_cbActionEdit);
    pAction()->addStretch(1);
    m_bExport = new QPushButton(QStringLiteral("Export"), this);
    pAction()->addWidget(m_bExport);
    connect(m_cbActionEdit, &QCheckBox::toggled, this, &TFrameData::editModeChanged);
    connect(m_bExport, &QPushButton::clicked, this, &TFrameData::exportChosenFile);

    m_grid->setObjectName(QStringLiteral("JvDBGridData"));
    m_grid->setModel(m_model);
    m_grid->setAlternatingRowColors(true);
    m_grid->setStyleSheet(QStringLiteral("QTableView { alternate-background-color: #FFFBF0; }"));
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->horizontalHeader()->setFixedHeight(20);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    InstallColumnChooser(m_grid);
    // A value the model refuses is reported in a message box with the model's text.
    connect(m_model, &TDataSetModel::editFailed, this, [this](const QString& message) {
        QMessageBox::warning(this, QStringLiteral("Helionyx"), message);
    });
    body()->addWidget(m_grid, 1);
    // The folder the save dialog opens in; after each chosen file it becomes that file's folder.
    m_exportFolder = AppFolders::forRunningProgram().exportFolder();
}

void TFrameData::InitialisePage(int aIDData)
{
    // The page always shows dataset 0, whatever index is initialised; the base still takes the
    // date range from aIDData.
    FCurrentData = dataAt(0);
    TFrameCustomAnalyse::InitialisePage(aIDData);
    // Only an unbound model is bound. A reload that initialises each dataset binds once, and after
    // ClearPage the next initialisation binds again.
    if (FCurrentData != nullptr && m_model->table() == nullptr) {
        m_model->setTable(&FCurrentData->cdsOnduleur);
        // Wide enough for the values, the date with its time included.
        m_grid->resizeColumnsToContents();
        // The flag described the previous table. Resetting it lets setNotifications(true) really
        // enable this one; an inactive page waits for DoActiveChange.
        m_notificationsOn = false;
        if (IsActive())
            setNotifications(true);
    }
}

void TFrameData::ClearPage()
{
    // Notifications are switched off while the table is still bound, since setNotifications does
    // nothing without a table. Unchecking edit mode also makes the table read-only through
    // editModeChanged before it is unbound.
    setNotifications(false);
    m_cbActionEdit->setChecked(false);
    m_model->setTable(nullptr);
    m_grid->viewport()->update();
}

void TFrameData::applyPeriod()
{
    if (FCurrentData != nullptr && m_model->table() != nullptr)
        FCurrentData->SetFilterDate(SelectDate()->DateFilter(), SelectDate()->Date(), true);
}

void TFrameData::DoDateChange()
{
    applyPeriod();
}

void TFrameData::DoDateChoiceChange()
{
    applyPeriod();
}

void TFrameData::setNotifications(bool on)
{
    MemoryTable* table = m_model->table();
    // Nothing happens without a bound table or when the state is already the one asked for.
    if (table == nullptr || on == m_notificationsOn)
        return;
    m_notificationsOn = on;
    if (on)
        table->enableControls();
    else
        table->disableControls();
}

void TFrameData::DoActiveChange(bool aActive)
{
    if (aActive && m_model->table() != nullptr) {
        setNotifications(true);
        applyPeriod();
        // After refiltering, the model is told the layout changed, so the grid reads the rows of
        // the new period.
        m_model->tableChanged(*m_model->table(), TableChange::Layout);
    }
    else {
        // Deactivation, or activation without a table, turns notifications off and leaves edit
        // mode, which makes the table read-only again.
        setNotifications(false);
        m_cbActionEdit->setChecked(false);
    }
}

// An icon-only button of the action bar, named for screen readers and tests.
QToolButton* TFrameData::addIconButton(QStyle::StandardPixmap icon, const QString& name, const QString& hint)
{
    auto* button = new QToolButton(this);
    button->setIcon(style()->standardIcon(icon));
    button->setAccessibleName(name);
    button->setToolTip(hint);
    pAction()->addWidget(button);
    return button;
}

QToolButton* TFrameData::addEditButton(QStyle::StandardPixmap icon, const QString& name, const QString& hint)
{
    QToolButton* button = addIconButton(icon, name, hint);
    // The button must not take the focus: the cell editor would close and keep its text first.
    button->setFocusPolicy(Qt::NoFocus);
    // Hidden until edit mode is switched on.
    button->hide();
    return button;
}

void TFrameData::finishCellEdit(bool keep)
{
    QWidget* editor = QApplication::focusWidget();
    // The cell editor is taken to be the focused widget only when it sits directly in the grid's
    // viewport; with no editor open, both buttons do nothing.
    if (editor == nullptr || editor->parentWidget() != m_grid->viewport())
        return;
    if (keep) {
        // Giving the grid the focus makes the editor lose it, which closes it and keeps its text.
        m_grid->setFocus();
        return;
    }
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape is sent as a key press, so the delegate closes the editor without writing its text.
    QCoreApplication::sendEvent(editor, &escape);
}

void TFrameData::editModeChanged(bool on)
{
    m_bPost->setVisible(on);
    m_bCancel->setVisible(on);
    if (MemoryTable* table = m_model->table()) {
        // checkBrowseMode runs while the table is still writable, before it becomes read-only.
        if (!on)
            table->checkBrowseMode();
        table->setReadOnly(!on);
    }
}

void TFrameData::moveTo(int row)
{
    if (m_model->rowCount() == 0)
        return;
    // For 10 rows, a request for row 12 goes to 9 and one for -2 goes to 0.
    row = std::clamp(row, 0, m_model->rowCount() - 1);
    // The current column is kept; with no current cell, column() is -1 and the first column is
    // used.
    const QModelIndex index = m_model->index(row, std::max(0, m_grid->currentIndex().column()));
    m_grid->setCurrentIndex(index);
    m_grid->scrollTo(index);
}

QList<int> TFrameData::visibleColumns() const
{
    QList<int> columns;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        // Columns hidden with the column chooser are left out of the export.
        if (!m_grid->isColumnHidden(column))
            columns.append(column);
    }
    return columns;
}

bool TFrameData::ExportTo(const QString& path)
{
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The test ignores case, so "Mesures.XLSX" gives a workbook; any other name, with or without
    // ".csv", is written as text.
    const bool written = path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)
                             ? exportXlsx(*m_model, visibleColumns(), path, &error)
                             : exportCsv(*m_model, visibleColumns(), path, &error);
    // The wait cursor is restored before any message box, so the warning is not shown under a busy
    // cursor.
    QApplication::restoreOverrideCursor();
    if (!written)
        QMessageBox::warning(this, QStringLiteral("Helionyx"), error);
    return written;
}

void TFrameData::exportChosenFile()
{
    const QString path = askSavePath(this, QStringLiteral("Export"), m_exportFolder, {CsvFilter, XlsxFilter});
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // The folder is remembered even when writing then fails.
    m_exportFolder = QFileInfo(path).absolutePath();
    ExportTo(path);
}

void TFrameData::ChooseColumns()
{
    TColumnChooser chooser(m_grid, {}, this);
    // exec() runs the chooser modally; the grid's columns change through it.
    chooser.exec();
}
