#pragma once
// The watch list's part of the program: the watch-list sheets' services,
// the view the workbook frames make for those sheets, and its instrument and
// column choosers.

#include "features/watchlist/ZentryWatchListView.h"

class CWatchListModule
{
public:
    // Installs the services, the view maker and the choosers for the run.
    static void Install();
};

// The choosers of the program: the modal instrument and column dialogs
// over the process-wide sessions.
class CWatchListDialogs : public IWatchListChoosers
{
public:
    bool ChooseInstruments(CWatchListSheet& sheet, QWidget* parent) override;
    bool ChooseColumns(CWatchListSheet& sheet, QWidget* parent) override;
};
