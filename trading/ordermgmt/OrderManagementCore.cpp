#include "trading/ordermgmt/OrderManagementCore.h"

#include "foundation/SystemTime.h"
#include "grid/objects/FrontEndPrice.h"
#include "grid/objects/PriceEntryTools.h"
#include "grid/objects/PriceMenu.h"
#include "packages/CompanyRecord.h"
#include "packages/UserRecord.h"
#include "platform/gui/WaitCursor.h"
#include "platform/threads/WindowThreadLoop.h"
#include "platform/time/MonotonicClock.h"
#include "platform/windowing/Menu.h"
#include "platform/windowing/Prompter.h"
#include "prices/registry/OrderStateFilter.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/SessionHandle.h"
#include "session/SessionTradingDB.h"
#include "session/ZQRecordReg.h"
#include "settings/GeneralSettings.h"
#include "settings/KBShortcutMapper.h"
#include "settings/KeyCombination.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/ordermgmt/BasePriceUpdateFunctor.h"
#include "trading/ordermgmt/DeletePriceFunctor.h"

#include <QScrollBar>

#include <algorithm>
#include <numeric>
#include <unordered_set>

using namespace Zentry::ServerConnection;

namespace
{
// The shortcut commands of the order windows and the commands they run.
constexpr std::pair<int32_t, int32_t> kOrderShortcutCommands[] = {
    {65537, COrderManagementCore::CommandUpdate},      {65538, COrderManagementCore::CommandAddOrder},
    {65539, COrderManagementCore::CommandDelete},      {65540, COrderManagementCore::CommandViewHistory},
    {65555, COrderManagementCore::CommandViewHistory}, {65557, COrderManagementCore::CommandFirm},
    {65558, COrderManagementCore::CommandWithhold},    {65559, COrderManagementCore::CommandSelectAll},
    {65578, COrderManagementCore::CommandAddBid},      {65579, COrderManagementCore::CommandAddAsk},
};
constexpr int32_t kOrderDefaultAction = -1;

// Whether the order's live price may be made firm or withheld: its state,
// the states its instrument allows, and the user's right to change it.
struct COrderStateChanges
{
    bool firm = false;
    bool withhold = false;
};

COrderStateChanges CheckOrderStateChanges(const ISessionTradingDB& database, const IZQRecordReg& prices,
                              const CPriceLocator& locator)
{
    COrderStateChanges changes;
    const CZQRecord* live = prices.Find(locator);
    if (!live || !CanAmendPrice(*live, database))
        return changes;
    const CInstLocator& instrument = live->GetInstLocator();
    const auto allows = [&](uint32_t flag) {
        return database.HasExtendedPropertyFlags(instrument, live->GetBrokerCompanyId(), flag);
    };
    const uint32_t state = live->GetState();
    if ((state & (ZQS_STOP_ORDER | ZQS_TAKE_PROFIT_ORDER)) != 0)
        changes.withhold = !live->IsWithheld() && allows(InstrumentExtendedFlags::kAllowsWithhold);
    else if ((state & ZQS_FIRM) != 0)
        changes.withhold = allows(InstrumentExtendedFlags::kAllowsWithhold);
    else if ((state & (ZQS_INDICATIVE | ZQS_WITHHELD)) != 0)
        changes.firm = allows(InstrumentExtendedFlags::kAllowsFirm) &&
                       database.InstrumentStateAllows(instrument, StateAllowOrderEntry);
    return changes;
}
}

COrderManagementCore::COrderManagementCore(COrdoCollection& sessions, CPriceListCtrl& list, const CServices& services,
                                           QWidget* owner)
    : m_sessions(sessions), m_list(list), m_services(services), m_owner(owner)
{
    Subscribe();
}

COrderManagementCore::~COrderManagementCore()
{
    StopTimers();
    Unsubscribe();
}

void COrderManagementCore::Unsubscribe()
{
    COrdoSession* session = GetSession();
    if (m_subscribedCache && session && FindCache(*session) == m_subscribedCache)
        m_subscribedCache->RemoveChangeSubscriber(*this);
    m_subscribedCache = nullptr;
}

