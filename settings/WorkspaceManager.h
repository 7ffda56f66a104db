#pragma once
// The one process-wide object that decides where the saved state of
// top-level windows goes, and that loads and saves workspaces.
//
// Without a workspace, window state goes into named data sets: "WindowsPos"
// (the file "WindowsPos.cfg" in the configuration folder) and one set per
// workbook path; a set is written when a window's place is stored into it
// (a window closes) and at exit. While a workspace is open, every window's state goes into
// the workspace's data in memory instead, and reaches the file only when the
// workspace is saved. A workspace load closes the windows the workspace does
// not name, reopens the windows and workbooks it names and keeps the reusable
// windows it names; a failed load leaves everything as it was.
//
// The manager is the installed IWorkspaceServices while it lives. It reaches
// the core module through IWorkspaceModule and the program's windows through
// IWorkspaceWindows. Window thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/Exception.h"
#include "platform/text/Guid.h"
#include "platform/threads/MessageWindow.h"
#include "settings/WorkspaceServices.h"

class CGeneralSettings;
class CPersistableDataManager;
class CPersistableDetails;
class CPersistableWindowManager;
class CPersistableWorkspaceManager;
class CReader;
namespace platform
{
struct Rect;
struct WINDOWPLACEMENT;
class IWindowAccess;
}

// Sent to the window that holds the keyboard focus when a workspace load ends.
inline constexpr uint32_t WM_WORKSPACELOADED = platform::WM_APP + 426;

// The separator between a window kind and its instance text in the
// persistence names of windows that can have several instances.
const wchar_t* GetPersistKeySeparator();
// Windows that a workspace load keeps when the workspace names them.
bool IsReusableWindow(const std::wstring& persistName);
bool IsClosableWindow(const std::wstring& persistName);

// True when the placement's normal rectangle and the rectangle overlap by a
// positive area.
bool RectsOverlap(const platform::WINDOWPLACEMENT& placement, const platform::Rect& rect);
// RectsOverlap with the desktop of the window; false without a window.
bool IsRectOnDesktop(const platform::WINDOWPLACEMENT& placement, const platform::IWindowAccess* window);

// String 2011, the extension of workspace files; false when it is missing.
bool GetWorkspaceExtension(std::wstring& extension);
// The file a workspace of that name is kept in: the extension is added
// unless the name already ends with it, so inner dots stay.
std::wstring MakeWorkspaceFilePath(const std::wstring& folder, const std::wstring& name,
                                   const std::wstring& extension);
// The file name of a data set: characters a file name cannot hold become
// "_", and the start of a long name is cut so that the name the file layer
// makes of it, with ".cfg", fits in 255 bytes.
std::wstring MakeDataSetFileName(const std::wstring& dataSetName);

// The core module as a workspace load sees it.
class IWorkspaceModule
{
public:
    // Thrown by the workbook opener when a workbook a workspace names cannot
    // be opened.
    class XOpenWorkbookFailed : public kx::_std_exception<std::runtime_error>
    {
    public:
        explicit XOpenWorkbookFailed(const std::wstring& message) : kx::_std_exception<std::runtime_error>(message) {}
    };

    virtual ~IWorkspaceModule() = default;
    // Before a load changes anything: may save the open workspace and closes
    // the open workbooks; false refuses the load.
    virtual bool PrepareWorkspaceLoad() = 0;
    // After a load that the module prepared, whatever its outcome.
    virtual void WorkspaceLoadEnded() {}
};

// How a window of one kind (or a workbook) named in a workspace is made again.
class IWorkspaceCreateFunctions
{
public:
    virtual ~IWorkspaceCreateFunctions() = default;
    virtual void Create(IWorkspaceModule& module, const std::wstring& name) = 0;
};

template <class Function>
class CWorkspaceCreateFunctionArg;

// Calls a member function of the module that takes the name.
template <class Module>
class CWorkspaceCreateFunctionArg<void (Module::*)(const std::wstring&)> : public IWorkspaceCreateFunctions
{
public:
    using Function = void (Module::*)(const std::wstring&);
    explicit CWorkspaceCreateFunctionArg(Function function) : m_function(function) {}
    void Create(IWorkspaceModule& module, const std::wstring& name) override
    {
        if (auto* target = dynamic_cast<Module*>(&module))
            (target->*m_function)(name);
    }

private:
    Function m_function;
};

