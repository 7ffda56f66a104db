#include "platform/system/DebugOutput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/text/Text.h"

namespace platform
{
namespace
{
std::mutex g_mutex;
DebugOutputSink g_sink;

// Asked at every line, so that a test or a debugging session can switch it.
bool DebugOutputWanted()
{
    const char* value = std::getenv(kDebugOutputVariable);
    return value && *value && std::strcmp(value, "0") != 0;
}
}

void OutputDebugString(std::wstring_view text)
{
    std::lock_guard lock(g_mutex);
    if (g_sink)
    {
        g_sink(std::wstring(text));
        return;
    }
    if (!DebugOutputWanted())
        return;
    std::string line = ToUtf8(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

DebugOutputSink SetDebugOutputSink(DebugOutputSink sink)
{
    std::lock_guard lock(g_mutex);
    std::swap(g_sink, sink);
    return sink;
}
}
