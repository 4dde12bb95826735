#pragma once

// The quality flags of an installation: the detectors run over its AC power, irradiance and
// temperature columns, and their flags kept in a cache beside the data file (".qlt"), which is
// used as long as the data file and the settings that the detectors read stay the same, so that
// reopening an installation computes nothing.

#include "analysis/quality_flags.h"

#include <QDate>
#include <QStringList>

#include <optional>

class ProgressReporter;
class TdtmData;

// The measured columns that are checked, in this order: the AC power first.
QStringList QualityColumns();

// The flags of the columns of QualityColumns that the measurements of `data` hold, each reason
// naming its column, in order of first time.
std::vector<QualityFlag> ComputeInstallationFlags(const TdtmData& data);

// The flags of ComputeInstallationFlags, read from the cache beside the data file when it
// belongs to the same data and settings, otherwise computed and written there (a cache that
// cannot be written is only not kept).
std::vector<QualityFlag> InstallationQualityFlags(const TdtmData& data);
// The same, telling `progress` of each column checked when they are computed; nothing (and no
// cache written) when the user asked to stop.
std::optional<std::vector<QualityFlag>> InstallationQualityFlags(const TdtmData& data,
                                                                 ProgressReporter& progress);

// The days that a flag of InstallationQualityFlags touches, sorted: the days that the figures
// which trust every day (the year-on-year degradation) leave out.
std::vector<QDate> InstallationFlaggedDays(const TdtmData& data);

// The name of the cache of flags of a data file.
QString QualityCacheFile(const QString& dataFile);
