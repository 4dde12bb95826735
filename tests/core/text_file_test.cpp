#include "core/name_value_lines.h"
#include "core/text_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace {

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(TextFile, DecodesByByteOrderMarkThenUtf8ThenWindows1252)
{
    const QString expected = QStringLiteral("Température=20 €");
    EXPECT_EQ(decodeText(QByteArray("Temp\xe9rature=20 \x80")), expected);
    EXPECT_EQ(decodeText(expected.toUtf8()), expected);
    EXPECT_EQ(decodeText(QByteArray("\xef\xbb\xbf") + expected.toUtf8()), expected);

    QByteArray utf16le("\xff\xfe");
    for (const QChar c : expected) {
        utf16le.append(static_cast<char>(c.unicode() & 0xff));
        utf16le.append(static_cast<char>(c.unicode() >> 8));
    }
    EXPECT_EQ(decodeText(utf16le), expected);
}

TEST(TextFile, SplitsLinesAtAnyLineEnd)
{
    EXPECT_EQ(
        splitLines(QStringLiteral("a\r\nb\nc\rd")),
        (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
    EXPECT_EQ(splitLines(QStringLiteral("a\r\n\r\nb\r\n")),
              (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
    EXPECT_TRUE(splitLines(QString()).isEmpty());
}

TEST(TextFile, WritesWindows1252WithCrLfAndReadsItBack)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Maison.conf"));
    const QStringList lines{QStringLiteral(";Données installation"), QStringLiteral("Prix=12 €"),
                            QStringLiteral("Lieu=Ærø")};
    ASSERT_TRUE(writeTextLines(path, lines));
    EXPECT_EQ(readBytes(path), QByteArray(";Donn\xe9"
                                          "es installation\r\nPrix=12 \x80\r\nLieu=\xc6r\xf8\r\n"));
    EXPECT_EQ(readTextLines(path), lines);
}

// Folder and file names outside Windows-1252 make the whole file UTF-8 with a byte-order
// mark; models, configurations and module files all write their lines this way.
TEST(TextFile, NamesOutsideWindows1252AreWrittenInUtf8AndReadBack)
{
    const QStringList names{QStringLiteral("Łódź"), QStringLiteral("Θεσσαλονίκη"), QStringLiteral("北京屋顶"),
                            QStringLiteral("toit \U0001F31E")};
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Modèle.imp"));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        NameValueLines lines;
        lines.appendLine(QStringLiteral(";Dossier"));
        lines.append(QStringLiteral("DIR_DATA"), QStringLiteral("/home/Données/") + name);
        lines.append(QStringLiteral("DATA_FILENAME"),
                     QStringLiteral("/home/Données/") + name + QStringLiteral(".cds"));
        ASSERT_TRUE(lines.save(path));
        const QByteArray bytes = readBytes(path);
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF;Dossier\r\nDIR_DATA=/home/Donn\xC3\xA9"));
        const auto loaded = NameValueLines::load(path);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->lines(), lines.lines());
        EXPECT_EQ(loaded->value(QStringLiteral("DATA_FILENAME")),
                  QStringLiteral("/home/Données/") + name + QStringLiteral(".cds"));
    }
}

// Settings are kept by QSettings in an INI file; names outside Windows-1252 come back whole.
TEST(TextFile, IniSettingsKeepNamesOutsideWindows1252)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("helionyx.ini"));
    const QStringList names{QStringLiteral("/home/Łódź/Ærø.cds"),
                            QStringLiteral("/home/Θεσσαλονίκη/北京.cds")};
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Fichiers/Dernier"), names[0]);
        settings.setValue(QStringLiteral("Fichiers/Précédents"), names);
    }
    const QSettings settings(path, QSettings::IniFormat);
    EXPECT_EQ(settings.status(), QSettings::NoError);
    EXPECT_EQ(settings.value(QStringLiteral("Fichiers/Dernier")).toString(), names[0]);
    EXPECT_EQ(settings.value(QStringLiteral("Fichiers/Précédents")).toStringList(), names);
}

