#include "core/installation_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zlib.h>

#include <random>

namespace {

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray randomBytes(qsizetype size, unsigned seed)
{
    std::mt19937 generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = static_cast<char>(generator());
    return bytes;
}

QByteArray zlibStream(const QByteArray& content)
{
    uLongf length = compressBound(static_cast<uLong>(content.size()));
    QByteArray stream(static_cast<qsizetype>(length), Qt::Uninitialized);
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(stream.data()), &length,
                        reinterpret_cast<const Bytef*>(content.constData()),
                        static_cast<uLong>(content.size()), Z_DEFAULT_COMPRESSION),
              Z_OK);
    stream.truncate(static_cast<qsizetype>(length));
    return stream;
}

QByteArray uint32Bytes(quint32 value)
{
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return bytes;
}

// One entry as the archive layout stores it, with every field given.
QByteArray rawEntry(const QByteArray& path, const QByteArray& name, quint32 size, quint32 storedSize,
                    const QByteArray& data)
{
    QByteArray entry;
    entry.append(static_cast<char>(path.size()));
    entry.append(path);
    entry.append(static_cast<char>(name.size()));
    entry.append(name);
    entry.append(uint32Bytes(size));
    entry.append(uint32Bytes(storedSize));
    entry.append(data);
    return entry;
}

// A sound entry holding `content`.
QByteArray entry(const QByteArray& name, const QByteArray& content)
{
    const QByteArray stream = zlibStream(content);
    return rawEntry({}, name, static_cast<quint32>(content.size()), static_cast<quint32>(stream.size()),
                    stream);
}

// Every file and folder below `folder`, hidden ones included, with the content of each file.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    const QDir root(folder);
    const auto entries =
        root.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : entries) {
        if (info.isDir() && !info.isSymLink()) {
            files.insert(info.fileName() + u'/', {});
            for (auto [name, bytes] : snapshot(info.filePath()).asKeyValueRange())
                files.insert(info.fileName() + u'/' + name, bytes);
        }
        else {
            files.insert(info.fileName(),
                         info.isSymLink() ? info.symLinkTarget().toUtf8() : readBytes(info.filePath()));
        }
    }
    return files;
}

class InstallationArchive : public testing::Test {
protected:
    QTemporaryDir root;

    QString path(const QString& name) const { return root.filePath(name); }
    QString makeFolder(const QString& name) const
    {
        EXPECT_TRUE(QDir(root.path()).mkpath(name));
        return path(name);
    }
};

TEST_F(InstallationArchive, StoresEachNonEmptyFileAsOneZlibStreamInOrder)
{
    const QString source = makeFolder(QStringLiteral("Données"));
    const QByteArray data = randomBytes((1 << 20) + 17, 1); // more than one read chunk
    const QByteArray conf = QByteArray("Latitude=45,76\r\n");
    writeBytes(source + QStringLiteral("/Été.cds"), data);
    writeBytes(source + QStringLiteral("/Été.conf"), conf);
    writeBytes(source + QStringLiteral("/Été.max"), {});
    const QString archive = path(QStringLiteral("Été.hnx"));

    ASSERT_TRUE(WriteInstallationArchive(archive, {source + QStringLiteral("/Été.cds"),
                                                   source + QStringLiteral("/Été.max"),
                                                   source + QStringLiteral("/Été.conf")}));

    // Walked by hand: the empty cache has no entry; names are Windows-1252.
    const QByteArray bytes = readBytes(archive);
    qsizetype at = 0;
    const auto take = [&](qsizetype n) {
        const QByteArray part = bytes.mid(at, n);
        at += n;
        return part;
    };
    const auto takeUInt32 = [&] {
        const QByteArray b = take(4);
        return quint32(quint8(b[0])) | quint32(quint8(b[1])) << 8 | quint32(quint8(b[2])) << 16 |
               quint32(quint8(b[3])) << 24;
    };
    for (const auto& [name, content] :
         {std::pair{QByteArray("\xC9t\xE9.cds"), data}, std::pair{QByteArray("\xC9t\xE9.conf"), conf}}) {
        EXPECT_EQ(take(1), QByteArray(1, '\0'));
        const int nameLength = quint8(take(1)[0]);
        EXPECT_EQ(take(nameLength), name);
        EXPECT_EQ(takeUInt32(), quint32(content.size()));
        const quint32 stored = takeUInt32();
        QByteArray inflated(content.size(), Qt::Uninitialized);
        uLongf length = static_cast<uLongf>(inflated.size());
        const QByteArray stream = take(stored);
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &length,
                             reinterpret_cast<const Bytef*>(stream.constData()), stream.size()),
                  Z_OK);
        EXPECT_EQ(inflated, content);
    }
    EXPECT_EQ(at, bytes.size());

    const auto entries = ReadArchiveEntries(archive);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2);
    EXPECT_EQ(entries->at(0).name, QStringLiteral("Été.cds"));
    EXPECT_EQ(entries->at(1).name, QStringLiteral("Été.conf"));
}

