/*
 * Shows the Solarlog directory window. The directory table is loaded from the "Solarlog" folder
 * under the data root, or replaced by a new table after its read error is shown. It appears in a
 * sortable grid through a proxy that colours unreadable rows, and it is filtered by the chosen
 * country and region. SelectionChanged moves the client's table to the selected row's record, and
 * the per-installation buttons act only while a row is selected. Update, add and download first
 * call UseProxy, then disable the other controls with SetBusy while the client works; Stop and
 * closing the window both call the client's Stop, and download progress comes back through the
 * client's OnDownloadProgress callback.
 */
#include "ui/windows/form_solarlog.h"

#include "core/date_time.h"
#include "core/table_error.h"
#include "ui/widgets/busy_cursor.h"
#include "ui/widgets/column_chooser.h"
#include "ui/widgets/data_set_model.h"
#include "ui/windows/form_solarlog_import.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Columns of the grid with their widths [px]; the others stay hidden.
const std::pair<const char*, int> GridColumns[] = {
    {"Nom", 143},        {"Solarlog", 64},  {"URL", 117},       {"Code", 64},        {"Lieu", 64},
    {"Date", 95},        {"Puissance", 64}, {"Production", 64}, {"Situation", 64},   {"Module", 64},
    {"Nb onduleur", 64}, {"Onduleur", 64},  {"Intervalle", 64}, {"Temperature", 64}, {"Sensor", 54},
};

// The directory's column titles, "Code" shown as "Code Postal"; the rows whose configuration
// could not be read in red, with the reason as their tip.
class DirectoryProxy : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // -1, the default, turns the red rows and tips off; the constructor sets it to the index of
    // the "Echec" field.
    void setFailureColumn(int aColumn) { m_failureColumn = aColumn; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Both roles read the same row's failure column: non-empty text turns the row red and
        // becomes its tip, while empty text falls through to the source model's data.
        if ((role == Qt::ForegroundRole || role == Qt::ToolTipRole) && m_failureColumn >= 0) {
            const QString failure = index.siblingAtColumn(m_failureColumn).data().toString();
            if (!failure.isEmpty())
                return role == Qt::ForegroundRole
                           ? QVariant(QColor(Qt::red))
                           : QVariant(QStringLiteral("Configuration illisible : %1").arg(failure));
        }
        return QSortFilterProxyModel::data(index, role);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        const QVariant title = QSortFilterProxyModel::headerData(section, orientation, role);
        // Only the shown title changes; the source column keeps the name "Code", which is how the
        // constructor finds it by field name.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && title.toString() == u"Code")
            return QStringLiteral("Code Postal");
        return title;
    }

protected:
    // Numbers in numeric order, texts in alphabetical order.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        bool leftNumber = false;
        bool rightNumber = false;
        // Both cells are read as text and parsed as doubles; only when both parse are they
        // compared as numbers, so "9" sorts before "10". A mixed pair such as "12" and "abc" falls
        // back to a locale-aware text comparison.
        const double a = left.data().toString().toDouble(&leftNumber);
        const double b = right.data().toString().toDouble(&rightNumber);
        if (leftNumber && rightNumber)
            return a < b;
        return left.data().toString().localeAwareCompare(right.data().toString()) < 0;
    }

private:
    int m_failureColumn = -1;
};

} // namespace

