/*
 * Proposes an import model for a folder of logs by chaining four stages: SampleLogFiles picks the
 * files and their format, ReadLogSample decodes and splits their first lines, DetectDates finds
 * the date layout and DetectColumns the devices and quantities. Each stage appends its decisions
 * and, when it fails, what it tried. The first stage to fail stops the chain, and the tried lines
 * become the refusal. On success the decided pieces are folded into one model, which is then
 * copied once for each device mapping.
 */
#include "import/layout_detection.h"

#include "import/layout_columns.h"

#include <QDir>

namespace {

// The settings of the first device from the pieces decided.
TImportSettings SettingsOf(const QString& aFolder, const TLogSample& aSample, const TDateLayout& aDates,
                           const TColumnLayout& aColumns)
{
    TImportSettings s;
    s.DirData = QDir::cleanPath(aFolder);
    s.LastFile.clear();
    s.DataFileName.clear();
    s.OnduleurType = aColumns.type;
    s.Format = aSample.format;
    s.SortFile = sfName;
    s.Separator = aSample.separator;
    s.Separator2 = aSample.separator2;
    s.Quoted = aSample.quote;
    s.FirstLine = aDates.headerLines;
    s.FindFirstLine = aDates.headerVaries;
    s.LastLine = 0;
    s.DateFormat = aDates.dateFormat;
    s.HourFormat = aDates.hourFormat;
    s.Current = 1; // A
    s.Power = aColumns.power;
    s.Energy = aColumns.energy;
    s.UsePower = aColumns.usePower;
    s.UseCumul = aColumns.useCumul;
    s.ZeroEnergy = aColumns.zeroEnergy;
    s.DailyCounter = aColumns.dailyCounter;
    s.TimeStep = aDates.timeStep;
    s.SkipData = 1;
    s.NbOnduleur = int(aColumns.deviceMappings.size());
    s.SameDir = true;
    s.NbMPP = aColumns.nbMPP;
    s.NbPhase = aColumns.nbPhase;
    s.MappingLines = aColumns.deviceMappings.front();
    return s;
}

} // namespace

TLayoutProposal DetectLayout(const QString& aFolder)
{
    TLayoutProposal proposal;
    QStringList tried;
    int format = ifCsv;
    const QStringList files = SampleLogFiles(aFolder, format, tried);
    TLogSample sample;
    TDateLayout dates;
    TColumnLayout columns;
    std::vector<TLayoutDecision>& decisions = proposal.decisions;
    // The reason is the last tried line, which SampleLogFiles appends as its format reason
    // whenever it returns files.
    if (!files.isEmpty())
        decisions.push_back({QStringLiteral("Format"), ImportFormatText(format), tried.last(), 0.9});
    // The short-circuit order matters: each stage reads the output of the one before, so a later
    // stage never runs on a sample that failed.
    if (files.isEmpty() || !ReadLogSample(files, format, sample, decisions, tried) ||
        !DetectDates(sample, dates, decisions, tried) ||
        !DetectColumns(sample, dates, columns, decisions, tried)) {
        proposal.refusal = QStringList{QStringLiteral("Aucune disposition de relevé reconnue")} + tried;
        return proposal;
    }
    proposal.recognised = true;
    proposal.settings = SettingsOf(aFolder, sample, dates, columns);
    // Each device model is a copy of the first that differs only in MappingLines, so devices[0]
    // matches settings.
    for (const QStringList& mapping : columns.deviceMappings) {
        TImportSettings device = proposal.settings;
        device.MappingLines = mapping;
        proposal.devices.push_back(std::move(device));
    }
    return proposal;
}
