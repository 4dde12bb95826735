#include "core/data_table.h"

#include "core/table_error.h"
#include "core/table_file.h"
#include "core/user_feedback.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool isIndexableKind(FieldKind kind)
{
    return kind == FieldKind::String || kind == FieldKind::Integer || kind == FieldKind::Boolean ||
           kind == FieldKind::Float;
}

void raise(const TMyClientDataSet::Notification& notification, TMyClientDataSet& table)
{
    if (notification)
        notification(table);
}

} // namespace

TMyClientDataSet::TMyClientDataSet(UserMessages* messages)
{
    setUserMessages(messages);
}

QString TMyClientDataSet::loadFailedMessage(const QString& fileName)
{
    return QStringLiteral(
               "Impossible de lire le fichier de donnée <%1>.\rEssayez de faire une restauration des "
               "bases ...")
        .arg(QFileInfo(fileName).fileName());
}

QString TMyClientDataSet::backupAttemptMessage()
{
    return QStringLiteral("Erreur lors de la lecture des données.\rLe programme essaie avec le fichier de "
                          "sauvegarde ...");
}

QString TMyClientDataSet::setAsideMessage(const QString& asideName)
{
    return QStringLiteral("Le fichier de données illisible a été conservé sous le nom « %1 ».")
        .arg(QDir::toNativeSeparators(asideName));
}

QString TMyClientDataSet::foreignFileQuestion(const QString& path, const QString& asideName)
{
    return QStringLiteral(
               "Le fichier « %1 » n'est pas un fichier de données de ce programme (autre format ou "
               "version plus récente).\rLe mettre de côté sous le nom « %2 » et le remplacer ?")
        .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(asideName));
}

QString TMyClientDataSet::backupName(const QString& path)
{
    return siblingName(path, QStringLiteral(".bak"));
}

QString TMyClientDataSet::siblingName(const QString& path, const QString& extension)
{
    const QFileInfo info(path);
    const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    return info.dir().filePath(base + extension);
}

QString TMyClientDataSet::setAsideName(const QString& path)
{
    QString name = siblingName(path, QStringLiteral(".bad"));
    for (int number = 2; QFileInfo::exists(name); ++number)
        name = siblingName(path, QStringLiteral(".bad%1").arg(number));
    return name;
}

bool TMyClientDataSet::setAsideForeignFile(const QString& path)
{
    if (!isForeignTableFile(path))
        return true;
    const QString aside = setAsideName(path);
    UserMessages* messages = userMessages();
    if (!messages || !messages->confirmReplacingForeignFile(foreignFileQuestion(path, aside)))
        return false;
    return QFile::rename(path, aside);
}

// --- Loading

void TMyClientDataSet::LoadFromFile(bool ControlEnabled, const QString& FileName, const TablePart& Part)
{
    raise(BeforeLoadFromFile, *this);
    const QString path = FileName.isEmpty() ? fileName() : FileName;
    if (!ControlEnabled)
        disableControls();
    loadWithFallback(path, Part);
    raise(AfterLoadFromFile, *this);
}

void TMyClientDataSet::loadWithFallback(const QString& path, const TablePart& part)
{
    try {
        loadFromFile(path, part);
        FLoadedFile = path;
        return;
    }
    catch (const TableError&) {
        if (active())
            throw; // the table could not be closed: its pending save failed
    }
    const QString backup = backupName(path);
    if (!QFileInfo(backup).isFile())
        throw TableError(loadFailedMessage(path));
    if (!setAsideForeignFile(path))
        throw TableError(foreignTableFileMessage(path));
    UserMessages* messages = userMessages();
    if (messages)
        messages->showMessage(backupAttemptMessage());
    // The unreadable file is kept aside, never deleted.
    if (QFileInfo::exists(path)) {
        const QString aside = setAsideName(path);
        if (QFile::rename(path, aside) && messages)
            messages->showMessage(setAsideMessage(aside));
    }
    // Where the copy cannot take the file's place (read-only folder), it is read where it is.
    const QString source = !QFileInfo::exists(path) && QFile::rename(backup, path) ? path : backup;
    try {
        loadFromFile(source, part);
        FLoadedFile = source;
    }
    catch (const TableError&) {
        throw TableError(loadFailedMessage(path));
    }
}

// --- Saving

void TMyClientDataSet::SaveToFile(const QString& FileName, TDataPacketFormat Format, bool aKeepRecord)
{
    Q_UNUSED(Format); // the binary form is the only one
    raise(BeforeSaveToFile, *this);
    const TableBookmark bookmark = getBookmark();
    if (AutoMergeChange)
        MergeChangeLog();
    const auto restoreRow = [&] {
        if (aKeepRecord && active() && bookmarkValid(bookmark))
            gotoBookmark(bookmark);
    };
    try {
        const QString target = FileName.isEmpty() ? fileName() : FileName;
        if (contentChanged() && !target.isEmpty())
            saveWithBackup(target);
    }
    catch (...) {
        restoreRow();
        throw;
    }
    restoreRow();
    raise(AfterSaveToFile, *this);
}

