#include "trading/ordermgmt/OrderTrackingDlg.h"

#include "app/accounts/KxAccount.h"
#include "foundation/BitBucket.h"
#include "foundation/SystemTime.h"
#include "foundation/ValueText.h"
#include "packages/TSCommand.h"
#include "platform/gui/Resources.h"
#include "platform/gui/WaitCursor.h"
#include "platform/text/OleDateTime.h"
#include "platform/time/SystemClock.h"
#include "platform/windowing/Menu.h"
#include "platform/windowing/Prompter.h"
#include "session/ComsProgressPackage.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/SessionTradingDB.h"
#include "settings/PersistableDetails.h"
#include "settings/WorkspaceServices.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/tradingdb/ConnectorStaticDataQuerier.h"
#include "trading/ordermgmt/OrderHistoryDlg.h"
#include "ui/lists/ListViewUtils.h"

#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>

#include <algorithm>
#include <cwctype>
#include "platform/gui/QtWindow.h"
#include "settings/ToolsOptionsManager.h"
#include "ui/lists/SortedListCtrl.h"

using namespace Zentry::ServerConnection;
using OrderTrackingTypes::COrderTrackingPackage;
using OrderTrackingTypes::COrderTrackingRecord;

namespace
{
constexpr uint32_t kTrackingTimeoutMs = 120000;
constexpr uint64_t kTrackingTicksPerSecond = 10000000;
constexpr uint64_t kTrackingTicksPerMs = 10000;
constexpr uint64_t kTrackingTicksPerDay = 86400 * kTrackingTicksPerSecond;
constexpr const wchar_t* kTrackingSortColumnKey = L"SortCol";
constexpr const wchar_t* kTrackingSortOrderKey = L"SortOrder";
constexpr const wchar_t* kTrackingAccountNameKey = L"AccountName";
constexpr const wchar_t* kTrackingColumnsKey = L"Columns";
// The session's own column names.
constexpr int32_t kTrackingAliasBundle = -2;

constexpr int32_t kTrackingDefaultColumns[] = {
    COrderListCtrl::ColumnOrderId,    COrderListCtrl::ColumnLastAction, COrderListCtrl::ColumnInstrument,
    COrderListCtrl::ColumnSide,       COrderListCtrl::ColumnPriceState, COrderListCtrl::ColumnPrice,
    COrderListCtrl::ColumnQuantity,   COrderListCtrl::ColumnInsertTime, COrderListCtrl::ColumnUpdateTime,
};

// A local OLE date as a UTC OLE date.
double TrackingLocalToUtc(double local)
{
    SYSTEMTIME time{};
    if (!platform::OleDateTime(local).GetAsSystemTime(time))
        return local;
    try
    {
        return platform::OleDateTime(CSystemTime::LocalToUtc(time)).GetDate();
    }
    catch (const std::exception&)
    {
        return local;
    }
}

bool IsTrackedSession(COrdoSession& session)
{
    if (!session.IsConnected())
        return false;
    const uint32_t flags = session.GetTradingDB().GetServerInfo().GetServerFlags();
    return (flags & COrderTrackingDlg::kGatewayServerFlag) == 0 &&
           session.GetSessionTradingDB().GetServerVersionWord() >= COrderTrackingDlg::kMinimumServerVersion;
}

bool IsTrackingReservedCompany(int32_t id) { return id == -10 || id == -11; }
bool IsTrackingReservedUser(int32_t id) { return id == -10 || id == -11 || id == -12; }
}

COrderTrackingDlg::COrderTrackingDlg(CMwiMarshaller* marshaller, QWidget* parent, COrdoCollection& sessions,
                                     const platform::ISystemClock& clock, IStaticDataQuerier* querier)
    : CZentryCtrlTabSupport<Layout::CLayoutDialog>(marshaller, kTemplateId, parent),
      CMwiTopLevelPopup(marshaller, this), m_sessions(sessions), m_clock(clock), m_querier(querier), m_parent(parent),
      m_list(CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings()), m_access(this)
{
    setWindowFlag(Qt::Window, true);
    m_lastKey = Now();
    m_lastRefresh = m_lastKey - kTrackingTicksPerDay;
}

COrderTrackingDlg::~COrderTrackingDlg()
{
    if (m_subscribed)
        m_sessions.Unsubscribe(this);
}

uint64_t COrderTrackingDlg::Now() const { return platform::FileTimeToValue(m_clock.GetSystemTimeAsFileTime()); }

bool COrderTrackingDlg::CreateWindow() { return Create(m_parent); }

