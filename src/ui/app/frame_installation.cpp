#include "ui/app/frame_installation.h"

#include "analysis/installation_dataset.h"
#include "core/user_feedback.h"
#include "ui/pages/frame_analyse.h"
#include "ui/pages/frame_charge.h"
#include "ui/pages/frame_data.h"
#include "ui/pages/frame_energie.h"
#include "ui/pages/frame_energie_irradiance.h"
#include "ui/pages/frame_energie_jour.h"
#include "ui/pages/frame_fonctionnement.h"
#include "ui/pages/frame_observable.h"
#include "ui/pages/frame_observable_max.h"
#include "ui/pages/frame_performance.h"
#include "ui/pages/frame_period_chart.h"
#include "ui/widgets/select_date.h"

#include <QApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

TFrameInstallation::TFrameInstallation(UserMessages& messages, ProgressReporter& progress,
                                       QString moduleFolder, QWidget* parent)
    : QWidget(parent), m_messages(messages), m_progress(progress), m_moduleFolder(std::move(moduleFolder)),
      m_pcDataInstallation(new QTabWidget(this)), m_observable(new TFrameObservable), m_data(new TFrameData),
      m_watcher(new QFileSystemWatcher(this)), m_checkSoon(new QTimer(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pcDataInstallation);
    m_pcDataInstallation->setObjectName(QStringLiteral("pcDataInstallation"));
    addBuiltInPage(m_observable, QStringLiteral("Observable"));
    addBuiltInPage(new TFrameObservableMax, QStringLiteral("Observable Max"));
    addBuiltInPage(new TFrameAnalyse, QStringLiteral("Analyse"));
    addBuiltInPage(new TFrameEnergie, QStringLiteral("Energie"));
    addBuiltInPage(new TFrameEnergieIrradiance, QStringLiteral("Energie/irradiance"));
    addBuiltInPage(new TFrameEnergieJour, QStringLiteral("Energie/jour"));
    addBuiltInPage(new TFramePerformance, QStringLiteral("Performance"));
    addBuiltInPage(new TFrameCharge, QStringLiteral("Charge"));
    addBuiltInPage(new TFrameFonctionnement, QStringLiteral("Fonctionnement"));
    addBuiltInPage(m_data, QStringLiteral("Données brutes"));
    m_pcDataInstallation->setCurrentIndex(0);
    connect(m_pcDataInstallation, &QTabWidget::currentChanged, this, &TFrameInstallation::activeTabChanged);
    // A save renames a new file over the data file: the folder tells it, the file may not.
    m_checkSoon->setSingleShot(true);
    m_checkSoon->setInterval(300);
    connect(m_checkSoon, &QTimer::timeout, this, &TFrameInstallation::CheckDataFiles);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, m_checkSoon, qOverload<>(&QTimer::start));
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_checkSoon, qOverload<>(&QTimer::start));
}

TFrameInstallation::~TFrameInstallation()
{
    if (!FDataList.empty()) {
        m_observable->SaveCombo();
        storePageChoices();
    }
    for (const auto& dataset : FDataList)
        dataset->SaveData();
    Clear();
    for (TFrameCustomAnalyse* page : pages())
        page->setDataList(nullptr);
    FDataList.clear();
    qDeleteAll(FPageList);
    FPageList.clear();
    FDataFileName.clear();
}

void TFrameInstallation::storePageChoices()
{
    TPageChoices choices;
    for (TFrameCustomAnalyse* page : m_builtInPages) {
        if (const auto* chart = qobject_cast<const TFramePeriodChart*>(page)) {
            const TPageChoices own = chart->Choices();
            choices.insert(choices.end(), own.begin(), own.end());
        }
    }
    for (const auto& dataset : FDataList)
        dataset->SaveConfigValues(choices);
}

void TFrameInstallation::addBuiltInPage(TFrameCustomAnalyse* page, const QString& caption)
{
    page->setDataList(&FDataList);
    m_builtInPages.append(page);
    m_pcDataInstallation->addTab(page, caption);
}

QList<TFrameCustomAnalyse*> TFrameInstallation::pages() const
{
    return m_builtInPages + FPageList;
}

