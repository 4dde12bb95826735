// Two desktop programs on one installation: each saves its corrections of the measurements
// without losing what the other saved.

#include "dataset_fixture.h"

#include "core/table_error.h"

namespace {

// Six hourly records of 2012-03-05 from 8:00, "AC Puissance" 100 W times the hour.
std::vector<Record> morning()
{
    std::vector<Record> records;
    for (int hour = 8; hour < 14; ++hour)
        records.push_back({at(2012, 3, 5, hour), {100.0 * hour}});
    return records;
}

void correct(TdtmData& data, int row, double power)
{
    TMyClientDataSet& table = data.cdsOnduleur;
    table.setReadOnly(false);
    table.setFiltered(false);
    table.first();
    for (int i = 0; i < row; ++i)
        table.next();
    table.edit();
    table.fieldByName(QStringLiteral("AC Puissance")).setAsFloat(power);
    table.post();
}

std::vector<double> powersOnDisk(const QString& file)
{
    TMyClientDataSet table;
    table.LoadFromFile(true, file);
    table.AddIndexOnField(QStringLiteral("Date"), true);
    std::vector<double> powers;
    for (table.first(); !table.eof(); table.next())
        powers.push_back(table.fieldByName(QStringLiteral("AC Puissance")).asFloat());
    return powers;
}

class ConcurrentDatasets : public DatasetFolder {
protected:
    TdtmData& other()
    {
        if (!m_other)
            m_other = std::make_unique<TdtmData>(m_otherMessages, m_otherProgress, moduleFolder());
        return *m_other;
    }
    MessageRecorder m_otherMessages;
    ProgressRecorder m_otherProgress;
    std::unique_ptr<TdtmData> m_other;
};

TEST_F(ConcurrentDatasets, CorrectionsOfBothProgramsReachTheFile)
{
    const QString file = writeData(QStringLiteral("Toit.cds"), {QStringLiteral("AC Puissance")}, morning());
    ASSERT_TRUE(dataset().LoadData(file));
    ASSERT_TRUE(other().LoadData(file));
    correct(dataset(), 1, 1.0);
    correct(other(), 4, 4.0);

    EXPECT_TRUE(other().SaveData());
    EXPECT_TRUE(dataset().SaveData());
    EXPECT_EQ(powersOnDisk(file), (std::vector<double>{800, 1.0, 1000, 1100, 4.0, 1300}));
    EXPECT_FALSE(m_messages.messages.contains(TdtmData::changedFileQuestion())); // no row of both
    EXPECT_FALSE(dataset().cdsOnduleur.contentChanged());
}

TEST_F(ConcurrentDatasets, CorrectionOfARowTheOtherChangedKeepsBothVersionsWhenAsked)
{
    const QString file = writeData(QStringLiteral("Toit.cds"), {QStringLiteral("AC Puissance")}, morning());
    ASSERT_TRUE(dataset().LoadData(file));
    ASSERT_TRUE(other().LoadData(file));
    correct(dataset(), 2, 2.0);
    correct(other(), 2, 22.0);
    EXPECT_TRUE(other().SaveData());

    m_messages.answer = true; // keep both
    EXPECT_TRUE(dataset().SaveData());
    EXPECT_TRUE(m_messages.messages.contains(TdtmData::changedFileQuestion()));
    EXPECT_EQ(powersOnDisk(file), (std::vector<double>{800, 900, 22.0, 2.0, 1100, 1200, 1300}));
}

TEST_F(ConcurrentDatasets, DisplayChoicesKeepWhatAnotherProgramWroteInTheConfiguration)
{
    const QString file = writeData(QStringLiteral("Toit.cds"), {QStringLiteral("AC Puissance")}, morning());
    writeConf(file, writeModule());
    ASSERT_TRUE(dataset().LoadData(file));
    // An import or the installation window of another program changes the configuration.
    const QString conf = SiblingFile(file, QStringLiteral(".conf"));
    QStringList lines = readLines(conf);
    lines.replaceInStrings(QStringLiteral("NbModules=12"), QStringLiteral("NbModules=14"));
    ASSERT_TRUE(writeTextLines(conf, lines));

    EXPECT_TRUE(dataset().SaveConfigValues({{QStringLiteral("AC Puissance"), QStringLiteral("TRUE,FALSE")}}));
    const QStringList written = readLines(conf);
    EXPECT_TRUE(written.contains(QStringLiteral("NbModules=14")));
    EXPECT_TRUE(written.contains(QStringLiteral("AC Puissance=TRUE,FALSE")));

    // Written by this program alone, the file takes its own lines again.
    EXPECT_TRUE(dataset().SaveConfigValues({{QStringLiteral("AC Puissance"), QStringLiteral("FALSE,TRUE")}}));
    EXPECT_TRUE(readLines(conf).contains(QStringLiteral("NbModules=14")));
    EXPECT_TRUE(readLines(conf).contains(QStringLiteral("AC Puissance=FALSE,TRUE")));
}

} // namespace