Layout::CObjectPtr COrderTrackingDlg::CreateLayout()
{
    auto control = [this](int id) { return Layout::MakeControl(gui::WindowOf(GetDlgItem(id))); };
    auto gap = [] { return Layout::MakePadding(Layout::CConstraint(4, -1, 1.0f), Layout::CConstraint(0, -1, 0.0f)); };
    auto top = Layout::AddHorizontal(0, 1, 0);
    top->Add(control(kRefreshId))->Add(gap())->Add(control(kLabelId))->Add(control(kAccountsId));
    auto bottom = Layout::AddHorizontal(0, 1, 0);
    bottom->Add(control(kViewHistoryId))->Add(control(kFiltersId))->Add(gap())->Add(control(gui::IDOK));
    auto root = Layout::AddVertical(0, 1, 0);
    root->Add(top)
        ->Add(Layout::MakeControl(gui::WindowOf(&m_list), Layout::CConstraint(200, -1, 1.0f),
                                  Layout::CConstraint(50, -1, 1.0f)))
        ->Add(bottom);
    return root;
}

bool COrderTrackingDlg::OnInitDialog()
{
    SubclassDlgItem(kAccountsId, m_accounts);
    SubclassDlgItem(kListId, m_list);
    m_list.PreSubclassWindow();
    SetMargins(0, 0, 0, 3);
    CZentryCtrlTabSupport<Layout::CLayoutDialog>::OnInitDialog();
    m_sessions.Subscribe(this);
    m_subscribed = true;
    const QIcon icon = gui::LoadIconResource(kIconId);
    if (!icon.isNull())
        setWindowIcon(icon);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | gui::LVS_EX_FULLROWSELECT |
                            gui::LVS_EX_GRIDLINES);
    ApplyDefaultColumns();
    m_list.installEventFilter(this);
    QObject::connect(&m_list, &gui::CListCtrl::Notify, this, [this](const gui::NMHDR*) { UpdateViewHistory(); });
    QObject::connect(&m_list, &QAbstractItemView::doubleClicked, this, [this] { ViewHistory(); });
    m_list.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&m_list, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint& at) { OnContextMenu(m_list.viewport()->mapToGlobal(at), false); });
    if (QHeaderView* header = m_list.header())
    {
        header->setSectionsClickable(true);
        QObject::connect(header, &QHeaderView::sectionClicked, this, [this](int section) { OnColumnClick(section); });
        header->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint& at) {
            OnContextMenu(header->mapToGlobal(at), false);
        });
    }
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
        workspace->RestoreWindowPosition(*this, kPersistName);
    RefillAccountCombo();
    m_list.setEnabled(GetSelectedSession() != nullptr);
    UpdateViewHistory();
    return true;
}

void COrderTrackingDlg::ApplyDefaultColumns()
{
    m_list.RemoveAllColumns();
    for (int32_t column : kTrackingDefaultColumns)
        m_list.AddColumn(column, 0);
    FillList();
}

void COrderTrackingDlg::Show()
{
    if (isMinimized())
        showNormal();
    else
        show();
    if (QWidget* refresh = GetDlgItem(kRefreshId))
        refresh->setFocus();
    raise();
    activateWindow();
}

COrdoSession* COrderTrackingDlg::GetSelectedSession() const
{
    const int selected = m_accounts.GetCurSel();
    if (selected < 0)
        return nullptr;
    return FindSessionByServerId(m_sessions, static_cast<CSessionLocator>(m_accounts.GetItemData(selected)));
}

bool COrderTrackingDlg::RefillAccountCombo()
{
    const int selected = m_accounts.GetCurSel();
    const bool hadSelection = selected >= 0;
    const intptr_t remembered = hadSelection ? m_accounts.GetItemData(selected) : 0;
    m_accounts.ResetContent();
    int chosen = -1;
    for (const auto& [id, session] : m_sessions.GetSessions())
    {
        if (!session || !IsTrackedSession(*session))
            continue;
        const int at = m_accounts.AddString(session->GetAccount().GetName());
        m_accounts.SetItemData(at, static_cast<intptr_t>(id));
        if (hadSelection && static_cast<intptr_t>(id) == remembered)
            chosen = at;
    }
    // The combo may have chosen its first entry by itself.
    m_accounts.SetCurSel(chosen);
    bool kept = true;
    if (m_accounts.GetCurSel() < 0)
    {
        int byName = -1;
        for (int index = 0; index < m_accounts.GetCount() && byName < 0; ++index)
            if (m_accounts.GetLBText(index) == m_accountName)
                byName = index;
        m_accounts.SetCurSel(byName >= 0 ? byName : (m_accounts.GetCount() > 0 ? 0 : -1));
        kept = false;
    }
    m_accounts.setEnabled(m_accounts.GetCount() > 1);
    return kept;
}

