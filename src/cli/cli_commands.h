#pragma once

// The subcommands of helionyx-cli. Results go to `out` (see cli_output.h), French
// messages to `err`. Each returns the process exit code: 0 success, 1 failure, 2 misuse.

#include <QStringList>
#include <QTextStream>

// One subcommand: its arguments (without the command name and without --json).
using CliCommand = int (*)(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err);

int decodeDateCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err);
int sunCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err);
int moduleCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err);
int tableCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err);
int infoCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err);
// Where the program keeps its data, finds its read-only resources and its settings.
int foldersCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err);
int demoCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err);
// Installation archives: "export FILE.cds ARCHIVE.hnx" and "import ARCHIVE.hnx FOLDER".
int archiveCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err);
int importCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err);
// "import --ready-made": lists the ready-made import models, or writes one as a model file.
int readyMadeCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err);
// "import --detect DOSSIER [--write MODELE.imp --data FICHIER.cds]": the layout proposed for a folder of
// logs.
int detectCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err);
// Analysis computations of an installation data file: energy, performance, distributions, curves.
int energyCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err);
// Expected energy under hourly weather beside the measured one, and the runs of poor days.
int expectedCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err);
int performanceCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err);
int distributionCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err);
int fitCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err);
// Expected monthly production and temperatures of a site from the PVGIS service.
int pvgisCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err);
// Data-quality flags of an installation, or of one column of any CSV file.
int qualityCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err);
int theoryCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err);
// The Solarlog portal: an installation's configuration, its day files and import models, the directory.
int solarlogCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err);

// Dispatches the program's arguments (without the program name) to a subcommand.
int runCli(const QStringList& arguments, QTextStream& out, QTextStream& err);