// The program's windows as the manager needs them.
class IWorkspaceWindows
{
public:
    virtual ~IWorkspaceWindows() = default;
    // The persistable top-level windows, the top of the z-order first.
    virtual std::vector<IPersistableWindow*> GetTopLevelWindows() const = 0;
    // True while the window takes no input (a modal dialog is over it).
    virtual bool IsWindowDisabled(const IPersistableWindow& window) const = 0;
    // Closes the window at once; a workbook frame's document is first marked
    // unmodified, so closing asks nothing.
    virtual void CloseWindow(IPersistableWindow& window) = 0;
    // Tells the window with the keyboard focus that a load ended.
    virtual void NotifyFocusWindow() = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // Shows (restored) the workbook frames that are hidden.
    virtual void ShowHiddenWorkbookFrames() = 0;
    // Every workbook frame re-stacks its detached windows above their owners.
    virtual void RestackDetachedWindows() = 0;
    // The owner of the manager's message boxes, or null.
    virtual void* GetMainWindow() const = 0;
    virtual bool IsWorkbookLink(const std::wstring& text) const = 0;
};

class CWorkspaceManager : public IWorkspaceServices
{
public:
    static constexpr const wchar_t* kDefaultDataSet = L"WindowsPos";
    static constexpr const wchar_t* kDataSetExtension = L".cfg";
    static constexpr const wchar_t* kDefaultWorkspaceExtension = L".ru8vws";
    static constexpr const wchar_t* kUnsavedWorkbookFrame = L"WorkbookFrame";
    static constexpr const wchar_t* kMassOrderEntry = L"MassOrderEntry";
    // The most windows and workbooks one workspace may open: each entry of a
    // few dozen bytes makes a window that takes far more, so a file naming
    // more is refused before anything opens.
    static constexpr size_t kMostWindowsToOpen = 256;

    // The process-wide manager, made at the first call with the folder (an
    // empty one is the user's configuration folder) and the general settings
    // of the tools-options container; later calls ignore the folder.
    static CWorkspaceManager& Instance(const std::wstring& configurationFolder = std::wstring());
    // Ends the process-wide manager (its open data sets are written); the
    // next Instance makes a new one. It holds the tools-options container's
    // general settings, so it ends before that container does.
    static void ReleaseInstance();

    // Opens the "WindowsPos" data set of the folder and installs itself as
    // the workspace services.
    CWorkspaceManager(std::wstring configurationFolder, CGeneralSettings& settings);
    CWorkspaceManager(const CWorkspaceManager&) = delete;
    CWorkspaceManager& operator=(const CWorkspaceManager&) = delete;
    // Writes every data set still open; the workspace data goes unwritten.
    ~CWorkspaceManager() override;

    void SetModule(IWorkspaceModule* module) noexcept { m_module = module; }
    void SetWindows(IWorkspaceWindows* windows) noexcept { m_windows = windows; }

    // Window placement. Mode 0 goes through the data set's window data (and
    // writes a data set at once), mode 1 through the window's whole details;
    // other modes do nothing.
    bool SaveWindowPosition(IPersistableWindow& window, const std::wstring& dataSetName,
                            CPersistableDataManager* data, int mode);
    bool RestoreWindowPosition(IPersistableWindow& window, const std::wstring& dataSetName,
                               CPersistableDataManager* data, int mode);
    CPersistableDetails* FindWindowDetails(const std::wstring& persistName, const std::wstring& dataSetName,
                                           CPersistableDataManager* data);
    void StoreWindowDetails(const std::wstring& dataSetName, const CPersistableDetails& details,
                            CPersistableDataManager* data);
    IPersistableWindow* FindLiveWindow(const std::wstring& persistName, const std::wstring& dataSetName,
                                       CPersistableDataManager* data);
    // The workspace's data while one is open; else the open data set of the
    // name (empty: "WindowsPos").
    CPersistableDataManager* FindDataSet(const std::wstring& dataSetName);
    bool UseDataSet(const std::wstring& dataSetName, IPersistableWindow& window);
    bool MoveDataSet(const std::wstring& oldName, const std::wstring& newName, IPersistableWindow& window);
    bool IsRestoring() const noexcept { return m_restoring; }
    // The frame, or null once it is gone.
    IPersistableWindow* GetCurrentWorkbookFrame() const;
    void SetCurrentWorkbookFrame(IPersistableWindow* frame) noexcept { m_currentWorkbookFrame = frame; }