void COrderTrackingDlg::OnAccountChanged()
{
    const int selected = m_accounts.GetCurSel();
    m_accountName = selected >= 0 ? m_accounts.GetLBText(selected) : std::wstring();
    COrdoSession* session = GetSelectedSession();
    if (session)
    {
        CFilter filter;
        if (session->IsTraderUser())
            filter.company = session->GetUserCompanyId();
        m_filter = filter;
        if (const auto* account = dynamic_cast<const QuintrelServers::CKxAccount*>(&session->GetAccount()))
        {
            kx::CBitBucket stored;
            if (account->GetWindowSettings(kPersistName, stored))
            {
                CFilter read = m_filter;
                if (read.Read(stored))
                    m_filter = read;
            }
        }
        ValidateFilter(*session);
        m_list.SetColumnNames(session->GetTradingDB().FindAliasBundle(kTrackingAliasBundle));
    }
    else
        m_list.SetColumnNames(nullptr);
    m_list.UpdateHeaderTexts();
    Reload(session);
}

void COrderTrackingDlg::ValidateFilter(COrdoSession& session)
{
    const CClientTradingDB& database = session.GetTradingDB();
    if ((m_filter.company > 0 || IsTrackingReservedCompany(m_filter.company)) &&
        !database.GetCompanies().Find(m_filter.company))
    {
        m_filter.company = 0;
        m_filter.trader = 0;
    }
    if ((m_filter.trader > 0 || IsTrackingReservedUser(m_filter.trader)) && !database.GetUsers().Find(m_filter.trader))
        m_filter.trader = 0;
    m_filter.ComputeDateRange();
    m_instrumentIds.clear();
    if (m_filter.instrumentGroup != GUID{})
        if (const CInstCollection* instruments = session.GetInstCollection())
            for (int32_t id : instruments->GetInstrumentGroups().GetGroupInstrumentsByGuid(m_filter.instrumentGroup, 1))
                m_instrumentIds.insert(static_cast<uint32_t>(id));
}

void COrderTrackingDlg::Reload(COrdoSession* session)
{
    const uint64_t reload = ++m_reloads;
    if (session)
    {
        gui::CWaitCursor wait;
        m_list.setEnabled(false);
        m_rows.clear();
        QueryOrders(*session);
        // A reload that ran while the query's error box was open (the
        // account went and connected again, say) has listed what the window
        // shows now.
        if (reload != m_reloads)
            return;
        m_rows.reserve(m_records.size());
        for (const COrderTrackingRecord& record : m_records)
            if (m_filter.PassesFilter(record, m_instrumentIds))
                m_rows.push_back(&record);
        SortRows();
        FillList();
    }
    else
        Clear();
    m_list.setEnabled(session != nullptr);
    if (QWidget* filters = GetDlgItem(kFiltersId))
        filters->setEnabled(session != nullptr);
    if (QWidget* history = GetDlgItem(kViewHistoryId))
        history->setEnabled(false);
    SelectFirstRow();
}

void COrderTrackingDlg::QueryOrders(COrdoSession& session)
{
    double from = TrackingLocalToUtc(m_filter.from);
    double to = TrackingLocalToUtc(m_filter.to);
    const CSystemTimeSpan& difference = session.GetTradingDB().GetServerTimeDifference();
    const double shift = difference.GetDays() + difference.GetHours() / 24.0 + difference.GetMinutes() / 1440.0 +
                         difference.GetSeconds() / 86400.0;
    from += shift;
    to += shift;

    CorePackageTypes::CTSCommand command(kCommand);
    command.IntegerArgs[0] = m_filter.company;
    command.DoubleArgs[0] = from;
    command.DoubleArgs[1] = to;
    CStaticDataReply reply;
    if (m_querier)
        m_querier->Query(command, COrderTrackingPackage::Key(), kTrackingTimeoutMs, IStaticDataQuerier::EResults::One,
                         reply);
    else if (!session.IsRetired())
    {
        CConnectorStaticDataQuerier connector(session.GetConnectionMgr(), session.GetConnectorId());
        connector.Query(command, COrderTrackingPackage::Key(), kTrackingTimeoutMs, IStaticDataQuerier::EResults::One,
                        reply);
    }
    auto* orders = reply.results.empty() ? nullptr : dynamic_cast<COrderTrackingPackage*>(reply.results.front().get());
    if (reply.ExecutedOk() && orders)
    {
        m_rows.clear();
        m_records.swap(orders->GetRecords());
        return;
    }
    std::wstring message = reply.hasHandshake ? reply.handshakeText : std::wstring();
    if (message.empty())
        message = session.IsRetired() ? COrdoSession::kDisconnectedText : L"Unable to query orders from server.";
    platform::MessageBox(message, L"Error", platform::MB_OK | platform::MB_ICONERROR, static_cast<QWidget*>(this));
}

