#include "core/app_folders.h"
#include "core/routines.h"
#include "ui/app/main_window.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

namespace {

// French captions for the standard buttons and dialogs of Qt.
void installQtTranslations(QApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Helionyx"));
    UseFrenchLocale();
    installQtTranslations(app);

    const AppFolders folders = AppFolders::forRunningProgram();
    if (!folders.createFolders())
        QMessageBox::warning(
            nullptr, QStringLiteral("Helionyx"),
            QStringLiteral("Impossible de créer les dossiers de données dans %1").arg(folders.dataRoot()));

    TFormMain window;
    // An installation archive given on the command line (a double-click in a file manager) is
    // imported once the window has done the work of its first activation.
    const QStringList arguments = QApplication::arguments().mid(1);
    if (!arguments.isEmpty() && arguments.first().endsWith(QStringLiteral(".hnx"), Qt::CaseInsensitive))
        window.ImportAtStart(arguments.first());
    window.show();
    return QApplication::exec();
}
