#pragma once

// Files replaced in one step: the new content is written beside the target under a temporary
// name ".<name>.<process id>.XXXXXX", synced to the disk, given the target's permissions and
// renamed over it, so that a reader never sees half a file. The process id in the name lets a
// later write remove what a process killed mid-way left behind.

#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <utility>

class QFile;

// The template of a temporary file for a write of `target` by this process.
QString replacementTemplate(const QFileInfo& target);
// Removes the temporary files that writes of `target` left beside it when their process was
// killed: those of process ids that no longer run.
void removeAbandonedWrites(const QFileInfo& target);
// Gives the temporary file `file` the permissions of `target`, or, for a new file, read and write
// for its owner and read for all.
void giveTargetPermissions(QFile& file, const QFileInfo& target);
// Flushes the file or folder `path` to the disk.
bool syncToDisk(const QString& path);
// Replaces the content of the file `path` by `bytes` in one step, as above; false, with a French
// reason in `error` when given, when it cannot be written (the former file is then left whole).
bool replaceFileContent(const QString& path, const QByteArray& bytes, QString* error = nullptr);
// Replaces several files (path, new content), each in one step as above, with one sync of their
// file system for all of them instead of one per file: much faster for many small files, all on
// one file system. False, with a French reason naming the file in `error` when given, when one
// cannot be written: no file is then replaced unless the failure came while putting them in
// place, and each file holds either its former or its new content, whole.
bool replaceFileContents(const QList<std::pair<QString, QByteArray>>& files, QString* error = nullptr);
