#include "trading/marketevents/ManageMarketEventsDlg.h"

#include <QApplication>
#include <QHeaderView>
#include <QIcon>

#include <algorithm>
#include <cwctype>
#include <optional>
#include <tuple>
#include <utility>

#include "foundation/Exception.h"
#include "foundation/SystemTime.h"
#include "foundation/ThreeWayCompare.h"
#include "packages/MarketEventActions.h"
#include "packages/MarketEventPackages.h"
#include "packages/MarketEventTexts.h"
#include "platform/gui/QtWindow.h"
#include "platform/gui/Resources.h"
#include "platform/windowing/Prompter.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "settings/PersistableDetails.h"
#include "settings/WorkspaceServices.h"
#include "staticdata/instruments/MarketEventTargetLookups.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/tradingdb/MarketEventManager.h"
#include "trading/marketevents/MarketEventStatusDlg.h"
#include "session/ServerSessionAccount.h"
#include "session/SessionCaches.h"

using Zentry::ServerConnection::COrdoCollection;
using Zentry::ServerConnection::COrdoSession;

namespace
{
constexpr const wchar_t* kColumnWidthsKey = L"ColumnWidths";
constexpr const wchar_t* kShowExpiredKey = L"ShowExpired";
constexpr const wchar_t* kShowScheduledKey = L"ShowScheduled";
constexpr const wchar_t* kShowTemplateKey = L"ShowTemplate";

constexpr const wchar_t* kEventColumnHeadings[CManageMarketEventsDlg::ColumnCount] = {
    L"ID", L"Name", L"Action", L"Session Event", L"Time", L"Display Time", L"State", L"Message", L"Targets"};

bool MayViewEvents(const COrdoSession* session)
{
    return session && CMarketEventManager::CanViewMarketEvents(session->GetTradingDB().GetPermissions());
}

bool MayEditEvents(const COrdoSession* session)
{
    return session && CMarketEventManager::CanEditMarketEvents(session->GetTradingDB().GetPermissions());
}

// One of the event's actions sets the instrument status (an override does
// not count).
bool IsSessionEvent(const CMarketEvent& event)
{
    for (const CMarketEventActionPtr& action : event.GetActions())
        if (action && action->GetTypeDescriptor() == CSetInstrumentStatusAction::TypeDescriptor())
            return true;
    return false;
}

std::wstring ScheduledCell(const CMarketEvent& event)
{
    try
    {
        return FormatScheduledTime(event);
    }
    catch (const CSystemTime::XBadConversion&)
    {
        return std::wstring();
    }
}

std::wstring DisplayCell(const CMarketEvent& event)
{
    try
    {
        return FormatDisplayTime(event);
    }
    catch (const CSystemTime::XBadConversion&)
    {
        return std::wstring();
    }
}

std::wstring TargetsCell(const CMarketEvent& event, const COrdoSession* session)
{
    const CInstCollection* instruments = session ? session->GetInstCollection() : nullptr;
    if (!instruments)
        return std::wstring();
    return DescribeTargets(event, *instruments, CManageMarketEventsDlg::kTargetsTextLength);
}

int CompareFolded(const std::wstring& first, const std::wstring& second)
{
    const size_t common = std::min(first.size(), second.size());
    for (size_t i = 0; i < common; ++i)
    {
        const wint_t a = std::towlower(static_cast<wint_t>(first[i]));
        const wint_t b = std::towlower(static_cast<wint_t>(second[i]));
        if (a != b)
            return a < b ? -1 : 1;
    }
    return first.size() == second.size() ? 0 : (first.size() < second.size() ? -1 : 1);
}

int CompareInLocale(const std::wstring& first, const std::wstring& second)
{
    const int order = QString::fromStdWString(first).toLower().localeAwareCompare(
        QString::fromStdWString(second).toLower());
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// The two events by a logical column, the texts made afresh.
int CompareEvents(const CMarketEvent& first, const CMarketEvent& second, int column, const COrdoSession* session)
{
    auto actions = [](const CMarketEvent& event, bool message) {
        std::wstring action, text;
        DescribeActions(event, action, text);
        return message ? text : action;
    };
    switch (column)
    {
    case CManageMarketEventsDlg::ColumnId:
        return CompareValues(first.GetId(), second.GetId());
    case CManageMarketEventsDlg::ColumnName:
        return CompareInLocale(first.GetName(), second.GetName());
    case CManageMarketEventsDlg::ColumnAction:
        return CompareFolded(actions(first, false), actions(second, false));
    case CManageMarketEventsDlg::ColumnSessionEvent:
        return CompareValues(IsSessionEvent(first), IsSessionEvent(second));
    case CManageMarketEventsDlg::ColumnScheduledTime:
        return CompareValues(FileTimeToUInt64(first.GetScheduledTime()), FileTimeToUInt64(second.GetScheduledTime()));
    case CManageMarketEventsDlg::ColumnDisplayTime:
        return CompareValues(FileTimeToUInt64(first.GetDisplayTime()), FileTimeToUInt64(second.GetDisplayTime()));
    case CManageMarketEventsDlg::ColumnState:
        return CompareValues(first.GetStatus(), second.GetStatus());
    case CManageMarketEventsDlg::ColumnMessage:
        return CompareFolded(actions(first, true), actions(second, true));
    case CManageMarketEventsDlg::ColumnTargets:
        return CompareFolded(TargetsCell(first, session), TargetsCell(second, session));
    default:
        return 0;
    }
}

void SetMenuItemGrayed(platform::Menu& menu, uint32_t id, bool grayed)
{
    for (int i = 0; i < menu.GetItemCount(); ++i)
    {
        platform::MenuItem& item = menu.GetItem(i);
        if (item.id == id)
            item.grayed = grayed;
        else if (item.submenu)
            SetMenuItemGrayed(*item.submenu, id, grayed);
    }
}

void PutUInt32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t GetUInt32(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// Drawing of the list stops while it lives, and resumes however the
// rebuild ends.
class CSuspendedDrawing
{
public:
    explicit CSuspendedDrawing(gui::CListCtrl& list) : m_list(list) { m_list.SetRedraw(false); }
    ~CSuspendedDrawing()
    {
        m_list.SetRedraw(true);
        m_list.viewport()->update();
    }
    CSuspendedDrawing(const CSuspendedDrawing&) = delete;
    CSuspendedDrawing& operator=(const CSuspendedDrawing&) = delete;

private:
    gui::CListCtrl& m_list;
};
}

CManageMarketEventsDlg::CManageMarketEventsDlg(QWidget* owner, CMwiMarshaller* marshaller, COrdoCollection& sessions,
                                               bool multiAccounts, IInstrumentTreeServices* trees)
    : CZentryCtrlTabSupport<Layout::CLayoutDialog>(marshaller, kTemplateId, owner), CMarketEventSubscriber(sessions),
      CMwiTopLevelPopup(marshaller, this), m_owner(owner), m_marshaller(marshaller), m_sessions(sessions),
      m_trees(trees), m_multiAccounts(multiAccounts), m_access(this)
{
}

CManageMarketEventsDlg::~CManageMarketEventsDlg()
{
    if (IsWindowCreated())
        DestroyWindow();
}

bool CManageMarketEventsDlg::CanManageMarketEvents(const COrdoSession* session)
{
    if (!session)
        return false;
    return (MayViewEvents(session) && session->GetTradingDB().GetPermissions().IsBrokerUser()) ||
           MayEditEvents(session);
}

void CManageMarketEventsDlg::ShowWindow()
{
    if (!IsWindowCreated() && !Create(m_owner))
        return;
    RefillServerList(GetSelectedAccountKey());
    RefreshList(true);
    ApplyLayout();
    if (isMinimized())
        showNormal();
    show();
    ForceForegroundWindow(this);
}

bool CManageMarketEventsDlg::OnInitDialog()
{
    SubclassDlgItem(kListId, m_list);
    SubclassDlgItem(kServerBoxId, m_servers);
    CZentryCtrlTabSupport<Layout::CLayoutDialog>::OnInitDialog();
    SetPopupWindow(this);
    const QIcon icon = gui::LoadIconResource(kIconId);
    if (!icon.isNull())
        setWindowIcon(icon);
    gui::InstallAccelerators(this, kAcceleratorsId, [this](uint32_t command) { RunCommand(static_cast<int>(command)); });
    m_list.setHeaderHidden(false);
    m_list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | gui::LVS_EX_FULLROWSELECT | gui::LVS_EX_GRIDLINES);
    m_list.header()->setSectionsClickable(true);
    QObject::connect(m_list.header(), &QHeaderView::sectionClicked, this,
                     [this](int index) { OnColumnClick(index); });
    m_list.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&m_list, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint& at) { OnContextMenu(m_list.viewport()->mapToGlobal(at)); });
    QObject::connect(&m_list, &QAbstractItemView::doubleClicked, this, [this] { OnView(); });
    QObject::connect(&m_list, &gui::CListCtrl::Notify, this, [this](const gui::NMHDR* header) {
        if (header->code == gui::LVN_ITEMCHANGED)
            UpdateButtons();
    });
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
        workspace->RestoreWindowPosition(*this, kPersistName);
    m_list.AutoSizeColumnsToHeader();
    m_sortColumn = ColumnDisplayTime;
    m_sortDescending = true;
    return true;
}

void CManageMarketEventsDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        OnEnable(isEnabled());
    CZentryCtrlTabSupport<Layout::CLayoutDialog>::changeEvent(event);
}

COrdoSession* CManageMarketEventsDlg::GetCurrentSession() const
{
    const int32_t key = GetSelectedAccountKey();
    return key == 0 ? nullptr : m_sessions.FindSession(CSessionLocator(key));
}

int32_t CManageMarketEventsDlg::GetSelectedAccountKey() const
{
    const int selected = m_servers.GetCurSel();
    return selected < 0 ? 0 : static_cast<int32_t>(m_servers.GetItemData(selected));
}

void CManageMarketEventsDlg::RefillServerList(int32_t wantedAccountKey)
{
    if (!IsWindowCreated())
        return;
    m_servers.ResetContent();
    int wanted = -1;
    for (const auto& [key, session] : m_sessions.GetSessions())
    {
        if (!session || !session->IsConnected() || !MayViewEvents(session))
            continue;
        const int index = m_servers.AddString(session->GetAccount().GetName());
        m_servers.SetItemData(index, key);
        if (key == wantedAccountKey)
            wanted = index;
    }
    if (m_servers.GetCount() > 0)
        m_servers.SetCurSel(wanted >= 0 ? wanted : 0);
    m_servers.setEnabled(m_servers.GetCount() > 1 && m_multiAccounts);
    RefreshList(true);
    ApplyLayout();
}

