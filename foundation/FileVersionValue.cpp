#include "foundation/FileVersionValue.h"

#include <cstdio>

std::wstring& GetFileVersionValue(std::wstring& out, const std::wstring& valueName, platform::ModuleHandle module)
{
    out.clear();
    if (!module)
        module = platform::GetResourceModule();
    const std::wstring fileName = platform::GetModuleFileName(module);
    platform::VersionInfo info;
    if (!platform::GetFileVersionInfo(fileName, info))
        return out;
    std::vector<uint32_t> translations;
    const uint32_t translation = info.QueryTranslations(translations) ? translations.front() : 0;
    wchar_t block[32];
    std::swprintf(block, 32, L"\\StringFileInfo\\%08lx\\", static_cast<unsigned long>(translation));
    std::wstring value;
    if (info.QueryString(block + valueName, value))
        out = value;
    return out;
}