TEST(TextFile, AFailedWriteLeavesTheFormerFileWholeAndSaysWhy)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Maison.conf"));
    ASSERT_TRUE(writeTextLines(path, {QStringLiteral("A=1")}));

    QString error;
    EXPECT_FALSE(writeTextLines(folder.filePath(QStringLiteral("absent/Maison.conf")),
                                {QStringLiteral("A=2")}, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Impossible d'écrire le fichier"))) << error.toStdString();
    EXPECT_EQ(readBytes(path), QByteArray("A=1\r\n"));
    EXPECT_FALSE(readTextLines(folder.filePath(QStringLiteral("absent.conf"))));
}

// A write replaces the file in one step: it keeps the file's permissions, removes what a write
// of a killed process left beside it, and leaves alone the temporary file of a running one.
TEST(TextFile, AWriteReplacesTheFileAndClearsWhatKilledWritesLeft)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Maison.conf"));
    ASSERT_TRUE(writeTextLines(path, {QStringLiteral("A=1")}));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QString abandoned = folder.filePath(QStringLiteral(".Maison.conf.999999999.aBcDeF"));
    const QString running =
        folder.filePath(QStringLiteral(".Maison.conf.%1.aBcDeF").arg(QCoreApplication::applicationPid()));
    for (const QString& leftover : {abandoned, running}) {
        QFile file(leftover);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    ASSERT_TRUE(writeTextLines(path, {QStringLiteral("A=2")}));
    EXPECT_EQ(readBytes(path), QByteArray("A=2\r\n"));
    const QFileDevice::Permissions ownerGroupOther =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
        QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
        QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(path) & ownerGroupOther, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_FALSE(QFile::exists(abandoned));
    EXPECT_TRUE(QFile::exists(running));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(TextFile, ReadsArbitraryBytesWithoutLosingAnyByte)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bruit.imp"));
    std::mt19937 random(12);
    QByteArray bytes;
    for (int i = 0; i < 4096; ++i)
        bytes.append(static_cast<char>(random() % 256));
    bytes.replace('\r', 'x').replace('\n', 'y');
    writeBytes(path, bytes);
    const auto lines = readTextLines(path);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 1);
    // Invalid UTF-8 is read as Windows-1252, where every byte is one character.
    EXPECT_EQ(lines->front().size(), bytes.size());
    EXPECT_EQ(encodeWindows1252(lines->front()), bytes);
}

TEST(NameValueLines, LooksUpTheFirstLineByNameIgnoringCase)
{
    const NameValueLines lines({QStringLiteral(";Paramètre"), QStringLiteral("DATA_DATE=DD.MM.YY hh:mm:ss"),
                                QStringLiteral("Formule=a=b"), QStringLiteral("data_date=second"),
                                QStringLiteral(" Espace =1"), QStringLiteral("Vide=")});
    EXPECT_EQ(lines.value(QStringLiteral("Data_Date")), QStringLiteral("DD.MM.YY hh:mm:ss"));
    EXPECT_EQ(lines.value(QStringLiteral("Formule")), QStringLiteral("a=b"));
    EXPECT_EQ(lines.value(QStringLiteral(" Espace ")), QStringLiteral("1"));
    EXPECT_EQ(lines.value(QStringLiteral("Espace")), QString());
    EXPECT_EQ(lines.value(QStringLiteral(";Paramètre")), QString());
    EXPECT_TRUE(lines.contains(QStringLiteral("vide")));
    EXPECT_FALSE(lines.contains(QStringLiteral("Absent")));
}

