#pragma once
// The operating-system version tests shared by the parts of the program that
// behave differently by platform family and version, and the library version
// test. See platform/system/OsVersionInfo.h for what this platform answers.

#include "platform/system/OsVersionInfo.h"

#include <cstdint>
#include <string>

// Asks the platform for its version information in the plain form (the size
// field is set here); true when the platform answered.
bool GetOsVersionInfo(OSVERSIONINFO& info);

// The exact tests run on the platform's version information, read once and
// kept for the life of the process. While the platform cannot answer, every
// test answers false and the next test asks again.
// IsOsVersion compares each given value, -1 meaning "any".
bool IsOsVersion(int major, int minor, int build, int platformId);
bool IsWindows95();
bool IsWindows98();
bool IsWindowsME();
bool IsWindowsNT4();

// Forgets the kept version information, so that the next test asks the
// platform again (for tests that change what the platform answers; not
// while other threads run the tests).
void ResetOsVersionCache();

// The platform's version information, read when constructed (all zero when
// the platform cannot answer).
class COsVersion
{
public:
    // One flag a platform family and lowest version.
    enum EType : uint32_t
    {
        Windows95 = 1,     // family 1, 4.0
        Windows98 = 2,     // family 1, 4.10
        WindowsME = 4,     // family 1, 4.90
        WindowsNT4 = 8,    // NT family, 4.0
        Windows2000 = 16,  // NT family, 5.0
        WindowsXP = 32,    // NT family, 5.1
        WindowsVista = 64, // NT family, 6.0
    };

    COsVersion();

    // True when the platform is the type's family at the type's version or
    // later; false for a value that is not one of the flags above.
    bool IsAtLeast(uint32_t type) const;

    const OSVERSIONINFO& GetInfo() const noexcept { return m_info; }

private:
    OSVERSIONINFO m_info;
};

// Loads the library by name and asks its "DllGetVersion" entry point; true
// when that answers a version at least major.minor. False when the library
// does not load, has no such entry point, or the call fails. The library is
// released before returning.
bool IsDllVersionAtLeast(const std::wstring& dllName, uint32_t major, uint32_t minor);
