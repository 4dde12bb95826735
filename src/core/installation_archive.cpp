#include "core/installation_archive.h"

#include "core/name_value_lines.h"
#include "core/routines.h"
#include "core/text_file.h"
#include "core/windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <memory>
#include <new>
#include <system_error>
#include <vector>

namespace {

// Bytes read or written at a time while inflating.
constexpr qint64 ChunkSize = qint64(1) << 20;
// Bytes of the two size fields of an entry header.
constexpr int SizeFieldsLength = 8;

class ArchiveFailure {
public:
    ArchiveFailure(QString message, ArchiveError* error) : m_message(std::move(message)), m_error(error) {}

    // Records `reason` and returns false, so a caller can `return fail(...)`.
    bool operator()(const QString& reason) const
    {
        if (m_error)
            *m_error = {m_message, reason};
        return false;
    }

private:
    QString m_message;
    ArchiveError* m_error;
};

void putUInt32(char* out, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

quint32 getUInt32(const char* in)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(in[i]);
    return value;
}

// Reads exactly `length` bytes; false at the end of the file or on a read error.
bool readExactly(QFile& file, char* out, qint64 length)
{
    return length == 0 || file.read(out, length) == length;
}

// --- Writing ----------------------------------------------------------------------------

// Appends the `size` bytes of `file` compressed as one zlib stream; `storedSize` receives its
// compressed size. The stream is made by libdeflate, which compresses a whole buffer several
// times faster than zlib and writes an ordinary zlib stream. Level 3 halves the time of level 6
// for an archive about 5 % larger (a million records: 1.8 s instead of 3.7 s, 63 MB instead of 60).
bool deflateFile(QFile& file, qint64 size, QSaveFile& out, quint32& storedSize, const ArchiveFailure& fail)
{
    constexpr int CompressionLevel = 3;
    const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(CompressionLevel), &libdeflate_free_compressor);
    if (!compressor)
        return fail(QStringLiteral("compression impossible à démarrer"));
    const auto inputSize = static_cast<std::size_t>(size);
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), inputSize);
    std::unique_ptr<char[]> input(new (std::nothrow) char[inputSize]);
    std::unique_ptr<char[]> output(new (std::nothrow) char[bound]);
    if (!input || !output)
        return fail(QStringLiteral("mémoire insuffisante pour compresser %1").arg(file.fileName()));
    // The file is read to its size; one that shrank or grew since has changed under us.
    if (file.read(input.get(), size) != size || !file.atEnd())
        return fail(QStringLiteral("%1 a changé pendant la lecture").arg(file.fileName()));
    const std::size_t written =
        libdeflate_zlib_compress(compressor.get(), input.get(), inputSize, output.get(), bound);
    if (written == 0)
        return fail(QStringLiteral("compression impossible de %1").arg(file.fileName()));
    if (written > std::numeric_limits<quint32>::max())
        return fail(QStringLiteral("%1 : données compressées trop grandes").arg(file.fileName()));
    const auto length = static_cast<qint64>(written);
    if (out.write(output.get(), length) != length)
        return fail(QStringLiteral("écriture impossible : %1").arg(out.errorString()));
    storedSize = static_cast<quint32>(written);
    return true;
}

// Appends the entry of the file `path` (nothing for an empty file).
bool writeEntry(const QString& path, QSaveFile& out, const ArchiveFailure& fail)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("fichier absent ou illisible : %1").arg(path));
    const qint64 size = file.size();
    if (size == 0)
        return true;
    const QString name = QFileInfo(path).fileName();
    const QByteArray storedName = encodeWindows1252(name).left(255);
    if (!IsSafeArchiveName(decodeWindows1252(storedName)))
        return fail(QStringLiteral("nom de fichier impossible à archiver : %1").arg(name));

    QByteArray header;
    header.append('\0');
    header.append(static_cast<char>(storedName.size()));
    header.append(storedName);
    std::array<char, SizeFieldsLength> sizes{};
    putUInt32(sizes.data(), static_cast<quint32>(size));
    header.append(sizes.data(), SizeFieldsLength);
    const qint64 storedSizeAt = out.pos() + header.size() - 4;
    if (out.write(header) != header.size())
        return fail(QStringLiteral("écriture impossible : %1").arg(out.errorString()));

    quint32 storedSize = 0;
    if (!deflateFile(file, size, out, storedSize, fail))
        return false;
    const qint64 end = out.pos();
    putUInt32(sizes.data(), storedSize);
    if (!out.seek(storedSizeAt) || out.write(sizes.data(), 4) != 4 || !out.seek(end))
        return fail(QStringLiteral("écriture impossible : %1").arg(out.errorString()));
    return true;
}

// --- Reading ----------------------------------------------------------------------------

