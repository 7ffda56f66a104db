#pragma once
// The question a step that came from a workbook or a file asks before it
// first starts a program or opens a page in this run of the program. The
// answer lasts for the run (the step keeps it) and is never stored.

#include <string>

namespace ZqMacro
{
// True when the step may go on: confirmed before, or Yes now (which
// confirms it). No says why nothing happens (refused) and answers false.
bool ConfirmStepOnce(bool& confirmed, const std::wstring& question, const std::wstring& refused, void* owner);
}