void CManageMarketEventsDlg::ApplyLayout()
{
    if (!IsWindowCreated())
        return;
    SetLayout(CreateLayout());
    // The same rectangle again, so that the layout places the controls anew.
    const QRect rectangle = geometry();
    resize(rectangle.width() + 1, rectangle.height());
    setGeometry(rectangle);
}

void CManageMarketEventsDlg::RefreshList(bool keepSelection)
{
    if (!IsWindowCreated())
        return;
    CSuspendedDrawing suspended(m_list);
    std::map<int32_t, uint32_t> kept;
    // Event ids are a server's own: rows of another session are never
    // selected for them.
    COrdoSession* current = GetCurrentSession();
    if (!m_listed.Holds(current))
        keepSelection = false;
    m_listed = Zentry::ServerConnection::COrdoSessionHandle(current);
    if (keepSelection)
        for (int row : SelectedRows())
            if (const CMarketEvent* event = GetRowEvent(row))
                kept[event->GetId()] = m_list.GetItemState(row, gui::LVIS_SELECTED | gui::LVIS_FOCUSED);
    m_list.DeleteAllItems();
    m_heldEvents.clear();
    RebuildColumns();
    const bool sizeToContents = m_columnWidths.empty();
    if (COrdoSession* session = current)
    {
        session->GetMarketEventsCache().ForEachMarketEvent(
            [this, session](const CMarketEventPtr& event) { AddRow(event, *session); });
        // Columns without stored widths fit the rows they now hold.
        if (sizeToContents)
            m_list.AutoSizeColumnsToHeader();
        SortRows();
        if (keepSelection)
            for (int row = 0; row < m_list.GetItemCount(); ++row)
                if (const CMarketEvent* event = GetRowEvent(row))
                    if (const auto found = kept.find(event->GetId()); found != kept.end())
                        m_list.SetItemState(row, found->second, gui::LVIS_SELECTED | gui::LVIS_FOCUSED);
    }
    UpdateButtons();
}

void CManageMarketEventsDlg::RebuildColumns()
{
    if (!m_widthsLoaded)
        m_columnWidths = MergedColumnWidths();
    m_widthsLoaded = false;
    m_list.DeleteAllColumns();
    // The widths are the window's own, whatever the list remembers of its
    // columns by heading.
    m_list.ClearRememberedLayout();
    m_columnIndex.clear();
    const bool scheduled = MayEditEvents(GetCurrentSession());
    for (int column = 0; column < ColumnCount; ++column)
    {
        int index = column;
        if (column == ColumnScheduledTime)
            index = scheduled ? column : -1;
        else if (column > ColumnScheduledTime && !scheduled)
            index = column - 1;
        m_columnIndex[column] = index;
    }
    for (int column = 0; column < ColumnCount; ++column)
    {
        if (m_columnIndex[column] < 0)
            continue;
        const std::wstring heading =
            column == ColumnDisplayTime && !scheduled ? L"Time" : kEventColumnHeadings[column];
        const auto width = m_columnWidths.find(column);
        m_list.AddColumn(heading, gui::LVCFMT_LEFT, width == m_columnWidths.end() ? kDefaultColumnWidth : width->second);
    }
    if (m_columnWidths.empty())
        m_list.AutoSizeColumnsToHeader();
}

CManageMarketEventsDlg::CColumnWidths CManageMarketEventsDlg::MergedColumnWidths() const
{
    CColumnWidths widths = m_columnWidths;
    for (const auto& [column, index] : m_columnIndex)
        if (index >= 0 && index < m_list.GetColumnCount())
            widths[column] = m_list.GetColumnWidth(index);
    return widths;
}

int CManageMarketEventsDlg::GetColumnIndex(int column) const
{
    const auto found = m_columnIndex.find(column);
    return found == m_columnIndex.end() ? -1 : found->second;
}