// Reads the header that starts at the current position of `file` (not at its end).
bool readHeader(QFile& file, ArchiveEntry& entry, const ArchiveFailure& fail)
{
    const qint64 at = file.pos();
    const auto truncated = [&] { return fail(QStringLiteral("en-tête tronqué à l'octet %1").arg(at)); };
    char length = 0;
    if (!readExactly(file, &length, 1))
        return truncated();
    if (length != 0)
        return fail(QStringLiteral("dossier enregistré dans l'archive (octet %1)").arg(at));
    if (!readExactly(file, &length, 1))
        return truncated();
    QByteArray name(static_cast<unsigned char>(length), Qt::Uninitialized);
    std::array<char, SizeFieldsLength> sizes{};
    if (!readExactly(file, name.data(), name.size()) || !readExactly(file, sizes.data(), SizeFieldsLength))
        return truncated();
    entry.name = decodeWindows1252(name);
    if (!IsSafeArchiveName(entry.name))
        return fail(QStringLiteral("nom de fichier refusé : « %1 »").arg(entry.name));
    entry.size = getUInt32(sizes.data());
    entry.storedSize = getUInt32(sizes.data() + 4);
    entry.dataOffset = file.pos();
    if (entry.dataOffset + entry.storedSize > file.size())
        return fail(QStringLiteral("données de « %1 » tronquées").arg(entry.name));
    return true;
}

// Inflates `entry` of `archive` into `target`, checking that the stream is sound, ends
// exactly with the stored data and gives exactly the size of the header.
bool inflateEntry(QFile& archive, const ArchiveEntry& entry, QFile& target, const ArchiveFailure& fail)
{
    const auto damaged = [&] {
        return fail(QStringLiteral("données de « %1 » endommagées").arg(entry.name));
    };
    if (!archive.seek(entry.dataOffset))
        return damaged();
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return fail(QStringLiteral("décompression impossible à démarrer"));
    std::vector<char> input(ChunkSize);
    std::vector<char> output(ChunkSize);
    qint64 remaining = entry.storedSize;
    qint64 produced = 0;
    int status = Z_OK;
    bool ok = true;
    while (ok && status != Z_STREAM_END) {
        // Once the stored data is all given, inflate may still have output to hand over; a
        // stream that needs more than the stored data stops with Z_BUF_ERROR below.
        if (stream.avail_in == 0 && remaining > 0) {
            const qint64 want = std::min(remaining, ChunkSize);
            if (!readExactly(archive, input.data(), want)) {
                ok = damaged();
                break;
            }
            remaining -= want;
            stream.next_in = reinterpret_cast<Bytef*>(input.data());
            stream.avail_in = static_cast<uInt>(want);
        }
        stream.next_out = reinterpret_cast<Bytef*>(output.data());
        stream.avail_out = static_cast<uInt>(output.size());
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            ok = damaged();
            break;
        }
        const qint64 got = static_cast<qint64>(output.size()) - stream.avail_out;
        produced += got;
        if (produced > entry.size) {
            ok = fail(QStringLiteral("« %1 » plus long qu'annoncé").arg(entry.name));
            break;
        }
        if (target.write(output.data(), got) != got) {
            ok = fail(QStringLiteral("écriture impossible de %1 : %2")
                          .arg(target.fileName(), target.errorString()));
            break;
        }
    }
    inflateEnd(&stream);
    if (!ok)
        return false;
    if (remaining != 0 || stream.avail_in != 0)
        return fail(QStringLiteral("données en trop après « %1 »").arg(entry.name));
    if (produced != entry.size)
        return fail(QStringLiteral("« %1 » plus court qu'annoncé").arg(entry.name));
    return true;
}

bool isModuleFile(const QString& name)
{
    return name.endsWith(QStringLiteral(".mpv"), Qt::CaseInsensitive);
}

// Makes the configuration `conf` name its module file without folder: the folders of the computer
// an archive comes from mean nothing here, and the module is looked for by its name in the "Module"
// folder and beside the data file, where unpacking puts it.
bool keepModuleFileName(const QString& conf, const ArchiveFailure& fail)
{
    const QString key = QStringLiteral("ModuleFile");
    std::optional<NameValueLines> lines = NameValueLines::load(conf);
    if (!lines)
        return fail(QStringLiteral("lecture impossible de %1").arg(conf));
    const QString recorded = lines->value(key);
    const QString name = ExtractFileName(recorded);
    if (name == recorded)
        return true;
    lines->setValue(key, name);
    QString reason;
    return lines->save(conf, &reason) || fail(reason);
}

// Moves `from` over `to`, replacing the file or link there without following a link.
bool replaceFile(const QString& from, const QString& to)
{
    std::error_code failure;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                            std::filesystem::path(QFile::encodeName(to).toStdString()), failure);
    return !failure;
}

} // namespace

QString ArchiveExportErrorMessage()
{
    return QStringLiteral("Erreur lors de l'exportation");
}

QString ArchiveReadErrorMessage()
{
    return QStringLiteral("Erreur lors de la lecture du fichier");
}