TEST(NameValueLines, SetsAValueInPlaceOrAppendsIt)
{
    NameValueLines lines({QStringLiteral("Data_UpToDate=FALSE"), QStringLiteral("Longitude=1"),
                          QStringLiteral("longitude=2")});
    lines.setValue(QStringLiteral("LONGITUDE"), QStringLiteral("3"));
    lines.setValue(QStringLiteral("AC Puissance"), QStringLiteral("TRUE,FALSE"));
    EXPECT_EQ(lines.lines(),
              (QStringList{QStringLiteral("Data_UpToDate=FALSE"), QStringLiteral("LONGITUDE=3"),
                           QStringLiteral("longitude=2"), QStringLiteral("AC Puissance=TRUE,FALSE")}));
}

TEST(NameValueLines, ReadsNumbersWithEitherSeparatorAndZeroForTheRest)
{
    const NameValueLines lines({QStringLiteral("a=1,5"), QStringLiteral("b= -2.5e1"), QStringLiteral("c="),
                                QStringLiteral("d=abc"), QStringLiteral("e=+7"), QStringLiteral("f=12 V"),
                                QStringLiteral("g=2,5"), QStringLiteral("h=3.5"), QStringLiteral("i=-2,5"),
                                QStringLiteral("j=nan"), QStringLiteral("k=-1e30")});
    const std::vector<std::pair<const char*, double>> numbers{{"a", 1.5}, {"b", -25.0},   {"c", 0.0},
                                                              {"d", 0.0}, {"e", 7.0},     {"f", 0.0},
                                                              {"j", 0.0}, {"absent", 0.0}};
    for (const auto& [name, value] : numbers)
        EXPECT_EQ(lines.number(QString::fromLatin1(name)), value) << name;
    // Integers are the nearest whole number, ties to even.
    EXPECT_EQ(lines.integer(QStringLiteral("g")), 2);
    EXPECT_EQ(lines.integer(QStringLiteral("h")), 4);
    EXPECT_EQ(lines.integer(QStringLiteral("i")), -2);
    EXPECT_EQ(lines.integer(QStringLiteral("a")), 2);
    EXPECT_EQ(lines.integer(QStringLiteral("k")), 0); // outside the range of int
}

TEST(NameValueLines, WritesNumbersWithTheUsersDecimalSeparator)
{
    EXPECT_EQ(formatNumber(1.0), QStringLiteral("1,00000000"));
    EXPECT_EQ(formatNumber(-4.84), QStringLiteral("-4,84000000"));
    EXPECT_EQ(formatNumber(14.628, 1), QStringLiteral("14,6"));
    EXPECT_EQ(formatGeneralNumber(250.0), QStringLiteral("250"));
    EXPECT_EQ(formatGeneralNumber(0.0651234), QStringLiteral("0,0651234"));
    EXPECT_EQ(formatGeneralNumber(-1.5e-5), QStringLiteral("-1,5e-05"));
    EXPECT_EQ(formatGeneralNumber(3.14159265358979, 15), QStringLiteral("3,14159265358979"));
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English));
    EXPECT_EQ(formatNumber(45.76), QStringLiteral("45.76000000"));
    EXPECT_EQ(formatGeneralNumber(0.065), QStringLiteral("0.065"));
    QLocale::setDefault(saved);
}

TEST(NameValueLines, KeepsACommentOnOneLine)
{
    const QString comment = QStringLiteral("Toit sud\r\nOmbre le soir\nRéparé");
    const QString line = encodeComment(comment);
    EXPECT_EQ(line, QStringLiteral("Toit sud\\rOmbre le soir\\rRéparé"));
    EXPECT_EQ(decodeComment(line), QStringLiteral("Toit sud\r\nOmbre le soir\r\nRéparé"));
}

TEST(NameValueLines, SavesAndLoadsAFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Maison.conf"));
    NameValueLines lines;
    lines.append(QStringLiteral("Onduleur_Nom"), QStringLiteral("Modèle 3000"));
    lines.appendLine(QStringLiteral(";Section"));
    ASSERT_TRUE(lines.save(path));
    const auto loaded = NameValueLines::load(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->lines(), lines.lines());
    EXPECT_FALSE(NameValueLines::load(folder.filePath(QStringLiteral("absent.conf"))));
}

} // namespace