// m_messages is declared before m_client, so it is already built when it is handed to the client
// here.
TFormSolarlog::TFormSolarlog(const QString& dataRoot, const TSolarlogPortal& portal, QWidget* parent)
    : QDialog(parent), cbPays(new QComboBox), cbRegion(new QComboBox),
      bUpdate(new QPushButton(QStringLiteral("Mettre à jour"))),
      cbForceUpdate(new QCheckBox(QStringLiteral("Force MàJ"))),
      bAddUser(new QPushButton(QStringLiteral("Ajouter"))), grid(new QTableView),
      mListeOnduleur(new QPlainTextEdit),
      bSeeSolarlog(new QPushButton(QStringLiteral("Voir le producteur sélectionné"))),
      bCreateImport(new QPushButton(QStringLiteral("Créer le fichier d'importation"))),
      bDownloadData(new QPushButton(QStringLiteral("Téléchargement des données"))), pDownload(new QWidget),
      gauge(new QProgressBar), bStop(new QPushButton(QStringLiteral("Stop"))), m_dataRoot(dataRoot),
      FDirData(QDir(dataRoot).filePath(QStringLiteral("Solarlog"))), m_messages(this),
      m_client(std::make_unique<TdtmSolarlogInternet>(m_messages, portal)), m_model(new TDataSetModel(this)),
      m_sorted(new DirectoryProxy(this))
{
    setWindowTitle(QStringLiteral("Solarlog"));
    bUpdate->setToolTip(
        QStringLiteral("Met à jour la liste des producteurs dans le pays/région sélectionné"));
    cbForceUpdate->setToolTip(QStringLiteral("Force la relecture complète des données"));
    bAddUser->setToolTip(QStringLiteral("Ajouter manuellement un producteur"));
    bSeeSolarlog->setToolTip(QStringLiteral("Permet d'atteindre la page Internet du producteur"));
    bCreateImport->setToolTip(QStringLiteral("Permet de créer le(s) fichier(s) d'importation des données"));
    bDownloadData->setToolTip(QStringLiteral("Permet de récupérer les données disponibles sur Solarlog"));

    auto* top = new QGroupBox(QStringLiteral("Solarlog "));
    pTop = top;
    auto* topRow = new QHBoxLayout(top);
    topRow->addWidget(new QLabel(QStringLiteral("Pays")));
    topRow->addWidget(cbPays);
    topRow->addWidget(new QLabel(QStringLiteral("Région")));
    topRow->addWidget(cbRegion);
    topRow->addWidget(bUpdate);
    topRow->addWidget(cbForceUpdate);
    topRow->addWidget(bAddUser);
    topRow->addStretch();
    cbPays->addItems(TdtmSolarlogInternet::CountryNames());
    cbRegion->setMaxVisibleItems(14);
    cbRegion->setMinimumContentsLength(22);
    cbRegion->setEnabled(false);

    grid->setModel(m_sorted);
    m_sorted->setSourceModel(m_model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSortingEnabled(true);
    grid->setAlternatingRowColors(true);
    QPalette palette = grid->palette();
    palette.setColor(QPalette::AlternateBase, QColor(255, 251, 240)); // cream
    grid->setPalette(palette);
    grid->verticalHeader()->hide();
    // Rows are the font height plus 6 px, which keeps them compact with word wrap off.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->setWordWrap(false);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Liste onduleur :")));
    right->addWidget(mListeOnduleur);
    mListeOnduleur->setReadOnly(true);
    mListeOnduleur->setFixedWidth(220);
    auto* middle = new QHBoxLayout;
    middle->addWidget(grid, 1);
    middle->addLayout(right);

    auto* downloadRow = new QHBoxLayout(pDownload);
    downloadRow->setContentsMargins(0, 0, 0, 0);
    gauge->setRange(0, 100);
    QPalette gaugePalette = gauge->palette();
    gaugePalette.setColor(QPalette::Highlight, QColor(0, 0, 128)); // navy
    gauge->setPalette(gaugePalette);
    downloadRow->addWidget(gauge);
    downloadRow->addWidget(bStop);
    pDownload->hide();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(bSeeSolarlog);
    bottom->addWidget(bCreateImport);
    bottom->addWidget(bDownloadData);
    bottom->addWidget(pDownload, 1);
    bottom->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);
    resize(1197, 438);

    // Opening: the directory of the folder "Solarlog", France shown.
    QDir().mkpath(FDirData);
    // A TableError while reading the stored directory does not stop the window from opening: the
    // reason is shown and the client makes a new table instead.
    try {
        m_client->LoadDBData(FDirData);
    }
    catch (const TableError& e) {
        m_messages.showMessage(e.message());
        m_client->CreateDBData();
    }
    // Set once here; every count the client reports during a download is scaled against
    // FCountDownload by DownloadProgress.
    m_client->OnDownloadProgress = [this](int aCount) { DownloadProgress(aCount); };
    m_model->setTable(&m_client->cdsSolarlog());
    const TMyClientDataSet& table = m_client->cdsSolarlog();
    for (int c = 0; c < table.fieldCount(); ++c)
        grid->setColumnHidden(c, true);
    // Every field is hidden first; then each listed column is shown and moved to the next visual
    // slot (0, 1, 2 …), so the grid shows them in GridColumns order with "Nom" first and "Sensor"
    // fifteenth.
    int visual = 0;
    QList<int> shown;
    for (const auto& [name, width] : GridColumns) {
        const int c = table.fieldIndex(QString::fromUtf8(name));
        grid->setColumnHidden(c, false);
        grid->setColumnWidth(c, width);
        grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(c), visual++);
        shown.append(c);
    }
    InstallColumnChooser(grid, shown);
    // The cast is valid because m_sorted is always built as a DirectoryProxy in the initialiser
    // list.
    static_cast<DirectoryProxy*>(m_sorted)->setFailureColumn(table.fieldIndex(QStringLiteral("Echec")));
    // Sorting starts by "ID", even though that column is not one of those shown.
    grid->sortByColumn(table.fieldIndex(QStringLiteral("ID")), Qt::AscendingOrder);
    // Called directly, before the signals are connected, to fill the region list and set the
    // country filter for the first country.
    PaysChanged(0);

    connect(cbPays, &QComboBox::currentIndexChanged, this, &TFormSolarlog::PaysChanged);
    // activated fires only on a user's choice, so the refill done in PaysChanged (clear, add, set
    // index) does not reach RegionChanged.
    connect(cbRegion, &QComboBox::activated, this, &TFormSolarlog::RegionChanged);
    connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TFormSolarlog::SelectionChanged);
    connect(bUpdate, &QPushButton::clicked, this, &TFormSolarlog::UpdateClick);
    connect(bAddUser, &QPushButton::clicked, this, &TFormSolarlog::AddUserClick);
    connect(bSeeSolarlog, &QPushButton::clicked, this, &TFormSolarlog::SeeSolarlogClick);
    connect(bCreateImport, &QPushButton::clicked, this, &TFormSolarlog::CreateImportClick);
    connect(bDownloadData, &QPushButton::clicked, this, &TFormSolarlog::DownloadDataClick);
    // bStop stays usable during a run because SetBusy never disables it or its panel.
    connect(bStop, &QPushButton::clicked, this, [this] { m_client->Stop(); });
}