    // Workspaces.
    bool LoadWorkspace(const std::wstring& folder, const std::wstring& fileName) override;
    bool SaveWorkspace(const std::wstring& folder, const std::wstring& fileName);
    // Loads the open workspace again with SaveWorkspaceOnExit off meanwhile.
    bool ReloadWorkspace();
    bool IsWorkspaceOpen() const noexcept { return m_workspace != nullptr; }
    const std::wstring& GetWorkspaceFolder() const noexcept { return m_workspaceFolder; }
    const std::wstring& GetWorkspaceName() const noexcept { return m_workspaceName; }
    // The file the open workspace is kept in; empty while none is open.
    std::wstring GetWorkspacePath() const;
    void SetAsDefaultWorkspace();
    void OfferDefaultWorkspace();
    void RegisterWindowKind(const std::wstring& kind, std::unique_ptr<IWorkspaceCreateFunctions> create);
    template <class Module>
    void RegisterWindowKind(const std::wstring& kind, void (Module::*function)(const std::wstring&))
    {
        RegisterWindowKind(kind, std::make_unique<CWorkspaceCreateFunctionArg<void (Module::*)(const std::wstring&)>>(
                                     function));
    }
    // Replaces the function that opens a workbook a workspace names.
    void SetWorkbookOpener(std::unique_ptr<IWorkspaceCreateFunctions> opener);
    bool OpenWorkspaceWorkbook(const std::wstring& location);
    void ReopenWindowOfKind(const std::wstring& persistName);
    void OnWindowReopened(IPersistableWindow& window, const std::wstring& location);
    // The names the current (or last) load reopened.
    const std::set<std::wstring>& GetRestoredNames() const noexcept { return m_restoredNames; }

    // IWorkspaceServices.
    void RegisterWindow(const GUID& identifier, IPersistableWindow& window) override;
    void UnregisterWindow(const GUID& identifier) override;
    IPersistableWindow* FindWindow(const GUID& identifier) const override;
    void RestoreWindowPosition(IPersistableWindow& window, const std::wstring& positionName) override;
    void SaveWindowPosition(IPersistableWindow& window, const std::wstring& positionName) override;
    IPersistableWindow* FindSavedOwner(const std::wstring& windowName, const std::wstring& location) override;
    bool HasWorkspace() const override { return IsWorkspaceOpen(); }
    bool OpenWorkbook(const std::wstring& path) override { return OpenWorkspaceWorkbook(path); }
    void ReopenWindow(const std::wstring& name) override { ReopenWindowOfKind(name); }
    bool IsSingleFrameMode() const override;
    bool IsWorkbookLink(const std::wstring& text) const override;

private:
    // Why a workspace does not load.
    enum class ELoadFault
    {
        none,
        missing,
        damaged,
        severalWorkbooks,
        noWorkbookOpened,
        nothingToOpen,
        notReopened,
        tooManyWindows,
    };

    using Key = std::array<uint8_t, 16>;
    using WindowIndex = std::map<Key, IPersistableWindow*>;
    using Predicate = std::function<bool(IPersistableWindow&)>;

    static Key KeyOf(const GUID& identifier);
    bool OpenDataSet(const std::wstring& name, bool fresh);
    std::unique_ptr<CReader> MakeDataSetReader(const std::wstring& name) const;
    void DropDataSets();
    std::vector<IPersistableWindow*> CollectWindows(const Predicate& accept) const;
    void CloseWindows(const std::vector<IPersistableWindow*>& windows, CPersistableDataManager& data);
    void CloseMassOrderEntryWindow();
    void ArrangeAfterLoad(CPersistableDataManager& data);
    bool SaveAllWindows(CPersistableDataManager& data);
    // What the workspace file names, read as a load reads it but without
    // opening anything: the fault that would make the load fail before it
    // changes anything, or none.
    ELoadFault SurveyWorkspace(const std::wstring& folder, const std::wstring& fileName);
    // The load's own read; notReopened when a window or workbook it names
    // could not be made.
    ELoadFault ReadWorkspace();
    void ReportLoadFault(const std::wstring& folder, const std::wstring& fileName, ELoadFault fault) const;
    // The index becomes primary, keeping the live windows only the other
    // one holds.
    static WindowIndex MergeIndexes(WindowIndex primary, const WindowIndex& other);

    CGeneralSettings& m_settings;
    IWorkspaceModule* m_module = nullptr;
    IWorkspaceWindows* m_windows = nullptr;
    bool m_restoring = false;
    IPersistableWindow* m_currentWorkbookFrame = nullptr;
    std::map<std::wstring, std::unique_ptr<CPersistableWindowManager>> m_dataSets;
    std::unique_ptr<CPersistableWorkspaceManager> m_workspace;
    std::set<std::wstring> m_restoredNames;
    std::map<std::wstring, std::unique_ptr<IWorkspaceCreateFunctions>> m_windowKinds;
    std::unique_ptr<IWorkspaceCreateFunctions> m_workbookOpener;
    std::wstring m_configurationFolder;
    std::wstring m_workspaceFolder;
    std::wstring m_workspaceName;
    WindowIndex m_index;
    // The index put aside while a load runs; windows that go meanwhile leave
    // it too.
    WindowIndex* m_asideIndex = nullptr;
    std::vector<IPersistableWindow*> m_reopenedWindows;
    IWorkspaceServices* m_previousServices = nullptr;
};
