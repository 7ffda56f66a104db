#include "foundation/OsVersion.h"

#include "platform/system/Module.h"

#include <atomic>
#include <mutex>

namespace
{
// The version information read once for the exact tests. The first use may
// come from any thread, so filling it is guarded; a failed read leaves it
// unfilled and the next test tries again.
class CachedVersion
{
public:
    bool Get(OSVERSIONINFO& out)
    {
        if (!m_filled.load(std::memory_order_acquire))
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            if (!m_filled.load(std::memory_order_relaxed))
            {
                OSVERSIONINFO info;
                if (!GetOsVersionInfo(info))
                    return false;
                m_info = info;
                m_filled.store(true, std::memory_order_release);
            }
        }
        out = m_info;
        return true;
    }

    void Reset()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_filled.store(false, std::memory_order_release);
    }

private:
    std::mutex m_mutex;
    std::atomic<bool> m_filled{false};
    OSVERSIONINFO m_info;
};

CachedVersion& TheCachedVersion()
{
    static CachedVersion cached;
    return cached;
}

bool Matches(int wanted, uint32_t actual) { return wanted == -1 || static_cast<uint32_t>(wanted) == actual; }
}

bool GetOsVersionInfo(OSVERSIONINFO& info)
{
    info = OSVERSIONINFO();
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
    return platform::GetVersionEx(info);
}

bool IsOsVersion(int major, int minor, int build, int platformId)
{
    OSVERSIONINFO info;
    if (!TheCachedVersion().Get(info))
        return false;
    return Matches(major, info.dwMajorVersion) && Matches(minor, info.dwMinorVersion) &&
           Matches(build, info.dwBuildNumber) && Matches(platformId, info.dwPlatformId);
}

bool IsWindows95() { return IsOsVersion(4, 0, -1, VER_PLATFORM_WIN32_WINDOWS); }

bool IsWindows98() { return IsOsVersion(4, 10, -1, VER_PLATFORM_WIN32_WINDOWS); }

bool IsWindowsME() { return IsOsVersion(4, 90, -1, VER_PLATFORM_WIN32_WINDOWS); }

bool IsWindowsNT4() { return IsOsVersion(4, -1, -1, VER_PLATFORM_WIN32_NT); }

void ResetOsVersionCache() { TheCachedVersion().Reset(); }

COsVersion::COsVersion()
{
    OSVERSIONINFO info;
    if (GetOsVersionInfo(info))
        m_info = info;
}

bool COsVersion::IsAtLeast(uint32_t type) const
{
    struct Requirement
    {
        uint32_t type;
        uint32_t platformId;
        uint32_t major;
        uint32_t minor;
    };
    static constexpr Requirement kRequirements[] = {
        {Windows95, VER_PLATFORM_WIN32_WINDOWS, 4, 0},  {Windows98, VER_PLATFORM_WIN32_WINDOWS, 4, 10},
        {WindowsME, VER_PLATFORM_WIN32_WINDOWS, 4, 90}, {WindowsNT4, VER_PLATFORM_WIN32_NT, 4, 0},
        {Windows2000, VER_PLATFORM_WIN32_NT, 5, 0},     {WindowsXP, VER_PLATFORM_WIN32_NT, 5, 1},
        {WindowsVista, VER_PLATFORM_WIN32_NT, 6, 0},
    };
    for (const Requirement& r : kRequirements)
    {
        if (r.type != type)
            continue;
        if (m_info.dwPlatformId != r.platformId)
            return false;
        return m_info.dwMajorVersion > r.major ||
               (m_info.dwMajorVersion == r.major && m_info.dwMinorVersion >= r.minor);
    }
    return false;
}

bool IsDllVersionAtLeast(const std::wstring& dllName, uint32_t major, uint32_t minor)
{
    platform::ModuleHandle module = platform::LoadModule(dllName);
    if (!module)
        return false;
    bool atLeast = false;
    if (auto getVersion = reinterpret_cast<DLLGETVERSIONPROC>(platform::GetModuleProc(module, "DllGetVersion")))
    {
        DLLVERSIONINFO version;
        version.cbSize = sizeof(DLLVERSIONINFO);
        if (getVersion(&version) >= 0)
            atLeast = version.dwMajorVersion > major ||
                      (version.dwMajorVersion == major && version.dwMinorVersion >= minor);
    }
    platform::FreeModule(module);
    return atLeast;
}