void CManageMarketEventsDlg::AddRow(const CMarketEventPtr& event, COrdoSession& session)
{
    if (!event)
        return;
    const int32_t status = event->GetStatus();
    const bool shown = status == MarketEventExpired    ? m_showExpired
                       : status == MarketEventTemplate ? m_showTemplates && CanManageMarketEvents(&session)
                       : status == MarketEventEnabled || status == MarketEventDisabled ? m_showScheduled
                                                                                       : true;
    if (!shown)
        return;
    std::wstring action, message;
    DescribeActions(*event, action, message);
    std::wstring texts[ColumnCount];
    texts[ColumnId] = std::to_wstring(event->GetId());
    texts[ColumnName] = event->GetName();
    texts[ColumnAction] = action;
    texts[ColumnSessionEvent] = IsSessionEvent(*event) ? L"Yes" : L"No";
    if (MayEditEvents(&session))
        texts[ColumnScheduledTime] = ScheduledCell(*event);
    texts[ColumnDisplayTime] = DisplayCell(*event);
    texts[ColumnState] = GetStatusName(status);
    texts[ColumnMessage] = message;
    texts[ColumnTargets] = TargetsCell(*event, &session);

    const int row = m_list.InsertItem(m_list.GetItemCount(), texts[ColumnId]);
    if (row < 0)
        return;
    m_list.SetItemData(row, reinterpret_cast<intptr_t>(event.get()));
    m_heldEvents.push_back(event);
    for (int column = ColumnName; column < ColumnCount; ++column)
        if (const int index = GetColumnIndex(column); index > 0)
            m_list.SetItemText(row, index, texts[column]);
}

void CManageMarketEventsDlg::SortRows()
{
    const COrdoSession* session = GetCurrentSession();
    const int column = m_sortColumn;
    const bool descending = m_sortDescending;
    m_list.SortItems([session, column, descending](intptr_t first, intptr_t second) {
        const auto* a = reinterpret_cast<const CMarketEvent*>(first);
        const auto* b = reinterpret_cast<const CMarketEvent*>(second);
        if (!a || !b)
            return 0;
        const int order = CompareEvents(*a, *b, column, session);
        return descending ? -order : order;
    });
}

void CManageMarketEventsDlg::OnColumnClick(int listIndex)
{
    const bool sameColumn = GetColumnIndex(m_sortColumn) == listIndex && listIndex >= 0;
    m_sortDescending = sameColumn && !m_sortDescending;
    m_sortColumn = -1;
    for (const auto& [column, index] : m_columnIndex)
        if (index == listIndex)
            m_sortColumn = column;
    SortRows();
}

CMarketEvent* CManageMarketEventsDlg::GetRowEvent(int row) const
{
    if (row < 0 || row >= m_list.GetItemCount())
        return nullptr;
    return reinterpret_cast<CMarketEvent*>(m_list.GetItemData(row));
}

std::vector<int> CManageMarketEventsDlg::SelectedRows() const
{
    std::vector<int> rows;
    for (int row = m_list.GetNextItem(-1, gui::LVNI_SELECTED); row >= 0;
         row = m_list.GetNextItem(row, gui::LVNI_SELECTED))
        rows.push_back(row);
    return rows;
}

std::vector<int32_t> CManageMarketEventsDlg::SelectedIds() const
{
    std::vector<int32_t> ids;
    for (int row : SelectedRows())
        if (const CMarketEvent* event = GetRowEvent(row))
            ids.push_back(event->GetId());
    return ids;
}

void CManageMarketEventsDlg::UpdateButtons()
{
    if (!IsWindowCreated())
        return;
    const size_t selected = SelectedRows().size();
    const bool manage = CanManageMarketEvents(GetCurrentSession());
    for (const int id : {kAddId, kViewId, kCopyId, kDeleteId, kUpdateStatusId})
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(IsButtonAllowed(id, manage, selected));
}

bool CManageMarketEventsDlg::IsButtonAllowed(int button, bool manage, size_t selected)
{
    switch (button)
    {
    case kAddId: return manage;
    case kViewId: return selected == 1;
    case kCopyId: return manage && selected == 1;
    case kDeleteId:
    case kUpdateStatusId: return manage && selected >= 1;
    default: return false;
    }
}

void CManageMarketEventsDlg::ShowControlsForRights()
{
    if (!IsWindowCreated())
        return;
    const bool manage = CanManageMarketEvents(GetCurrentSession());
    auto show = [this](int id, bool shown) {
        if (QWidget* control = GetDlgItem(id))
            control->setVisible(shown);
    };
    show(kShowTemplatesId, manage);
    for (int id : {kAddId, kCopyId, kDeleteId, kUpdateStatusId, kButtonFrameId, kButtonAreaId})
        show(id, manage);
    show(kServerLabelId, manage && m_multiAccounts);
    show(kServerBoxId, manage && m_multiAccounts);
}