CPriceCache* COrderManagementCore::FindCache(COrdoSession& session) const
{
    return dynamic_cast<CPriceCache*>(session.GetPriceCache());
}

COrdoSession* COrderManagementCore::GetSession() const
{
    const COrdoCollection::SessionMap& all = m_sessions.GetSessions();
    return all.empty() ? nullptr : all.begin()->second;
}

void COrderManagementCore::Subscribe()
{
    COrdoSession* session = GetSession();
    CPriceCache* cache = session ? FindCache(*session) : nullptr;
    m_subscribedCache = cache;
    if (cache)
        cache->AddChangeSubscriber(*this);
}

COrderManagementCore::ItemPtr COrderManagementCore::MakeItem(COrdoSession& session,
                                                             const CPriceCache::COrderStatePtr& state) const
{
    return std::make_shared<CPriceItem>(m_list, session, state, m_services.items);
}

bool COrderManagementCore::Matches(const CPriceCache::COrderState& state) const
{
    COrdoSession* session = GetSession();
    if (!session)
        return false;
    COrderStateFilter filter(*session);
    filter.company = companyId;
    filter.owner = traderId;
    filter.flags = statusFlags;
    const auto found = checkedInstruments.find(static_cast<int32_t>(session->GetConnectorId().Get()));
    const std::vector<CInstLocator>* instruments = found == checkedInstruments.end() ? nullptr : &found->second;
    filter.groupMatcher = [instruments](const CInstLocator& locator) {
        return instruments && std::find(instruments->begin(), instruments->end(), locator) != instruments->end();
    };
    return filter.Matches(state);
}

uint32_t COrderManagementCore::NextMidnightDelay(const CSystemTime& serverTime)
{
    const uint32_t elapsed = ((serverTime.wHour * 60u + serverTime.wMinute) * 60u + serverTime.wSecond) * 1000u +
                             serverTime.wMilliseconds;
    constexpr uint32_t kDayMs = 86400000u;
    return elapsed >= kDayMs ? 0 : kDayMs - elapsed;
}

void COrderManagementCore::Refill()
{
    m_pending.clear();
    gui::CWaitCursor wait;
    m_list.SetRedraw(false);
    const int scroll = m_list.horizontalScrollBar() ? m_list.horizontalScrollBar()->value() : 0;
    m_list.DeleteAllItems();
    SetRefillTimer(0);
    if (COrdoSession* session = GetSession())
    {
        const CCompanyRecord* remembered = rememberedCompany ? rememberedCompany->Get() : nullptr;
        const bool companyGone =
            rememberedCompany &&
            (!remembered || session->GetTradingDB().GetCompanies().Find(rememberedCompanyId) != remembered);
        if (!companyGone)
        {
            CSortedListCtrl::ItemList items;
            struct CCollector : CPriceCache::CForEachPrice
            {
                const COrderManagementCore& core;
                COrdoSession& session;
                CSortedListCtrl::ItemList& items;
                CCollector(const COrderManagementCore& c, COrdoSession& s, CSortedListCtrl::ItemList& i)
                    : core(c), session(s), items(i)
                {
                }
                void Visit(const CPriceCache::COrderStatePtr& state) override
                {
                    if (state && core.Matches(*state))
                        items.push_back(core.MakeItem(session, state));
                }
            } collector(*this, *session, items);
            COrderStateFilter visit(*session);
            visit.company = companyId;
            visit.owner = traderId;
            visit.flags = statusFlags;
            std::wstring failure;
            CPriceCache* cache = FindCache(*session);
            const Zentry::ServerConnection::COrdoSessionHandle held(*session);
            if (cache && !visit.Collect(*cache, collector, failure) && m_owner)
                platform::MessageBox(failure, L"Error", platform::MB_OK | platform::MB_ICONERROR, m_owner);
            // The items are built over the session: one that went while the
            // box was up (its removal notice already heard) lists nothing.
            if (held)
            {
                m_list.AddItems(items);
                SetRefillTimer(NextMidnightDelay(session->GetServerTime()) + kAfterMidnightMs);
            }
        }
    }
    if (QScrollBar* bar = m_list.horizontalScrollBar())
        bar->setValue(scroll);
    m_list.SetRedraw(true);
    m_list.viewport()->update();
}