void COrderTrackingDlg::SortRows()
{
    COrdoSession* session = GetSelectedSession();
    if (!session)
        return;
    std::stable_sort(m_rows.begin(), m_rows.end(), COrderListCtrl::CRowLess(*session, m_sortColumn, m_ascending));
}

void COrderTrackingDlg::FillList()
{
    m_list.SetRedraw(false);
    m_list.DeleteAllItems();
    COrdoSession* session = GetSelectedSession();
    const std::vector<int32_t>& shown = m_list.GetShownColumns();
    if (!shown.empty())
        for (size_t row = 0; row < m_rows.size(); ++row)
        {
            const auto text = [&](int32_t column) {
                std::wstring cell;
                if (!session)
                    return cell;
                if (column == COrderListCtrl::ColumnInsertTime)
                    FormatDateTimeWithLocale(m_rows[row]->GetStamp(), cell);
                else
                    m_list.GetCellText(*session, *m_rows[row], column, cell);
                return cell;
            };
            const int at = m_list.InsertItem(static_cast<int>(row), text(shown.front()));
            for (size_t index = 1; at >= 0 && index < shown.size(); ++index)
                m_list.SetItemText(at, static_cast<int>(index), text(shown[index]));
        }
    m_list.SetRedraw(true);
}

void COrderTrackingDlg::Clear()
{
    m_list.DeleteAllItems();
    m_rows.clear();
    m_records.clear();
}

void COrderTrackingDlg::SelectOnly(int row)
{
    for (int index = m_list.GetNextItem(-1, gui::LVNI_SELECTED); index >= 0;
         index = m_list.GetNextItem(index, gui::LVNI_SELECTED))
        m_list.SetItemState(index, 0, gui::LVIS_SELECTED);
    if (row < 0 || row >= m_list.GetItemCount())
        return;
    m_list.SetItemState(row, gui::LVIS_SELECTED | gui::LVIS_FOCUSED, gui::LVIS_SELECTED | gui::LVIS_FOCUSED);
    if (QAbstractItemModel* model = m_list.model())
        m_list.scrollTo(model->index(row, 0), QAbstractItemView::PositionAtTop);
}

void COrderTrackingDlg::SelectFirstRow()
{
    if (m_list.GetItemCount() > 0)
        SelectOnly(0);
    UpdateViewHistory();
}

void COrderTrackingDlg::UpdateViewHistory()
{
    if (QWidget* history = GetDlgItem(kViewHistoryId))
        history->setEnabled(m_list.GetSelectedCount() == 1);
}

void COrderTrackingDlg::Refresh()
{
    const uint64_t now = Now();
    if (m_lastRefresh > now)
        m_lastRefresh = now - kTrackingTicksPerDay;
    const int64_t elapsed = static_cast<int64_t>((now - m_lastRefresh) / kTrackingTicksPerSecond);
    if (elapsed < kRefreshSeconds)
    {
        platform::MessageBox(L"Order history refresh rate exceeded.  Try again in " +
                                 std::to_wstring(kRefreshSeconds - elapsed) + L" seconds.",
                             L"Order History Refresh Rate Exceeded.", platform::MB_OK | platform::MB_ICONERROR,
                             static_cast<QWidget*>(this));
        return;
    }
    OnAccountChanged();
    m_lastRefresh = Now();
    m_list.setFocus();
    SelectFirstRow();
}

void COrderTrackingDlg::ShowFilters()
{
    COrdoSession* session = GetSelectedSession();
    const int32_t serverId = session ? session->GetConnectorId().Get() : 0;
    CFilter edited = m_filter;
    if (!m_filtersRunner || !m_filtersRunner(this, serverId, edited))
        return;
    m_filter = edited;
    if (session)
    {
        if (auto* account = dynamic_cast<QuintrelServers::CKxAccount*>(&session->GetAccount()))
        {
            kx::CBitBucket stored;
            if (m_filter.Write(stored))
                account->SetWindowSettings(kPersistName, &stored);
        }
        ValidateFilter(*session);
    }
    Reload(session);
}

