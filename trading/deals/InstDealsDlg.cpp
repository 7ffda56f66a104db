#include "trading/deals/InstDealsDlg.h"

#include <QScrollBar>
#include <QTabBar>
#include <QTimerEvent>

#include "grid/views/DynamicInstLinkRegistry.h"
#include "platform/gui/WaitCursor.h"
#include "records/DealRecord.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/ToolsOptionsManager.h"
#include "settings/WorkspaceManager.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/confirmation/DealInvestigateDlg.h"
#include "trading/deals/DealListItem.h"
#include "trading/deals/InstrumentDealCache.h"

namespace
{
using Zentry::ServerConnection::COrdoSession;

// The columns of the instrument deal windows.
const std::pair<const wchar_t*, bool> kInstDealsColumns[] = {
    {L"Deal ID", true},           {L"Price", true},
    {L"Instrument", true},        {L"Quantity", true},
    {L"Amount", false},           {L"Unit", false},
    {L"Aggressor Company", true}, {L"Aggressor Account", false},
    {L"Aggressor Trader", true},  {L"Aggressor Broker", true},
    {L"Executed By", true},       {L"Aggressor Brokerage", false},
    {L"Initiator Company", true}, {L"Initiator Account", false},
    {L"Initiator Trader", true},  {L"Initiator Broker", true},
    {L"Input By", true},          {L"Initiator Brokerage", false},
    {L"Time", true},              {L"Paid/Given", true},
    {L"Clearing Status", false},  {L"Clearing ID", false},
    {L"Clearing House", false},   {L"Last Update Time", false},
    {L"Initiator Sleeve", false}, {L"Aggressor Sleeve", false},
    {L"Voice", false},            {L"QRB", false},
    {L"Synthetic", false},        {L"Manual", false},
    {L"Relationship ID", false},  {L"Under Investigation", false},
    {L"Confirm State", false},    {L"Settlement Price", false},
    {L"From Broken Spread", true}, {L"Value", true},
    {L"Price-Setting", false},    {L"Group ID", false},
    {L"OTC Give Up", true},
};

QWidget* SavedInstDealsOwner()
{
    IPersistableWindow* owner =
        CWorkspaceManager::Instance().FindSavedOwner(CInstDealsDlg::kPersistName, std::wstring());
    platform::IWindowAccess* access = owner ? owner->GetPersistedWindow() : nullptr;
    auto* widget = access ? dynamic_cast<gui::CWidgetWindowAccess*>(access) : nullptr;
    return widget ? widget->GetWidget() : nullptr;
}

int32_t InstDealsRedrawDelay()
{
    return CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().GetDialogRedrawDelay();
}
}

CInstDealsDlg::CInstDealsDlg(CMwiMarshaller* marshaller, Zentry::ServerConnection::COrdoCollection& sessions,
                             COrdoSession& session, const CInstLocator& locator, QWidget* parent)
    : CDealListDlg(marshaller, sessions, parent ? parent : SavedInstDealsOwner(), kHideFilterTree, 0,
                   session.GetConnectorId().Get()),
      m_locator(locator)
{
}

CInstDealsDlg::CInstDealsDlg(CMwiMarshaller* marshaller, Zentry::ServerConnection::COrdoCollection& sessions,
                             QWidget* parent, int32_t favouriteNumber)
    : CDealListDlg(marshaller, sessions, parent ? parent->window() : SavedInstDealsOwner(), kHideFilterTree, favouriteNumber)
{
}

bool CInstDealsDlg::OnInitDialog()
{
    if (!CDealListDlg::OnInitDialog())
        return false;
    GetFilterPane().EnableChild(kTreeId, false);
    if (!CWorkspaceManager::Instance().IsRestoring())
        ShowFilterPane(false);
    return true;
}

bool CInstDealsDlg::IsInstrumentValid(COrdoSession& session) const
{
    try
    {
        session.GetTradingDB().GetInstCollection().ValidateLocator(m_locator, session.GetServerTime(), 255);
    }
    catch (const std::exception&)
    {
        return false;
    }
    return true;
}

std::wstring CInstDealsDlg::GetTitleBase() const { return IsFavourite() ? GetFavouriteName() : L"Deals"; }

std::wstring CInstDealsDlg::GetTitleSuffix()
{
    gui::CComboBox& ranges = GetRangeCombo();
    const int chosen = ranges.GetCurSel();
    return chosen < 0 ? std::wstring() : L" - Time Range: " + ranges.GetLBText(chosen);
}

void CInstDealsDlg::UpdateTitle()
{
    std::wstring title = GetTitleBase();
    bool connected = false;
    if (COrdoSession* session = FindSession())
    {
        title += L" : ";
        std::wstring name;
        if (session->GetTradingDB().GetInstCollection().GetLocatorName(m_locator, name))
        {
            title += name;
            if (!IsInstrumentValid(*session))
                title += kUntradable;
        }
        else
            title += kNotValid;
        connected = session->IsConnected();
    }
    title += GetTitleSuffix();
    if (!connected)
        title += kDisconnected;
    AfterTitleChanged(title);
    SetWindowText(title);
}

