#pragma once
// The process-wide tools options (and the workspace manager over them) of one
// suite or test: any container an earlier suite left is ended first, a new
// one is made in the folder given (else a folder of the object's own), and it
// ends, written into that folder, when the object goes. A fixture holds one
// as a member declared after any folder it names.

#include "settings/ToolsOptionsManager.h"
#include "tests/support/TempDir.h"

#include <string>

namespace testsupport
{
class CScopedToolsOptions
{
public:
    CScopedToolsOptions() : CScopedToolsOptions(std::wstring()) {}
    explicit CScopedToolsOptions(const std::wstring& folder, const std::wstring& programFolder = std::wstring())
    {
        CToolsOptionsManager::ReleaseInstance();
        const std::wstring used = folder.empty() ? m_own.Path().wstring() : folder;
        CToolsOptionsManager::Instance(used.c_str(), programFolder.empty() ? nullptr : programFolder.c_str());
    }
    CScopedToolsOptions(const CScopedToolsOptions&) = delete;
    CScopedToolsOptions& operator=(const CScopedToolsOptions&) = delete;
    ~CScopedToolsOptions() { CToolsOptionsManager::ReleaseInstance(); }

    CToolsOptionsManager& Get() const { return CToolsOptionsManager::Instance(nullptr, nullptr); }

private:
    TempDir m_own;
};
}