TEST_F(InstallationArchive, FailedExportLeavesTheFormerArchiveAndNoTemporaryFile)
{
    const QString folder = makeFolder(QStringLiteral("Export"));
    const QString archive = folder + QStringLiteral("/Demo.hnx");
    writeBytes(archive, "former archive");
    writeBytes(path(QStringLiteral("Demo.cds")), "data");

    ArchiveError error;
    EXPECT_FALSE(WriteInstallationArchive(
        archive, {path(QStringLiteral("Demo.cds")), path(QStringLiteral("Demo.conf"))}, &error));
    EXPECT_EQ(error.message, QStringLiteral("Erreur lors de l'exportation"));
    EXPECT_TRUE(error.reason.contains(QStringLiteral("Demo.conf")));
    EXPECT_EQ(snapshot(folder), (QMap<QString, QByteArray>{{QStringLiteral("Demo.hnx"), "former archive"}}));

    // A module file the configuration does not name is an empty path: the export fails too.
    EXPECT_FALSE(WriteInstallationArchive(archive, {path(QStringLiteral("Demo.cds")), QString()}));
}

TEST_F(InstallationArchive, UnpacksReplacingFilesOfTheSameNameAndLeavingOthers)
{
    const QString target = makeFolder(QStringLiteral("Cible"));
    const QString modules = makeFolder(QStringLiteral("Module"));
    writeBytes(target + QStringLiteral("/Demo.cds"), "older data");
    writeBytes(target + QStringLiteral("/Notes.txt"), "notes");
    const QString archive = path(QStringLiteral("Demo.hnx"));
    writeBytes(archive,
               entry("Demo.cds", "new data") + entry("Demo.conf", "conf") + entry("P 250.mpv", "module"));

    ArchiveError error;
    const auto dataFile = UnpackInstallationArchive(archive, target, modules, &error);
    ASSERT_TRUE(dataFile) << error.reason.toStdString();
    EXPECT_EQ(*dataFile, target + QStringLiteral("/Demo.cds"));
    EXPECT_EQ(snapshot(target), (QMap<QString, QByteArray>{{QStringLiteral("Demo.cds"), "new data"},
                                                           {QStringLiteral("Demo.conf"), "conf"},
                                                           {QStringLiteral("Notes.txt"), "notes"},
                                                           {QStringLiteral("P 250.mpv"), "module"}}));
}

TEST_F(InstallationArchive, ModuleFileAlreadyInTheModuleFolderStaysOnlyThere)
{
    const QString target = makeFolder(QStringLiteral("Cible"));
    const QString modules = makeFolder(QStringLiteral("Module"));
    writeBytes(modules + QStringLiteral("/P 250.MPV"), "installed module");
    const QString archive = path(QStringLiteral("Demo.hnx"));
    writeBytes(archive, entry("Demo.cds", "data") + entry("P 250.MPV", "module of the archive"));

    ASSERT_TRUE(UnpackInstallationArchive(archive, target, modules));
    EXPECT_EQ(snapshot(target), (QMap<QString, QByteArray>{{QStringLiteral("Demo.cds"), "data"}}));
    EXPECT_EQ(readBytes(modules + QStringLiteral("/P 250.MPV")), "installed module");
}