void COrderManagementCore::SetRefillTimer(uint32_t delayMs)
{
    if (m_refillTimer)
        m_services.loop.KillTimer(m_refillTimer);
    m_refillTimer = 0;
    if (delayMs == 0)
        return;
    m_refillTimer = m_services.loop.SetTimer(delayMs, [this] {
        m_services.loop.KillTimer(m_refillTimer);
        m_refillTimer = 0;
        Refill();
    });
}

void COrderManagementCore::PriceUpdated(const CPriceCache::COrderStatePtr& state)
{
    COrdoSession* session = GetSession();
    if (!state || state->GetRecord().GetCompanyId() != companyId || !session)
        return;
    m_pending[state->GetRecord().GetPriceLocator().GetOrderId().Get()] = {MakeItem(*session, state), Matches(*state)};
    if (!m_redrawTimer)
        ApplyPendingChanges();
}

void COrderManagementCore::PriceRemoved(const CPriceCache::COrderStatePtr& state)
{
    if (!state || state->GetRecord().GetCompanyId() != companyId)
        return;
    COrdoSession* session = GetSession();
    // Without a session the removal waits for the next batch or refill.
    ItemPtr item = session ? MakeItem(*session, state) : nullptr;
    m_pending[state->GetRecord().GetPriceLocator().GetOrderId().Get()] = {item, false};
    if (!m_redrawTimer && session)
        ApplyPendingChanges();
}

void COrderManagementCore::ApplyPendingChanges()
{
    if (m_pending.empty() || !GetSession())
        return;
    m_list.SetRedraw(false);
    // The batch is applied in one pass over the rows, each changed order
    // found by its id. The selection and the focus are taken off first and
    // put back on the same orders once the rows are in place: rows moved
    // one at a time with their selection would each look at every selected
    // range.
    std::unordered_set<int32_t> selected;
    for (const ItemPtr& item : CollectSelection(SelectedAll))
        selected.insert(item->GetRecord().GetPriceLocator().GetOrderId().Get());
    const int focusRow = m_list.currentIndex().isValid() ? m_list.currentIndex().row() : -1;
    const int32_t focused = OrderIdAt(focusRow);
    if (!selected.empty())
        m_list.clearSelection();
    std::unordered_set<int32_t> changed;
    CSortedListCtrl::ItemList arrivals;
    std::vector<int32_t> arrivalIds;
    for (const auto& [orderId, change] : m_pending)
    {
        if (!change.item)
            continue;
        changed.insert(orderId);
        if (change.matches)
        {
            arrivals.push_back(change.item);
            arrivalIds.push_back(orderId);
        }
    }
    // A focused row that leaves takes the focus with it (the view would
    // scroll to wherever it went): the focus comes back below.
    const bool focusMoves = focused != 0 && changed.count(focused) != 0;
    if (focusMoves)
        m_list.selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    // The orders whose rows were refreshed (or removed).
    std::unordered_set<int32_t> held;
    const std::vector<int> rows = m_list.ReplaceItems(
        [&](const CSortedListCtrl::CItem& item) {
            const auto* order = dynamic_cast<const CPriceItem*>(&item);
            if (!order || changed.count(order->GetRecord().GetPriceLocator().GetOrderId().Get()) == 0)
                return false;
            held.insert(order->GetRecord().GetPriceLocator().GetOrderId().Get());
            return true;
        },
        arrivals);
    std::vector<int> selectedRows;
    int newFocusRow = -1;
    for (int row = 0; row < m_list.GetItemListCount(); ++row)
    {
        const int32_t id = OrderIdAt(row);
        if (selected.count(id))
            selectedRows.push_back(row);
        if (focusMoves && id == focused)
            newFocusRow = row;
    }
    m_list.SelectRows(selectedRows);
    // The focus stays on its order, or, when that order left the list, on
    // the row that took its place.
    if (focusMoves)
        if (const int row = newFocusRow >= 0 ? newFocusRow : std::min(focusRow, m_list.GetItemCount() - 1); row >= 0)
            m_list.SetItemState(row, gui::LVIS_FOCUSED, gui::LVIS_FOCUSED);
    // A new row comes into view when the window asks so, a refreshed
    // selected row always; of those, the last in the batch's order.
    int shown = -1;
    for (size_t i = 0; i < arrivals.size(); ++i)
        if (held.count(arrivalIds[i]) ? selected.count(arrivalIds[i]) != 0 : makeNewItemsVisible)
            shown = rows[i];
    if (QAbstractItemModel* model = m_list.model(); model && shown >= 0)
        m_list.scrollTo(model->index(shown, 0));
    m_pending.clear();
    m_list.SetRedraw(true);
    m_list.viewport()->update();
}

