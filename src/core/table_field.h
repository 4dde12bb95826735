#pragma once

// One column of an open data table seen through the table's cursor: reads and writes the
// value of the current row (of the pending row while editing or inserting), carries the
// column's display format, read-only switch and provider flags.

#include "core/date_time.h"
#include "core/field_kind.h"

#include <QLocale>
#include <QString>
#include <QVariant>

#include <cstdint>

class MemoryTable;

// How a column takes part in sending changes to a provider.
enum TProviderFlag : unsigned {
    pfInUpdate = 1U, // written by updates
    pfInWhere = 2U,  // used to find the row
    pfInKey = 4U,
    pfHidden = 8U,
};
using TProviderFlags = unsigned;

class TableField {
public:
    TableField(MemoryTable& table, int index);

    int index() const { return m_index; }
    const QString& fieldName() const;
    FieldKind kind() const;
    int size() const;

    // Values of the current row. A null value reads as 0, false or an empty text.
    bool isNull() const;
    double asFloat() const;
    TDateTime asDateTime() const { return asFloat(); }
    std::int32_t asInteger() const;
    bool asBoolean() const;
    // The value as text: numbers with the locale's decimal separator, date-times in the user's
    // short date format (with "HH:mm:ss" unless midnight), Booleans "Vrai" or "Faux".
    QString asString() const;
    // The value as a variant (double, int, bool or QString); null for a null value.
    QVariant value() const;

    // Writes the current row's value; the table must be editing or inserting and the
    // column writable. Raises TableError otherwise, or when the value does not suit the kind.
    void setAsFloat(double value);
    void setAsDateTime(TDateTime value) { setAsFloat(value); }
    void setAsInteger(std::int32_t value);
    void setAsBoolean(bool value);
    void setAsString(const QString& value);
    void setValue(const QVariant& value);
    void clear() { setValue(QVariant()); }

    // The value as a grid shows it: doubles through the display format when there is one
    // ("0.00": two decimals; "#" marks an optional digit, "," groups thousands); otherwise asString.
    QString displayText() const;
    const QString& displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& format) { m_displayFormat = format; }

    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    TProviderFlags providerFlags() const { return m_providerFlags; }
    void setProviderFlags(TProviderFlags flags) { m_providerFlags = flags; }

private:
    MemoryTable& m_table;
    int m_index;
    QString m_displayFormat;
    bool m_readOnly;
    TProviderFlags m_providerFlags = pfInUpdate | pfInWhere;
};

// `value` written with a display format such as "0.00", "0.###" or "#,##0.0", with the
// locale's separators.
QString formatFloat(double value, const QString& format, const QLocale& locale = QLocale());