void COrderTrackingDlg::ViewHistory()
{
    const int row = m_list.GetNextItem(-1, gui::LVNI_SELECTED);
    COrdoSession* session = GetSelectedSession();
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size() || !session)
        return;
    ShowOrderHistory(GetCtrlTabMarshaller(), this, window(), *session,
                     m_rows[static_cast<size_t>(row)]->GetRecord().GetPriceLocator().GetOrderId().Get(), m_querier);
}

void COrderTrackingDlg::OnColumnClick(int position)
{
    const int32_t column = m_list.GetColumnId(position);
    if (column == m_sortColumn)
        m_ascending = !m_ascending;
    else
    {
        m_sortColumn = column;
        m_ascending = true;
    }
    if (!GetSelectedSession())
        return;
    gui::CWaitCursor wait;
    SortRows();
    FillList();
    m_list.viewport()->update();
}

void COrderTrackingDlg::TypeAhead(wchar_t character)
{
    if (!m_ascending)
        return;
    const uint64_t now = Now();
    if (m_lastKey > now || (now - m_lastKey) / kTrackingTicksPerMs > kTypeAheadMs)
        m_typed.clear();
    m_typed += character;
    const std::vector<int32_t>& shown = m_list.GetShownColumns();
    const int position =
        static_cast<int>(std::find(shown.begin(), shown.end(), m_sortColumn) - shown.begin());
    int found = -1;
    const bool numeric = m_sortColumn == COrderListCtrl::ColumnOrderId;
    const int64_t typedNumber = numeric ? std::wcstoll(m_typed.c_str(), nullptr, 10) : 0;
    for (int row = 0; row < m_list.GetItemCount() && found < 0; ++row)
    {
        const std::wstring text =
            position < static_cast<int>(shown.size()) ? m_list.GetItemText(row, position) : std::wstring();
        if (numeric ? std::wcstoll(text.c_str(), nullptr, 10) >= typedNumber : !CSortedListCtrl::LessNoCase(text, m_typed))
            found = row;
    }
    SelectOnly(found);
    UpdateViewHistory();
    m_lastKey = Now();
}

std::unique_ptr<platform::Menu> COrderTrackingDlg::BuildRowMenu() const
{
    auto menu = std::make_unique<platform::Menu>();
    const auto add = [&](uint32_t id, const wchar_t* text, bool enabled) {
        platform::MenuItem item;
        item.id = id;
        item.text = text;
        item.grayed = !enabled;
        menu->AppendItem(std::move(item));
    };
    add(RowViewHistory, L"View &History", m_list.GetSelectedCount() == 1);
    menu->AppendItem(platform::MenuItem());
    add(RowCopy, L"&Copy", true);
    add(RowSelectAll, L"Select &All", true);
    return menu;
}

void COrderTrackingDlg::RunRowCommand(int command)
{
    if (command == RowViewHistory)
        ViewHistory();
    else if (command == RowCopy)
        CopyListSelectionToClipboard(m_list, this);
    else if (command == RowSelectAll)
    {
        for (int row = 0; row < m_list.GetItemCount(); ++row)
            m_list.SetItemState(row, gui::LVIS_SELECTED, gui::LVIS_SELECTED);
        UpdateViewHistory();
    }
}

void COrderTrackingDlg::OnContextMenu(const QPoint& at, bool fromKeyboard)
{
    platform::IMenuPlatform* menus = platform::GetMenuPlatform();
    QHeaderView* header = m_list.header();
    if (!menus || !header)
        return;
    const bool overHeader = !fromKeyboard && header->rect().contains(header->mapFromGlobal(at));
    const bool columnMenu = overHeader || m_list.GetSelectedCount() == 0;
    QPoint point = at;
    if (fromKeyboard)
    {
        const QRect area = header->geometry();
        point = m_list.mapToGlobal(QPoint(area.left() + 10, (columnMenu ? area.top() : area.bottom()) + 10));
    }
    if (columnMenu)
    {
        platform::Menu menu;
        m_list.BuildColumnMenu(menu);
        for (int position = menu.GetItemCount() - 1; position >= 0; --position)
            if (menu.GetItem(position).id == COrderListCtrl::ColumnDifferences + 1)
                menu.RemoveItem(position);
        const int32_t chosen = m_list.TrackColumnMenu(gui::WindowOf(this), menu, point.x(), point.y());
        if (chosen == static_cast<int32_t>(COrderListCtrl::kAutoSizeCommand))
            AutoSizeListColumnsToHeader(m_list);
        else if (chosen == static_cast<int32_t>(COrderListCtrl::kRestoreDefaultsCommand))
            ApplyDefaultColumns();
        if (chosen != COrderListCtrl::kNoColumn)
            FillList();
        return;
    }
    std::unique_ptr<platform::Menu> menu = BuildRowMenu();
    RunRowCommand(menus->TrackPopupMenu(*menu, platform::TPM_RETURNCMD, point.x(), point.y(), gui::WindowOf(this),
                                        nullptr));
}

