/*
 * Provides a dialog for an installation's name and Solarlog site address, with an optional folder
 * for downloaded files. The "..." button next to the address opens the site, the folder's "..."
 * button picks a directory, and OK or Cancel end the dialog. SetDirDataVisible hides or shows the
 * folder panel and changes the window's height to match.
 */
#include "ui/windows/form_solarlog_import.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

TFormSolarlogImport::TFormSolarlogImport(QWidget* parent)
    : QDialog(parent), edUsername(new QLineEdit(this)), edURL(new QLineEdit(this)), edDirData(new QLineEdit),
      m_bSolarlog(new QPushButton(QStringLiteral("..."), this)), m_pDir(new QWidget(this))
{
    setWindowTitle(QStringLiteral("Configuration de l'import Solarlog"));
    edUsername->setObjectName(QStringLiteral("edUsername"));
    edURL->setObjectName(QStringLiteral("edURL"));
    edDirData->setObjectName(QStringLiteral("edDirData"));
    m_bSolarlog->setObjectName(QStringLiteral("bSolarlog"));
    m_bSolarlog->setToolTip(QStringLiteral("Voir l'installation Solarlog"));
    m_bSolarlog->setFixedWidth(32);
    m_pDir->setObjectName(QStringLiteral("pDir"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nom de l'installation :"), edUsername);
    auto* urlRow = new QHBoxLayout;
    urlRow->addWidget(edURL);
    urlRow->addWidget(m_bSolarlog);
    form->addRow(QStringLiteral("URL du site Solarlog (sans le http) :"), urlRow);

    auto* dirLayout = new QVBoxLayout(m_pDir);
    dirLayout->setContentsMargins(0, 0, 0, 0);
    dirLayout->addWidget(new QLabel(QStringLiteral("Dossier de sauvegarde des fichiers téléchargés : ")));
    auto* dirRow = new QHBoxLayout;
    dirRow->addWidget(edDirData);
    auto* browse = new QPushButton(QStringLiteral("..."));
    dirRow->addWidget(browse);
    dirLayout->addLayout(dirRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_pDir);
    layout->addStretch();
    layout->addWidget(buttons);
    resize(441, 202);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_bSolarlog, &QPushButton::clicked, this, &TFormSolarlogImport::ShowSolarlogSite);
    connect(browse, &QPushButton::clicked, this, [this] {
        // The folder dialog starts at the folder already typed in. Cancelling it returns an empty
        // string, which leaves that text unchanged.
        const QString folder = QFileDialog::getExistingDirectory(this, QString(), edDirData->text());
        if (!folder.isEmpty())
            edDirData->setText(folder);
    });
}

void TFormSolarlogImport::SetDirDataVisible(bool aVisible)
{
    // Asking for the current state does nothing, so the window is never grown or shrunk twice in a
    // row.
    if (aVisible == FDirDataVisible)
        return;
    FDirDataVisible = aVisible;
    // The panel's size hint sets how much the window grows or shrinks, so its height comes back
    // when the panel is shown again.
    const int height = m_pDir->sizeHint().height();
    m_pDir->setVisible(aVisible);
    resize(width(), this->height() + (aVisible ? height : -height));
}

void TFormSolarlogImport::ShowSolarlogSite()
{
    if (edURL->text().isEmpty() && edUsername->text().isEmpty())
        return;
    QDesktopServices::openUrl(QUrl(QStringLiteral("http://%1/%2").arg(edURL->text(), edUsername->text())));
}