int32_t COrderManagementCore::OrderIdAt(int row) const
{
    const auto* item = dynamic_cast<const CPriceItem*>(m_list.GetItem(row).get());
    return item ? item->GetRecord().GetPriceLocator().GetOrderId().Get() : 0;
}

void COrderManagementCore::StartRedrawTimer()
{
    if (m_redrawTimer)
        m_services.loop.KillTimer(m_redrawTimer);
    m_redrawTimer = 0;
    m_fastRefresh = false;
    const int32_t delay = m_services.items.general.GetDialogRedrawDelay();
    if (delay > 0)
        m_redrawTimer = m_services.loop.SetTimer(static_cast<uint32_t>(delay), [this] { OnRedrawTimer(); });
}

void COrderManagementCore::StartFastRefresh()
{
    if (!m_redrawTimer)
        return;
    m_services.loop.KillTimer(m_redrawTimer);
    m_redrawTimer = m_services.loop.SetTimer(kFastRedrawMs, [this] { OnRedrawTimer(); });
    m_fastRefresh = true;
    m_fastRefreshStart = m_services.clock.NowMs();
}

void COrderManagementCore::OnRedrawTimer()
{
    ApplyPendingChanges();
    if (m_fastRefresh && m_services.clock.NowMs() - m_fastRefreshStart > kFastRefreshMs)
        StartRedrawTimer();
}

void COrderManagementCore::StopTimers()
{
    for (uint32_t* timer : {&m_redrawTimer, &m_refillTimer})
    {
        if (*timer)
            m_services.loop.KillTimer(*timer);
        *timer = 0;
    }
    m_fastRefresh = false;
}

std::vector<int> COrderManagementCore::SelectedRows() const { return m_list.GetSelectedRows(); }

COrderManagementCore::Items COrderManagementCore::CollectSelection(ESelection mode) const
{
    Items items;
    COrdoSession* session = GetSession();
    for (int row : SelectedRows())
    {
        auto item = std::dynamic_pointer_cast<CPriceItem>(m_list.GetItem(row));
        if (!item)
            continue;
        const bool live = session && session->GetRecordReg().Find(item->GetRecord().GetPriceLocator()) != nullptr;
        if (mode == SelectedAll || (mode == SelectedLive) == live)
            items.push_back(std::move(item));
    }
    return items;
}

