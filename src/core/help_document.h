#pragma once

// The user guide shipped with the program: "Aide/Aide.html" among the read-only resources (beside
// the program in a build tree, in share/helionyx when installed), or an "Aide/Aide.pdf" put there
// instead.

#include "core/app_folders.h"

#include <QString>

// The guide's file; empty when neither form exists.
QString FindHelpDocument(const AppFolders& folders);