TEST_F(InstallationArchive, TheConfigurationNamesItsModuleWithoutTheFolderOfAnotherComputer)
{
    const QString target = makeFolder(QStringLiteral("Cible"));
    const QString archive = path(QStringLiteral("Demo.hnx"));
    const QByteArray before = "Longitude=-2,25\r\nModuleFile=";
    const QByteArray after = "\r\nOnduleur_Nom=\xC9t\xE9\r\n"; // Windows-1252
    for (const QByteArray& recorded : {QByteArray("C:\\Users\\Marie\\Module\\P 250.mpv"),
                                       QByteArray("/home/marie/Helionyx/Module/P 250.mpv")}) {
        SCOPED_TRACE(recorded.toStdString());
        writeBytes(archive, entry("Demo.cds", "data") + entry("Demo.conf", before + recorded + after) +
                                entry("P 250.mpv", "module"));
        ASSERT_TRUE(UnpackInstallationArchive(archive, target, path(QStringLiteral("Module"))));
        EXPECT_EQ(readBytes(target + QStringLiteral("/Demo.conf")), before + "P 250.mpv" + after);
    }
    // A name without folder is left as it is, byte for byte.
    const QByteArray bare = "ModuleFile=P 250.mpv\nNbModules=4";
    writeBytes(archive, entry("Demo.cds", "data") + entry("Demo.conf", bare));
    ASSERT_TRUE(UnpackInstallationArchive(archive, target, path(QStringLiteral("Module"))));
    EXPECT_EQ(readBytes(target + QStringLiteral("/Demo.conf")), bare);
}

TEST_F(InstallationArchive, ReplacesALinkInsteadOfWritingThroughIt)
{
    const QString target = makeFolder(QStringLiteral("Cible"));
    const QString outside = path(QStringLiteral("outside.conf"));
    writeBytes(outside, "outside");
    ASSERT_TRUE(QFile::link(outside, target + QStringLiteral("/Demo.conf")));
    const QString archive = path(QStringLiteral("Demo.hnx"));
    writeBytes(archive, entry("Demo.cds", "data") + entry("Demo.conf", "conf"));

    ASSERT_TRUE(UnpackInstallationArchive(archive, target, path(QStringLiteral("Module"))));
    EXPECT_EQ(readBytes(outside), "outside");
    EXPECT_FALSE(QFileInfo(target + QStringLiteral("/Demo.conf")).isSymLink());
    EXPECT_EQ(readBytes(target + QStringLiteral("/Demo.conf")), "conf");
}

TEST_F(InstallationArchive, AcceptsANameOf255Bytes)
{
    const QByteArray name(255, 'a');
    const QString archive = path(QStringLiteral("Long.hnx"));
    writeBytes(archive, entry(name, "data"));
    const auto dataFile = UnpackInstallationArchive(archive, makeFolder(QStringLiteral("Cible")), {});
    ASSERT_TRUE(dataFile);
    EXPECT_EQ(readBytes(*dataFile), "data");
}

struct DamagedArchive {
    const char* what;
    QByteArray bytes;
};

QByteArray withLastBytesCut(QByteArray bytes, int count)
{
    bytes.chop(count);
    return bytes;
}

