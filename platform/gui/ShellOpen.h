#pragma once
// Opening a document or address with the desktop's own program for it, in
// place of the shell's "open" verb: a local file that does not exist fails at
// once; anything else is handed to xdg-open, started detached with the
// target as its one argument (never through a shell). The answer follows the
// shell's convention: above 32 when the program was started, else an error
// code (2 file not found, 31 nothing could open it). Tests install an opener
// of their own.

#include <string>

namespace gui
{
inline constexpr int SE_ERR_FNF = 2;
inline constexpr int SE_ERR_NOASSOC = 31;

class IShellOpener
{
public:
    virtual ~IShellOpener() = default;
    virtual int Open(const std::wstring& target) = 0;
};

// Installs an opener (not owned; null puts the desktop's back); returns the
// one installed before (null for the desktop's).
IShellOpener* SetShellOpener(IShellOpener* opener);

int ShellOpen(const std::wstring& target);
}