void CInstDealsDlg::RebuildCheckedSet()
{
    CCheckedStore store;
    if (m_serverId > 0)
        store[m_serverId] = {m_locator};
    SetCheckedStore(store);
}

void CInstDealsDlg::SaveFilterTreeState(CPersistableDetails& details) { details.SetInstLocator(kLocatorKey, m_locator); }

void CInstDealsDlg::LoadFilterTreeState(const CPersistableDetails&) { RebuildCheckedSet(); }

void CInstDealsDlg::ApplyFilterTreeState()
{
    if (IInstrumentFilterPane* tree = GetFilterTree())
    {
        if (FindSession())
        {
            tree->Populate(GetSessions(), std::wstring());
            ApplyTreeChecks();
        }
        else
            tree->Clear();
    }
    RebuildCheckedSet();
}

void CInstDealsDlg::PruneCheckedInstruments(COrdoSession& session)
{
    if (!IsInstrumentValid(session))
        SetCheckedStore(CCheckedStore());
    UpdateTitle();
}

void CInstDealsDlg::DescribeColumns(CColumnList& columns)
{
    columns.clear();
    for (const auto& [name, shown] : kInstDealsColumns)
        columns.emplace_back(name, shown);
}

void CInstDealsDlg::Load(const CPersistableDetails& details)
{
    if (GetSaveFavourite())
    {
        CInstLocator locator;
        if (details.GetInstLocator(kLocatorKey, locator))
            m_locator = locator;
    }
    CDealListDlg::Load(details);
}

// The linked window.

CInstDealsLinkedDlg::CInstDealsLinkedDlg(CMwiMarshaller* marshaller, CDynamicInstLinkRegistry* links,
                                         Zentry::ServerConnection::COrdoCollection& sessions, COrdoSession& session,
                                         const CInstLocator& locator, QWidget* parent,
                                         nsDynamicInstLink::CChannelId channel)
    : CInstDealsDlg(marshaller, sessions, session, locator, parent), CDynamicInstLink(channel), m_links(links)
{
    SubscribeToSession();
}

CInstDealsLinkedDlg::CInstDealsLinkedDlg(CMwiMarshaller* marshaller, CDynamicInstLinkRegistry* links,
                                         Zentry::ServerConnection::COrdoCollection& sessions, QWidget* parent,
                                         nsDynamicInstLink::CChannelId channel, int32_t favouriteNumber)
    : CInstDealsDlg(marshaller, sessions, parent, favouriteNumber), CDynamicInstLink(channel), m_links(links)
{
    SubscribeToSession();
}

CInstDealsLinkedDlg::~CInstDealsLinkedDlg()
{
    if (COrdoSession* session = FindSession())
        if (auto* cache = session->GetInstrumentDealCache())
            cache->UnregisterObserver(*this);
    if (m_registered && m_links && GetChannel() != nsDynamicInstLink::kNoChannel)
        m_links->Unregister(*this);
    m_pending.clear();
}

void CInstDealsLinkedDlg::SubscribeToSession()
{
    // A window made again from its details has no instrument until they give
    // it one: nothing is asked for the all-zero locator.
    if (m_locator == CInstLocator())
        return;
    if (COrdoSession* session = FindSession())
        if (session->GetInstrumentDealCache())
            session->RequestInstrumentDeals(m_locator, *this);
}

std::wstring CInstDealsLinkedDlg::GetLinkIdentifier() const { return GuidToWString(GetIdentifier()); }

bool CInstDealsLinkedDlg::OnInitDialog()
{
    if (!m_registered && m_links && GetChannel() != nsDynamicInstLink::kNoChannel)
    {
        m_links->Register(*this);
        m_registered = true;
    }
    if (!CInstDealsDlg::OnInitDialog())
        return false;
    if (const int32_t delay = InstDealsRedrawDelay(); delay > 0)
        m_timer = startTimer(delay);
    return true;
}

void CInstDealsLinkedDlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer)
    {
        CInstDealsDlg::timerEvent(event);
        return;
    }
    FlushPendingDeals();
    killTimer(m_timer);
    m_timer = 0;
    if (const int32_t delay = InstDealsRedrawDelay(); delay > 0)
        m_timer = startTimer(delay);
}

void CInstDealsLinkedDlg::OnLinkedInstrumentSelected(const CInstLocator& locator)
{
    if (IsSameLinkedInstrument(locator, m_locator))
        return;
    m_locator = locator;
    // The session loads the instrument's deals the first time a window asks
    // for them; the refill below reads them.
    SubscribeToSession();
    UpdateTitle();
    Reinitialise(true, false);
}