void CManageMarketEventsDlg::SetFiltersToChecks()
{
    gui::CheckDlgButton(this, kShowExpiredId, m_showExpired ? 1 : 0);
    gui::CheckDlgButton(this, kShowScheduledId, m_showScheduled ? 1 : 0);
    gui::CheckDlgButton(this, kShowTemplatesId, m_showTemplates ? 1 : 0);
}

Layout::CObjectPtr CManageMarketEventsDlg::CreateLayout()
{
    SetFiltersToChecks();
    auto control = [this](int id) { return Layout::MakeControl(gui::WindowOf(GetDlgItem(id))); };
    auto grow = [] { return Layout::MakePadding(Layout::CConstraint(4, -1, 1.0f), Layout::CConstraint(0, -1, 0.0f)); };
    const COrdoSession* session = GetCurrentSession();
    const bool manage = CanManageMarketEvents(session);

    auto filters = Layout::AddHorizontal(0, 1, 0);
    filters->Add(control(kShowExpiredId))->Add(control(kShowScheduledId));
    if (manage)
        filters->Add(control(kShowTemplatesId));
    filters->Add(grow());
    if (session && m_multiAccounts)
        filters->Add(control(kServerLabelId))->Add(control(kServerBoxId));

    auto buttons = Layout::AddHorizontal(0, 1, 0);
    if (manage)
    {
        auto commands = Layout::AddHorizontal(0, 1, 0);
        commands->Add(control(kAddId))->Add(control(kCopyId))->Add(control(kDeleteId))->Add(control(kUpdateStatusId));
        buttons->Add(Layout::MakeGroupBox(gui::WindowOf(GetDlgItem(kButtonAreaId)),
                                          Layout::MakeGroupBox(gui::WindowOf(GetDlgItem(kButtonFrameId)), commands)));
    }
    buttons->Add(grow())->Add(control(kViewId))->Add(control(gui::IDCANCEL));

    auto root = Layout::AddVertical(0, 1, 0);
    root->Add(Layout::MakeGroupBox(gui::WindowOf(GetDlgItem(kFilterFrameId)), filters))
        ->Add(Layout::MakeGroupBox(gui::WindowOf(GetDlgItem(kListFrameId)),
                                   Layout::MakeControl(gui::WindowOf(&m_list), Layout::CConstraint(300, -1, 1.0f),
                                                       Layout::CConstraint(100, -1, 1.0f))))
        ->Add(buttons);
    ShowControlsForRights();
    return root;
}

bool CManageMarketEventsDlg::OnCommand(int id, int code)
{
    if (id == kServerBoxId && code == gui::CBN_SELCHANGE)
    {
        RefreshList(true);
        ApplyLayout();
        return true;
    }
    if (code != gui::BN_CLICKED)
        return CZentryCtrlTabSupport<Layout::CLayoutDialog>::OnCommand(id, code);
    switch (id)
    {
    case kShowExpiredId:
        m_showExpired = gui::IsDlgButtonChecked(this, id) == 1;
        RefreshList(true);
        return true;
    case kShowScheduledId:
        m_showScheduled = gui::IsDlgButtonChecked(this, id) == 1;
        RefreshList(true);
        return true;
    case kShowTemplatesId:
        m_showTemplates = gui::IsDlgButtonChecked(this, id) == 1;
        RefreshList(true);
        return true;
    case kAddId:
    case kCopyId:
    case kViewId:
    case kDeleteId:
    case kUpdateStatusId:
        RunCommand(id);
        return true;
    default:
        return CZentryCtrlTabSupport<Layout::CLayoutDialog>::OnCommand(id, code);
    }
}

void CManageMarketEventsDlg::RunCommand(int id)
{
    RunCommandFor(id, TakeCommandTarget());
}

void CManageMarketEventsDlg::RunCommandFor(int id, const CCommandTarget& target)
{
    // The command, its questions and its dialogs work on the target.
    struct CRunning
    {
        const CCommandTarget*& command;
        const CCommandTarget* before;
        ~CRunning() { command = before; }
    } running{m_command, std::exchange(m_command, &target)};
    switch (id)
    {
    case kAddId:
    case kMenuAdd:
    case kKeyAdd:
        OnAdd();
        break;
    case kCopyId:
    case kMenuCopy:
    case kKeyCopy:
        OnCopy();
        break;
    case kViewId:
    case kMenuView:
    case kKeyView:
        OnView();
        break;
    case kDeleteId:
    case kMenuDelete:
    case kKeyDelete:
        OnDelete();
        break;
    case kUpdateStatusId:
    case kKeyUpdateStatus:
        OnUpdateStatus();
        break;
    case kMenuEnable:
        OnEnableOrDisable(MarketEventEnabled);
        break;
    case kMenuDisable:
        OnEnableOrDisable(MarketEventDisabled);
        break;
    default:
        break;
    }
}

COrdoSession* CManageMarketEventsDlg::CheckSession() const
{
    COrdoSession* session = GetCurrentSession();
    if (!session)
        platform::MessageBox(kSessionGoneText, kSessionGoneCaption, platform::MB_OK | platform::MB_ICONWARNING,
                             static_cast<QWidget*>(const_cast<CManageMarketEventsDlg*>(this)));
    return session;
}

