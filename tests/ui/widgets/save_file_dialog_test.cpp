#include "widget_test_registry.h"

// The overwrite question of the save dialogs, on the chart's image export: the name checked is
// the name written, extension included, and an existing file is replaced only when the user
// says so. The dialog's answer is given directly; the question is answered by the modal answerer.

#include "ui/chart/frame_plot.h"
#include "ui/widgets/save_file_dialog.h"

#include "modal_answerer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

class SaveFileDialogTest : public QObject {
    Q_OBJECT

private:
    static const inline QString Png = QStringLiteral("Image PNG (*.png)");
    static const inline QString Svg = QStringLiteral("Image SVG (*.svg)");
    static const inline QByteArray OldContent = "ancienne image";

    static QByteArray content(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void asksBeforeReplacingTheFileActuallyWritten_data()
    {
        QTest::addColumn<QString>("chosen"); // as typed in the dialog
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QString>("written"); // the file written, empty when none
        QTest::addColumn<bool>("asked");

        QTest::newRow("typed without extension, .png exists, no")
            << "graphe" << Png << QMessageBox::No << QString() << true;
        QTest::newRow("typed without extension, .png exists, yes")
            << "graphe" << Png << QMessageBox::Yes << "graphe.png" << true;
        QTest::newRow("typed with extension, exists, no")
            << "graphe.png" << Png << QMessageBox::No << QString() << true;
        QTest::newRow("new name") << "neuf" << Png << QMessageBox::No << "neuf.png" << false;
        QTest::newRow("same name, another format")
            << "graphe" << Svg << QMessageBox::No << "graphe.svg" << false;
    }

    void asksBeforeReplacingTheFileActuallyWritten()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, filter);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QString, written);
        QFETCH(bool, asked);

        QTemporaryDir folder;
        const QString existing = folder.filePath(QStringLiteral("graphe.png"));
        {
            QFile file(existing);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(OldContent);
        }
        TFramePlot frame;
        frame.resize(800, 500);
        for (int x = 0; x <= 20; ++x)
            frame.AddPoint(0, x, x * x);
        frame.UpdateChart();
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));

        ModalAnswerer question = ModalAnswerer::pressing(answer);
        const bool saved = frame.SaveImageAs({folder.filePath(chosen), filter});

        QCOMPARE(saved, !written.isEmpty());
        if (asked)
            QCOMPARE(
                question.texts,
                QStringList{
                    QStringLiteral("Le fichier %1 existe déjà. Voulez-vous le remplacer ?").arg(existing)});
        else
            QVERIFY(question.texts.isEmpty());
        // Nothing else than the file written appears beside the old one.
        QStringList expectedFiles{QStringLiteral("graphe.png")};
        if (!written.isEmpty() && !expectedFiles.contains(written))
            expectedFiles << written;
        expectedFiles.sort();
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files, QDir::Name), expectedFiles);
        if (written != QStringLiteral("graphe.png"))
            QCOMPARE(content(existing), OldContent);
        if (written.endsWith(QStringLiteral(".png")))
            QCOMPARE(QImage(folder.filePath(written)).size(), frame.TheGraph()->size());
    }
};

HELIONYX_UI_TEST(SaveFileDialogTest)
#include "save_file_dialog_test.moc"