COrderManagementCore::CMenuState COrderManagementCore::GetMenuState() const
{
    CMenuState menu;
    COrdoSession* session = GetSession();
    if (!session)
        return menu;
    menu.tradingAllowed = session->GetTradingDB().GetOwnUserRecord().GetUserType() != kReadOnlyTrader;
    const Items selected = CollectSelection(SelectedAll);
    menu.anySelected = !selected.empty();
    menu.oneSelected = selected.size() == 1;
    menu.hasRows = m_list.GetItemListCount() > 0;
    if (!menu.tradingAllowed)
        return menu;
    const ISessionTradingDB& rights = session->GetSessionTradingDB();
    for (const ItemPtr& item : selected)
    {
        const CPriceLocator& locator = item->GetRecord().GetPriceLocator();
        const COrderStateChanges changes = CheckOrderStateChanges(rights, session->GetRecordReg(), locator);
        menu.canFirm = menu.canFirm || changes.firm;
        menu.canWithhold = menu.canWithhold || changes.withhold;
        if (const CZQRecord* live = session->GetRecordReg().Find(locator))
        {
            menu.canDelete = menu.canDelete || CanDeletePrice(*live, rights);
            menu.canUpdate = menu.canUpdate || (menu.oneSelected && CanAmendPrice(*live, rights));
        }
    }
    return menu;
}

std::unique_ptr<platform::Menu> COrderManagementCore::BuildContextMenu() const
{
    if (!GetSession())
        return nullptr;
    const CMenuState state = GetMenuState();
    auto menu = std::make_unique<platform::Menu>();
    const auto add = [&](int32_t id, const wchar_t* text, bool enabled) {
        platform::MenuItem item;
        item.id = static_cast<uint32_t>(id);
        item.text = text;
        item.grayed = !enabled;
        menu->AppendItem(std::move(item));
    };
    add(CommandFirm, L"&Firm Order(s)", state.canFirm);
    add(CommandWithhold, L"&Withhold Order(s)", state.canWithhold);
    add(CommandAddOrder, L"&Add Order...", state.tradingAllowed);
    if (state.anySelected)
        add(CommandAddOtherInstrument, L"Add Order for Other &Instrument...", state.tradingAllowed);
    add(CommandUpdate, L"&Update Order...", state.canUpdate);
    add(CommandDelete, L"&Delete Order(s)", state.canDelete);
    menu->AppendItem(platform::MenuItem());
    add(CommandViewHistory, L"&View History\tCtrl+I", state.oneSelected);
    menu->AppendItem(platform::MenuItem());
    add(CommandSelectAll, L"&Select All\tCtrl+A", state.hasRows);
    return menu;
}

bool COrderManagementCore::IsCommandEnabled(int32_t command) const
{
    if (command == CommandAddBid || command == CommandAddAsk)
        command = CommandAddOrder;
    const std::unique_ptr<platform::Menu> menu = BuildContextMenu();
    if (!menu)
        return false;
    for (int position = 0; position < menu->GetItemCount(); ++position)
        if (menu->GetItem(position).id == static_cast<uint32_t>(command))
            return !menu->GetItem(position).grayed;
    return false;
}

bool COrderManagementCore::CheckActionLimit(size_t count) const
{
    if (count <= kActionLimit)
        return true;
    platform::MessageBox(L"Maximum price action limit exceeded\nA maximum of " + std::to_wstring(kActionLimit) +
                             L" actions are allowed in any single command.\n",
                         L"Maximum price action limit exceeded", platform::MB_OK | platform::MB_ICONERROR, m_owner);
    return false;
}

