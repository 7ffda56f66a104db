#include "settings/PersistableWindowManager.h"

#include <filesystem>

#include "platform/files/File.h"
#include "platform/windowing/WindowAccess.h"
#include "settings/PersistableWindow.h"
#include "settings/WorkspaceServices.h"

namespace
{
bool IsMarkedForReopening(const CPersistableDetails& record)
{
    bool reopen = false;
    return record.GetValueSize(CPersistableWindowManager::kReopenWindowKey) == 1 &&
           record.GetBool(CPersistableWindowManager::kReopenWindowKey, reopen) && reopen;
}

bool IsRegularFile(const std::wstring& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(platform::ToNativePath(path), error);
}
}

CPersistableWindowManager::CPersistableWindowManager(std::unique_ptr<CReader> reader, int mode)
    : CPersistableDataManager(std::move(reader), mode)
{
}

void CPersistableWindowManager::OnLoadStarted()
{
    m_workbookPaths.clear();
    m_windowNames.clear();
}

void CPersistableWindowManager::Collect(const CPersistableDetails& record)
{
    for (size_t i = 0; i < record.GetChildCount(); ++i)
    {
        const CPersistableDetails& child = *record.GetChildAt(i);
        if (IsMarkedForReopening(child))
        {
            std::wstring url;
            if (!child.GetString(kWorkbookUrlKey, url))
                m_windowNames.push_back(child.GetName());
            else if (!url.empty())
                m_workbookPaths.push_back(url);
        }
        Collect(child);
    }
}

void CPersistableWindowManager::OnSectionLoaded(CPersistableDetails& section)
{
    Collect(section);
}

bool CPersistableWindowManager::OnLoadFinished()
{
    IWorkspaceServices* services = GetWorkspaceServices();
    if (m_workbookPaths.size() >= 2 && services && services->IsSingleFrameMode())
        return false;
    bool anyOpened = false;
    for (const std::wstring& path : m_workbookPaths)
        if (services && services->OpenWorkbook(path))
            anyOpened = true;
    if (!m_workbookPaths.empty() && !anyOpened)
        return false;
    if (services)
        for (const std::wstring& name : m_windowNames)
            services->ReopenWindow(name);
    return true;
}

CPersistableDetails* CPersistableWindowManager::FindEntry(CPersistableDetails& record, const std::wstring& name,
                                                          int operation)
{
    if (operation != kLoading)
        return CPersistableDataManager::FindEntry(record, name, operation);
    for (size_t i = 0; i < record.GetChildCount(); ++i)
    {
        CPersistableDetails* child = record.GetChildAt(i);
        if (child->GetName() == name && IsMarkedForReopening(*child))
            return child;
    }
    return nullptr;
}

void CPersistableWindowManager::RemoveEntry(CPersistableDetails& record, const std::wstring& name, int operation)
{
    if (operation != kLoading)
    {
        CPersistableDataManager::RemoveEntry(record, name, operation);
        return;
    }
    record.RemoveChild(FindEntry(record, name, operation));
}

std::unique_ptr<CPersistableDetails> CPersistableWindowManager::PrepareSection(
    std::unique_ptr<CPersistableDetails> section)
{
    const CPersistableDetails* entry = section->FindChild(section->GetName());
    std::wstring url;
    IWorkspaceServices* services = GetWorkspaceServices();
    if (!entry || !IsMarkedForReopening(*entry) || !entry->GetString(kWorkbookUrlKey, url) || !services ||
        !services->IsSingleFrameMode() || !services->HasWorkspace() || services->IsWorkbookLink(url))
        return section;

    const std::wstring file = GetReader().GetPath();
    const size_t fileSlash = file.rfind(L'/');
    const size_t urlSlash = url.rfind(L'/');
    if (fileSlash == std::wstring::npos || urlSlash == std::wstring::npos)
        return section;
    const std::wstring candidate = file.substr(0, fileSlash) + url.substr(urlSlash);
    if (candidate == url || !IsRegularFile(candidate))
        return section;

    auto moved = std::make_unique<CPersistableDetails>(candidate);
    auto copy = std::make_unique<CPersistableDetails>(*entry, candidate);
    copy->SetString(kWorkbookUrlKey, candidate);
    moved->AddChild(std::move(copy));
    return moved;
}

CPersistableWorkspaceManager::CPersistableWorkspaceManager(std::unique_ptr<CReader> reader,
                                                           std::wstring workspaceName)
    : CPersistableWindowManager(std::move(reader), kNeither), m_workspaceName(std::move(workspaceName))
{
}

void CPersistableWorkspaceManager::OnEntryFound(const CPersistableDetails& entry, IPersistableObject& object,
                                                int operation)
{
    if (operation != kLoading)
        return;
    IPersistableWindow* window = object.AsPersistableWindow();
    if (!window || IsMarkedForReopening(entry))
        return;
    if (platform::IWindowAccess* access = window->GetPersistedWindow())
        access->PostClose();
}
