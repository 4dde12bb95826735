#pragma once

// What a download of Solarlog days brought: the days that did not arrive, by reason, and the
// days of which some records could not be read. It is told once, at the end of the download.

#include <QDate>
#include <QList>
#include <QString>

#include <map>
#include <utility>

class TSolarlogDownloadReport {
public:
    void clear();
    // A day that has no day file, and why.
    void addMissing(QDate aDay, const QString& aReason);
    // A day written without `aSkipped` of its records.
    void addSkipped(QDate aDay, int aSkipped);

    const QList<QDate>& MissingDays() const { return m_missing; }
    const QList<std::pair<QDate, int>>& SkippedRecords() const { return m_skipped; }
    // The French summary; empty when every day asked for came whole.
    QString Text() const;

private:
    QList<QDate> m_missing;
    std::map<QString, QList<QDate>> m_missingByReason;
    QList<std::pair<QDate, int>> m_skipped;
};

// Days as a French list, runs of following days written "du 01/03/2012 au 05/03/2012".
QString DayRunsText(const QList<QDate>& aDays);
