#pragma once

// A workspace: one or several installation datasets shown through ten built-in pages and the
// pages the user adds, each in a tab of its page control. The workspace owns its datasets and
// hands their list to every page.

#include "core/table_file.h"
#include "ui/pages/frame_custom_analyse.h"

#include <QStringList>
#include <QWidget>

#include <map>

class ProgressReporter;
class QFileSystemWatcher;
class QTabWidget;
class QTimer;
class TFrameData;
class TFrameObservable;
class UserMessages;

class TFrameInstallation : public QWidget {
    Q_OBJECT

public:
    // `messages` and `progress` serve the opening of datasets; `moduleFolder` is where their
    // module files are looked for.
    TFrameInstallation(UserMessages& messages, ProgressReporter& progress, QString moduleFolder,
                       QWidget* parent = nullptr);
    ~TFrameInstallation() override;

    // Opens the data file `aDBFile` as one more dataset and initialises the built-in pages with
    // it; "Erreur de lecture du fichier de données" when it cannot be opened.
    void LoadData(const QString& aDBFile);
    // Adds a page of type 0 (Observable), 1 (Analyse) or 2 (Energie); another type adds an
    // empty tab.
    void AddPage(int aPageType);
    // The dataset's full file name (`aFullName`) or installation name; empty beyond the list.
    QString GetInstallationName(int aIndex, bool aFullName) const;
    // The module file named by the dataset's configuration; empty beyond the list.
    QString GetInstallationDataName(int aIndex) const;
    // Clears every page: "Données brutes" first, the other built-in pages in tab order, then
    // the added pages.
    void Clear();
    // Looks whether another program saved a data file of the workspace since it was read, and
    // reads each such file again, the pages keeping their date; a dataset with corrections not
    // yet saved first asks (unsavedChangesQuestion) to save them merged with the new content.
    // Runs by itself shortly after a data file or its folder changed.
    void CheckDataFiles();
    // The question asked when another program saved the data file of `aInstallName` while
    // corrections of it are not saved.
    static QString unsavedChangesQuestion(const QString& aInstallName);

    const QStringList& DataFileName() const { return FDataFileName; }
    int InstallationCount() const { return static_cast<int>(FDataList.size()); }
    const TDataList& dataList() const { return FDataList; }

    QTabWidget* pcDataInstallation() const { return m_pcDataInstallation; }
    TFrameObservable* frameObservable() const { return m_observable; }
    TFrameData* frameData() const { return m_data; }
    // The built-in pages in tab order, then the added ones.
    QList<TFrameCustomAnalyse*> pages() const;

private:
    void addBuiltInPage(TFrameCustomAnalyse* page, const QString& caption);
    // Writes the display choices of the energy and performance pages into the configuration of
    // every installation of the workspace.
    void storePageChoices();
    void activeTabChanged(int index);
    TFrameCustomAnalyse* pageOfTab(int index) const;
    void watchDataFiles();
    // Replaces dataset `index` by the content its file holds now; false when it cannot be read.
    bool reloadDataset(std::size_t index);

    UserMessages& m_messages;
    ProgressReporter& m_progress;
    QString m_moduleFolder;
    QTabWidget* m_pcDataInstallation;
    TDataList FDataList;
    QList<TFrameCustomAnalyse*> FPageList;
    QStringList FDataFileName;
    QList<TFrameCustomAnalyse*> m_builtInPages;
    TFrameObservable* m_observable;
    TFrameData* m_data;
    int m_activeTab = 0;
    QFileSystemWatcher* m_watcher;
    QTimer* m_checkSoon; // gathers the changes of one save into one check
    // Per data file, the save of another program after which the user kept the corrections
    // unsaved: not asked again for it.
    std::map<QString, TableFileStamp> m_declined;
};
