/* A library with a "DllGetVersion" entry point whose answer the test sets. */
#include <stdint.h>

typedef struct
{
    uint32_t cbSize;
    uint32_t dwMajorVersion;
    uint32_t dwMinorVersion;
    uint32_t dwBuildNumber;
    uint32_t dwPlatformID;
} FixtureVersionInfo;

static uint32_t g_major;
static uint32_t g_minor;
static int32_t g_result;

__attribute__((visibility("default"))) void SetFixtureVersion(uint32_t major, uint32_t minor, int32_t result)
{
    g_major = major;
    g_minor = minor;
    g_result = result;
}

__attribute__((visibility("default"))) int32_t DllGetVersion(FixtureVersionInfo* info)
{
    if (!info || info->cbSize != sizeof(FixtureVersionInfo))
        return (int32_t)0x80070057; /* invalid argument */
    if (g_result < 0)
        return g_result;
    info->dwMajorVersion = g_major;
    info->dwMinorVersion = g_minor;
    info->dwBuildNumber = 0;
    info->dwPlatformID = 1;
    return g_result;
}
