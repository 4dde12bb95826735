#pragma once

// Raised by the data table and its files when an operation cannot be done: missing
// column, bad filter, table not open, unreadable file... The message is French.

#include <QString>

#include <stdexcept>

class TableError : public std::runtime_error {
public:
    explicit TableError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// Raised by a save that would replace a table file that another program wrote since this one
// read it: the file on disk is left as it is.
class TableFileChangedError : public TableError {
public:
    using TableError::TableError;
};

// Raised by a writer that did not get its turn: another program went on writing the file for
// longer than the writer waits.
class DataFileBusyError : public TableError {
public:
    using TableError::TableError;
};
