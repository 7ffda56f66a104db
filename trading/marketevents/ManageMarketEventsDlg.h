#pragma once
// The market events window: the market events of one trading server at a
// time. A server box chooses the server (among the connected sessions whose
// user may see market events), a list shows that server's events filtered by
// status, a click on a heading sorts the list, and buttons, a context menu and
// keys start the commands: add, copy, view, delete, enable, disable and
// update status.
//
// The list is read from the selected session's market events cache. A
// command never changes the list itself: the server pushes the change, the
// session's cache takes it, and the window hears of it as a market event
// subscriber and rebuilds the list, keeping the selected events selected
// while it shows the same session's events.
//
// A command goes to the session whose rows were chosen when it started, with
// those rows' events: after a question or a dialog, a session that went in
// the meantime gets nothing and no other server gets its request.
//
// One window per process, made by the core module on first use and kept
// until exit; closing it only hides it, and a hidden window still follows
// the events. Window thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/MwiMarshaller.h"
#include "app/shell/ZentryCtrlTabSupport.h"
#include "packages/MarketEvent.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/WidgetWindowAccess.h"
#include "platform/windowing/Menu.h"
#include "prices/marketevents/MarketEventSubscriber.h"
#include "session/SessionHandle.h"
#include "settings/PersistableWindow.h"
#include "trading/marketevents/MarketEventDlg.h"
#include "ui/layout/LayoutDialog.h"
#include "ui/lists/KXListCtrl.h"

class IInstrumentTreeServices;
namespace Zentry::ServerConnection
{
class COrdoCollection;
class COrdoSession;
}

