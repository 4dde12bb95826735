#pragma once

// What the user chose in a page's list of quantities (the checked entries and the display choice
// of each), kept while the page is initialised again so that it comes back as it was.

#include "analysis/installation_dataset.h"

#include <QStringList>

#include <vector>

class TCheckListCombo;

struct KeptListChoices {
    TSelectYAxisList entries; // every entry with its display choice
    QStringList checked;      // the checked entries

    // Takes the entries of `list` and their display choices `choices` (one per entry).
    void remember(const TCheckListCombo& list, const std::vector<TSelectYAxis>& choices);
    // Gives each entry of `list` still there its former check mark and display choice, without
    // a signal of the list.
    void restore(TCheckListCombo& list, std::vector<TSelectYAxis>& choices) const;
};