bool IsSafeArchiveName(const QString& name)
{
    if (name.isEmpty() || name == u'.' || name.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7F ||
            (c.unicode() >= 0x80 && c.unicode() < 0xA0))
            return false;
    }
    const QByteArray stored = encodeWindows1252(name);
    return stored.size() <= 255 && decodeWindows1252(stored) == name && QFile::encodeName(name).size() <= 255;
}

bool WriteInstallationArchive(const QString& archivePath, const QStringList& files, ArchiveError* error)
{
    const ArchiveFailure fail(ArchiveExportErrorMessage(), error);
    qint64 total = 0;
    for (const QString& file : files)
        total += QFileInfo(file).size();
    if (total >= ArchiveMaxTotalSize)
        return fail(QStringLiteral("fichiers trop grands pour une archive (4 Gio au plus)"));
    QSaveFile out(archivePath);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("création impossible de %1 : %2").arg(archivePath, out.errorString()));
    for (const QString& file : files) {
        if (!writeEntry(file, out, fail))
            return false; // the temporary file is dropped with `out`
    }
    if (!out.commit())
        return fail(QStringLiteral("écriture impossible de %1 : %2").arg(archivePath, out.errorString()));
    return true;
}

std::optional<QList<ArchiveEntry>> ReadArchiveEntries(const QString& archivePath, ArchiveError* error)
{
    const ArchiveFailure fail(ArchiveReadErrorMessage(), error);
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("ouverture impossible de %1 : %2").arg(archivePath, file.errorString()));
        return std::nullopt;
    }
    QList<ArchiveEntry> entries;
    qint64 total = 0;
    while (file.pos() < file.size()) {
        ArchiveEntry entry;
        if (!readHeader(file, entry, fail) || !file.seek(entry.dataOffset + entry.storedSize))
            return std::nullopt;
        total += entry.size;
        if (total >= ArchiveMaxTotalSize) {
            fail(QStringLiteral("fichiers annoncés trop grands (4 Gio au plus)"));
            return std::nullopt;
        }
        entries.append(entry);
    }
    if (entries.isEmpty()) {
        fail(QStringLiteral("archive vide"));
        return std::nullopt;
    }
    return entries;
}

std::optional<QString> ArchiveReplacedDataFile(const QString& archivePath, const QString& targetFolder,
                                               ArchiveError* error)
{
    const auto entries = ReadArchiveEntries(archivePath, error);
    if (!entries)
        return std::nullopt;
    const QString dataFile = QDir(targetFolder).filePath(entries->first().name);
    return QFileInfo::exists(dataFile) ? dataFile : QString();
}

std::optional<QString> UnpackInstallationArchive(const QString& archivePath, const QString& targetFolder,
                                                 const QString& moduleFolder, ArchiveError* error)
{
    const auto entries = ReadArchiveEntries(archivePath, error);
    if (!entries)
        return std::nullopt;
    const ArchiveFailure readFail(ArchiveReadErrorMessage(), error);
    const ArchiveFailure writeFail(QStringLiteral("Erreur lors de l'écriture des fichiers importés"), error);
    const QDir target(targetFolder);
    if (!QDir().mkpath(targetFolder)) {
        writeFail(QStringLiteral("dossier impossible à créer : %1").arg(targetFolder));
        return std::nullopt;
    }
    QTemporaryDir staging(target.filePath(QStringLiteral(".helionyx-import-XXXXXX")));
    if (!staging.isValid()) {
        writeFail(QStringLiteral("dossier temporaire impossible à créer dans %1").arg(targetFolder));
        return std::nullopt;
    }
    QFile archive(archivePath);
    if (!archive.open(QIODevice::ReadOnly)) {
        readFail(archive.errorString());
        return std::nullopt;
    }
    QStringList unpacked;
    for (const ArchiveEntry& entry : *entries) {
        if (isModuleFile(entry.name) && QFileInfo::exists(QDir(moduleFolder).filePath(entry.name)))
            continue;
        QFile staged(staging.filePath(entry.name));
        if (!staged.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            writeFail(QStringLiteral("création impossible de %1 : %2")
                          .arg(staged.fileName(), staged.errorString()));
            return std::nullopt;
        }
        const bool inflated = inflateEntry(archive, entry, staged, readFail);
        staged.close();
        if (!inflated)
            return std::nullopt;
        if (staged.error() != QFileDevice::NoError) {
            writeFail(QStringLiteral("écriture impossible de %1 : %2")
                          .arg(staged.fileName(), staged.errorString()));
            return std::nullopt;
        }
        if (!unpacked.contains(entry.name))
            unpacked.append(entry.name);
    }
    const QString conf = SiblingFile(entries->first().name, QStringLiteral(".conf"));
    if (unpacked.contains(conf) && !keepModuleFileName(staging.filePath(conf), writeFail))
        return std::nullopt;
    for (const QString& name : std::as_const(unpacked)) {
        if (!replaceFile(staging.filePath(name), target.filePath(name))) {
            writeFail(QStringLiteral("remplacement impossible de %1").arg(target.filePath(name)));
            return std::nullopt;
        }
    }
    return target.filePath(entries->first().name);
}
