/*
 * Collects the outcome of a Solarlog download and renders it as one French text. Missing days are
 * kept twice: in arrival order, and grouped per reason in a std::map, so reasons come out sorted
 * by their text. Skipped-record counts are kept per day in arrival order. DayRunsText condenses
 * each reason's days into runs of consecutive dates.
 */
#include "online/solarlog_download_report.h"

#include <QStringList>

namespace {

QString dayText(QDate aDay)
{
    return aDay.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

void TSolarlogDownloadReport::clear()
{
    m_missing.clear();
    m_missingByReason.clear();
    m_skipped.clear();
}

void TSolarlogDownloadReport::addMissing(QDate aDay, const QString& aReason)
{
    m_missing.append(aDay);
    m_missingByReason[aReason].append(aDay);
}

void TSolarlogDownloadReport::addSkipped(QDate aDay, int aSkipped)
{
    m_skipped.append({aDay, aSkipped});
}

QString TSolarlogDownloadReport::Text() const
{
    QStringList parts;
    if (!m_missing.isEmpty()) {
        // The count covers all missing days; each following line lists the days of one reason.
        parts.append(QStringLiteral("Jours non téléchargés (%1) :").arg(m_missing.size()));
        for (const auto& [reason, days] : m_missingByReason)
            parts.append(QStringLiteral("- %1 : %2").arg(DayRunsText(days), reason));
    }
    if (!m_skipped.isEmpty()) {
        QStringList days;
        for (const auto& [day, count] : m_skipped)
            days.append(QStringLiteral("%1 (%2)").arg(dayText(day)).arg(count));
        parts.append(QStringLiteral("Relevés illisibles laissés de côté (ligne qui n'est pas un relevé ou "
                                    "nombre de valeurs différent de la ligne de titre) : %1.")
                         .arg(days.join(u", ")));
    }
    return parts.join(u'\n');
}

QString DayRunsText(const QList<QDate>& aDays)
{
    QStringList runs;
    for (qsizetype i = 0; i < aDays.size();) {
        qsizetype end = i;
        // Runs join only neighbours in list order, so days must be sorted ascending to merge.
        // Example: 1, 2, 3 and 5 March 2012 give "du 01/03/2012 au 03/03/2012, 05/03/2012". A
        // repeated date breaks the run and is written twice.
        while (end + 1 < aDays.size() && aDays[end].addDays(1) == aDays[end + 1])
            ++end;
        runs.append(end == i ? dayText(aDays[i])
                             : QStringLiteral("du %1 au %2").arg(dayText(aDays[i]), dayText(aDays[end])));
        i = end + 1;
    }
    return runs.join(u", ");
}