std::vector<DamagedArchive> damagedArchives()
{
    const QByteArray content = randomBytes(5000, 2);
    const QByteArray stream = zlibStream(content);
    const quint32 size = quint32(content.size());
    const quint32 stored = quint32(stream.size());
    const QByteArray good = entry("Demo.cds", "new data");
    QByteArray corrupted = stream;
    corrupted[stream.size() / 2] = char(corrupted[stream.size() / 2] ^ 0x55);
    QByteArray badChecksum = stream;
    badChecksum[stream.size() - 1] = char(badChecksum[stream.size() - 1] ^ 0x01);
    return {
        {"empty archive", {}},
        {"header cut in the name", good + QByteArray("\0\x09"
                                                     "Dem",
                                                     5)},
        {"header cut in the sizes", good + rawEntry({}, "Demo.conf", 4, 12, {}).left(13)},
        {"data cut short", withLastBytesCut(good + rawEntry({}, "Demo.conf", size, stored, stream), 3)},
        {"not a zlib stream", good + rawEntry({}, "Demo.conf", 12, 12, "plain text !")},
        {"corrupted stream", good + rawEntry({}, "Demo.conf", size, stored, corrupted)},
        {"wrong checksum", good + rawEntry({}, "Demo.conf", size, stored, badChecksum)},
        {"stored size shorter than the stream",
         good + rawEntry({}, "Demo.conf", size, stored - 4, stream.left(stream.size() - 4))},
        {"bytes after the stream", good + rawEntry({}, "Demo.conf", size, stored + 2, stream + "xx")},
        {"size larger than the data", good + rawEntry({}, "Demo.conf", size + 1, stored, stream)},
        {"size smaller than the data", good + rawEntry({}, "Demo.conf", size - 1, stored, stream)},
        {"size of 4 GiB - 1 for a small file", good + rawEntry({}, "Demo.conf", 0xFFFFFFFFu, stored, stream)},
        {"sizes beyond 4 GiB in all", good + rawEntry({}, "a", 0x80000000u, stored, stream) +
                                          rawEntry({}, "b", 0x80000000u, stored, stream)},
        {"255 bytes that make a longer local name", good + entry(QByteArray(255, '\xE9'), "x")},
        {"name length past the end", good + QByteArray("\0\xFF"
                                                       "Demo.conf",
                                                       11)},
        {"parent folders", good + entry("../../x", "x")},
        {"parent folder only", good + entry("..", "x")},
        {"absolute path", good + entry("/etc/x", "x")},
        {"drive letter", good + entry("C:\\x", "x")},
        {"drive-relative name", good + entry("C:x", "x")},
        {"backslash", good + entry("a\\x", "x")},
        {"control character", good + entry("Demo\n.conf", "x")},
        {"empty name", good + entry("", "x")},
        {"stored folder", good + rawEntry("sub", "x", size, stored, stream)},
        {"stored parent folders", good + rawEntry("../../", "x", size, stored, stream)},
    };
}

TEST_F(InstallationArchive, RefusesDamagedArchivesBeforeReplacingAnything)
{
    for (const DamagedArchive& damaged : damagedArchives()) {
        SCOPED_TRACE(damaged.what);
        QTemporaryDir sandbox;
        const QDir top(sandbox.path());
        ASSERT_TRUE(top.mkpath(QStringLiteral("a/b/Cible")));
        ASSERT_TRUE(top.mkpath(QStringLiteral("Module")));
        writeBytes(top.filePath(QStringLiteral("a/b/Cible/Demo.cds")), "older data");
        writeBytes(top.filePath(QStringLiteral("Demo.hnx")), damaged.bytes);
        const auto before = snapshot(sandbox.path());

        ArchiveError error;
        const auto dataFile = UnpackInstallationArchive(top.filePath(QStringLiteral("Demo.hnx")),
                                                        top.filePath(QStringLiteral("a/b/Cible")),
                                                        top.filePath(QStringLiteral("Module")), &error);
        EXPECT_FALSE(dataFile);
        EXPECT_EQ(error.message, QStringLiteral("Erreur lors de la lecture du fichier"));
        EXPECT_FALSE(error.reason.isEmpty());
        EXPECT_EQ(snapshot(sandbox.path()), before);
    }
}

} // namespace
