#pragma once

// Installation archive (".hnx"): the files of one installation in one file, each stored as
// an entry with nothing before, between or after the entries. Entry layout, integers
// little-endian:
//   path length        1 byte   (always 0: no folder is stored)
//   path               path length bytes, Windows-1252
//   name length        1 byte
//   name               name length bytes, Windows-1252, file name without folder
//   uncompressed size  4 bytes unsigned [bytes]
//   stored size        4 bytes unsigned [bytes]
//   data               stored size bytes: the content as one zlib stream (RFC 1950)
// An empty file gives no entry.
//
// An archive comes from somewhere else, so reading trusts nothing in it: stored folders,
// names that could reach outside the chosen folder, sizes that disagree with the data and
// damaged streams are refused, and an import unpacks into a temporary folder before it
// replaces anything.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One file stored in an archive.
struct ArchiveEntry {
    QString name;           // file name without folder
    quint32 size = 0;       // size of the file [bytes]
    quint32 storedSize = 0; // size of its compressed data [bytes]
    qint64 dataOffset = 0;  // position of its compressed data in the archive [bytes]
};

// Why an archive could not be written or read: `message` is the text shown to the user,
// `reason` what went wrong in detail (for the command line and the log).
struct ArchiveError {
    QString message;
    QString reason;
};

// Messages of a failed export and of an archive that cannot be read.
QString ArchiveExportErrorMessage();
QString ArchiveReadErrorMessage();

// Largest total size of the files of one archive [bytes]: 4 GiB.
inline constexpr qint64 ArchiveMaxTotalSize = qint64(1) << 32;

// Whether `name` may be stored or unpacked as a file name: not empty or ".", no folder separator,
// no "..", no drive letter or other ":", no control character, and representable in
// Windows-1252 and as a local file name within 255 bytes each.
bool IsSafeArchiveName(const QString& name);

// Writes the archive `archivePath` holding `files` in this order (empty files are left out).
// The archive is written under a temporary name and renamed into place, so a failure leaves
// any former archive whole. A missing file fails the whole archive.
bool WriteInstallationArchive(const QString& archivePath, const QStringList& files,
                              ArchiveError* error = nullptr);

// The entries of `archivePath`, read from their headers; nullopt, with the reason in `error`,
// when the archive is empty or any header, name or size is unsound.
std::optional<QList<ArchiveEntry>> ReadArchiveEntries(const QString& archivePath,
                                                      ArchiveError* error = nullptr);

// The data file that unpacking `archivePath` into `targetFolder` would replace; empty when
// there is none. nullopt, with the reason in `error`, when the archive cannot be read.
std::optional<QString> ArchiveReplacedDataFile(const QString& archivePath, const QString& targetFolder,
                                               ArchiveError* error = nullptr);

// Unpacks `archivePath` into `targetFolder` (created when missing) and returns the data file
// to open: `targetFolder` and the first stored name. An entry with the extension ".mpv" is
// left out when a file of that name lies in `moduleFolder`. The configuration of the data file
// (same name, extension ".conf") keeps only the name of its "ModuleFile", without the folder
// of the computer the archive comes from. Every entry is first inflated and checked in a
// temporary folder inside `targetFolder`; only when all are sound do they replace the files
// of the same name. nullopt, with the reason in `error`, on failure.
std::optional<QString> UnpackInstallationArchive(const QString& archivePath, const QString& targetFolder,
                                                 const QString& moduleFolder, ArchiveError* error = nullptr);
