#include "ui/windows/import_status.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <cmath>

TImportStatus::TImportStatus(QWidget* parent)
    : QWidget(parent), m_text(new QLabel(this)), m_bar(new QProgressBar(this)),
      m_stop(new QPushButton(QStringLiteral("Arrêter"), this))
{
    setObjectName(QStringLiteral("ImportStatus"));
    m_text->setObjectName(QStringLiteral("lStatus"));
    m_bar->setObjectName(QStringLiteral("pbStatus"));
    m_stop->setObjectName(QStringLiteral("bStop"));
    m_stop->setToolTip(QStringLiteral("Arrête l'importation après le fichier en cours"));
    m_stop->setEnabled(false);
    m_text->setMinimumWidth(200);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_bar, 1);
    layout->addWidget(m_stop);
    connect(m_stop, &QPushButton::clicked, this, [this] {
        m_stopAsked = true;
        m_stop->setEnabled(false);
        emit stopRequested();
    });
}

void TImportStatus::begin(const QString& caption, qint64 total)
{
    m_stopAsked = false;
    m_done = 0;
    m_pendingText = caption;
    m_bar->setRange(0, static_cast<int>(std::max<qint64>(total, 1)));
    m_bar->setValue(0);
    m_stop->setEnabled(true);
    repaintNow();
    // The first file done is shown at once.
    m_sinceRepaint.invalidate();
}

bool TImportStatus::advance(qint64 done)
{
    m_done = done;
    if (!m_sinceRepaint.isValid() || m_sinceRepaint.elapsed() >= RepaintInterval || done >= m_bar->maximum())
        repaintNow();
    return !m_stopAsked;
}

void TImportStatus::setText(const QString& text)
{
    m_pendingText = text;
    if (m_sinceRepaint.isValid() && m_sinceRepaint.elapsed() >= RepaintInterval)
        repaintNow();
}

void TImportStatus::end()
{
    m_stop->setEnabled(false);
    m_bar->setValue(m_bar->maximum());
}

void TImportStatus::SetStatus(const QString& text)
{
    m_pendingText = text;
    m_text->setText(text);
}

void TImportStatus::DownloadProgress(int aCount)
{
    if (m_countDownload > 0) {
        m_bar->setRange(0, 100);
        m_done = std::lround(aCount * 100.0 / m_countDownload);
    }
    if (aCount > 0)
        m_pendingText = QStringLiteral(" Téléchargement en cours ...");
    repaintNow();
}

void TImportStatus::repaintNow()
{
    m_text->setText(m_pendingText);
    m_bar->setValue(static_cast<int>(std::min<qint64>(m_done, m_bar->maximum())));
    QApplication::processEvents();
    m_sinceRepaint.restart();
}
