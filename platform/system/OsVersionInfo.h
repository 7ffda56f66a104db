#pragma once
// In place of the Windows version query: the plain OSVERSIONINFO record and the
// call that fills it.
//
// This platform answers as the NT family at version 10.0: every facility the
// program's version tests look for is present here, and none of the
// work-arounds for old systems applies. The build number is 0; the
// service-pack text names the running kernel, for example "Linux 6.1.0-18-amd64".

#include <cstdint>

constexpr uint32_t VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr uint32_t VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFO
{
    uint32_t dwOSVersionInfoSize = 0;
    uint32_t dwMajorVersion = 0;
    uint32_t dwMinorVersion = 0;
    uint32_t dwBuildNumber = 0;
    uint32_t dwPlatformId = 0;
    wchar_t szCSDVersion[128] = {};
};

namespace platform
{
// Fills info when its size field holds sizeof(OSVERSIONINFO); false for any
// other size, or when the running system cannot be asked.
bool GetVersionEx(OSVERSIONINFO& info);

// Where the version information comes from. Tests put their own source in
// place of the running system's.
class IOsVersionSource
{
public:
    virtual ~IOsVersionSource() = default;
    // Fills the version fields and the service-pack text; false on failure.
    virtual bool Read(OSVERSIONINFO& info) = 0;
};

// Puts source in place of the running system's (null puts the system's back);
// returns the source that was in place (null for the system's).
IOsVersionSource* SetOsVersionSource(IOsVersionSource* source);
}