void CInstDealsLinkedDlg::SetChannel(nsDynamicInstLink::CChannelId channel)
{
    if (channel == GetChannel())
        return;
    CDynamicInstLinkRegistry::MoveToChannel(m_links, *this, m_registered, channel);
    if (IsWindowCreated())
        UpdateTitle();
}

void CInstDealsLinkedDlg::AfterTitleChanged(std::wstring& title) { AddLinkChannelToTitle(title, GetChannel()); }

void CInstDealsLinkedDlg::Queue(const std::shared_ptr<const CDealRecord>& deal, bool added)
{
    if (m_refilling || !deal || !FindSession() || !IsSameLinkedInstrument(deal->GetInstLocator(), m_locator))
        return;
    m_pending.emplace_back(deal, added);
    // Without a redraw delay there is no timer: the change goes in at once.
    if (InstDealsRedrawDelay() <= 0 && IsWindowCreated())
        FlushPendingDeals();
}

void CInstDealsLinkedDlg::DealAdded(const std::shared_ptr<const CDealRecord>& deal) { Queue(deal, true); }

void CInstDealsLinkedDlg::DealRemoved(const std::shared_ptr<const CDealRecord>& deal) { Queue(deal, false); }

void CInstDealsLinkedDlg::FlushPendingDeals()
{
    COrdoSession* session = FindSession();
    if (!session || m_pending.empty())
        return;
    if (m_pending.size() > kRowByRowLimit)
    {
        ApplyFilter(true);
        m_pending.clear();
        return;
    }
    m_list.setUpdatesEnabled(false);
    for (const auto& [deal, added] : m_pending)
    {
        auto item = std::make_shared<DealList::CDealListItem>(m_list, *session, deal);
        if (added)
        {
            if (m_list.FindItem(*item) >= 0)
                m_list.UpdateItem(item);
            else
                m_list.AddItem(item, GetMakeNewItemsVisible() && !IsManualDeal(*deal));
        }
        else
            m_list.RemoveItem(item);
    }
    m_pending.clear();
    m_list.setUpdatesEnabled(true);
    m_list.viewport()->update();
}

void CInstDealsLinkedDlg::ApplyFilter(bool)
{
    gui::CWaitCursor wait;
    m_list.DeleteAllItems();
    // The refill reads the cache, which holds every change still waiting;
    // those of an instrument the window has left must not follow it.
    m_pending.clear();
    m_refilling = true;
    COrdoSession* session = FindSession();
    if (session && session->IsConnected())
    {
        m_list.setUpdatesEnabled(false);
        const int scroll = m_list.horizontalScrollBar() ? m_list.horizontalScrollBar()->value() : 0;
        CInstrumentDealCache::CDealList deals;
        if (auto* cache = dynamic_cast<CInstrumentDealCache*>(session->GetInstrumentDealCache()))
            cache->GetDeals(m_locator, deals, 0);
        CSortedListCtrl::ItemList rows;
        for (const auto& deal : deals)
            rows.push_back(std::make_shared<DealList::CDealListItem>(m_list, *session, deal));
        m_list.SetItems(rows);
        m_list.FitColumnsToItems();
        if (m_list.horizontalScrollBar())
            m_list.horizontalScrollBar()->setValue(scroll);
        m_list.setUpdatesEnabled(true);
        m_list.viewport()->update();
    }
    m_refilling = false;
}

void CInstDealsLinkedDlg::ExecuteItemCommand()
{
    COrdoSession* session = FindSession();
    auto row = std::dynamic_pointer_cast<DealList::CDealListItem>(GetSelectedItem());
    if (session && row)
        OpenDealInvestigation(row->GetDeal(), *session, GetMarshaller(), this);
}

void CInstDealsLinkedDlg::FillStateTabs()
{
    if (QTabBar* tabs = GetTabBar())
        while (tabs->count() > 0)
            tabs->removeTab(0);
}

void CInstDealsLinkedDlg::OnSessionStarted()
{
    if (m_serverId <= 0)
        if (COrdoSession* first = FirstSession())
            m_serverId = first->GetConnectorId().Get();
    SubscribeToSession();
}

void CInstDealsLinkedDlg::OnSessionDisconnected() { m_list.DeleteAllItems(); }

void CInstDealsLinkedDlg::OnSessionClosed() { m_list.DeleteAllItems(); }

void CInstDealsLinkedDlg::Load(const CPersistableDetails& details)
{
    if (GetSaveFavourite())
        LoadLinkChannel(*this, details);
    const CInstLocator before = m_locator;
    CInstDealsDlg::Load(details);
    if (m_locator != before)
        SubscribeToSession();
}

void CInstDealsLinkedDlg::Save(CPersistableDetails& details)
{
    CInstDealsDlg::Save(details);
    SaveLinkChannel(*this, details);
}
