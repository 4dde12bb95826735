#pragma once

// The values of a chart axis as the editors show and read them: date-times for an axis that
// labels dates, numbers in the user's locale otherwise.

#include <QString>

#include <optional>

class QCPAxis;

// Whether the values of `axis` are date-times [days since 1899-12-30].
bool isDateAxis(const QCPAxis& axis);
// `value` as text for `axis`, written so that readChartValue gives it back.
QString chartValueText(const QCPAxis& axis, double value);
// The value a user typed for `axis`: a date-time ("31/12/2023 14:05:00", "31/12/2023", or a time
// of day alone) on a date axis; a number with "," or "." as decimal separator otherwise.
// Empty when the text is neither.
std::optional<double> readChartValue(const QCPAxis& axis, const QString& text);