class CManageMarketEventsDlg : public CZentryCtrlTabSupport<Layout::CLayoutDialog>,
                               public CMarketEventSubscriber,
                               public IPersistableWindow,
                               public CMwiTopLevelPopup,
                               public CMarketEventDlg::IOwner
{
public:
    static constexpr uint32_t kTemplateId = 257;
    static constexpr uint32_t kAcceleratorsId = 260;
    static constexpr uint32_t kMenuId = 261;
    static constexpr uint32_t kIconId = 2038;
    static constexpr const wchar_t* kPersistName = L"ManageMarketEventsDlg";

    // Controls.
    static constexpr int kServerBoxId = 1187;
    static constexpr int kServerLabelId = 1787;
    static constexpr int kListId = 1782;
    static constexpr int kAddId = 1110;
    static constexpr int kCopyId = 1537;
    static constexpr int kViewId = 1639;
    static constexpr int kDeleteId = 1778;
    static constexpr int kUpdateStatusId = 1780;
    static constexpr int kShowExpiredId = 1438;
    static constexpr int kShowScheduledId = 1918;
    static constexpr int kShowTemplatesId = 1919;
    static constexpr int kListFrameId = 1791;
    static constexpr int kButtonFrameId = 1916;
    static constexpr int kFilterFrameId = 1917;
    static constexpr int kButtonAreaId = 1921;

    // Context-menu items and keys.
    static constexpr int kMenuAdd = 33081;
    static constexpr int kMenuCopy = 33077;
    static constexpr int kMenuView = 33078;
    static constexpr int kMenuDelete = 33079;
    static constexpr int kMenuEnable = 33080;
    static constexpr int kMenuDisable = 33075;
    static constexpr int kKeyAdd = 33195;
    static constexpr int kKeyCopy = 33196;
    static constexpr int kKeyUpdateStatus = 33197;
    static constexpr int kKeyView = 33198;
    static constexpr int kKeyDelete = 33199;

    // Logical columns: what a column shows, whatever its place in the list.
    enum EColumn : int
    {
        ColumnId = 0,
        ColumnName,
        ColumnAction,
        ColumnSessionEvent,
        ColumnScheduledTime,
        ColumnDisplayTime,
        ColumnState,
        ColumnMessage,
        ColumnTargets,
        ColumnCount,
    };
    static constexpr int kDefaultColumnWidth = 30;
    static constexpr size_t kTargetsTextLength = 75;

    static constexpr const wchar_t* kSessionGoneText = L"Server Session is no longer valid. ";
    static constexpr const wchar_t* kSessionGoneCaption = L"Check the connection and try again";
    static constexpr const wchar_t* kNoRightsText = L"Insufficent Permissions on Selected Account.";
    static constexpr const wchar_t* kNoRightsCaption = L"Please check your permissions and try again.";
    static constexpr const wchar_t* kConfirmDeleteText = L"Are you sure you want to delete the selected market events?";
    static constexpr const wchar_t* kConfirmDeleteCaption = L"Confirm delete";
    static constexpr const wchar_t* kCannotUpdateText = L"Expired and Template market events cannot be updated";
    static constexpr const wchar_t* kCannotUpdateCaption = L"Cannot Update Status";

    using CColumnWidths = std::map<int32_t, int32_t>;

    // The window over the session collection, which it follows from now on;
    // multiAccounts is the general setting "Multi-Accounts"; trees serve the
    // market event dialog's trees (may be null: the dialog then shows none).
    CManageMarketEventsDlg(QWidget* owner, CMwiMarshaller* marshaller, Zentry::ServerConnection::COrdoCollection& sessions,
                           bool multiAccounts, IInstrumentTreeServices* trees);
    ~CManageMarketEventsDlg() override;

    // The workbook frame's command: the servers afresh, keeping the selected
    // one, then the window shown, restored and brought to the top.
    void ShowWindow();

    // The manage test: the user may see market events and is a broker user,
    // or else may change them.
    static bool CanManageMarketEvents(const Zentry::ServerConnection::COrdoSession* session);

    // The server box afresh (the connected sessions that pass the view test,
    // by account key), selecting the wanted account key or else the first;
    // then the list and the layout.
    void RefillServerList(int32_t wantedAccountKey);
    // The rows afresh from the current session's cache.
    void RefreshList(bool keepSelection);
    void UpdateButtons();
    void ShowControlsForRights();
    // The session of the server box's selected entry, or null.
    Zentry::ServerConnection::COrdoSession* GetCurrentSession() const;
    int32_t GetSelectedAccountKey() const;

    // A click on the heading at that list index.
    void OnColumnClick(int listIndex);
    int GetSortColumn() const { return m_sortColumn; }
    bool IsSortDescending() const { return m_sortDescending; }
    // The list index of a logical column, -1 when it is not shown.
    int GetColumnIndex(int column) const;
    const CColumnWidths& GetColumnWidths() const { return m_columnWidths; }
    // The event of a row (valid until the next rebuild), or null.
    CMarketEvent* GetRowEvent(int row) const;

    // Runs a command of a button, menu item or key on the session and rows
    // selected now.
    void RunCommand(int id);
    // The list's context menu as it would open now (the first popup of menu
    // 261 with its items greyed); null without the menu resource.
    std::unique_ptr<platform::Menu> BuildContextMenu() const;

    // CMarketEventDlg::IOwner: inserts the event on the current session;
    // false (after saying why) when it could not.
    bool AddMarketEvent(const CMarketEventPtr& event) override;
    // The status dialog's OK: the selected events get the status.
    bool UpdateSelectedStatus(int32_t status);
    bool SendStatusForSelection(int32_t status);
    // Whether the targets of the last event inserted from here were not
    // instruments; the Add command presets the dialog's target mode from it.
    bool GetLastTargetsNotInstruments() const { return m_lastTargetsNotInstruments; }

    // "ColumnWidths": a 32-bit count, then pairs of a column id and a width,
    // little-endian. Decoding keeps the pairs read before a damaged end.
    static std::vector<uint8_t> EncodeColumnWidths(const CColumnWidths& widths);
    static CColumnWidths DecodeColumnWidths(const std::vector<uint8_t>& bytes);

    // CMarketEventSubscriber
    void OnMarketEventsChanged() override;
    void OnMarketEventChanged(const CUpdateMarketEventStatusPackage& package) override;
    void OnSessionLost() override;
    void OnSessionRestored() override;

    // IPersistableWindow
    std::wstring GetPersistName() const override { return kPersistName; }
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;
    platform::IWindowAccess* GetPersistedWindow() const override { return &m_access; }

    // CMwiTopLevelPopup
    void OnEnable(bool enable) override { EnableMainWindow(enable); }

    CKXListCtrl& GetList() { return m_list; }
    gui::CComboBox& GetServerBox() { return m_servers; }
    // How often the caption was flashed.
    int GetFlashCount() const { return m_flashes; }

protected:
    Layout::CObjectPtr CreateLayout() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;
    void changeEvent(QEvent* event) override;

    // Runs a dialog of the window modally; the result given to EndDialog.
    virtual int RunDialog(gui::CDialog& dialog);
    // Flashes the window's caption once.
    virtual void FlashCaption();

private:
    void RebuildColumns();
    void AddRow(const CMarketEventPtr& event, Zentry::ServerConnection::COrdoSession& session);
    void SortRows();
    // The layout afresh at the window's present rectangle.
    void ApplyLayout();
    void SetFiltersToChecks();
    // The present widths of the shown columns over the stored ones.
    CColumnWidths MergedColumnWidths() const;
    std::vector<int> SelectedRows() const;
    std::vector<int32_t> SelectedIds() const;

    // What a command acts on, taken when it starts (a context menu's before
    // the menu opens): the session whose rows were chosen, the ids of the
    // chosen rows in list order, and whether the manage test passed.
    struct CCommandTarget
    {
        int32_t accountKey = 0;
        Zentry::ServerConnection::COrdoSessionHandle session;
        std::vector<int32_t> ids;
        bool manage = false;
    };
    CCommandTarget TakeCommandTarget() const;
    // Runs the command on the target; its questions, dialogs and requests
    // all go to the target.
    void RunCommandFor(int id, const CCommandTarget& target);
    // The target's session while it lives and is still its account's; else
    // null, after saying so as the session check does.
    Zentry::ServerConnection::COrdoSession* CheckCommandSession(const CCommandTarget& target) const;
    // Whether a command button is enabled with or without the right to
    // manage events and this many rows selected.
    static bool IsButtonAllowed(int button, bool manage, size_t selected);
    // Whether the button of the running command was enabled for its target.
    bool IsCommandAllowed(int button) const;
    // The cached events of the running command's rows that the session still
    // holds, in the rows' order.
    std::vector<CMarketEventPtr> CommandEvents(Zentry::ServerConnection::COrdoSession& session) const;

    // The two checks of every command; each says why it failed.
    Zentry::ServerConnection::COrdoSession* CheckSession() const;
    bool CheckRights(Zentry::ServerConnection::COrdoSession& session, bool edit) const;
    void ShowError(const std::exception& error) const;
    // The session of a running command that changes events, when its button
    // was enabled and both checks pass; else null (after saying why).
    Zentry::ServerConnection::COrdoSession* StartEditCommand(int button) const;
    // True, after saying so, when an Expired or Template event is among the
    // running command's.
    bool RefuseFixedEvents(Zentry::ServerConnection::COrdoSession& session) const;

    void OnAdd();
    void OnCopy();
    void OnView();
    void OnDelete();
    void OnEnableOrDisable(int32_t status);
    void OnUpdateStatus();
    void RunEventDialog(int mode, const CMarketEventPtr& event, bool presetTargetMode);
    void OnContextMenu(const QPoint& at);

    QWidget* m_owner;
    CMwiMarshaller* m_marshaller;
    Zentry::ServerConnection::COrdoCollection& m_sessions;
    IInstrumentTreeServices* m_trees;
    CKXListCtrl m_list;
    gui::CComboBox m_servers;
    bool m_showExpired = false;
    bool m_showScheduled = false;
    bool m_showTemplates = true;
    bool m_multiAccounts;
    std::vector<CMarketEventPtr> m_heldEvents;
    // The session whose events the list shows.
    Zentry::ServerConnection::COrdoSessionHandle m_listed;
    // The running command's target; null otherwise.
    const CCommandTarget* m_command = nullptr;
    std::map<int, int> m_columnIndex;
    CColumnWidths m_columnWidths;
    int m_sortColumn = ColumnDisplayTime;
    bool m_sortDescending = false;
    bool m_widthsLoaded = false;
    bool m_lastTargetsNotInstruments = true;
    int m_flashes = 0;
    mutable gui::CWidgetWindowAccess m_access;
};
