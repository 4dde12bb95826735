#pragma once

// The text form shared by configuration, import model and module files: one entry per
// line, a name, "=" and a value. The name is everything before the first "=", the value
// everything after it, nothing trimmed. Lines without "=" (section markers such as
// ";Paramètre") are kept but never matched by a name.

#include <QString>
#include <QStringList>

#include <optional>

class NameValueLines {
public:
    NameValueLines() = default;
    explicit NameValueLines(QStringList lines) : m_lines(std::move(lines)) {}

    // The lines of a file (see text_file.h for encodings); empty when it cannot be read.
    static std::optional<NameValueLines> load(const QString& path);
    // Writes the lines with CR LF (see writeTextLines for the encoding); false with a French
    // reason on failure.
    bool save(const QString& path, QString* error = nullptr) const;

    const QStringList& lines() const { return m_lines; }
    void append(const QString& name, const QString& value);
    void appendLine(const QString& line) { m_lines.append(line); }

    // Whether a line has this name (letter case ignored).
    bool contains(const QString& name) const { return indexOf(name) >= 0; }
    // The value of the first line with this name (letter case ignored); empty when none.
    QString value(const QString& name) const;
    // Replaces the first line with this name, or appends one when there is none.
    void setValue(const QString& name, const QString& value);
    // Removes the first line with this name, when there is one.
    void remove(const QString& name);

    // The value read as a decimal number ("," or "."); 0 when empty, missing or no number.
    double number(const QString& name) const;
    // The number rounded to the nearest integer, ties to even; 0 outside the range of int.
    int integer(const QString& name) const;

private:
    qsizetype indexOf(const QString& name) const;

    QStringList m_lines;
};

// A number as files write it: "%.8f" (or `decimals` decimals), with the user's decimal separator.
QString formatNumber(double value, int decimals = 8);
// A number in general form ("%.6g", or `significantDigits` digits), with the user's decimal
// separator: 250, 0,065, 1,5e-05.
QString formatGeneralNumber(double value, int significantDigits = 6);

// A free comment as one line: each line break (CR LF, LF or CR) becomes the two characters "\r".
QString encodeComment(const QString& comment);
// The comment back from its line: each "\r" becomes a CR LF line break again.
QString decodeComment(const QString& line);