void TFrameInstallation::LoadData(const QString& aDBFile)
{
    FDataList.push_back(std::make_unique<TdtmData>(m_messages, m_progress, m_moduleFolder));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (FDataList.back()->LoadData(aDBFile)) {
        const int index = static_cast<int>(FDataList.size()) - 1;
        for (TFrameCustomAnalyse* page : m_builtInPages)
            page->InitialisePage(index);
        FDataFileName.append(aDBFile);
        watchDataFiles();
    }
    else {
        QApplication::restoreOverrideCursor();
        m_messages.showMessage(QStringLiteral("Erreur de lecture du fichier de données"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FDataList.pop_back();
    }
    QApplication::restoreOverrideCursor();
}

void TFrameInstallation::AddPage(int aPageType)
{
    static const QStringList captions{QStringLiteral("Observable"), QStringLiteral("Analyse"),
                                      QStringLiteral("Energie")};
    if (aPageType < 0 || aPageType >= captions.size()) {
        m_pcDataInstallation->addTab(new QWidget, QString());
        return;
    }
    TFrameCustomAnalyse* page = aPageType == 0   ? static_cast<TFrameCustomAnalyse*>(new TFrameObservable)
                                : aPageType == 1 ? static_cast<TFrameCustomAnalyse*>(new TFrameAnalyse)
                                                 : static_cast<TFrameCustomAnalyse*>(new TFrameEnergie);
    page->setObjectName(QStringLiteral("FrameInstallation%1").arg(FPageList.size()));
    FPageList.append(page);
    page->setDataList(&FDataList);
    const int tab = m_pcDataInstallation->addTab(page, captions[aPageType]);
    for (int index = 0; index < InstallationCount(); ++index)
        page->InitialisePage(index);
    m_pcDataInstallation->setCurrentIndex(tab);
}

QString TFrameInstallation::GetInstallationName(int aIndex, bool aFullName) const
{
    if (aIndex < 0 || aIndex >= InstallationCount())
        return {};
    const TdtmData& dataset = *FDataList[static_cast<std::size_t>(aIndex)];
    return aFullName ? dataset.InstallFullName() : dataset.InstallName();
}

QString TFrameInstallation::GetInstallationDataName(int aIndex) const
{
    if (aIndex < 0 || aIndex >= InstallationCount())
        return {};
    return FDataList[static_cast<std::size_t>(aIndex)]->Installation().ModuleFile();
}

void TFrameInstallation::Clear()
{
    m_data->ClearPage();
    for (TFrameCustomAnalyse* page : pages()) {
        if (page != m_data)
            page->ClearPage();
    }
}

QString TFrameInstallation::unsavedChangesQuestion(const QString& aInstallName)
{
    return QStringLiteral("Le fichier de données de « %1 » a été modifié par un autre programme depuis son "
                          "ouverture, et vos corrections ne sont pas encore enregistrées.\rLes enregistrer "
                          "maintenant avec ses nouvelles données et afficher le tout ?")
        .arg(aInstallName);
}

void TFrameInstallation::watchDataFiles()
{
    QStringList paths;
    for (const QString& file : std::as_const(FDataFileName))
        paths << file << QFileInfo(file).absolutePath();
    paths.removeDuplicates();
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    for (const QString& path : std::as_const(paths)) {
        if (!watched.contains(path) && QFileInfo::exists(path))
            m_watcher->addPath(path);
    }
}

void TFrameInstallation::CheckDataFiles()
{
    for (std::size_t index = 0; index < FDataList.size(); ++index) {
        TdtmData& dataset = *FDataList[index];
        const MemoryTable& table = dataset.cdsOnduleur;
        const std::optional<TableFileStamp> onDisk = readTableFileStamp(dataset.CurrentFile());
        if (!onDisk || table.stampedFile() != dataset.CurrentFile() || *onDisk == table.fileStamp())
            continue;
        const bool unsaved = table.contentChanged() || table.state() != TableState::Browse;
        if (unsaved) {
            const auto declined = m_declined.find(dataset.CurrentFile());
            if (declined != m_declined.end() && declined->second == *onDisk)
                continue;
            if (!m_messages.askYesNo(unsavedChangesQuestion(dataset.InstallName()))) {
                m_declined[dataset.CurrentFile()] = *onDisk;
                continue;
            }
            if (!dataset.SaveData())
                continue;
        }
        reloadDataset(index);
    }
    watchDataFiles();
}

bool TFrameInstallation::reloadDataset(std::size_t index)
{
    auto fresh = std::make_unique<TdtmData>(m_messages, m_progress, m_moduleFolder);
    if (!fresh->LoadData(FDataList[index]->CurrentFile()))
        return false;
    // The date each page showed; none for a page at the end of its range, which goes on
    // showing the end, now the newest data.
    std::vector<std::optional<TDateTime>> dates;
    for (const TFrameCustomAnalyse* page : pages()) {
        const TSelectDate& choice = *page->SelectDate();
        const bool atEnd = dateOf(choice.Date()) >= dateOf(choice.DateMax());
        dates.push_back(atEnd ? std::nullopt : std::optional(choice.Date()));
    }
    Clear();
    FDataList[index] = std::move(fresh);
    const QList<TFrameCustomAnalyse*> all = pages();
    for (qsizetype p = 0; p < all.size(); ++p)
        all[p]->ReloadPage(InstallationCount(), dates[static_cast<std::size_t>(p)]);
    return true;
}

TFrameCustomAnalyse* TFrameInstallation::pageOfTab(int index) const
{
    return qobject_cast<TFrameCustomAnalyse*>(m_pcDataInstallation->widget(index));
}

void TFrameInstallation::activeTabChanged(int index)
{
    if (TFrameCustomAnalyse* former = pageOfTab(m_activeTab))
        former->SetIsActive(false);
    m_activeTab = index;
    if (TFrameCustomAnalyse* page = pageOfTab(index))
        page->SetIsActive(true);
}
