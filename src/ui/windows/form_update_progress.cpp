/*
 * Shows a progress window for a long computation. begin centres it over its parent and sets the
 * bar, advance moves the bar and handles pending events, and end hides it. Pressing Arrêter only
 * sets a flag that the next advance returns as false. Close requests and key presses are ignored,
 * so the computation cannot be cut off except by that button.
 */
#include "ui/windows/form_update_progress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

TFormUpdateProgress::TFormUpdateProgress(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_bar(new QProgressBar(this)), m_stop(new QPushButton(QStringLiteral("Arrêter"), this))
{
    setObjectName(QStringLiteral("FormUpdateProgress"));
    setWindowTitle(QStringLiteral("Calcul des valeurs max ... "));
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addWidget(
        new QLabel(QStringLiteral("(Le calcul initial peut prendre pas mal de temps !)"), this));
    layout->addWidget(m_stop, 0, Qt::AlignRight);
    connect(m_stop, &QPushButton::clicked, this, [this] { m_stopAsked = true; });
    setFixedSize(420, 110);
}

void TFormUpdateProgress::InitProgressBar(int aCount)
{
    m_bar->setRange(1, aCount);
    m_bar->setValue(1);
}

void TFormUpdateProgress::begin(const QString& caption, qint64 total)
{
    setWindowTitle(caption);
    // The bar takes int, so totals above INT_MAX are clamped. A stop asked during a previous run
    // is cleared here.
    InitProgressBar(static_cast<int>(std::min<qint64>(total, INT_MAX)));
    m_stopAsked = false;
    if (parentWidget() != nullptr)
        move(parentWidget()->geometry().center() - rect().center());
    show();
    // Lets the window paint before the caller's work takes over the event loop.
    QApplication::processEvents();
}

bool TFormUpdateProgress::advance(qint64 done)
{
    m_bar->setValue(static_cast<int>(std::min<qint64>(done, m_bar->maximum())));
    // Handling events here is what lets an Arrêter click be seen while the computation runs on the
    // same thread.
    QApplication::processEvents();
    return !m_stopAsked;
}

void TFormUpdateProgress::end()
{
    hide();
}

void TFormUpdateProgress::closeEvent(QCloseEvent* event)
{
    // The window can only be hidden by end.
    event->ignore();
}

void TFormUpdateProgress::keyPressEvent(QKeyEvent* event)
{
    // Escape must not close the window while the computation runs.
    event->ignore();
}
