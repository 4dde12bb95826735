// The summary told at the end of a download of Solarlog days.

#include "online/solarlog_download_report.h"

#include <gtest/gtest.h>

namespace {

TEST(SolarlogDownloadReport, DaysAreGroupedByReasonAndRuns)
{
    TSolarlogDownloadReport report;
    EXPECT_TRUE(report.Text().isEmpty());
    for (int day = 1; day <= 31; ++day)
        report.addMissing(QDate(2012, 1, day), QStringLiteral("absent du portail (HTTP 404)"));
    report.addMissing(QDate(2012, 2, 3), QStringLiteral("aucun relevé lisible"));
    report.addMissing(QDate(2012, 2, 5), QStringLiteral("absent du portail (HTTP 404)"));
    // The 31 January days and 5 February share a reason, so they form one line with the run
    // written as a range; the 33 counted are these 32 plus 3 February, while the skipped day stays
    // in its own sentence with its record count.
    report.addSkipped(QDate(2012, 2, 4), 3);
    EXPECT_EQ(report.Text().toStdString(),
              "Jours non téléchargés (33) :\n"
              "- du 01/01/2012 au 31/01/2012, 05/02/2012 : absent du portail (HTTP 404)\n"
              "- 03/02/2012 : aucun relevé lisible\n"
              "Relevés illisibles laissés de côté (ligne qui n'est pas un relevé ou nombre de valeurs "
              "différent de la ligne de titre) : 04/02/2012 (3).");
    report.clear();
    EXPECT_TRUE(report.Text().isEmpty());
}

} // namespace
