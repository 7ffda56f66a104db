#pragma once
// Settings files are written at exit, and also as soon as the user commits
// a change to what they hold (a dialog's OK, a favourite saved, an account
// chosen for a workbook), so that a crash later loses nothing the user
// confirmed. Where a change is committed, CommitSettings names the file; the
// program installs the writer that knows where each file goes and whether it
// may be written (a file that could not be read at start is never written
// over). Every file goes through its usual write-and-rename.
//
// Window thread only.

#include <functional>

enum class ESettingsFile
{
    // "FavouriteWindows.cfg": the favourite windows and their shortcuts.
    FavouriteWindows,
    // The keyboard shortcuts in the program's registry, with the favourites'.
    KeyboardShortcuts,
    // "WorkbookAccountMappings.cfg": the accounts chosen for workbooks.
    WorkbookAccountMappings,
};

// Writes the file's settings now, through the installed writer; nothing
// without one.
void CommitSettings(ESettingsFile file);
// Installs the writer (an empty function removes it); returns the one
// installed before.
std::function<void(ESettingsFile)> SetSettingsCommitWriter(std::function<void(ESettingsFile)> writer);