bool CManageMarketEventsDlg::CheckRights(COrdoSession& session, bool edit) const
{
    if (edit ? MayEditEvents(&session) : MayViewEvents(&session))
        return true;
    platform::MessageBox(kNoRightsText, kNoRightsCaption, platform::MB_OK | platform::MB_ICONWARNING,
                         static_cast<QWidget*>(const_cast<CManageMarketEventsDlg*>(this)));
    return false;
}

void CManageMarketEventsDlg::ShowError(const std::exception& error) const
{
    platform::MessageBox(GetExceptionMessage(error), L"Error", platform::MB_OK | platform::MB_ICONERROR,
                         static_cast<QWidget*>(const_cast<CManageMarketEventsDlg*>(this)));
}

int CManageMarketEventsDlg::RunDialog(gui::CDialog& dialog)
{
    return dialog.DoModal();
}

CManageMarketEventsDlg::CCommandTarget CManageMarketEventsDlg::TakeCommandTarget() const
{
    CCommandTarget target;
    target.accountKey = GetSelectedAccountKey();
    target.session = Zentry::ServerConnection::COrdoSessionHandle(GetCurrentSession());
    target.ids = SelectedIds();
    target.manage = CanManageMarketEvents(GetCurrentSession());
    return target;
}

bool CManageMarketEventsDlg::IsCommandAllowed(int button) const
{
    // As the window's buttons were enabled for the target's session and
    // rows when the command was taken.
    return IsButtonAllowed(button, m_command->manage, m_command->ids.size());
}

std::vector<CMarketEventPtr> CManageMarketEventsDlg::CommandEvents(COrdoSession& session) const
{
    std::vector<CMarketEventPtr> events;
    for (const int32_t id : m_command->ids)
        if (CMarketEventPtr event = session.GetMarketEventsCache().GetMarketEvent(id))
            events.push_back(std::move(event));
    return events;
}

COrdoSession* CManageMarketEventsDlg::CheckCommandSession(const CCommandTarget& target) const
{
    COrdoSession* session = target.session.Get();
    if (!session || m_sessions.FindSession(CSessionLocator(target.accountKey)) != session)
    {
        platform::MessageBox(kSessionGoneText, kSessionGoneCaption, platform::MB_OK | platform::MB_ICONWARNING,
                             static_cast<QWidget*>(const_cast<CManageMarketEventsDlg*>(this)));
        return nullptr;
    }
    return session;
}

void CManageMarketEventsDlg::FlashCaption()
{
    ++m_flashes;
    QApplication::alert(this);
}

void CManageMarketEventsDlg::RunEventDialog(int mode, const CMarketEventPtr& event, bool presetTargetMode)
{
    CMarketEventDlg dialog(this, *this, m_sessions, m_command->accountKey, mode, m_trees);
    if (presetTargetMode)
        dialog.SetTargetMode(m_lastTargetsNotInstruments ? 1 : 0);
    if (event)
        dialog.SetEvent(event);
    RunDialog(dialog);
}

COrdoSession* CManageMarketEventsDlg::StartEditCommand(int button) const
{
    if (!IsCommandAllowed(button))
        return nullptr;
    COrdoSession* session = CheckCommandSession(*m_command);
    return session && CheckRights(*session, true) ? session : nullptr;
}

bool CManageMarketEventsDlg::RefuseFixedEvents(COrdoSession& session) const
{
    for (const CMarketEventPtr& event : CommandEvents(session))
    {
        if (event->GetStatus() == MarketEventExpired || event->GetStatus() == MarketEventTemplate)
        {
            platform::MessageBox(kCannotUpdateText, kCannotUpdateCaption, platform::MB_OK | platform::MB_ICONWARNING,
                                 static_cast<QWidget*>(const_cast<CManageMarketEventsDlg*>(this)));
            return true;
        }
    }
    return false;
}

void CManageMarketEventsDlg::OnAdd()
{
    if (!StartEditCommand(kAddId))
        return;
    RunEventDialog(CMarketEventDlg::ModeAdd, nullptr, true);
}

void CManageMarketEventsDlg::OnCopy()
{
    COrdoSession* session = StartEditCommand(kCopyId);
    if (!session)
        return;
    const std::vector<CMarketEventPtr> events = CommandEvents(*session);
    if (events.empty())
        return;
    // The dialog prefills from a copy that stays valid while a pushed change
    // replaces the cached event underneath it.
    RunEventDialog(CMarketEventDlg::ModeAdd, std::make_shared<CMarketEvent>(*events.front()), false);
}