bool COrderTrackingDlg::OnCommand(int id, int code)
{
    if (code == gui::BN_CLICKED)
    {
        if (id == kRefreshId)
        {
            Refresh();
            return true;
        }
        if (id == kFiltersId)
        {
            ShowFilters();
            return true;
        }
        if (id == kViewHistoryId)
        {
            ViewHistory();
            return true;
        }
    }
    if (id == kAccountsId && code == gui::CBN_SELCHANGE)
    {
        OnAccountChanged();
        return true;
    }
    return CZentryCtrlTabSupport<Layout::CLayoutDialog>::OnCommand(id, code);
}

bool COrderTrackingDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_list && event->type() == QEvent::KeyPress)
    {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        {
            ViewHistory();
            return true;
        }
        if (modifiers == Qt::ControlModifier && (key->key() == Qt::Key_A || key->key() == Qt::Key_C))
        {
            RunRowCommand(key->key() == Qt::Key_A ? RowSelectAll : RowCopy);
            return true;
        }
        if (modifiers == Qt::AltModifier && key->key() == Qt::Key_A)
        {
            AutoSizeListColumnsToHeader(m_list);
            return true;
        }
        if (modifiers == Qt::AltModifier && key->key() == Qt::Key_D)
        {
            ApplyDefaultColumns();
            return true;
        }
        if (key->key() == Qt::Key_Menu)
        {
            OnContextMenu(QPoint(), true);
            return true;
        }
        const QString text = key->text();
        if ((modifiers & Qt::AltModifier) == 0 && text.size() == 1 && (modifiers & Qt::ControlModifier) == 0)
        {
            const wchar_t character = static_cast<wchar_t>(text.at(0).unicode());
            // Keypad digits come as digits only while Num Lock is on.
            if (std::iswalnum(character) || character == L' ')
            {
                TypeAhead(character);
                return true;
            }
        }
    }
    return CZentryCtrlTabSupport<Layout::CLayoutDialog>::eventFilter(watched, event);
}

void COrderTrackingDlg::OnCancel()
{
    ActivateNextWindow();
    hide();
    Clear();
}

void COrderTrackingDlg::OnDestroy()
{
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
    {
        const CClosingScope going(*this);
        workspace->SaveWindowPosition(*this, kPersistName);
    }
    if (m_subscribed)
    {
        m_sessions.Unsubscribe(this);
        m_subscribed = false;
    }
}

bool COrderTrackingDlg::OnConnectionProgress(const CComsProgressPackage&)
{
    if (!RefillAccountCombo())
        OnAccountChanged();
    return true;
}

void COrderTrackingDlg::Load(const CPersistableDetails& details)
{
    IPersistableWindow::Load(details);
    details.GetString(kTrackingAccountNameKey, m_accountName);
    kx::CBitBucket columns;
    if (details.GetBytes(kTrackingColumnsKey, columns))
        m_list.LoadColumns(columns);
    int32_t sortColumn = 0;
    if (details.GetInt32(kTrackingSortColumnKey, sortColumn) && sortColumn >= 0 && sortColumn < COrderListCtrl::kColumnCount)
        m_sortColumn = sortColumn;
    int32_t ascending = 1;
    if (details.GetInt32(kTrackingSortOrderKey, ascending))
        m_ascending = ascending != 0;
    FillList();
}

void COrderTrackingDlg::Save(CPersistableDetails& details)
{
    IPersistableWindow::Save(details);
    details.SetString(kTrackingAccountNameKey, m_accountName);
    kx::CBitBucket columns;
    m_list.SaveColumns(columns);
    details.SetBytes(kTrackingColumnsKey, columns);
    details.SetInt32(kTrackingSortColumnKey, m_sortColumn);
    details.SetInt32(kTrackingSortOrderKey, m_ascending ? 1 : 0);
}
