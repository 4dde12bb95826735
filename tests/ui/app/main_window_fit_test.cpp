#include "widget_test_registry.h"

#include "installation_files.h"

#include "import/demo_installation.h"
#include "ui/app/frame_installation.h"
#include "ui/app/main_window.h"

#include <QTabWidget>
#include <QTest>

// The main window must fit a 1366 x 768 laptop screen whatever page is shown: its smallest
// size may not exceed the screen, less a window title bar.
class MainWindowFitTest : public QObject {
    Q_OBJECT

private:
    static constexpr int ScreenWidth = 1366;  // [pixels]
    static constexpr int ScreenHeight = 768;  // [pixels]
    static constexpr int TitleBarHeight = 32; // [pixels]

    static QSize smallestSize(const QWidget& window)
    {
        return window.minimumSize().expandedTo(window.minimumSizeHint());
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

    void fitsALaptopScreenOnEveryPageOfTheDemonstration()
    {
        InstallationFiles files;
        DemoInstallationOptions options;
        options.days = 3;
        QVERIFY(!files.writeDemo(options).isEmpty());
        TFormMain window(files.folders());
        window.show();
        QTRY_COMPARE(window.InstallationCount(), 1);
        QTabWidget* pages = window.workspace(0)->pcDataInstallation();
        QStringList tooLarge;
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            QCoreApplication::processEvents();
            const QSize size = smallestSize(window);
            if (size.width() > ScreenWidth || size.height() > ScreenHeight - TitleBarHeight)
                tooLarge.append(QStringLiteral("%1: %2 x %3")
                                    .arg(pages->tabText(page))
                                    .arg(size.width())
                                    .arg(size.height()));
        }
        QVERIFY2(tooLarge.isEmpty(), qPrintable(tooLarge.join(QStringLiteral("; "))));
    }
};

HELIONYX_UI_TEST(MainWindowFitTest)
#include "main_window_fit_test.moc"
