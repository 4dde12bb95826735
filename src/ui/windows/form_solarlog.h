#pragma once

// TFormSolarlog, "Solarlog": the directory of Solarlog installations by country and region,
// its update from the portal, installations added by hand, an installation's page, its
// import models and the download of its day files, which shows its progress and can be
// stopped after the current day.

#include "online/proxy_settings.h"
#include "online/solarlog_internet.h"
#include "ui/app/dialog_messages.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QWidget;
class TDataSetModel;

class TFormSolarlog : public QDialog {
    Q_OBJECT

public:
    // `dataRoot`: the program's data root, whose folder "Solarlog" holds the directory and,
    // below "Import", the day files; `portal`: where the map lists are asked for.
    TFormSolarlog(const QString& dataRoot, const TSolarlogPortal& portal, QWidget* parent = nullptr);
    ~TFormSolarlog() override;

    TdtmSolarlogInternet& Client() { return *m_client; }
    // Where the proxy of the portal requests comes from (none: a direct connection).
    void setProxySource(TProxySource source) { m_proxySource = std::move(source); }

    QComboBox* cbPays;
    QComboBox* cbRegion;
    QPushButton* bUpdate;
    QCheckBox* cbForceUpdate;
    QPushButton* bAddUser;
    QTableView* grid;
    QPlainTextEdit* mListeOnduleur;
    QPushButton* bSeeSolarlog;
    QPushButton* bCreateImport;
    QPushButton* bDownloadData;
    QWidget* pDownload;
    QProgressBar* gauge;
    QPushButton* bStop;
    QWidget* pTop;

protected:
    // Closing the window stops a running download first.
    void done(int aResult) override;

private:
    // While the client works, only "Stop" can be used (a request waits in a local event loop).
    void SetBusy(bool aBusy);
    // Hands the current proxy to the client; false, after a message, when it cannot be used.
    bool UseProxy();
    void PaysChanged(int aIndex);
    void RegionChanged(int aIndex);
    int RegionNumber() const;
    void SelectionChanged();
    void UpdateClick();
    void AddUserClick();
    void SeeSolarlogClick();
    void CreateImportClick();
    void DownloadDataClick();
    void DownloadProgress(int aCount);

    QString m_dataRoot;
    QString FDirData;
    int FCountDownload = 0;
    TDialogMessages m_messages;
    std::unique_ptr<TdtmSolarlogInternet> m_client;
    TProxySource m_proxySource;
    TDataSetModel* m_model;
    QSortFilterProxyModel* m_sorted;
};
