#pragma once
// The top-level window of one open workbook. It shows the workbook's sheets
// as tabs of a sheet tab window, one view per top-level sheet; owns the
// menu, status bar and toolbars the frame context makes for it; keeps the
// sheet views the user detached into windows of their own; titles itself
// from the document and its workbook link; restyles its grids when the
// workbook switches between trading and design mode; handles the commands
// of sheets and tabs (other commands go to an installed handler); and saves
// and restores its layout with the workspace.
//
// Views are owned by the tab window or by their detached window. A view of
// a removed tab waits while a grid view of the frame handles a mouse click,
// so that no view is destroyed under its own handler. Window thread only.

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/shell/MwiApplicationFrame.h"
#include "grid/views/ZentryGridView.h"
#include "grid/views/ZentryWebView.h"
#include "grid/workbook/DetachedWindowMaker.h"
#include "grid/workbook/WorkbookTabFrame.h"
#include "grid/workbook/ZentryDocTemplate.h"
#include "grid/workbook/ZentryTabWnd.h"
#include "platform/gui/DocView.h"
#include "platform/gui/WidgetWindowAccess.h"
#include "settings/FramePersister.h"
#include "settings/PersistableWindow.h"
#include "settings/ToolsOptionsManager.h"

namespace Zentry::ServerConnection
{
class COrdoSession;
}

namespace platform
{
class IWindowThreadLoop;
}
class CBaseSheet;
class CGridSheet;
class CSplitterSheet;
class CWebSheet;
class CZentryDetachableView;
class CZentryDoc;
class CZentryFrameContext;
class CZentryFrameMenuManager;
class CZentrySplitterView;
class CZentryStatusBar;
class CZentryToolbarsManager;
class IDetachedWindow;
class IDetachedWindowMaker;
class IWorkbookFrameCommandHandler;

