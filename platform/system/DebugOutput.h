#pragma once
// In place of the debugger output: diagnostic lines that no user reads in
// the normal run of the program, such as a settings file that could not be
// written while the program shut down. Lines go to an installed sink (tests
// capture them); without one they go to the standard error in UTF-8 only
// when the environment variable ZENTRY_DEBUG_OUTPUT is set to anything but
// empty or "0", and are dropped otherwise.

#include <functional>
#include <string>
#include <string_view>

namespace platform
{
inline constexpr const char* kDebugOutputVariable = "ZENTRY_DEBUG_OUTPUT";

// Writes one line (a line end is added).
void OutputDebugString(std::wstring_view text);
// Installs a sink that receives every line instead of the standard error
// (empty puts the standard error back); returns the sink installed before.
using DebugOutputSink = std::function<void(const std::wstring&)>;
DebugOutputSink SetDebugOutputSink(DebugOutputSink sink);
}