TFormSolarlog::~TFormSolarlog()
{
    // The model is a QObject child and is deleted only after m_client has already been destroyed,
    // so its pointer to the client's table is cleared here first.
    m_model->setTable(nullptr);
}

void TFormSolarlog::done(int aResult)
{
    // Stops any running client work before the dialog closes; UpdateClick then sees StopDownload
    // set and skips its "Terminé" message.
    m_client->Stop();
    QDialog::done(aResult);
}

void TFormSolarlog::SetBusy(bool aBusy)
{
    // pTop holds the country, region, update, force and add controls. The inverter list, bStop and
    // the download panel stay enabled.
    for (QWidget* control : {pTop, static_cast<QWidget*>(grid), static_cast<QWidget*>(bSeeSolarlog),
                             static_cast<QWidget*>(bCreateImport), static_cast<QWidget*>(bDownloadData)})
        control->setEnabled(!aBusy);
}

bool TFormSolarlog::UseProxy()
{
    return ApplyProxy(*m_client, m_proxySource, m_messages);
}

void TFormSolarlog::PaysChanged(int aIndex)
{
    // A country with no regions leaves the region list disabled with no current item, and
    // RegionNumber then returns 1. Only the country filter is set here; the region filter is left
    // as it was.
    const QStringList regions = TdtmSolarlogInternet::RegionNames(aIndex);
    cbRegion->clear();
    cbRegion->addItems(regions);
    cbRegion->setEnabled(!regions.isEmpty());
    cbRegion->setCurrentIndex(regions.isEmpty() ? -1 : 0);
    m_client->SetFilterPays(TdtmSolarlogInternet::CountryCodes.value(aIndex));
    SelectionChanged();
}

void TFormSolarlog::RegionChanged(int aIndex)
{
    // Combo items count from 0 and regions from 1, so the first item selects region 1.
    m_client->SetFilterRegion(aIndex + 1);
    SelectionChanged();
}

int TFormSolarlog::RegionNumber() const
{
    return cbRegion->isEnabled() ? cbRegion->currentIndex() + 1 : 1;
}

void TFormSolarlog::SelectionChanged()
{
    // With nothing selected, the inverter list is cleared but the table's current record is left
    // where it was.
    const QModelIndexList rows = grid->selectionModel()->selectedRows();
    TMyClientDataSet& table = m_client->cdsSolarlog();
    if (rows.isEmpty()) {
        mListeOnduleur->clear();
        return;
    }
    // The grid row is mapped through the sort proxy to the source row; setRecNo counts from 1, so
    // source row 0 becomes record 1.
    table.setRecNo(static_cast<std::size_t>(m_sorted->mapToSource(rows.first()).row()) + 1);
    mListeOnduleur->setPlainText(table.fieldByName(QStringLiteral("Liste Onduleur")).asString());
}

