#pragma once
// In place of the debugger output: diagnostic lines that no user reads in
// the normal run of the program, such as a settings file that could not be
// written while the program shut down. Lines go to the standard error in
// UTF-8, or to an installed sink (tests capture them).

#include <functional>
#include <string>
#include <string_view>

namespace platform
{
// Writes one line (a line end is added).
void OutputDebugString(std::wstring_view text);
// Installs a sink that receives every line instead of the standard error
// (empty puts the standard error back); returns the sink installed before.
using DebugOutputSink = std::function<void(const std::wstring&)>;
DebugOutputSink SetDebugOutputSink(DebugOutputSink sink);
}