void COrderManagementCore::RunCommand(int32_t command)
{
    COrdoSession* session = GetSession();
    if (!session)
        return;
    const Items live = CollectSelection(SelectedLive);
    bool changed = false;
    switch (command)
    {
    case CommandFirm:
    case CommandWithhold:
    {
        if (!CheckActionLimit(live.size()))
            break;
        CUpdatePriceStateFunctor functor(*session, m_services.items.general,
                                         command == CommandFirm ? ZQS_FIRM : ZQS_WITHHELD);
        for (const ItemPtr& item : live)
            if (const CZQRecord* record = session->GetRecordReg().Find(item->GetRecord().GetPriceLocator()))
                functor(*record);
        CBasePriceUpdateFunctor::CResultsPtr results;
        functor.Execute(results, true, m_owner);
        changed = true;
        break;
    }
    case CommandDelete:
    {
        if (!CheckActionLimit(live.size()))
            break;
        CDeletePriceFunctor functor(*session);
        for (const ItemPtr& item : live)
            if (const CZQRecord* record = session->GetRecordReg().Find(item->GetRecord().GetPriceLocator()))
                functor(*record);
        CDeletePriceFunctor::CResultsPtr results;
        functor.Execute(results, true, m_owner);
        changed = true;
        break;
    }
    case CommandUpdate:
        if (live.size() == 1)
            if (const CZQRecord* record = session->GetRecordReg().Find(live.front()->GetRecord().GetPriceLocator()))
            {
                CPriceEntryOptions options;
                options.active = true;
                options.noCharacter = true;
                options.quantityFirst = m_services.items.general.GetSwapPriceQty();
                changed = session->DoPriceAction(*record, IPriceEntryTools::EntryUpdate, m_owner, &options);
            }
        break;
    case CommandAddOtherInstrument:
        AddOrder(nullptr, 0);
        changed = true;
        break;
    case CommandAddOrder:
    case CommandAddBid:
    case CommandAddAsk:
    {
        const Items all = CollectSelection(SelectedAll);
        const int32_t side = command == CommandAddBid ? 1 : command == CommandAddAsk ? 2 : 0;
        if (all.empty())
            AddOrder(nullptr, side);
        else
        {
            const CInstLocator instrument = all.front()->GetRecord().GetInstLocator();
            AddOrder(&instrument, side);
        }
        changed = true;
        break;
    }
    case CommandViewHistory:
        ViewHistory();
        break;
    case CommandSelectAll:
        m_list.setFocus();
        SelectAll();
        break;
    default:
        break;
    }
    if (changed)
        StartFastRefresh();
}

void COrderManagementCore::SelectAll()
{
    std::vector<int> rows(static_cast<size_t>(m_list.GetItemCount()));
    std::iota(rows.begin(), rows.end(), 0);
    m_list.SelectRows(rows);
}

void COrderManagementCore::AddOrder(const CInstLocator* instrument, int32_t side)
{
    COrdoSession* session = GetSession();
    if (!session)
        return;
    CInstLocator chosen;
    const Zentry::ServerConnection::COrdoSessionHandle held(*session);
    if (instrument)
        chosen = *instrument;
    else if (!m_chooser || !m_chooser(*session, chosen))
        return;
    // The chooser runs a loop in which the account may disconnect.
    if (!Zentry::ServerConnection::GetOrTellGone(held, m_owner))
        return;
    const CPriceEntryOptions options;
    session->DoPriceAction(chosen, side, IPriceEntryTools::EntryAdd, m_owner, &options);
}

void COrderManagementCore::ViewHistory()
{
    COrdoSession* session = GetSession();
    const Items selected = CollectSelection(SelectedAll);
    if (!session || selected.size() != 1 || !m_history)
        return;
    m_history(*session, selected.front()->GetRecord().GetPriceLocator().GetOrderId().Get());
}

int32_t COrderManagementCore::FindKeyCommand(uint32_t virtualKey, uint32_t modifiers) const
{
    if (!m_services.shortcuts)
        return CommandNone;
    const int32_t shortcut = m_services.shortcuts->FindCommand(CKeyCombination(virtualKey, modifiers));
    if (shortcut == kOrderDefaultAction)
        return m_list.GetSelectedCount() == 0 ? CommandAddOrder : CommandUpdate;
    for (const auto& [code, command] : kOrderShortcutCommands)
        if (code == shortcut)
            return command;
    return CommandNone;
}

bool COrderManagementCore::HandleKey(uint32_t virtualKey, uint32_t modifiers)
{
    const int32_t command = FindKeyCommand(virtualKey, modifiers);
    if (command == CommandNone)
        return false;
    if (IsCommandEnabled(command))
        RunCommand(command);
    return true;
}

void COrderManagementCore::OnDoubleClick()
{
    const int32_t command = m_list.GetSelectedCount() == 0 ? CommandAddOrder : CommandUpdate;
    if (IsCommandEnabled(command))
        RunCommand(command);
}
