#pragma once
// Version information of modules: the programs and packages of this tree carry
// theirs in a table the build generates from the project's one version
// definition; other files have none unless it is registered for them. A
// module is a loaded shared object (a handle of dlopen); the program itself
// is the module of GetProgramModule.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform
{
using ModuleHandle = void*;

// The running program.
ModuleHandle GetProgramModule();
// The module resources are loaded from: the program until another is set.
ModuleHandle GetResourceModule();
void SetResourceModule(ModuleHandle module);
// The file a module was loaded from; empty when it cannot be told.
std::wstring GetModuleFileName(ModuleHandle module);

// A version block: the translations (language in the high 16 bits, code page
// in the low) and, per translation block name ("080904b0"), named strings.
struct VersionInfo
{
    std::vector<uint32_t> translations;
    std::map<std::wstring, std::map<std::wstring, std::wstring>> stringBlocks;

    // Answers a query path: "\VarFileInfo\Translation" or
    // "\StringFileInfo\<block>\<name>".
    bool QueryTranslations(std::vector<uint32_t>& out) const;
    bool QueryString(const std::wstring& path, std::wstring& out) const;
};

// The version information of a file: the build's table for the tree's own
// modules (by file name without folder and extension, also with a "lib"
// prefix), or what was registered for exactly that file name.
bool GetFileVersionInfo(const std::wstring& fileName, VersionInfo& info);
// Gives a file built outside this tree its version information.
void RegisterFileVersionInfo(const std::wstring& fileName, VersionInfo info);
}