class IWatchListSheetView;
class CWatchListSheet;
class CZentryWorkbookFrame : public CMwiApplicationFrame,
                             public CFramePersister,
                             public IPersistableWindow,
                             public CToolsOptionsManager::COptionsListener,
                             public IZentryWorkbookFrame,
                             public IWorkbookTabFrame,
                             public IGridViewFrame,
                             public IZentryWebViewFrame,
                             public IDetachedWndOwner
{
public:
    // Commands of sheets and tabs.
    enum Command : uint32_t
    {
        ID_SWITCH_MODE = 32847,
        ID_INSERT_GRID_SHEET = 32838,
        ID_INSERT_FORMULA_SHEET = 33049,
        ID_INSERT_WEB_SHEET = 32839,
        ID_INSERT_WATCH_LIST = 33179,
        ID_DUPLICATE_SHEET = 32976,
        ID_DUPLICATE_SHEET_MENU = 33183,
        ID_DELETE_SHEET = 32893,
        ID_DELETE_WATCH_LIST = 33184,
        ID_DELETE_WIZARD_SHEET = 33006,
        ID_PREVIOUS_TAB = 32851,
        ID_NEXT_TAB = 32852,
        ID_MOVE_TAB_LEFT = 32919,
        ID_MOVE_TAB_RIGHT = 32920,
        ID_REORDER_TABS = 33052,
        ID_DETACH_TAB = 321,
        ID_REATTACH_ALL = 33115,
        ID_IMPORT_SHEET = 33022,
        ID_EXPORT_SHEET = 33023,
        // Entries the menu adaptation removes or adds.
        ID_NEW_WIZARD_WORKBOOK = 33001,
        ID_REOPEN_FROM_LINK = 33048,
        ID_CLOSE_WORKBOOK = 32895,
        ID_ORDER_HISTORY = 32934,
        ID_FORMULA_ONLY = 32903,
        ID_ALWAYS_ON_TOP = 33191,
        ID_FILE_SAVE = 0xE103,
    };
    // The toolbar that shows only in design mode, and the one holding the
    // mode command's button.
    static constexpr int kDesignToolbar = 4;
    static constexpr int kMainToolbar = 0;
    // Settings kind of the general settings.
    static constexpr int32_t kGeneralSettingsKind = 4;
    // Tabs the beam has room for when a workbook is first shown.
    static constexpr int kBeamTabUnits = 4;
    // The first pane of a tab window or detached window.
    static constexpr int kFirstPaneId = 0xE900;
    // The cell style attribute that marks a price sheet wizard layout.
    static constexpr uint16_t kWizardLayoutAttribute = 3393;

    static constexpr const wchar_t* kDroneSwitch = L"/DRONE:";
    static constexpr const wchar_t* kDefaultPersistName = L"WorkbookFrame";
    static constexpr const wchar_t* kUntitledTitle = L"Untitled";
    static constexpr const wchar_t* kTitleSuffix = L" - Zentry";
    static constexpr const wchar_t* kTabOrderKey = L"ZentryTabWndOrder";
    static constexpr const wchar_t* kCurrentTabNameKey = L"CurrentTabName";
    static constexpr const wchar_t* kCurrentTabKey = L"CurrentTab";
    static constexpr const wchar_t* kWorkbookUrlKey = L"WorkbookUrl";
    static constexpr const wchar_t* kAlwaysOnTopKey = L"AlwaysOnTop";
    static constexpr const wchar_t* kTempDetailsName = L"TempDetails";
    static constexpr const wchar_t* kAlwaysOnTopText = L"Always On Top";
    static constexpr const wchar_t* kTabCreateFailed = L"CZentryWorkbookFrame::AddZentryGridSheet m_wndTab.Create failed";
    static constexpr const wchar_t* kOpenWorkbookCaption = L"Open Workbook";
    static constexpr const wchar_t* kDealTickerWarning =
        L"To prepare for future releases, please replace all deal ticker interests with activity tickers.\r\n"
        L"The following worksheets contain one or more deal tickers:\r\n";
    static constexpr const wchar_t* kMarketEventTickerWarning =
        L"To prepare for future releases, please remove all market event ticker interests.\r\n"
        L"The following worksheets contain one or more market event tickers:\r\n";
    static constexpr const wchar_t* kSaveWorkspaceOnExitText =
        L"Cannot save workspace.\r\n\r\n(This modified workbook does not yet have a file name.)";
    static constexpr const wchar_t* kSaveWorkspaceOnExitCaption = L"Zentry - Save Workspace on Exit";
    static constexpr const wchar_t* kDeleteSheetQuestion =
        L"This operation cannot be undone.\nAre you sure you wish to delete this sheet?\n";
    static constexpr const wchar_t* kSheetFileExtension = L"zwt";
    static constexpr const wchar_t* kSheetFileFilter = L"Worksheets (*.zwt)|*.zwt||";
    static constexpr const wchar_t* kInvalidImportFormat =
        L"The file you are trying to import contains an invalid file format";
    static constexpr const wchar_t* kTooManySheets =
        L"A workbook can hold at most 256 sheets.\nDelete a sheet before adding another.";

    // The frame context (not owned) gives the managers; docTemplate is the
    // template that made the frame; the views' posted work goes through the
    // loop (null: the application's). A process command line holding
    // "/DRONE:" embeds the frame in the window it names.
    CZentryWorkbookFrame(CMwiMarshaller* marshaller, CZentryFrameContext& context, gui::CDocTemplate* docTemplate,
                         platform::IWindowThreadLoop* loop = nullptr);
    ~CZentryWorkbookFrame() override;

    // Where detached windows come from (not owned; none: tabs stay).
    void SetDetachedWindowMaker(IDetachedWindowMaker* maker) noexcept { m_detachedMaker = maker; }
    // The handler of the commands the frame does not handle itself.
    void SetCommandHandler(std::unique_ptr<IWorkbookFrameCommandHandler> handler);

    // The window the text after "/DRONE:" names: its leading decimal digits
    // (with a sign) as a number, 0 without digits. False when the command
    // line holds no "/DRONE:" (letter case counts).
    static bool FindDroneParent(const std::wstring& commandLine, intptr_t& parent);
    // The drone mode for a command line: the frame takes the drone's window
    // flags and is embedded in the named window where the platform allows.
    void ApplyDroneMode(const std::wstring& commandLine);
    bool IsDrone() const noexcept { return m_drone; }
    intptr_t GetDroneParent() const noexcept { return m_droneParent; }

    // IWorkbookFrame
    gui::CDocTemplate* GetDocTemplate() const override { return m_template; }
    void OnModeChanged(bool designMode) override { OnViewModeChanged(designMode); }
    bool RefusesClose() const override { return !CanCloseFrame(); }
    void RestackDetachedWindows() override { RestoreDetachedZOrder(); }
    void RegisterLinks() override;

    // IZentryWorkbookFrame
    gui::CFrameWnd& GetFrameWnd() override { return *this; }
    void ReplaceDocument(CZentryDoc& document, const std::wstring& workbookUrl) override;
    void ShowDocument(CZentryDoc& document, bool visible) override;
    bool SwitchToTabByLabel(const std::wstring& label) override;
    bool SwitchToTab(int index) override;
    void ActivateFrame() override;
    void OnUpdateFrameTitle(bool addToTitle) override;

    // IGridViewFrame and IZentryWebViewFrame
    GUID GetWindowGuid() const override { return GetIdentifier(); }
    void SetInClick(bool inClick) override;
    void AdaptMenu(int sheetType) override;
    void UpdateFrameTitle() override { OnUpdateFrameTitle(true); }
    void DetachHoverCell() override;

    // IWorkbookTabFrame
    void DetachTab(int index) override;
    bool CanRenameCurrentSheet() const override;
    void RenameCurrentSheet() override;

    // IPersistableWindow
    std::wstring GetPersistName() const override;
    void Save(CPersistableDetails& details) override;
    void Load(const CPersistableDetails& details) override;
    bool CanRestorePlacement() const override { return !m_contextFlag; }
    platform::IWindowAccess* GetPersistedWindow() const override { return &m_access; }
    bool IsWorkbookFrame() const override { return true; }

    // The general settings changed: the title follows them.
    void OnOptionsChanged(int32_t kind) override;

    // The workbook's mode changed (true: design): grids restyled, the first
    // switch into design mode shows the obsolete-interest warnings.
    void OnViewModeChanged(bool designMode);
    void ShowObsoleteInterestWarnings();
    // Refuses the end of the desktop session while a modified workbook
    // without a file name would keep the workspace from being saved.
    bool OnQueryEndSession();
    // The session ends: the module disconnects and saves.
    void OnEndSession(bool ending);

    // Queries.
    CZentryDoc* GetDocument() const noexcept { return m_document; }
    bool IsDesignMode() const;
    // 0 grid, 1 web, 3 watch list.
    int GetActiveViewKind() const;
    bool IsTopmost() const;
    void SetTopmost(bool topmost);
    QWidget* GetCommandOwner();
    CZentryGridView* GetCurrentGridView(CGridSheet** sheet = nullptr) const;
    bool IsTabOrderCustomised() const noexcept { return m_tabOrderCustomised; }
    bool WarningsShown() const noexcept { return m_warningsShown; }
    CZentryTabWnd* GetTabWnd() const noexcept { return m_tabs; }
    CZentryFrameMenuManager* GetMenuManager() const noexcept { return m_menu.get(); }
    CZentryToolbarsManager* GetToolbarsManager() const noexcept { return m_toolbars.get(); }
    // The name the workbook's links are served under: the workbook URL, or
    // the document's title while there is none.
    std::wstring GetWorkbookLinkName() const;

    // Tabs.
    int GetTabCount() const;
    int GetCurrentTab() const;
    QWidget* GetTabView(int index) const;
    std::wstring GetTabLabel(int index) const;
    int FindTabByLabel(const std::wstring& label) const;
    const std::vector<IDetachedWindow*>& GetDetachedWindows() const noexcept { return m_detached; }
    // Every view: tabs first (a splitter view's panes in its place), then
    // the views of the detached windows.
    std::vector<QWidget*> CollectViews() const;
    // The position in the document of the sheet the tab shows; -1 without.
    int GetSheetIndex(int tab) const;
    // The current tab shows a price sheet the wizard built.
    bool IsWizardSheet() const;
    // The sheet's links (each pane's for a split sheet) under the workbook's
    // link name.
    void RegisterSheetLinks(CBaseSheet& sheet);
    // The grid sheets of the document, the panes of its splitter sheets
    // among them.
    void ForEachLinkedSheet(const std::function<void(CGridSheet&)>& visit) const;

    // Views for sheets.
    CZentryGridView* AddZentryGridSheet(CGridSheet& sheet, const std::wstring& label);
    CZentryWebView* AddWebSheetView(const std::wstring& label);
    CZentrySplitterView* AddSplitterSheetView(const std::wstring& label);
    void AttachGridView(CZentryGridView& view, CGridSheet& sheet);
    void AttachSplitterPanes(CZentrySplitterView& view, CSplitterSheet& sheet);
    // A tab for a sheet new in the document, at the current position.
    void AddSheetViews(CBaseSheet& sheet);
    void CreateViewsForDocument(const std::wstring& linkName);

    // Moving and removing tabs.
    void MoveTab(int from, int to, bool markModified, bool switchTo);
    void InsertNewTabAtCurrent();
    void RemoveTab(int index);
    void DeleteCurrentSheet();
    void ReorderTabs(const std::vector<std::wstring>& labels, bool markModified);
    // A copy of the sheet at the position, shown; null (saying why when the
    // workbook already holds as many sheets as one is read with) otherwise.
    CBaseSheet* DuplicateSheet(int position);
    void DetachTabByLabel(const std::wstring& label);
    // The window is being destroyed: its view comes back as a tab.
    void ReattachView(IDetachedWindow& window);
    // IDetachedWndOwner
    gui::CFrameWnd& GetOwnerFrameWindow() override { return *this; }
    void ReattachView(CZentryDetachedWnd& window) override;
    // Closes every detached window: asking each (it may stay) or at once.
    void CloseDetachedWindows(bool ask);
    void RestoreDetachedZOrder();
    // False while views of removed tabs wait for the end of a click.
    bool CanCloseFrame() const { return m_pending.empty(); }
    bool IsInClick() const noexcept { return m_inClick != 0; }
    int GetFormulaView() const noexcept { return m_formulaView; }

    // The labels the reorder dialog offers: each tab's label and each
    // detached window's title followed by " #", by logical position.
    std::vector<std::wstring> GetReorderLabels() const;

    bool OnCmdMsg(uint32_t id, gui::CCmdUI* ui) override;
    // The frame's own commands and those of its installed handler.
    void CollectCommandIds(std::set<uint32_t>& ids) const override;

protected:
    void CloseDetachedWindows() override { CloseDetachedWindows(false); }
    void OnClose(QCloseEvent* event) override;
    void OnMenuOpening(QMenu& menu) override;
    // The document's title is shown in the frame's own form.
    void OnDocumentTitleChanged(const std::wstring&) override { OnUpdateFrameTitle(true); }
    void changeEvent(QEvent* event) override;

private:
    class CFrameTabWnd;
    class CDocumentAnchor;
    friend class CFrameTabWnd;

    // In single-frame mode, the windows this frame owns that outlive it (the
    // tool windows a workspace load reopened while it replaced this frame)
    // go to the frame now the main window rather than with this one.
    void HandOverOwnedWindows();

    // The tab became current: the frame's active view follows it.
    void OnTabChanged();
    // The frame shows the document from now on.
    void TakeDocument(CZentryDoc& document);
    void DropOldAnchor();
    void ApplyModeStyle(CZentryGridView& view, bool designMode);
    CZentryGridView* NewGridView(QWidget* parent, bool formula);
    int AddTabView(QWidget* view, const std::wstring& label);
    // A framework view of the class as a new last tab, in the document.
    template <typename View> View* AddDocumentView(const std::wstring& label);
    void AddWebSheetTab(CWebSheet& sheet);
    // Asks for a worksheet file to import or export; false when cancelled.
    bool AskSheetFile(bool save, std::wstring& file);
    // A name no other sheet of the document has.
    void MakeSheetNameUnique(CBaseSheet& sheet);
    void MoveLogicalPositions(int32_t from, int32_t by);
    CZentryDetachableView* DetachableOf(QWidget* view) const;
    CBaseSheet* SheetOfView(QWidget* view) const;
    // A view for the sheet, created in the parent: the tab window when the
    // parent is null, else a detached window.
    QWidget* CreateViewFor(CBaseSheet& sheet, QWidget* parent);
    void BindView(QWidget& view, CBaseSheet& sheet);
    void SaveTabOrder(CPersistableDetails& details) const;
    void ShowAsCurrent(int index);
    void RemoveMenuCommand(uint32_t id);
    void RegisterCommands();
    void InsertSheet(uint8_t type, bool formula);
    void ConfirmAndDeleteCurrentSheet();
    void RunReorderDialog();
    void ImportSheet();
    void ExportSheet();
    bool IsWatchListTab(int index) const;
    // A watch-list view as a new last tab (null without the watch list's
    // layer), and its set-up for its sheet.
    IWatchListSheetView* AddWatchListSheetView(const std::wstring& label);
    void AttachWatchListView(IWatchListSheetView& view, CWatchListSheet& sheet);
    // The insert watch-list command: the session first (none chosen: no
    // sheet), then a new sheet of that account whose view asks for its
    // instruments; a cancelled choice deletes the sheet again.
    void InsertWatchList();
public:
    // The session a command of the frame acts on: the only one, else the
    // one the account chooser picks (none when cancelled). With no session
    // at all the frame is sent the account manager command (Multi-Accounts
    // on) or the connect command, and there is none.
    Zentry::ServerConnection::COrdoSession* ChooseSession();
    // What a command that needs a session does when there is none: the
    // account manager command (Multi-Accounts on) or the connect command.
    void RunConnectCommand();
    // The frame's context allows design mode.
    bool IsDesignModeAllowed() const;
    // True when the workbook can take another sheet; otherwise tells the
    // user it is full and returns false.
    bool HasRoomForSheet();
    static constexpr unsigned kAccountManagerCommand = 32872;
    static constexpr unsigned kConnectCommand = 33066;

private:

    CZentryFrameContext& m_context;
    CMwiMarshaller* m_marshaller;
    gui::CDocTemplate* m_template;
    platform::IWindowThreadLoop* m_loop;
    bool m_contextFlag;
    bool m_warningsShown = false;
    bool m_drone = false;
    intptr_t m_droneParent = 0;
    CZentryDoc* m_document = nullptr;
    CDocumentAnchor* m_anchor = nullptr;
    CDocumentAnchor* m_oldAnchor = nullptr;
    QPointer<QWidget> m_activeView;
    std::unique_ptr<CZentryFrameMenuManager> m_menu;
    std::unique_ptr<CZentryStatusBar> m_statusBar;
    std::unique_ptr<CZentryToolbarsManager> m_toolbars;
    CZentryTabWnd* m_tabs = nullptr;
    std::vector<IDetachedWindow*> m_detached;
    std::vector<QWidget*> m_pending;
    int m_inClick = 0;
    int m_formulaView = 0;
    bool m_tabOrderCustomised = false;
    IDetachedWindowMaker* m_detachedMaker = nullptr;
    std::unique_ptr<IWorkbookFrameCommandHandler> m_commands;
    mutable gui::CWidgetWindowAccess m_access;
    bool m_listening = false;
    // Set while the frame is destroyed: detached windows then go without
    // handing their views back.
    bool m_destroying = false;
};

// The view through which the document knows the frame while it shows the
// document: the grid views are no framework views, and a workbook may have
// all its sheets detached.
class CZentryWorkbookFrame::CDocumentAnchor : public gui::CView
{
public:
    explicit CDocumentAnchor(QWidget* parent) : gui::CView(parent)
    {
        setFixedSize(0, 0);
        hide();
    }
};
