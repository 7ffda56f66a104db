#include "platform/system/OsVersionInfo.h"

#include "platform/text/Text.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <sys/utsname.h>

namespace platform
{
namespace
{
std::atomic<IOsVersionSource*> g_source{nullptr};

bool ReadRunningSystem(OSVERSIONINFO& info)
{
    utsname name{};
    if (uname(&name) != 0)
        return false;
    info.dwMajorVersion = 10;
    info.dwMinorVersion = 0;
    info.dwBuildNumber = 0;
    info.dwPlatformId = VER_PLATFORM_WIN32_NT;
    const std::wstring text = FromUtf8(std::string(name.sysname) + " " + name.release);
    const size_t length = std::min(text.size(), std::size(info.szCSDVersion) - 1);
    std::copy_n(text.begin(), length, info.szCSDVersion);
    info.szCSDVersion[length] = L'\0';
    return true;
}
}

bool GetVersionEx(OSVERSIONINFO& info)
{
    if (info.dwOSVersionInfoSize != sizeof(OSVERSIONINFO))
        return false;
    if (IOsVersionSource* source = g_source.load(std::memory_order_acquire))
        return source->Read(info);
    return ReadRunningSystem(info);
}

IOsVersionSource* SetOsVersionSource(IOsVersionSource* source)
{
    return g_source.exchange(source, std::memory_order_acq_rel);
}
}
