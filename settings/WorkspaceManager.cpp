#include "settings/WorkspaceManager.h"

#include <algorithm>
#include <cwchar>

#include "platform/windowing/Prompter.h"
#include "platform/text/Text.h"
#include "platform/windowing/WindowAccess.h"
#include "foundation/FileUtility.h"
#include "settings/ConfigurationFolder.h"
#include "settings/FileReader.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/PersistableDispatch.h"
#include "settings/PersistableWindow.h"
#include "settings/PersistableWindowManager.h"
#include "settings/ToolsOptionsManager.h"

namespace
{
constexpr uint32_t kWorkspaceExtensionId = 2011;
// The longest file name the file system takes, in bytes.
constexpr size_t kMaxFileNameBytes = 255;

constexpr const wchar_t* kDialogOpenText =
    L"Can't load the workspace as there is a dialog open. Close all dialogs and load again.";

bool StartsWith(const std::wstring& text, const wchar_t* prefix)
{
    return text.compare(0, std::wcslen(prefix), prefix) == 0;
}

bool EndsWith(const std::wstring& text, const std::wstring& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The creator of the window kind a persistence name begins with (the name
// split at the separator), or null.
IWorkspaceCreateFunctions* FindWindowKind(
    const std::map<std::wstring, std::unique_ptr<IWorkspaceCreateFunctions>>& kinds, const std::wstring& persistName)
{
    std::vector<std::wstring> parts;
    SplitTokens(persistName, GetPersistKeySeparator(), parts);
    if (parts.empty())
        return nullptr;
    const auto kind = kinds.find(parts.front());
    return kind == kinds.end() ? nullptr : kind->second.get();
}

// The extension a workspace of that name is read with: its own, else the
// workspace extension.
std::wstring WorkspaceExtensionFor(const std::wstring& fileName)
{
    const size_t point = fileName.rfind(L'.');
    if (point != std::wstring::npos)
        return fileName.substr(point);
    std::wstring extension;
    if (!GetWorkspaceExtension(extension))
        extension = CWorkspaceManager::kDefaultWorkspaceExtension;
    return extension;
}

// The file layer drops a name's last extension before it adds its own; a
// name that does not end with the extension gets it appended first, so that
// only a trailing extension is ever dropped.
std::unique_ptr<CFileReader> MakeWorkspaceReader(const std::wstring& folder, const std::wstring& name,
                                                 const std::wstring& extension)
{
    return std::make_unique<CFileReader>(folder, EndsWith(name, extension) ? name : name + extension, extension);
}

// Restores the flag and the cursor however a load ends.
class CLoadScope
{
public:
    CLoadScope(bool& restoring, IWorkspaceWindows* windows) : m_restoring(restoring), m_windows(windows)
    {
        m_restoring = true;
        if (m_windows)
            m_windows->BeginWaitCursor();
    }
    CLoadScope(const CLoadScope&) = delete;
    CLoadScope& operator=(const CLoadScope&) = delete;
    ~CLoadScope()
    {
        m_restoring = false;
        if (m_windows)
        {
            m_windows->NotifyFocusWindow();
            m_windows->EndWaitCursor();
            m_windows->ShowHiddenWorkbookFrames();
        }
    }

private:
    bool& m_restoring;
    IWorkspaceWindows* m_windows;
    // The windows a workspace reopens take their content from it.
    IPersistableWindow::CContentLoadScope m_content;
};
}

const wchar_t* GetPersistKeySeparator()
{
    return L"$";
}

bool IsReusableWindow(const std::wstring& persistName)
{
    static const wchar_t* const kExact[] = {L"SingleInstanceDealsDlg", L"SingleInstanceOrderManDlg", L"DealBasket",
                                            L"ManageMarketEventsDlg", L"Order Tracking"};
    static const wchar_t* const kPrefixes[] = {L"DealNotify", kDealConfirmMsgBoxPrefix, L"ChatRoomDlg"};
    for (const wchar_t* name : kExact)
        if (persistName == name)
            return true;
    for (const wchar_t* prefix : kPrefixes)
        if (StartsWith(persistName, prefix))
            return true;
    return false;
}

bool IsClosableWindow(const std::wstring& persistName)
{
    return !IsReusableWindow(persistName);
}

bool RectsOverlap(const platform::WINDOWPLACEMENT& placement, const platform::Rect& rect)
{
    const platform::Rect& normal = placement.rcNormalPosition;
    return normal.left < rect.right && rect.left < normal.right && normal.top < rect.bottom &&
           rect.top < normal.bottom;
}

bool IsRectOnDesktop(const platform::WINDOWPLACEMENT& placement, const platform::IWindowAccess* window)
{
    return window && RectsOverlap(placement, window->GetDesktopRect());
}

bool GetWorkspaceExtension(std::wstring& extension)
{
    std::wstring text;
    if (!TryLoadStringResource(kWorkspaceExtensionId, text) || text.empty())
        return false;
    extension = text;
    return true;
}

std::wstring MakeWorkspaceFilePath(const std::wstring& folder, const std::wstring& name,
                                   const std::wstring& extension)
{
    return MakeWorkspaceReader(folder, name, extension)->GetPath();
}

std::wstring MakeDataSetFileName(const std::wstring& dataSetName)
{
    std::wstring name = dataSetName;
    for (wchar_t& c : name)
        if (std::wcschr(L":\\/<>*|?\"", c) && c != L'\0')
            c = L'_';
    // The file layer keeps the name up to its last point and adds ".cfg";
    // cutting from the start keeps that point and the end of a path.
    const size_t extensionBytes = std::wcslen(CWorkspaceManager::kDataSetExtension);
    const size_t point = name.rfind(L'.');
    size_t stemLength = point == std::wstring::npos ? name.size() : point;
    size_t bytes = platform::Utf8Length(std::wstring_view(name).substr(0, stemLength));
    size_t cut = 0;
    while (bytes + extensionBytes > kMaxFileNameBytes && cut < stemLength)
    {
        bytes -= platform::Utf8Length(std::wstring_view(name).substr(cut, 1));
        ++cut;
    }
    return name.substr(cut);
}

namespace
{
std::unique_ptr<CWorkspaceManager>& ProcessWideWorkspaces()
{
    static std::unique_ptr<CWorkspaceManager> manager;
    return manager;
}
}

CWorkspaceManager& CWorkspaceManager::Instance(const std::wstring& configurationFolder)
{
    // The options container is made first, so that at exit it also goes
    // after the manager that holds its settings.
    CToolsOptionsManager& options = CToolsOptionsManager::Instance(configurationFolder.c_str(), nullptr);
    std::unique_ptr<CWorkspaceManager>& manager = ProcessWideWorkspaces();
    // Without a folder the data sets belong in the user's configuration
    // folder, never in whatever the working folder is.
    if (!manager)
        manager = std::make_unique<CWorkspaceManager>(
            configurationFolder.empty() ? GetConfigurationFolder() : configurationFolder, options.GetGeneralSettings());
    return *manager;
}

void CWorkspaceManager::ReleaseInstance()
{
    ProcessWideWorkspaces().reset();
}

CWorkspaceManager::CWorkspaceManager(std::wstring configurationFolder, CGeneralSettings& settings)
    : m_settings(settings), m_configurationFolder(std::move(configurationFolder))
{
    m_previousServices = SetWorkspaceServices(this);
    OpenDataSet(kDefaultDataSet, false);
}

CWorkspaceManager::~CWorkspaceManager()
{
    // The data sets write themselves as they go; the workspace does not.
    m_dataSets.clear();
    if (m_workspace)
        m_workspace->SetMode(CPersistableDataManager::kNeither);
    m_workspace.reset();
    if (GetWorkspaceServices() == this)
        SetWorkspaceServices(m_previousServices);
}

CWorkspaceManager::Key CWorkspaceManager::KeyOf(const GUID& identifier)
{
    Key key;
    platform::GuidToBytes(identifier, key.data());
    return key;
}

std::unique_ptr<CReader> CWorkspaceManager::MakeDataSetReader(const std::wstring& name) const
{
    return std::make_unique<CFileReader>(m_configurationFolder, MakeDataSetFileName(name), kDataSetExtension);
}

bool CWorkspaceManager::OpenDataSet(const std::wstring& name, bool fresh)
{
    auto data = std::make_unique<CPersistableWindowManager>(
        MakeDataSetReader(name), fresh ? CPersistableDataManager::kNeither : CPersistableDataManager::kSaveOnly);
    bool result = true;
    if (!fresh)
        result = data->TryLoad();
    m_dataSets[name] = std::move(data);
    return result;
}

void CWorkspaceManager::DropDataSets()
{
    for (auto& [name, data] : m_dataSets)
        data->SetMode(CPersistableDataManager::kNeither);
    m_dataSets.clear();
}

CPersistableDataManager* CWorkspaceManager::FindDataSet(const std::wstring& dataSetName)
{
    if (m_workspace)
        return m_workspace.get();
    const auto found = m_dataSets.find(dataSetName.empty() ? std::wstring(kDefaultDataSet) : dataSetName);
    return found == m_dataSets.end() ? nullptr : found->second.get();
}

bool CWorkspaceManager::SaveWindowPosition(IPersistableWindow& window, const std::wstring& dataSetName,
                                           CPersistableDataManager* data, int mode)
{
    if (mode == 1)
    {
        CPersistableDetails details(window.GetPersistName());
        window.Save(details);
        StoreWindowDetails(dataSetName, details, data);
        return true;
    }
    if (mode != 0)
        return false;
    if (m_workspace && window.GetPersistName() == kUnsavedWorkbookFrame)
        return false;
    if (!data)
        data = FindDataSet(dataSetName);
    if (!data)
        return false;
    // One entry per window: an earlier one of the name goes first, so that a
    // data set does not grow with every close.
    DispatchPersistableWindow(*data, dataSetName, window, &CPersistableDataManager::RemoveObjectAtPath);
    DispatchPersistableWindow(*data, dataSetName, window, &CPersistableDataManager::SaveObjectAtPath);
    // A data set that is written at exit is written now as well, so that a
    // crash later loses no place of a window closed before it; a workspace's
    // data is written only when the workspace is saved.
    const bool writtenAtExit =
        data->GetMode() == CPersistableDataManager::kLoadAndSave || data->GetMode() == CPersistableDataManager::kSaveOnly;
    for (const auto& [name, set] : m_dataSets)
        if (set.get() == data && writtenAtExit)
            data->Save();
    return true;
}

bool CWorkspaceManager::RestoreWindowPosition(IPersistableWindow& window, const std::wstring& dataSetName,
                                              CPersistableDataManager* data, int mode)
{
    if (!m_restoring)
    {
        if (mode == 1)
        {
            CPersistableDetails* details = FindWindowDetails(window.GetPersistName(), dataSetName, data);
            if (!details)
                return false;
            window.Load(*details);
            return true;
        }
        if (mode != 0)
            return false;
    }
    if (!data)
        data = FindDataSet(dataSetName);
    if (!data)
        return false;
    DispatchPersistableWindow(*data, dataSetName, window, &CPersistableDataManager::LoadObjectAtPath);
    return true;
}

CPersistableDetails* CWorkspaceManager::FindWindowDetails(const std::wstring& persistName,
                                                          const std::wstring& dataSetName,
                                                          CPersistableDataManager* data)
{
    if (!data)
        data = FindDataSet(dataSetName);
    return data ? data->FindAtPath({dataSetName}, persistName) : nullptr;
}

void CWorkspaceManager::StoreWindowDetails(const std::wstring& dataSetName, const CPersistableDetails& details,
                                           CPersistableDataManager* data)
{
    if (!data)
        data = FindDataSet(dataSetName);
    if (data)
        data->ReplaceAtPath({dataSetName}, details);
}

IPersistableWindow* CWorkspaceManager::FindLiveWindow(const std::wstring& persistName,
                                                      const std::wstring& dataSetName,
                                                      CPersistableDataManager* data)
{
    const CPersistableDetails* details = FindWindowDetails(persistName, dataSetName, data);
    GUID identifier;
    if (!details || details->GetValueSize(IPersistableWindow::kIdentifierKey) != 16 ||
        !details->GetGuid(IPersistableWindow::kIdentifierKey, identifier))
        return nullptr;
    return FindWindow(identifier);
}

bool CWorkspaceManager::UseDataSet(const std::wstring& dataSetName, IPersistableWindow& window)
{
    if (!m_workspace && m_dataSets.find(dataSetName) == m_dataSets.end())
    {
        if (!OpenDataSet(dataSetName, false))
            SaveWindowPosition(window, dataSetName, nullptr, 0);
    }
    return RestoreWindowPosition(window, dataSetName, nullptr, 0);
}

bool CWorkspaceManager::MoveDataSet(const std::wstring& oldName, const std::wstring& newName,
                                    IPersistableWindow& window)
{
    const std::wstring oldKey = oldName.empty() ? std::wstring(kDefaultDataSet) : oldName;
    const auto old = m_dataSets.find(oldKey);
    if (old == m_dataSets.end() || m_dataSets.find(newName) != m_dataSets.end())
        return UseDataSet(newName, window);

    std::unique_ptr<CReader> reader = MakeDataSetReader(newName);
    if (oldName.empty())
        old->second->Save();
    std::unique_ptr<CPersistableWindowManager> data = std::move(old->second);
    m_dataSets.erase(old);
    data->RenameSection(std::move(reader), oldName, newName);
    m_dataSets[newName] = std::move(data);
    if (oldName.empty())
        OpenDataSet(kDefaultDataSet, false);
    return true;
}

std::vector<IPersistableWindow*> CWorkspaceManager::CollectWindows(const Predicate& accept) const
{
    std::vector<IPersistableWindow*> windows;
    if (!m_windows)
        return windows;
    for (IPersistableWindow* window : m_windows->GetTopLevelWindows())
        if (window && accept(*window))
            windows.push_back(window);
    return windows;
}

void CWorkspaceManager::CloseWindows(const std::vector<IPersistableWindow*>& windows, CPersistableDataManager& data)
{
    for (IPersistableWindow* window : windows)
    {
        // Closing one window can take others with it.
        if (!IPersistableWindow::IsLive(window) || !m_windows)
            continue;
        const std::wstring name = window->GetPersistName();
        const std::wstring path = window->IsWorkbookFrame() ? name : std::wstring();
        m_windows->CloseWindow(*window);
        data.RemoveAtPath({path}, name);
    }
}

void CWorkspaceManager::CloseMassOrderEntryWindow()
{
    const auto windows = CollectWindows([](IPersistableWindow& window) {
        return window.GetPersistName() == kMassOrderEntry;
    });
    for (IPersistableWindow* window : windows)
        if (IPersistableWindow::IsLive(window))
            m_windows->CloseWindow(*window);
}

void CWorkspaceManager::ArrangeAfterLoad(CPersistableDataManager& data)
{
    CloseWindows(CollectWindows([this](IPersistableWindow& window) {
                     const std::wstring name = window.GetPersistName();
                     return IsReusableWindow(name) && m_restoredNames.count(name) == 0;
                 }),
                 data);
    for (IPersistableWindow* window :
         CollectWindows([](IPersistableWindow& window) { return IsReusableWindow(window.GetPersistName()); }))
        window->RestorePosition();
    if (m_windows)
        m_windows->RestackDetachedWindows();
}

namespace
{
// A workspace file read for what it names: the load's own reading (a
// workbook saved beside the workspace moves with it), without opening
// anything.
class CWorkspaceSurvey : public CPersistableWorkspaceManager
{
public:
    using CPersistableWorkspaceManager::CPersistableWorkspaceManager;
    bool OnLoadFinished() override { return true; }
};
}

CWorkspaceManager::ELoadFault CWorkspaceManager::SurveyWorkspace(const std::wstring& folder,
                                                                 const std::wstring& fileName)
{
    std::unique_ptr<CFileReader> reader = MakeWorkspaceReader(folder, fileName, WorkspaceExtensionFor(fileName));
    if (!kx::file::FileExists(reader->GetPath()))
        return ELoadFault::missing;
    // The survey stands for the open workspace while it reads, as the new
    // workspace does while a load reads it.
    std::unique_ptr<CPersistableWorkspaceManager> open = std::move(m_workspace);
    auto* survey = new CWorkspaceSurvey(std::move(reader), fileName);
    m_workspace.reset(survey);
    bool read = false;
    try
    {
        read = survey->TryLoad();
    }
    catch (const std::exception&)
    {
    }
    const std::vector<std::wstring> workbooks = survey->GetWorkbookPaths();
    const std::vector<std::wstring> windows = survey->GetWindowNames();
    m_workspace = std::move(open);
    if (!read)
        return ELoadFault::damaged;
    if (workbooks.size() >= 2 && m_settings.GetSingleFrameMode())
        return ELoadFault::severalWorkbooks;
    // Names of no kind open nothing and cost only their bytes.
    const auto kinds = static_cast<size_t>(std::count_if(windows.begin(), windows.end(), [this](const std::wstring& name) {
        return FindWindowKind(m_windowKinds, name) != nullptr;
    }));
    if (workbooks.empty() && kinds == 0)
        return ELoadFault::nothingToOpen;
    if (workbooks.size() + kinds > kMostWindowsToOpen)
        return ELoadFault::tooManyWindows;
    return ELoadFault::none;
}

CWorkspaceManager::ELoadFault CWorkspaceManager::ReadWorkspace()
{
    // A window or workbook that cannot be made fails the load, which then
    // puts everything back.
    bool read = false;
    try
    {
        read = m_workspace->TryLoad();
    }
    catch (const std::exception&)
    {
        return ELoadFault::notReopened;
    }
    const std::vector<std::wstring>& workbooks = m_workspace->GetWorkbookPaths();
    const bool workbookOpened = std::any_of(workbooks.begin(), workbooks.end(), [this](const std::wstring& path) {
        return m_restoredNames.count(path) != 0;
    });
    if (!read && !workbooks.empty() && !workbookOpened)
        return ELoadFault::noWorkbookOpened;
    if (!read)
        return ELoadFault::damaged;
    if (m_restoredNames.empty())
        return ELoadFault::nothingToOpen;
    return ELoadFault::none;
}

void CWorkspaceManager::ReportLoadFault(const std::wstring& folder, const std::wstring& fileName,
                                        ELoadFault fault) const
{
    const std::wstring path = MakeWorkspaceReader(folder, fileName, WorkspaceExtensionFor(fileName))->GetPath();
    const std::wstring file = path.substr(path.rfind(L'/') + 1);
    std::wstring text;
    switch (fault)
    {
    case ELoadFault::none: return;
    case ELoadFault::missing: text = L"The workspace " + file + L" could not be read: there is no such file."; break;
    case ELoadFault::damaged:
        text = L"The workspace " + file + L" could not be read: it is damaged or incomplete.";
        break;
    case ELoadFault::severalWorkbooks:
        text = L"Failed to load the workspace : " + file +
               L"\nN.B. Only workspaces with a single workbook can be loaded in SingleFrameMode.";
        break;
    case ELoadFault::noWorkbookOpened:
        text = L"The workspace " + file + L" could not be loaded: none of its workbooks could be opened.";
        break;
    case ELoadFault::nothingToOpen:
        text = L"The workspace " + file + L" could not be loaded: it names no workbook or window to open.";
        break;
    case ELoadFault::notReopened:
        text = L"The workspace " + file + L" could not be loaded: a workbook or window it names could not be opened.";
        break;
    case ELoadFault::tooManyWindows:
        text = L"The workspace " + file + L" could not be loaded: it names more than " +
               std::to_wstring(kMostWindowsToOpen) + L" windows and workbooks to open.";
        break;
    }
    platform::MessageBox(text, L"Workspace Load Error", platform::MB_OK | platform::MB_ICONERROR,
                         m_windows ? m_windows->GetMainWindow() : nullptr);
}

CWorkspaceManager::WindowIndex CWorkspaceManager::MergeIndexes(WindowIndex primary, const WindowIndex& other)
{
    for (const auto& [key, window] : other)
        primary.emplace(key, window);
    return primary;
}

bool CWorkspaceManager::LoadWorkspace(const std::wstring& folder, const std::wstring& fileName)
{
    // A workspace that cannot load is found out before anything changes:
    // nothing is asked and no window is touched for it.
    if (const ELoadFault fault = SurveyWorkspace(folder, fileName); fault != ELoadFault::none)
    {
        ReportLoadFault(folder, fileName, fault);
        return false;
    }
    if (m_module && !m_module->PrepareWorkspaceLoad())
        return false;
    // The module hears the load's end on every way out, its message included.
    struct CEnded
    {
        IWorkspaceModule* module;
        ~CEnded()
        {
            if (module)
                module->WorkspaceLoadEnded();
        }
    } ended{m_module};
    for (IPersistableWindow* window : CollectWindows([](IPersistableWindow&) { return true; }))
    {
        if (m_windows->IsWindowDisabled(*window))
        {
            ShowWarningBox(kDialogOpenText);
            return false;
        }
    }

    m_reopenedWindows.clear();
    ELoadFault fault = ELoadFault::none;
    // A failed load leaves the frame the program works in as it was.
    IPersistableWindow* const currentFrame = m_currentWorkbookFrame;
    {
        CLoadScope scope(m_restoring, m_windows);
        CloseMassOrderEntryWindow();

        std::set<std::wstring> oldRestoredNames;
        oldRestoredNames.swap(m_restoredNames);
        std::unique_ptr<CPersistableWorkspaceManager> oldWorkspace = std::move(m_workspace);
        const std::vector<IPersistableWindow*> oldWindows =
            CollectWindows([](IPersistableWindow& window) { return IsClosableWindow(window.GetPersistName()); });
        auto hider = std::make_unique<CWindowHider>(oldWindows);

        m_workspace = std::make_unique<CPersistableWorkspaceManager>(
            MakeWorkspaceReader(folder, fileName, WorkspaceExtensionFor(fileName)), fileName);

        WindowIndex oldIndex;
        oldIndex.swap(m_index);
        m_asideIndex = &oldIndex;
        fault = ReadWorkspace();
        // A workspace saved beside a workbook that had no file lists no
        // workbook; in single-frame mode the program still needs its one
        // frame, so a load that reopened windows but no workbook opens a new,
        // empty one.
        if (fault == ELoadFault::none && m_settings.GetSingleFrameMode() &&
            std::all_of(m_restoredNames.begin(), m_restoredNames.end(),
                        [this](const std::wstring& name) { return FindWindowKind(m_windowKinds, name); }) &&
            !OpenWorkspaceWorkbook(kUnsavedWorkbookFrame))
            fault = ELoadFault::notReopened;

        if (fault == ELoadFault::none)
        {
            // The old windows close against the old index, which they leave.
            WindowIndex newIndex;
            newIndex.swap(m_index);
            m_index.swap(oldIndex);
            m_asideIndex = &newIndex;

            std::vector<IPersistableWindow*> closing;
            for (IPersistableWindow* window : oldWindows)
                if (std::find(m_reopenedWindows.begin(), m_reopenedWindows.end(), window) == m_reopenedWindows.end())
                    closing.push_back(window);
            CloseWindows(closing, *m_workspace);
            hider->Release();
            hider.reset();
            ArrangeAfterLoad(*m_workspace);
            DropDataSets();
            m_workspaceFolder = folder;
            m_workspaceName = fileName;
            m_asideIndex = nullptr;
            m_index = MergeIndexes(std::move(newIndex), m_index);
            oldWorkspace.reset();
        }
        else
        {
            const std::vector<IPersistableWindow*> opened = CollectWindows([&oldWindows](IPersistableWindow& window) {
                return IsClosableWindow(window.GetPersistName()) &&
                       std::find(oldWindows.begin(), oldWindows.end(), &window) == oldWindows.end();
            });
            CloseWindows(opened, *m_workspace);
            m_restoredNames.swap(oldRestoredNames);
            m_workspace = std::move(oldWorkspace);
            if (m_workspace)
                ArrangeAfterLoad(*m_workspace);
            hider.reset();
            m_asideIndex = nullptr;
            m_index = MergeIndexes(std::move(oldIndex), m_index);
            m_currentWorkbookFrame = currentFrame;
        }
    }

    ReportLoadFault(folder, fileName, fault);
    return fault == ELoadFault::none;
}

bool CWorkspaceManager::SaveAllWindows(CPersistableDataManager& data)
{
    std::vector<IPersistableWindow*> windows = CollectWindows([](IPersistableWindow&) { return true; });
    std::reverse(windows.begin(), windows.end());
    DispatchWindowList(data, windows, &CPersistableDataManager::SaveObjectAtPath);
    const bool saved = data.Save();
    DispatchWindowList(data, windows, &CPersistableDataManager::RemoveObjectAtPath);
    return saved;
}

bool CWorkspaceManager::SaveWorkspace(const std::wstring& folder, const std::wstring& fileName)
{
    std::unique_ptr<CPersistableWorkspaceManager> aside;
    bool made = false;
    if (!m_workspace || folder != m_workspaceFolder || fileName != m_workspaceName)
    {
        // The workspace extension names the file even when string 2011 is
        // missing, so that a load finds what a save wrote.
        std::wstring extension;
        if (!GetWorkspaceExtension(extension))
            extension = kDefaultWorkspaceExtension;
        aside = std::move(m_workspace);
        m_workspace = std::make_unique<CPersistableWorkspaceManager>(MakeWorkspaceReader(folder, fileName, extension),
                                                                     fileName);
        made = true;
    }
    if (SaveAllWindows(*m_workspace))
    {
        DropDataSets();
        m_workspaceFolder = folder;
        m_workspaceName = fileName;
        if (m_settings.GetPromptDefaultOnWorkspaceSave())
            OfferDefaultWorkspace();
        aside.reset();
        return true;
    }
    if (made)
        m_workspace = std::move(aside);
    ShowWarningBox(L"Failed to save workspace \"" + fileName + L"\" to \"" + folder + L"\". Check file permissions.");
    return false;
}

bool CWorkspaceManager::ReloadWorkspace()
{
    if (!m_workspace)
        return false;
    const std::wstring folder = m_workspaceFolder;
    const std::wstring name = m_workspaceName;
    // Only a setting in force is switched off and back, so a stored value
    // that single-frame mode hides is never overwritten.
    const bool saveOnExit = m_settings.GetSaveWorkspaceOnExit();
    if (saveOnExit)
        m_settings.SetSaveWorkspaceOnExit(false);
    struct Restore
    {
        CGeneralSettings& settings;
        bool on;
        ~Restore()
        {
            if (on)
                settings.SetSaveWorkspaceOnExit(true);
        }
    } restore{m_settings, saveOnExit};
    return LoadWorkspace(folder, name);
}

std::wstring CWorkspaceManager::GetWorkspacePath() const
{
    // The file the workspace was read from or saved to.
    return m_workspace ? m_workspace->GetReader().GetPath() : std::wstring();
}

void CWorkspaceManager::SetAsDefaultWorkspace()
{
    m_settings.SetDefaultWorkbook(GetWorkspacePath());
}

void CWorkspaceManager::OfferDefaultWorkspace()
{
    if (!m_workspace)
        return;
    const std::wstring current = ResolveRelativeLocation(GetStartupDirectory(), m_settings.GetDefaultWorkbook());
    if (GetWorkspacePath() == current)
        return;
    if (platform::MessageBox(L"Do you want " + m_workspace->GetWorkspaceName() + L" to be your default workspace ?",
                             L"Set Default Workspace", platform::MB_YESNO | platform::MB_ICONQUESTION) ==
        platform::IDYES)
        SetAsDefaultWorkspace();
}

void CWorkspaceManager::RegisterWindowKind(const std::wstring& kind, std::unique_ptr<IWorkspaceCreateFunctions> create)
{
    m_windowKinds[kind] = std::move(create);
}

void CWorkspaceManager::SetWorkbookOpener(std::unique_ptr<IWorkspaceCreateFunctions> opener)
{
    m_workbookOpener = std::move(opener);
}

bool CWorkspaceManager::OpenWorkspaceWorkbook(const std::wstring& location)
{
    if (!m_workspace || !m_workbookOpener || !m_module)
        return true;
    try
    {
        m_workbookOpener->Create(*m_module, location);
        m_restoredNames.insert(location);
    }
    catch (const IWorkspaceModule::XOpenWorkbookFailed&)
    {
        m_workspace->RemoveAtPath({location}, location);
        return false;
    }
    return true;
}

void CWorkspaceManager::ReopenWindowOfKind(const std::wstring& persistName)
{
    if (!m_workspace || !m_module)
        return;
    IWorkspaceCreateFunctions* kind = FindWindowKind(m_windowKinds, persistName);
    if (!kind)
        return;
    kind->Create(*m_module, persistName);
    m_restoredNames.insert(persistName);
}

void CWorkspaceManager::OnWindowReopened(IPersistableWindow& window, const std::wstring& location)
{
    if (!m_restoring && !m_workspace)
        return;
    m_reopenedWindows.push_back(&window);
    if (!window.IsWorkbookFrame())
        return;
    if (CPersistableDataManager* data = FindDataSet(window.GetPersistName()))
        if (CPersistableDetails* entry = data->FindAtPath({location}, location))
            entry->SetBool(kReopenWindowKey, false);
}

void CWorkspaceManager::RegisterWindow(const GUID& identifier, IPersistableWindow& window)
{
    m_index[KeyOf(identifier)] = &window;
}

void CWorkspaceManager::UnregisterWindow(const GUID& identifier)
{
    const Key key = KeyOf(identifier);
    const auto found = m_index.find(key);
    if (found != m_index.end())
        m_index.erase(found);
    if (m_asideIndex)
        m_asideIndex->erase(key);
}

IPersistableWindow* CWorkspaceManager::GetCurrentWorkbookFrame() const
{
    return IPersistableWindow::IsLive(m_currentWorkbookFrame) ? m_currentWorkbookFrame : nullptr;
}

IPersistableWindow* CWorkspaceManager::FindWindow(const GUID& identifier) const
{
    const auto found = m_index.find(KeyOf(identifier));
    return found == m_index.end() ? nullptr : found->second;
}

void CWorkspaceManager::RestoreWindowPosition(IPersistableWindow& window, const std::wstring& positionName)
{
    RestoreWindowPosition(window, positionName, nullptr, 0);
}

void CWorkspaceManager::SaveWindowPosition(IPersistableWindow& window, const std::wstring& positionName)
{
    SaveWindowPosition(window, positionName, nullptr, 0);
}

IPersistableWindow* CWorkspaceManager::FindSavedOwner(const std::wstring& windowName, const std::wstring& location)
{
    const CPersistableDetails* details = FindWindowDetails(windowName, location, nullptr);
    GUID owner;
    if (!details || !IPersistableWindow::GetOwnerIdentifier(*details, owner))
        return nullptr;
    return FindWindow(owner);
}

bool CWorkspaceManager::IsSingleFrameMode() const
{
    return m_settings.GetSingleFrameMode();
}

bool CWorkspaceManager::IsWorkbookLink(const std::wstring& text) const
{
    return m_windows && m_windows->IsWorkbookLink(text);
}
