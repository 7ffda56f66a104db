#pragma once
// The data manager of window positions and workspaces. While it loads a whole
// file it collects the windows and workbooks marked for reopening
// ("ReopenWindow" true; a workbook by its "WorkbookUrl"), and at the end of
// the load asks the workspace manager to open the workbooks and then the
// windows. In a whole load an entry is the first child of its name marked
// for reopening. A workbook saved beside its workspace file is looked for
// beside the file the workspace is read from, so a workspace moved to
// another folder together with its workbook still finds it.

#include <string>
#include <vector>

#include "settings/PersistableDataManager.h"

class CPersistableWindowManager : public CPersistableDataManager
{
public:
    static constexpr const wchar_t* kReopenWindowKey = L"ReopenWindow";
    static constexpr const wchar_t* kWorkbookUrlKey = L"WorkbookUrl";

    CPersistableWindowManager(std::unique_ptr<CReader> reader, int mode);

    const std::vector<std::wstring>& GetWorkbookPaths() const noexcept { return m_workbookPaths; }
    const std::vector<std::wstring>& GetWindowNames() const noexcept { return m_windowNames; }

    // Opens what the load collected; false when several workbooks are to be
    // opened in single-frame mode (nothing is opened), or when workbooks were
    // named and none of them opened.
    bool OnLoadFinished() override;

protected:
    void OnLoadStarted() override;
    void OnSectionLoaded(CPersistableDetails& section) override;
    CPersistableDetails* FindEntry(CPersistableDetails& record, const std::wstring& name, int operation) override;
    void RemoveEntry(CPersistableDetails& record, const std::wstring& name, int operation) override;
    std::unique_ptr<CPersistableDetails> PrepareSection(std::unique_ptr<CPersistableDetails> section) override;

private:
    void Collect(const CPersistableDetails& record);

    std::vector<std::wstring> m_workbookPaths;
    std::vector<std::wstring> m_windowNames;
};

// The window manager of one open workspace (mode 3). While it loads, a
// window whose entry is not marked for reopening is asked to close.
class CPersistableWorkspaceManager : public CPersistableWindowManager
{
public:
    CPersistableWorkspaceManager(std::unique_ptr<CReader> reader, std::wstring workspaceName);
    const std::wstring& GetWorkspaceName() const noexcept { return m_workspaceName; }

protected:
    void OnEntryFound(const CPersistableDetails& entry, IPersistableObject& object, int operation) override;

private:
    std::wstring m_workspaceName;
};
