#include "platform/files/VersionInfo.h"

#include "platform/text/Text.h"

#include "ZentryVersionTable.h"

#include <climits>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <link.h>
#include <mutex>
#include <unistd.h>

namespace platform
{
namespace
{
std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

std::map<std::wstring, VersionInfo>& Registered()
{
    static std::map<std::wstring, VersionInfo> files;
    return files;
}

ModuleHandle& ResourceModule()
{
    static ModuleHandle module = GetProgramModule();
    return module;
}

std::wstring BlockName(uint32_t translation)
{
    wchar_t name[16];
    std::swprintf(name, 16, L"%08lx", static_cast<unsigned long>(translation));
    return name;
}

bool FromBuildTable(const std::wstring& fileName, VersionInfo& info)
{
    std::wstring stem = std::filesystem::path(fileName).stem().wstring();
    const size_t so = stem.find(L".so");
    if (so != std::wstring::npos)
        stem.erase(so);
    for (const auto& entry : zentry_generated::kModuleVersions)
    {
        if (stem != entry.module && stem != std::wstring(L"lib") + entry.module)
            continue;
        const uint32_t translation =
            static_cast<uint32_t>(zentry_generated::kLanguage) << 16 | zentry_generated::kCodePage;
        info.translations = {translation};
        info.stringBlocks.clear();
        auto& strings = info.stringBlocks[BlockName(translation)];
        strings[L"ProductName"] = zentry_generated::kProductName;
        strings[L"ProductVersion"] = zentry_generated::kProductVersion;
        strings[L"FileVersion"] = zentry_generated::kFileVersion;
        strings[L"LegalCopyright"] = zentry_generated::kLegalCopyright;
        strings[L"FileDescription"] = entry.fileDescription;
        strings[L"InternalName"] = entry.internalName;
        strings[L"OriginalFilename"] = entry.originalFilename;
        return true;
    }
    return false;
}
}

ModuleHandle GetProgramModule()
{
    static ModuleHandle program = ::dlopen(nullptr, RTLD_NOW);
    return program;
}

ModuleHandle GetResourceModule()
{
    std::lock_guard<std::mutex> guard(Lock());
    return ResourceModule();
}

void SetResourceModule(ModuleHandle module)
{
    std::lock_guard<std::mutex> guard(Lock());
    ResourceModule() = module;
}

std::wstring GetModuleFileName(ModuleHandle module)
{
    if (!module)
        return {};
    if (module == GetProgramModule())
    {
        char path[PATH_MAX];
        const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
        return n > 0 ? FromUtf8(std::string_view(path, static_cast<size_t>(n))) : std::wstring();
    }
    struct link_map* map = nullptr;
    if (::dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name)
        return {};
    return FromUtf8(map->l_name);
}

bool VersionInfo::QueryTranslations(std::vector<uint32_t>& out) const
{
    if (translations.empty())
        return false;
    out = translations;
    return true;
}

bool VersionInfo::QueryString(const std::wstring& path, std::wstring& out) const
{
    static const std::wstring prefix = L"\\StringFileInfo\\";
    if (path.compare(0, prefix.size(), prefix) != 0)
        return false;
    const size_t slash = path.find(L'\\', prefix.size());
    if (slash == std::wstring::npos)
        return false;
    const auto block = stringBlocks.find(path.substr(prefix.size(), slash - prefix.size()));
    if (block == stringBlocks.end())
        return false;
    const auto value = block->second.find(path.substr(slash + 1));
    if (value == block->second.end())
        return false;
    out = value->second;
    return true;
}

bool GetFileVersionInfo(const std::wstring& fileName, VersionInfo& info)
{
    if (fileName.empty())
        return false;
    {
        std::lock_guard<std::mutex> guard(Lock());
        const auto found = Registered().find(fileName);
        if (found != Registered().end())
        {
            info = found->second;
            return true;
        }
    }
    return FromBuildTable(fileName, info);
}

void RegisterFileVersionInfo(const std::wstring& fileName, VersionInfo info)
{
    std::lock_guard<std::mutex> guard(Lock());
    Registered()[fileName] = std::move(info);
}
}
