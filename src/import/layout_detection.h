#pragma once

// Recognising the layout of a folder of logs: the first files and lines are read and a complete
// import model is proposed (file format and encoding, separators, header lines, date and time
// layout, devices, each column's quantity and unit, the kind of the energy column), each
// decision with its French reason and a confidence. Nothing is written.

#include "import/import_model.h"

#include <QString>
#include <QStringList>

#include <vector>

struct TLayoutDecision {
    QString what;            // what was decided: "Séparateur", "Date", "AC Energie Cumul", ...
    QString value;           // the value chosen, as shown
    QString reason;          // why, in French
    double confidence = 1.0; // 0: a guess, 1: announced by the file itself
};

struct TLayoutProposal {
    bool recognised = false;
    // The model of the first device: DirData is the folder; LastFile and DataFileName are empty.
    TImportSettings settings;
    // One model per device found on the log lines (the first is `settings`); several devices
    // are imported as an installation of several inverters, one model and data file each.
    std::vector<TImportSettings> devices;
    std::vector<TLayoutDecision> decisions;
    // Without a layout: "Aucune disposition de relevé reconnue" and what was tried, one line each.
    QStringList refusal;
};

// Reads the first logs of `aFolder` and proposes their import model.
TLayoutProposal DetectLayout(const QString& aFolder);
