/*
 * TableField reads and writes one column of a MemoryTable's current row by handing its column
 * index to the table's fieldValue and setFieldValue. Name, kind and size are looked up in the
 * table's structure on each call, so nothing about the column is cached here. Typed reads convert
 * through TableColumn::normalize, and text reads format numbers with the default locale. The
 * read-only switch is mirrored in the table through countReadOnlyField, so the table's count stays
 * in step with every field.
 */
#include "core/table_field.h"

#include "core/memory_table.h"

#include <QLocale>

#include <cmath>

namespace {

// The default locale without thousands grouping, so asString gives 1234.5 rather than a grouped
// form, still using the locale's decimal separator.
QLocale numberLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

TableField::TableField(MemoryTable& table, int index)
    : m_table(table), m_index(index),
      m_readOnly(table.structure().at(static_cast<std::size_t>(index)).kind == FieldKind::AutoInc)
{
    // Auto-increment columns start read-only and are counted in the table at once.
    if (m_readOnly)
        m_table.countReadOnlyField(true);
}

void TableField::setReadOnly(bool readOnly)
{
    // Returning on no change keeps each countReadOnlyField call paired with a real switch, so the
    // table's count never drifts.
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    m_table.countReadOnlyField(readOnly);
}

const QString& TableField::fieldName() const
{
    return m_table.structure().at(static_cast<std::size_t>(m_index)).name;
}

FieldKind TableField::kind() const
{
    return m_table.structure().at(static_cast<std::size_t>(m_index)).kind;
}

int TableField::size() const
{
    return m_table.structure().at(static_cast<std::size_t>(m_index)).size;
}

bool TableField::isNull() const
{
    return m_table.fieldValue(m_index).isNull();
}

double TableField::asFloat() const
{
    return m_table.fieldDouble(m_index);
}

std::int32_t TableField::asInteger() const
{
    const QVariant value = m_table.fieldValue(m_index);
    // Non-null values are converted as for the Integer kind, which raises TableError when no
    // conversion exists.
    return value.isNull() ? 0 : TableColumn::normalize(value, FieldKind::Integer, 0).toInt();
}

bool TableField::asBoolean() const
{
    const QVariant value = m_table.fieldValue(m_index);
    return !value.isNull() && TableColumn::normalize(value, FieldKind::Boolean, 0).toBool();
}

QString TableField::asString() const
{
    const QVariant value = m_table.fieldValue(m_index);
    if (value.isNull())
        return {};
    switch (kind()) {
    case FieldKind::Float:
        return numberLocale().toString(value.toDouble(), 'g', 15);
    case FieldKind::DateTime:
        return formatLocalDateTime(value.toDouble());
    case FieldKind::Boolean:
        return value.toBool() ? QStringLiteral("Vrai") : QStringLiteral("Faux");
    default:
        return value.toString();
    }
}

QVariant TableField::value() const
{
    return m_table.fieldValue(m_index);
}

void TableField::setAsFloat(double value)
{
    m_table.setFieldValue(m_index, value);
}

void TableField::setAsInteger(std::int32_t value)
{
    m_table.setFieldValue(m_index, value);
}

void TableField::setAsBoolean(bool value)
{
    m_table.setFieldValue(m_index, value);
}

void TableField::setAsString(const QString& value)
{
    // An empty text clears a column of any other kind than text to null instead of being
    // converted; text columns store it as it is.
    m_table.setFieldValue(m_index, value.isEmpty() && !isTextKind(kind()) ? QVariant() : QVariant(value));
}

void TableField::setValue(const QVariant& value)
{
    m_table.setFieldValue(m_index, value);
}

QString TableField::displayText() const
{
    if (kind() == FieldKind::Float && !m_displayFormat.isEmpty() && !isNull())
        return formatFloat(asFloat(), m_displayFormat);
    return asString();
}

QString formatFloat(double value, const QString& format, const QLocale& shownLocale)
{
    const qsizetype point = format.indexOf(u'.');
    const QString integral = point < 0 ? format : format.left(point);
    const QString fraction = point < 0 ? QString() : format.mid(point + 1);
    const auto required = static_cast<int>(fraction.count(u'0'));
    const auto optional = static_cast<int>(fraction.count(u'#'));
    QLocale locale = shownLocale;
    if (!integral.contains(u','))
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Example: 3.5 with "0.0#" gives "3.50", and the trim stops at minimumEnd (3), giving "3.5". 2
    // with "0.##" trims "2.00" to "2." and then drops the separator, giving "2".
    QString text = locale.toString(value, 'f', required + optional);
    if (optional > 0) {
        const QString decimal = locale.decimalPoint();
        qsizetype end = text.size();
        const qsizetype decimalAt = text.lastIndexOf(decimal);
        const qsizetype minimumEnd = decimalAt + decimal.size() + required;
        while (end > minimumEnd && text[end - 1] == u'0')
            --end;
        if (end == decimalAt + decimal.size())
            end = decimalAt;
        text.truncate(end);
    }
    return text;
}