void TFormSolarlog::UpdateClick()
{
    if (!UseProxy())
        return;
    // Read before SetBusy, which disables the region list.
    const int country = cbPays->currentIndex();
    const int region = RegionNumber();
    {
        // The busy cursor ends with this block, so it is back to normal before the message box.
        // GetBaseVar runs only when GetListUser succeeds.
        const BusyCursor wait;
        SetBusy(true);
        if (m_client->GetListUser(country, region))
            m_client->GetBaseVar(cbForceUpdate->isChecked());
        SetBusy(false);
    }
    // Stopped: the window was closed.
    if (!m_client->StopDownload)
        m_messages.showMessage(QStringLiteral("Terminé"));
}

void TFormSolarlog::AddUserClick()
{
    if (!UseProxy())
        return;
    // Adding by hand only needs a name and an address, so the folder part of the dialog is hidden.
    TFormSolarlogImport dialog(this);
    dialog.SetDirDataVisible(false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The producer's configuration is fetched only when the add succeeds. The inverter list is
    // refreshed in both cases.
    if (m_client->AddProducteur(cbPays->currentIndex(), RegionNumber(), dialog.edUsername->text().trimmed(),
                                dialog.edURL->text().trimmed())) {
        const BusyCursor wait;
        SetBusy(true);
        m_client->GetConfigProducteur();
        SetBusy(false);
    }
    SelectionChanged();
}

void TFormSolarlog::SeeSolarlogClick()
{
    // The address comes from the client, after SelectionChanged has moved its table to the
    // selected row.
    if (!grid->selectionModel()->selectedRows().isEmpty())
        QDesktopServices::openUrl(QUrl(m_client->GetUserURL()));
}

void TFormSolarlog::CreateImportClick()
{
    if (grid->selectionModel()->selectedRows().isEmpty())
        return;
    // The data root is passed as an absolute path ending in '/'.
    m_client->MakeImportFile(QDir(m_dataRoot).absolutePath() + u'/',
                             TdtmSolarlogInternet::ExistingModel::AskForNewMapping);
    // Shown after every call, whatever happened inside MakeImportFile.
    m_messages.showMessage(QStringLiteral("Terminé"));
}

void TFormSolarlog::DownloadDataClick()
{
    if (grid->selectionModel()->selectedRows().isEmpty() || !UseProxy())
        return;
    bool ok = false;
    // The input starts at today's date; Cancel leaves ok false and nothing happens.
    const QString answer = QInputDialog::getText(
        this, QStringLiteral("Téléchargement des fichiers existants"),
        QStringLiteral("Indiquez la date (DD/MM/YYYY) la plus ancienne du premier fichier à récupérer"),
        QLineEdit::Normal, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), &ok);
    if (!ok)
        return;
    const std::optional<TDateTime> first = parseLocalDateTime(answer.trimmed());
    // Text that parseLocalDateTime cannot read gives no value and stops here with "Erreur de
    // date".
    if (!first) {
        m_messages.showMessage(QStringLiteral("Erreur de date"));
        return;
    }
    const TDateTime now = fromQDateTime(QDateTime::currentDateTime());
    // The span from the first date to now is rounded to the nearest whole number (9.6 gives 10).
    // That number is the 100 % mark for the gauge.
    FCountDownload = static_cast<int>(std::lround(now - *first));
    // A first date later than now gives a negative count, which skips the download but still ends
    // with "Terminé".
    if (FCountDownload >= 0) {
        gauge->setValue(0);
        pDownload->show();
        SetBusy(true);
        m_client->GetUserDataForward(FDirData, toQDateTime(*first).date());
    }
    // The panel is hidden and the controls re-enabled whether the download ran, ended or was
    // skipped.
    pDownload->hide();
    SetBusy(false);
    m_messages.showMessage(QStringLiteral("Terminé"));
}

void TFormSolarlog::DownloadProgress(int aCount)
{
    // With FCountDownload 10, a count of 3 gives 30 %. A count of 0, when the first date is today,
    // jumps to 100 and so avoids dividing by zero.
    gauge->setValue(FCountDownload > 0 ? static_cast<int>(std::lround(aCount * 100.0 / FCountDownload))
                                       : 100);
}
