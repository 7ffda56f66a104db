#pragma once
// The workspace manager as persistence sees it, installed while the fake
// lives: a window registry by identifier, recorded position requests, saved
// owners by window name and location, the workbooks and windows a load asks
// it to reopen, and the workspaces loaded.

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "settings/PersistableDetails.h"
#include "settings/PersistableWindow.h"
#include "settings/WorkspaceServices.h"

namespace testsupport
{
class FakeWorkspaceServices : public IWorkspaceServices
{
public:
    FakeWorkspaceServices() { m_previous = SetWorkspaceServices(this); }
    ~FakeWorkspaceServices() override { SetWorkspaceServices(m_previous); }
    FakeWorkspaceServices(const FakeWorkspaceServices&) = delete;
    FakeWorkspaceServices& operator=(const FakeWorkspaceServices&) = delete;

    void RegisterWindow(const GUID& identifier, IPersistableWindow& window) override
    {
        windows[Key(identifier)] = &window;
    }
    void UnregisterWindow(const GUID& identifier) override { windows.erase(Key(identifier)); }
    IPersistableWindow* FindWindow(const GUID& identifier) const override
    {
        const auto found = windows.find(Key(identifier));
        return found == windows.end() ? nullptr : found->second;
    }
    void RestoreWindowPosition(IPersistableWindow& window, const std::wstring& positionName) override
    {
        restored.emplace_back(&window, positionName);
    }
    void SaveWindowPosition(IPersistableWindow& window, const std::wstring& positionName) override
    {
        saved.emplace_back(&window, positionName);
        if (onSave)
            onSave(window, positionName);
    }
    IPersistableWindow* FindSavedOwner(const std::wstring& windowName, const std::wstring& location) override
    {
        const auto found = savedOwners.find({windowName, location});
        return found == savedOwners.end() ? nullptr : FindWindow(found->second);
    }
    bool HasWorkspace() const override { return hasWorkspace; }
    bool OpenWorkbook(const std::wstring& path) override
    {
        openedWorkbooks.push_back(path);
        return openSucceeds;
    }
    void ReopenWindow(const std::wstring& name) override
    {
        reopenedWindows.push_back(name);
        if (onReopen)
            onReopen(name);
    }
    bool LoadWorkspace(const std::wstring& folder, const std::wstring& fileName) override
    {
        loadedWorkspaces.emplace_back(folder, fileName);
        if (onLoadWorkspace)
            onLoadWorkspace();
        return loadSucceeds;
    }
    bool IsSingleFrameMode() const override { return singleFrameMode; }
    bool IsWorkbookLink(const std::wstring& text) const override
    {
        return text.size() > 4 && (text.compare(0, 4, L"zq8:") == 0 || text.compare(0, 4, L"ZQ8:") == 0);
    }

    static std::string Key(const GUID& identifier) { return platform::GuidToText(identifier); }

    std::map<std::string, IPersistableWindow*> windows;
    std::vector<std::pair<IPersistableWindow*, std::wstring>> restored;
    std::vector<std::pair<IPersistableWindow*, std::wstring>> saved;
    // Called for each position saved, while the window saves it.
    std::function<void(IPersistableWindow&, const std::wstring&)> onSave;
    // From RecordReopenFlags on: for each position saved, whether the entry
    // the window writes asks a workspace load to reopen it.
    std::vector<bool> reopenFlags;
    void RecordReopenFlags()
    {
        onSave = [this](IPersistableWindow& window, const std::wstring&) {
            CPersistableDetails details(window.GetPersistName());
            window.Save(details);
            bool reopen = false;
            reopenFlags.push_back(details.GetValueSize(IPersistableWindow::kReopenWindowKey) == 1 &&
                                  details.GetBool(IPersistableWindow::kReopenWindowKey, reopen) && reopen);
        };
    }
    std::map<std::pair<std::wstring, std::wstring>, GUID> savedOwners;
    bool hasWorkspace = false;
    bool singleFrameMode = true;
    bool openSucceeds = true;
    std::vector<std::wstring> openedWorkbooks;
    std::vector<std::wstring> reopenedWindows;
    // Called for each window reopened, while the load still runs.
    std::function<void(const std::wstring&)> onReopen;
    std::vector<std::pair<std::wstring, std::wstring>> loadedWorkspaces;
    bool loadSucceeds = true;
    // Called for each workspace loaded.
    std::function<void()> onLoadWorkspace;

private:
    IWorkspaceServices* m_previous = nullptr;
};
}