void CManageMarketEventsDlg::OnView()
{
    // Any selected row will do (its button asks for one alone): the first is
    // shown.
    if (m_command->ids.empty())
        return;
    COrdoSession* session = CheckCommandSession(*m_command);
    if (!session || !CheckRights(*session, false))
        return;
    const std::vector<CMarketEventPtr> events = CommandEvents(*session);
    if (!events.empty())
        RunEventDialog(CMarketEventDlg::ModeView, std::make_shared<CMarketEvent>(*events.front()), false);
}

void CManageMarketEventsDlg::OnDelete()
{
    if (!StartEditCommand(kDeleteId))
        return;
    if (platform::MessageBox(kConfirmDeleteText, kConfirmDeleteCaption, platform::MB_YESNO | platform::MB_ICONQUESTION,
                             static_cast<QWidget*>(this)) != platform::IDYES)
        return;
    COrdoSession* session = CheckCommandSession(*m_command);
    if (!session)
        return;
    try
    {
        session->GetMarketEventsCache().DeleteMarketEvents(m_command->ids);
    }
    catch (const std::exception& error)
    {
        ShowError(error);
    }
}

void CManageMarketEventsDlg::OnEnableOrDisable(int32_t status)
{
    if (m_command->ids.empty())
        return;
    COrdoSession* session = CheckCommandSession(*m_command);
    // Enabling needs the right to change market events, disabling the right
    // to see them (the list's menu offers it with the first only; the
    // server decides).
    if (!session || !CheckRights(*session, status == MarketEventEnabled) || RefuseFixedEvents(*session))
        return;
    SendStatusForSelection(status);
}

void CManageMarketEventsDlg::OnUpdateStatus()
{
    COrdoSession* session = StartEditCommand(kUpdateStatusId);
    if (!session || RefuseFixedEvents(*session))
        return;
    std::optional<int32_t> common;
    bool mixed = false;
    for (const CMarketEventPtr& event : CommandEvents(*session))
    {
        const int32_t value = event->GetStatus() == MarketEventEnabled ? CMarketEventStatusDlg::kAllEnabled
                                                                       : CMarketEventStatusDlg::kAllDisabled;
        if (!common)
            common = value;
        else if (*common != value)
            mixed = true;
    }
    CMarketEventStatusDlg dialog(*this);
    if (common && !mixed)
        dialog.SetPresetStatus(*common);
    RunDialog(dialog);
}

bool CManageMarketEventsDlg::SendStatusForSelection(int32_t status)
{
    // Within a command's dialog, the command's session and rows.
    const CCommandTarget target = m_command ? *m_command : TakeCommandTarget();
    COrdoSession* session = target.session.Get();
    if (!session)
        return false;
    try
    {
        session->GetMarketEventsCache().UpdateMarketEventStatus(target.ids, status);
    }
    catch (const std::exception& error)
    {
        ShowError(error);
        return false;
    }
    return true;
}

bool CManageMarketEventsDlg::UpdateSelectedStatus(int32_t status)
{
    if (!(m_command ? CheckCommandSession(*m_command) : CheckSession()))
        return false;
    return SendStatusForSelection(status);
}

bool CManageMarketEventsDlg::AddMarketEvent(const CMarketEventPtr& event)
{
    COrdoSession* session = m_command ? CheckCommandSession(*m_command) : CheckSession();
    if (!session || !event)
        return false;
    m_lastTargetsNotInstruments = event->GetTargets().GetKind() != CMarketEventTargets::KindInstruments;
    try
    {
        session->GetMarketEventsCache().InsertMarketEvent(event);
    }
    catch (const std::exception& error)
    {
        ShowError(error);
        return false;
    }
    return true;
}

std::unique_ptr<platform::Menu> CManageMarketEventsDlg::BuildContextMenu() const
{
    platform::IMenuPlatform* menus = platform::GetMenuPlatform();
    std::unique_ptr<platform::Menu> resource = menus ? menus->LoadMenu(kMenuId) : nullptr;
    if (!resource || resource->GetItemCount() < 1 || !resource->GetItem(0).submenu)
        return nullptr;
    std::unique_ptr<platform::Menu> popup = std::move(resource->GetItem(0).submenu);
    const COrdoSession* session = GetCurrentSession();
    const bool edit = MayEditEvents(session);
    const bool view = MayViewEvents(session);
    const std::vector<int> rows = SelectedRows();
    const size_t selected = rows.size();
    bool noneFixed = true, allEnabled = true, allDisabled = true;
    for (int row : rows)
        if (const CMarketEvent* event = GetRowEvent(row))
        {
            const int32_t status = event->GetStatus();
            noneFixed = noneFixed && status != MarketEventExpired && status != MarketEventTemplate;
            allEnabled = allEnabled && status == MarketEventEnabled;
            allDisabled = allDisabled && status == MarketEventDisabled;
        }
    const bool changeable = session && edit && selected >= 1 && noneFixed;
    SetMenuItemGrayed(*popup, kMenuAdd, !(session && edit));
    SetMenuItemGrayed(*popup, kMenuCopy, !(session && edit && selected == 1));
    SetMenuItemGrayed(*popup, kMenuView, !(session && view && selected == 1));
    SetMenuItemGrayed(*popup, kMenuDelete, !(session && edit && selected >= 1));
    SetMenuItemGrayed(*popup, kMenuEnable, !(changeable && !allEnabled));
    SetMenuItemGrayed(*popup, kMenuDisable, !(changeable && !allDisabled));
    return popup;
}

