#pragma once

// A temporary installation folder for the tests of the installation dataset: data files written
// from rows of values, configuration files, a module file, and recorders of the messages and of
// the progress of the cache of maxima.

#include "message_recorder.h"

#include "analysis/installation_dataset.h"
#include "core/text_file.h"
#include "installation_records.h"
#include "physics/module_file.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

class ProgressRecorder : public ProgressReporter {
public:
    void begin(const QString& text, qint64 count) override
    {
        caption = text;
        total = count;
        ++begun;
    }
    bool advance(qint64 done) override
    {
        steps.push_back(done);
        return stopAfter < 0 || done < stopAfter;
    }
    void end() override { ++ended; }

    QString caption;
    qint64 total = 0;
    int begun = 0;
    int ended = 0;
    std::vector<qint64> steps;
    qint64 stopAfter = -1; // asks to stop once this step is reported
};

// One record: its time and the values of the measured columns (empty: no value).
class DatasetFolder : public testing::Test {
    QTemporaryDir m_root;

protected:
    DatasetFolder() { EXPECT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("Module"))); }

    QString path(const QString& name) const { return m_root.filePath(name); }
    QString moduleFolder() const { return path(QStringLiteral("Module")); }

    // Writes a data file of "ID", "Date" and the columns `columns` holding `records` (doubles, or
    // integers for those in `integerColumns`).
    QString writeData(const QString& name, const QStringList& columns, const std::vector<Record>& records,
                      const QStringList& integerColumns = {}) const
    {
        const QString file = path(name);
        writeRecordTable(file, columns, records, integerColumns);
        return file;
    }

    // Writes the 60-cell 250 W module of 1640 mm × 990 mm (NOCT 45 °C, −0.43 %/K) as a module file.
    QString writeModule() const
    {
        const TModuleData sheet = poly250Datasheet();
        TModule module;
        module.SetData(sheet);
        const QString file = path(QStringLiteral("Module/poly250.mpv"));
        EXPECT_TRUE(SaveToFile(module, file, false));
        return file;
    }

    // A configuration at Lyon (45.76° N, 4.84° E), south, 30°, 170 m, with `moduleFile` in one
    // string of 12 modules, 96 % inverter efficiency, monthly mean temperatures of 3 + month °C,
    // and `extra` lines after the first 43.
    void writeConf(const QString& dataFile, const QString& moduleFile, const QStringList& extra = {},
                   bool upToDate = false) const
    {
        QStringList lines{QStringLiteral("Data_UpToDate=") + (upToDate ? "TRUE" : "FALSE"),
                          QStringLiteral("Longitude=-4,84"),
                          QStringLiteral("Latitude=45,76"),
                          QStringLiteral("Altitude=170"),
                          QStringLiteral("Orientation=0"),
                          QStringLiteral("Inclinaison=30"),
                          QStringLiteral("BDPV_User_Id="),
                          QStringLiteral("ModuleFile=") + moduleFile,
                          QStringLiteral("String=1"),
                          QStringLiteral("NbModules=12"),
                          QStringLiteral("Puissance=0"),
                          QStringLiteral("NbMPP=1"),
                          QStringLiteral("NbPhase=1"),
                          QStringLiteral("DataTimeStep=300"),
                          QStringLiteral("Onduleur_Rendement=96"),
                          QStringLiteral("Onduleur_P_Nominal=3"),
                          QStringLiteral("Onduleur_Nom=SMA / SB 3000TL"),
                          QStringLiteral("Solarlog_Nom=")};
        for (int month = 1; month <= 12; ++month)
            lines.append(QStringLiteral("PRODUCTION_%1=300").arg(month, 2, 10, QChar(u'0')));
        for (int month = 1; month <= 12; ++month)
            lines.append(QStringLiteral("TEMPERATURE_%1=%2").arg(month, 2, 10, QChar(u'0')).arg(3 + month));
        lines.append(QStringLiteral("COMMENTAIRE="));
        lines += extra;
        ASSERT_TRUE(writeTextLines(SiblingFile(dataFile, QStringLiteral(".conf")), lines));
    }

    QStringList readLines(const QString& file) const { return readTextLines(file).value_or(QStringList()); }

    TdtmData& dataset()
    {
        if (!m_dataset)
            m_dataset = std::make_unique<TdtmData>(m_messages, m_progress, moduleFolder());
        return *m_dataset;
    }
    // A new dataset, as when the installation is opened again.
    TdtmData& reopen()
    {
        m_dataset.reset();
        m_progress = ProgressRecorder();
        return dataset();
    }

    MessageRecorder m_messages;
    ProgressRecorder m_progress;
    std::unique_ptr<TdtmData> m_dataset;
};
