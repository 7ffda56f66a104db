#pragma once
// In place of loading a library at run time (LoadLibrary, GetProcAddress,
// FreeLibrary): shared libraries by file name or path, over the dynamic
// loader. A name without a slash is searched the loader's usual way.

#include <cstdint>
#include <string>

// The version record a library's "DllGetVersion" entry point fills.
struct DLLVERSIONINFO
{
    uint32_t cbSize = 0;
    uint32_t dwMajorVersion = 0;
    uint32_t dwMinorVersion = 0;
    uint32_t dwBuildNumber = 0;
    uint32_t dwPlatformID = 0;
};
static_assert(sizeof(DLLVERSIONINFO) == 20);

// Result of a library entry point: negative values are failures.
using HRESULT = int32_t;
using DLLGETVERSIONPROC = HRESULT (*)(DLLVERSIONINFO*);

namespace platform
{
using ModuleHandle = void*;

// Loads the library; null when it cannot be loaded.
ModuleHandle LoadModule(const std::wstring& name);
// The address of an exported entry point; null when the library has none of
// that name.
void* GetModuleProc(ModuleHandle module, const char* name);
// Releases one load of the library.
void FreeModule(ModuleHandle module);
}