void TMyClientDataSet::saveWithBackup(const QString& target)
{
    if (!setAsideForeignFile(target))
        throw TableError(foreignTableFileMessage(target));
    if (!Backup) {
        saveToFile(target);
        return;
    }
    // The new file is complete before the former one becomes the ".bak" copy.
    saveToFile(target, [&] {
        if (!QFileInfo::exists(target))
            return;
        const QString backup = backupName(target);
        QFile::remove(backup);
        if (std::rename(QFile::encodeName(target).constData(), QFile::encodeName(backup).constData()) != 0)
            throw TableError(
                QStringLiteral("Impossible de créer la copie de sauvegarde « %1 » (%2).")
                    .arg(QDir::toNativeSeparators(backup), QString::fromLocal8Bit(std::strerror(errno))));
    });
}

// --- Opening and closing

void TMyClientDataSet::afterOpen()
{
    if (AutoInc)
        startNumbering();
    if (PFlagsToUpdate)
        setProviderFlags();
}

void TMyClientDataSet::startNumbering()
{
    FAutoIndex = -1;
    for (int i = 0; i < fieldCount(); ++i) {
        if (field(i).kind() == FieldKind::AutoInc) {
            FAutoIndex = i;
            break;
        }
    }
    if (FAutoIndex < 0)
        return;
    disableControls();
    FAutoValue = AutoIncMin - 1;
    const TableColumn& numbers = column(FAutoIndex);
    for (const std::uint32_t row : naturalRows()) {
        if (!numbers.isNull(row) && numbers.integerAt(row) > FAutoValue)
            FAutoValue = numbers.integerAt(row);
    }
    first();
    enableControls();
    field(FAutoIndex).setReadOnly(false);
}

void TMyClientDataSet::setProviderFlags()
{
    for (int i = 0; i < fieldCount(); ++i)
        field(i).setProviderFlags(field(i).kind() == FieldKind::AutoInc ? pfInUpdate | pfInWhere
                                                                        : pfInUpdate);
}

void TMyClientDataSet::beforeClose()
{
    if (AutoMergeChange)
        MergeChangeLog();
    SaveToFile({}, dfBinary, true);
}

void TMyClientDataSet::afterInsert()
{
    if (AutoInc && FAutoIndex >= 0) {
        ++FAutoValue;
        storePendingValue(FAutoIndex, FAutoValue);
    }
}

void TMyClientDataSet::afterAppendNumbers(std::uint32_t row)
{
    // As after append: a number is taken, and a number given with the row stays.
    if (!AutoInc || FAutoIndex < 0)
        return;
    ++FAutoValue;
    if (column(FAutoIndex).isNull(row))
        setStoredInteger(FAutoIndex, row, FAutoValue);
}

void TMyClientDataSet::beforeCancel()
{
    if (AutoInc && FAutoIndex >= 0 && state() == TableState::Insert)
        --FAutoValue;
}

// --- Rows and indexes

void TMyClientDataSet::Duplicate(bool aPost, bool aAppend)
{
    raise(BeforeDuplicate, *this);
    checkBrowseMode();
    std::vector<QVariant> values;
    for (int i = 0; i < fieldCount(); ++i)
        values.push_back(fieldValue(i));
    if (aAppend)
        append();
    else
        insert();
    for (int i = 0; i < fieldCount(); ++i) {
        if (field(i).kind() != FieldKind::AutoInc)
            storePendingValue(i, values[static_cast<std::size_t>(i)]);
    }
    if (aPost)
        post();
    raise(AfterDuplicate, *this);
}

void TMyClientDataSet::AddIndexTable(const QString& aMasterField)
{
    for (std::size_t i = 1; i < structure().size(); ++i) {
        const FieldDef& def = structure()[i];
        const QString name = QStringLiteral("IX") + def.name;
        if (aMasterField.isEmpty()) {
            if (isIndexableKind(def.kind))
                addIndex(name, def.name, true);
        }
        else if (def.name.compare(aMasterField, Qt::CaseInsensitive) == 0) {
            addIndex(name, def.name, true);
        }
        else if (isIndexableKind(def.kind)) {
            addIndex(name, def.name + u';' + aMasterField, true);
        }
    }
}

void TMyClientDataSet::AddIndexOnField(const QString& aField, bool aSetIndex)
{
    if (aField.isEmpty() || fieldIndex(aField) < 0)
        return;
    addIndex(QStringLiteral("IX") + aField, aField, true);
    if (aSetIndex)
        setIndexName(QStringLiteral("IX") + aField);
}

void TMyClientDataSet::AddIndexOnField(const QStringList& aFields)
{
    for (const QString& name : aFields)
        AddIndexOnField(name, false);
}

QString TMyClientDataSet::GetAutoIncField() const
{
    for (const FieldDef& def : structure()) {
        if (def.kind == FieldKind::AutoInc)
            return def.name;
    }
    return {};
}

QString TMyClientDataSet::AddIndexAutoInc()
{
    const QString name = GetAutoIncField();
    if (name.isEmpty())
        return {};
    addIndex(QStringLiteral("IX") + name, name, true);
    return QStringLiteral("IX") + name;
}

void TMyClientDataSet::ClearIndexDataSet()
{
    setIndexName({});
    for (const IndexDef& def : indexDefs())
        deleteIndex(def.name);
    close();
}

int TMyClientDataSet::ApplyUpdates(int MaxErrors)
{
    Q_UNUSED(MaxErrors); // no provider, hence no error to count
    if (!active())
        return 0;
    checkBrowseMode();
    MergeChangeLog();
    return 0;
}
