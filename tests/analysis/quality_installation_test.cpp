// The quality flags of an opened installation and their cache beside the data file: read back
// as they are while the data file stays the same, computed again once it changed.

#include "dataset_fixture.h"

#include "analysis/quality_installation.h"

#include <QFile>

#include <cmath>
#include <numbers>

namespace {

// Five days of 15-minute AC power (a bell peaking at 2500 W, zero at night), the value of
// 3 January frozen from 11:00 to 12:30 when `frozen`.
std::vector<Record> powerRecords(bool frozen)
{
    std::vector<Record> records;
    for (int day = 0; day < 5; ++day) {
        for (int k = 0; k < 96; ++k) {
            const double hours = k * 0.25;
            const double x = (hours - 12.7) / 6.5;
            double value =
                std::abs(x) < 1.0 ? 2500.0 * std::pow(std::cos(x * std::numbers::pi / 2.0), 1.5) : 0.0;
            value *= 0.97 + 0.03 * std::sin(17.0 * k + day);
            if (frozen && day == 2 && hours >= 11.0 && hours <= 12.5)
                value = 2411.5;
            records.push_back({at(2021, 1, 1 + day) + hours / 24.0, {value}});
        }
    }
    return records;
}

class QualityInstallation : public DatasetFolder {
protected:
    QString writeInstallation(bool frozen)
    {
        const QString file =
            writeData(QStringLiteral("Site.cds"), {QStringLiteral("AC Puissance")}, powerRecords(frozen));
        writeConf(file, writeModule());
        return file;
    }
};

TEST_F(QualityInstallation, FlagsAreCachedUntilTheDataFileChanges)
{
    const QString file = writeInstallation(true);
    ASSERT_TRUE(dataset().LoadData(file));
    const auto flags = InstallationQualityFlags(dataset());
    ASSERT_EQ(flags.size(), 1U);
    EXPECT_EQ(flags[0].kind, QualityKind::Stale);
    EXPECT_EQ(flags[0].first, at(2021, 1, 3, 11));
    EXPECT_EQ(flags[0].last, at(2021, 1, 3, 12, 30));
    EXPECT_TRUE(flags[0].reason.startsWith(QStringLiteral("AC Puissance figée à 2411,5")));

    // A cache of the same data is read as it stands: a flag put there comes back.
    const QString cache = QualityCacheFile(file);
    QStringList lines = readLines(cache);
    ASSERT_GE(lines.size(), 3);
    lines = lines.mid(0, 2) << QStringLiteral("aberrant;44200.5;44200.5;mis là par le test");
    QFile rewritten(cache);
    ASSERT_TRUE(rewritten.open(QIODevice::WriteOnly));
    rewritten.write((lines.join(u'\n') + u'\n').toUtf8());
    rewritten.close();
    ASSERT_TRUE(reopen().LoadData(file));
    const auto cached = InstallationQualityFlags(dataset());
    ASSERT_EQ(cached.size(), 1U);
    EXPECT_EQ(cached[0],
              (QualityFlag{QualityKind::Outlier, 44200.5, 44200.5, QStringLiteral("mis là par le test")}));

    // Once the data file changed, the flags are those of its new content.
    reopen();
    writeInstallation(false);
    ASSERT_TRUE(dataset().LoadData(file));
    EXPECT_TRUE(InstallationQualityFlags(dataset()).empty());
    EXPECT_EQ(readLines(cache).size(), 2);
}

} // namespace