void CManageMarketEventsDlg::OnContextMenu(const QPoint& at)
{
    platform::IMenuPlatform* menus = platform::GetMenuPlatform();
    std::unique_ptr<platform::Menu> popup = BuildContextMenu();
    if (!menus || !popup)
        return;
    // The command chosen goes to the server and rows the menu was opened
    // for, whatever the window shows once the menu has closed.
    const CCommandTarget target = TakeCommandTarget();
    const int command = menus->TrackPopupMenu(*popup, platform::TPM_RETURNCMD, at.x(),
                                              at.y(), gui::WindowOf(this), nullptr);
    if (command != 0)
        RunCommandFor(command, target);
}

void CManageMarketEventsDlg::OnMarketEventsChanged()
{
    RefreshList(true);
}

void CManageMarketEventsDlg::OnMarketEventChanged(const CUpdateMarketEventStatusPackage& package)
{
    bool expired = false;
    for (const auto& [status, ids] : package.GetStatusMap())
        expired = expired || (status == MarketEventExpired && !ids.empty());
    if (expired && m_showExpired && IsWindowCreated() && isVisible())
        FlashCaption();
    RefreshList(true);
}

void CManageMarketEventsDlg::OnSessionLost()
{
    RefillServerList(0);
}

void CManageMarketEventsDlg::OnSessionRestored()
{
    RefillServerList(GetSelectedAccountKey());
}

std::vector<uint8_t> CManageMarketEventsDlg::EncodeColumnWidths(const CColumnWidths& widths)
{
    std::vector<uint8_t> bytes;
    PutUInt32(bytes, static_cast<uint32_t>(widths.size()));
    for (const auto& [column, width] : widths)
    {
        PutUInt32(bytes, static_cast<uint32_t>(column));
        PutUInt32(bytes, static_cast<uint32_t>(width));
    }
    return bytes;
}

CManageMarketEventsDlg::CColumnWidths CManageMarketEventsDlg::DecodeColumnWidths(const std::vector<uint8_t>& bytes)
{
    CColumnWidths widths;
    if (bytes.size() < 4)
        return widths;
    const uint32_t count = GetUInt32(bytes, 0);
    // Only the pairs the bytes hold are read, whatever the count says.
    const size_t whole = std::min<size_t>(count, (bytes.size() - 4) / 8);
    for (size_t i = 0; i < whole; ++i)
        widths[static_cast<int32_t>(GetUInt32(bytes, 4 + 8 * i))] = static_cast<int32_t>(GetUInt32(bytes, 8 + 8 * i));
    return widths;
}

void CManageMarketEventsDlg::Save(CPersistableDetails& details)
{
    IPersistableWindow::Save(details);
    details.SetBytes(kColumnWidthsKey, EncodeColumnWidths(MergedColumnWidths()));
    for (const auto& [key, value] :
         {std::pair{kShowExpiredKey, m_showExpired}, {kShowScheduledKey, m_showScheduled},
          {kShowTemplateKey, m_showTemplates}})
    {
        const uint8_t byte = value ? 1 : 0;
        details.SetBinary(key, &byte, 1);
    }
}

void CManageMarketEventsDlg::Load(const CPersistableDetails& details)
{
    IPersistableWindow::Load(details);
    std::vector<uint8_t> bytes;
    m_columnWidths = details.GetBytes(kColumnWidthsKey, bytes) ? DecodeColumnWidths(bytes) : CColumnWidths();
    m_widthsLoaded = true;
    RefillServerList(0);
    for (const auto& [key, filter, box] :
         {std::tuple{kShowExpiredKey, &m_showExpired, kShowExpiredId},
          {kShowScheduledKey, &m_showScheduled, kShowScheduledId}, {kShowTemplateKey, &m_showTemplates, kShowTemplatesId}})
    {
        uint8_t byte = 0;
        int32_t size = 1;
        if (details.GetValueSize(key) != 1 || !details.GetBinary(key, &byte, size))
            continue;
        *filter = byte != 0;
        if (IsWindowCreated())
            gui::CheckDlgButton(this, box, *filter ? 1 : 0);
    }
    RefreshList(true);
    ShowControlsForRights();
}

void CManageMarketEventsDlg::OnOK()
{
    // Enter runs the View key of the accelerator table; the window stays.
}

void CManageMarketEventsDlg::OnCancel()
{
    ActivateNextWindow();
    hide();
}

void CManageMarketEventsDlg::OnDestroy()
{
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
    {
        const CClosingScope going(*this);
        workspace->SaveWindowPosition(*this, kPersistName);
    }
    setWindowIcon(QIcon());
}
