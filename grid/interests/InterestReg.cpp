#include "grid/interests/InterestReg.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "actions/BaseCallbackAction.h"
#include "actions/DealSummaryAction.h"
#include "actions/DelayedActionMgrEx.h"
#include "actions/InstAttributesDataAction.h"
#include "actions/PriceDelAction.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceUpdAction.h"
#include "foundation/ValueText.h"
#include "grid/interests/BaseInterest.h"
#include "grid/interests/InterestContext.h"
#include "packages/FireMarketEventPackage.h"
#include "platform/gridmodel/GXRedrawBatch.h"
#include "packages/MarketEvent.h"
#include "packages/MarketEventClient.h"
#include "prices/registry/ClientInstLocSubscriptions.h"
#include "records/ZQRecord.h"
#include "session/ComsProgressPackage.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/PriceInterestSelectNotification.h"
#include "settings/CountdownWithdraw.h"
#include "staticdata/instruments/InstCollection.h"

using Zentry::ServerConnection::COrdoSession;
using CChange = std::shared_ptr<const CoreActionTypes::CBaseAction>;

namespace
{
int32_t AccountOf(const COrdoSession& session)
{
    return session.GetConnectorId().Get();
}

// Whether the session is reloading its prices or its whole data.
bool IsReloading(const COrdoSession& session)
{
    return session.ArePricesLoaded();
}
}

bool CServerInstInterestLocator::operator<(const CServerInstInterestLocator& other) const noexcept
{
    if (accountId != other.accountId)
        return accountId < other.accountId;
    const CInstLocator& a = locator;
    const CInstLocator& b = other.locator;
    if (a.GetInstrumentId() != b.GetInstrumentId())
        return a.GetInstrumentId() < b.GetInstrumentId();
    if (a.GetFlags() != b.GetFlags())
        return a.GetFlags() < b.GetFlags();
    const uint32_t flags = a.GetFlags();
    if ((flags & CInstLocator::Sequence) && a.GetFirstSequenceId() != b.GetFirstSequenceId())
        return a.GetFirstSequenceId() < b.GetFirstSequenceId();
    if ((flags & CInstLocator::FirstItem) && a.GetFirstItemId() != b.GetFirstItemId())
        return a.GetFirstItemId() < b.GetFirstItemId();
    if (flags & CInstLocator::SecondItem)
        return a.GetSecondItemId() < b.GetSecondItemId();
    return false;
}

// The group index.

CGroupInterestReg::CGroupInterestReg() : m_index(64)
{
    m_registered.max_load_factor(4.0f);
    m_index.max_load_factor(4.0f);
}

std::vector<int32_t> CGroupInterestReg::GetInstrumentIds(IInstrumentGroupInterest& interest)
{
    const CInterestContext* context = interest.GetInterest().GetContext();
    const COrdoSession* session = context ? context->FindSession(interest.GetAccountId()) : nullptr;
    const CInstCollection* instruments = session ? session->GetInstCollection() : nullptr;
    if (!instruments)
        return {};
    const auto ids = instruments->GetInstrumentGroups().GetGroupInstruments(interest.GetInstrumentGroupId(),
                                                                            CInstGroupCollection::OrderListed);
    return {ids.begin(), ids.end()};
}

void CGroupInterestReg::AddToIndex(CRegistered& registered)
{
    registered.ids = GetInstrumentIds(*registered.interest);
    const int32_t account = registered.interest->GetAccountId();
    for (const int32_t id : registered.ids)
        m_index.emplace(Key(account, id), registered.interest);
}

void CGroupInterestReg::Add(IInstrumentGroupInterest& interest)
{
    const CBaseInterest* base = &interest.GetInterest();
    RemoveBase(base);
    CRegistered& registered = m_registered[base];
    registered.interest = &interest;
    AddToIndex(registered);
}

bool CGroupInterestReg::RemoveBase(const CBaseInterest* base)
{
    const auto found = m_registered.find(base);
    if (found == m_registered.end())
        return false;
    IInstrumentGroupInterest* interest = found->second.interest;
    // The entries are erased under the ids they were added with, without
    // asking the object (which may be going away).
    for (auto it = m_index.begin(); it != m_index.end();)
        it = it->second == interest ? m_index.erase(it) : std::next(it);
    m_registered.erase(found);
    return true;
}

void CGroupInterestReg::Rebuild()
{
    m_index.clear();
    m_index.rehash(64);
    for (auto& [base, registered] : m_registered)
        AddToIndex(registered);
}

void CGroupInterestReg::Clear()
{
    m_registered.clear();
    m_index.clear();
    m_index.rehash(64);
}

// The registry's helpers.

class CInterestReg::CProcessPackagesCallback : public CBaseCallbackAction
{
public:
    explicit CProcessPackagesCallback(CInterestReg& registry) : m_registry(registry) {}
    void Execute() override { m_registry.ProcessPending(); }

private:
    CInterestReg& m_registry;
};

class CInterestReg::CRedrawPricesWhosSubscriptionStatusHasChanged : public CInstLocSubscriptionsUpdatedSubscriber
{
public:
    explicit CRedrawPricesWhosSubscriptionStatusHasChanged(CInterestReg& registry)
        : CInstLocSubscriptionsUpdatedSubscriber(GetInstLocSubscriptionsProvider()), m_registry(registry)
    {
    }
    void OnSubscriptionsUpdated(const CLocators& removed, const CLocators& added) override
    {
        for (const CLocators* list : {&removed, &added})
            for (const CInstLocator& locator : *list)
                m_registry.RedrawPricesOfLocator(locator);
    }

private:
    CInterestReg& m_registry;
};

class CInterestReg::CInterestRegMarketEventClient : public CMarketEventClient
{
public:
    CInterestRegMarketEventClient(COrdoSession& session, CInterestReg& registry)
        : m_account(AccountOf(session)), m_registry(registry)
    {
    }
    void OnEventBegin(const CMarketEvent&) override {}
    void OnEventEnd(const CMarketEvent&) override {}
    void OnSendMessage(const CMarketEventTargets&, const std::wstring&) override {}
    void OnSetInstrumentStatus(const CMarketEventTargets&, uint32_t, const std::wstring&) override
    {
        m_registry.MarkSessionDirty(m_account, CInterestRefresh::StatusChanged);
    }
    void OnSetAuctionInProgress(const CMarketEventTargets&, bool) override {}
    void OnNewDay(const CMarketEventTargets&) override
    {
        m_registry.MarkSessionDirty(m_account, CInterestRefresh::NewDay);
    }
    void OnSetOverriddenStatus(const CMarketEventTargets&, uint32_t, const std::wstring&) override
    {
        m_registry.MarkSessionDirty(m_account, CInterestRefresh::StatusChanged);
    }
    void OnStartAuction(const CMarketEventTargets&, int32_t) override {}
    void OnTransitionSession(int32_t, int32_t) override {}
    void OnRevert(const CMarketEventTargets&) override
    {
        m_registry.MarkSessionDirty(m_account, CInterestRefresh::StatusChanged);
    }
    void OnPriceAction(const CMarketEventTargets&, int32_t) override {}

private:
    int32_t m_account;
    CInterestReg& m_registry;
};

// Construction.

CInterestReg::CInterestReg(Zentry::ServerConnection::COrdoCollection* sessions, CCountdownWithdraw* countdownWithdraw,
                           CDelayedActionMgr* delayedActions, platform::IWindowThreadLoop& loop,
                           platform::IMonotonicClock& clock)
    : m_sessions(sessions), m_countdownWithdraw(countdownWithdraw), m_delayedActions(delayedActions), m_clock(clock),
      m_selectionPublisher(std::make_unique<CDelayedDynamicInstSelectionPublisher>(*this, loop, clock))
{
    if (m_sessions)
        m_sessions->Subscribe(this);
    m_subscriptionListener = std::make_unique<CRedrawPricesWhosSubscriptionStatusHasChanged>(*this);
}

CInterestReg::~CInterestReg()
{
    if (m_sessions)
        m_sessions->Unsubscribe(this);
    if (m_delayedActions)
        m_delayedActions->CancelOwner(this);
    m_lastSelections.clear();
    m_subscriptionListener.reset();
    m_selectionPublisher.reset();
}

// Registration.

void CInterestReg::AddToAccount(IRegisteredInterest& interest)
{
    m_byAccount.emplace(interest.GetAccountId(), &interest.GetInterest());
}

bool CInterestReg::RemoveFromAccount(IRegisteredInterest& interest)
{
    CBaseInterest* base = &interest.GetInterest();
    if (!m_pending.empty())
        m_pending.erase(base);
    if (m_passing)
        m_passing->erase(base);
    if (m_byAccount.erase({interest.GetAccountId(), base}) != 0)
        return true;
    // An object whose account changed while registered.
    return std::erase_if(m_byAccount, [base](const auto& entry) { return entry.second == base; }) != 0;
}

void CInterestReg::AddLinked(CLinkedSet& set, ILinkedInterest& interest)
{
    if (interest.IsDynamic())
        set.emplace(&interest.GetInterest(), &interest);
}

void CInterestReg::Register(IServerDetailsInterest& interest)
{
    AddToAccount(interest);
    m_serverDetails.Add(interest);
}

void CInterestReg::Register(IInstDetailsInterest& interest)
{
    AddToAccount(interest);
    m_instDetails.Add(interest);
    AddLinked(m_linkedInstDetails, interest);
}

void CInterestReg::Register(IPricesInterest& interest)
{
    AddToAccount(interest);
    m_prices.Add(interest);
    AddLinked(m_linkedPrices, interest);
}

void CInterestReg::Register(IAggregatedInterest& interest)
{
    AddToAccount(interest);
    m_aggregated.Add(interest);
    AddLinked(m_linkedAggregated, interest);
}

void CInterestReg::Register(IInstrumentGroupInterest& interest)
{
    AddToAccount(interest);
    m_groups.Add(interest);
}

void CInterestReg::Register(IOrderBookInterest& interest)
{
    AddToAccount(interest);
    m_orderBooks.Add(interest);
}

void CInterestReg::Register(IWatchListInterest& interest)
{
    AddToAccount(interest);
    m_watchLists.Add(interest);
}

void CInterestReg::Register(ICompanyInFocusInterest& interest)
{
    AddToAccount(interest);
    m_companyInFocus.Add(interest);
}

void CInterestReg::Register(IGroupCtrlInterest& interest)
{
    AddToAccount(interest);
    m_groupControls.Add(interest);
}

void CInterestReg::Register(ITickerInterest& interest)
{
    AddToAccount(interest);
    AddLinked(m_linkedTickers, interest);
}

void CInterestReg::Register(IMarketEventInterest& interest)
{
    AddToAccount(interest);
}

bool CInterestReg::Unregister(IServerDetailsInterest& interest)
{
    m_serverDetails.Remove(interest);
    return RemoveFromAccount(interest);
}

bool CInterestReg::Unregister(IInstDetailsInterest& interest)
{
    m_instDetails.Remove(interest);
    m_linkedInstDetails.erase(&interest.GetInterest());
    return RemoveFromAccount(interest);
}

bool CInterestReg::Unregister(IPricesInterest& interest)
{
    m_prices.Remove(interest);
    m_linkedPrices.erase(&interest.GetInterest());
    return RemoveFromAccount(interest);
}

bool CInterestReg::Unregister(IAggregatedInterest& interest)
{
    m_aggregated.Remove(interest);
    m_linkedAggregated.erase(&interest.GetInterest());
    return RemoveFromAccount(interest);
}

bool CInterestReg::Unregister(IInstrumentGroupInterest& interest)
{
    m_groups.Remove(interest);
    return RemoveFromAccount(interest);
}

bool CInterestReg::Unregister(IOrderBookInterest& interest)
{
    m_orderBooks.RemoveBase(&interest.GetInterest());
    return RemoveFromAccount(interest);
}

bool CInterestReg::Unregister(IWatchListInterest& interest)
{
    m_watchLists.RemoveBase(&interest.GetInterest());
    return RemoveFromAccount(interest);
}

bool CInterestReg::Unregister(ICompanyInFocusInterest& interest)
{
    m_companyInFocus.Remove(interest);
    return RemoveFromAccount(interest);
}

bool CInterestReg::Unregister(IGroupCtrlInterest& interest)
{
    m_groupControls.Remove(interest);
    return RemoveFromAccount(interest);
}

bool CInterestReg::Unregister(ITickerInterest& interest)
{
    m_linkedTickers.erase(&interest.GetInterest());
    return RemoveFromAccount(interest);
}

bool CInterestReg::Unregister(IMarketEventInterest& interest)
{
    return RemoveFromAccount(interest);
}

void CInterestReg::Forget(const CBaseInterest& interest)
{
    auto* base = const_cast<CBaseInterest*>(&interest);
    m_serverDetails.RemoveBase(base);
    m_instDetails.RemoveBase(base);
    m_prices.RemoveBase(base);
    m_groups.RemoveBase(base);
    m_orderBooks.RemoveBase(base);
    m_watchLists.RemoveBase(base);
    m_companyInFocus.RemoveBase(base);
    m_aggregated.RemoveBase(base);
    m_groupControls.RemoveBase(base);
    for (CLinkedSet* set : {&m_linkedPrices, &m_linkedInstDetails, &m_linkedAggregated, &m_linkedTickers})
        set->erase(base);
    std::erase_if(m_byAccount, [base](const auto& entry) { return entry.second == base; });
    m_pending.erase(base);
    if (m_passing)
        m_passing->erase(base);
}

bool CInterestReg::IsRegistered(const CBaseInterest& interest) const
{
    return std::any_of(m_byAccount.begin(), m_byAccount.end(),
                       [&interest](const auto& entry) { return entry.second == &interest; });
}

bool CInterestReg::AddCountdownInterest(uint32_t id, ICountdownObject& object)
{
    if (!m_countdownWithdraw)
        return false;
    m_countdownWithdraw->RegisterObject(id, object);
    return true;
}

void CInterestReg::RemoveCountdownInterest(uint32_t id)
{
    if (m_countdownWithdraw)
        m_countdownWithdraw->UnregisterObject(id);
}

// Marking and the pass.

void CInterestReg::Mark(CBaseInterest& interest, uint32_t bit, bool value, const CChange& change)
{
    CInterestRefresh& refresh = m_pending[&interest];
    if (value)
        refresh.SetFlag(bit);
    if (change)
        refresh.AddChange(change);
}

template <typename Range>
void CInterestReg::MarkRange(const Range& range, uint32_t bit, bool value, const CChange& change)
{
    for (auto it = range.first; it != range.second; ++it)
        Mark(*it->second.base, bit, value, change);
}

void CInterestReg::MarkSessionDirty(int32_t accountId, uint32_t bit)
{
    for (auto it = m_byAccount.lower_bound({accountId, nullptr}); it != m_byAccount.end() && it->first == accountId;
         ++it)
        Mark(*it->second, bit, true);
}

void CInterestReg::ForEachInterestOfSession(int32_t accountId, const CInterestOperation& operation)
{
    std::vector<CBaseInterest*> interests;
    for (auto it = m_byAccount.lower_bound({accountId, nullptr}); it != m_byAccount.end() && it->first == accountId;
         ++it)
        interests.push_back(it->second);
    for (CBaseInterest* interest : interests)
        if (m_byAccount.count({accountId, interest}) != 0)
            operation(*interest);
}

void CInterestReg::ProcessPending()
{
    if (m_passing)
        return; // a pass under way collects for its next cycle
    const uint32_t now = platform::GetTickCount(m_clock);
    if (now - m_lastPassEnd < kMinimumPassInterval)
    {
        if (!m_delayedActions || !m_delayedActions->HasPending(this))
            InsertProcessCallback();
        return;
    }
    if (m_delayedActions)
        m_delayedActions->CancelOwner(this);
    // The pass's cells show many times of day: each text is made once.
    const CDateTimeTextScope dateTimeTexts;
    // Each grid the pass writes is laid out once, after it.
    const gridmodel::CGXRedrawBatch redraws;
    while (!m_pending.empty())
    {
        std::map<CBaseInterest*, CInterestRefresh> passing;
        passing.swap(m_pending);
        m_passing = &passing;
        // An object unregistered or destroyed meanwhile has left this map.
        while (!passing.empty())
        {
            auto node = passing.extract(passing.begin());
            node.key()->Redraw(&node.mapped());
        }
        m_passing = nullptr;
    }
    m_lastPassEnd = platform::GetTickCount(m_clock);
}

bool CInterestReg::InsertProcessCallback()
{
    if (!m_delayedActions)
        return false;
    std::unique_ptr<CBaseCallbackAction> callback = std::make_unique<CProcessPackagesCallback>(*this);
    return m_delayedActions->ScheduleAction(kDeferredPassDelay, callback, this);
}

void CInterestReg::Clear()
{
    m_pending.clear();
    m_serverDetails.Clear();
    m_instDetails.Clear();
    m_prices.Clear();
    m_groups.Clear();
    m_orderBooks.Clear();
    m_watchLists.Clear();
    m_lastSelections.clear();
    m_companyInFocus.Clear();
    m_aggregated.Clear();
    m_groupControls.Clear();
    m_byAccount.clear();
    for (CLinkedSet* set : {&m_linkedPrices, &m_linkedInstDetails, &m_linkedAggregated, &m_linkedTickers})
        set->clear();
}

bool CInterestReg::IsPending(const CBaseInterest& interest) const
{
    return FindPending(interest) != nullptr;
}

const CInterestRefresh* CInterestReg::FindPending(const CBaseInterest& interest) const
{
    const auto found = m_pending.find(const_cast<CBaseInterest*>(&interest));
    return found == m_pending.end() ? nullptr : &found->second;
}

// Routing.

void CInterestReg::RouteToCommonKinds(int32_t accountId, bool reloading, const CInstLocator& locator,
                                      const CChange& change)
{
    for (const auto& [base, orderBook] : m_orderBooks.GetMap())
        if (orderBook->AcceptsLocator(locator))
            Mark(*base, CInterestRefresh::RefreshAll, reloading, change);
    for (const auto& [base, watchList] : m_watchLists.GetMap())
        Mark(*base, CInterestRefresh::RefreshAll, reloading, change);
    const auto [first, last] = m_groups.Find(accountId, static_cast<int32_t>(locator.GetInstrumentId()));
    for (auto it = first; it != last; ++it)
        Mark(it->second->GetInterest(), CInterestRefresh::RefreshAll, reloading, change);
}

void CInterestReg::RouteAction(COrdoSession& session, const CInstLocator& locator, const CChange& change)
{
    const int32_t account = AccountOf(session);
    const bool reloading = IsReloading(session);
    const CServerInstInterestLocator key{account, locator};
    MarkRange(m_instDetails.Find(key), CInterestRefresh::RefreshAll, reloading, change);
    MarkRange(m_prices.Find(key), CInterestRefresh::RefreshAll, reloading, change);
    MarkRange(m_aggregated.Find(key), CInterestRefresh::RefreshAll, reloading, change);
    RouteToCommonKinds(account, reloading, locator, change);
}

void CInterestReg::RouteLocatorAction(COrdoSession& session, const CInstLocator& locator, const CChange& change)
{
    const int32_t account = AccountOf(session);
    const bool reloading = IsReloading(session);
    MarkRange(m_instDetails.Find({account, locator}), CInterestRefresh::RefreshAll, reloading, change);
    RouteToCommonKinds(account, reloading, locator, change);
}

void CInterestReg::RedrawPricesOfLocator(const CInstLocator& locator)
{
    if (!m_sessions)
        return;
    const auto idOrZero = [](uint32_t id) { return id == static_cast<uint32_t>(INT_MAX) ? 0u : id; };
    const CInstLocator lower(idOrZero(locator.GetInstrumentId()), 0, idOrZero(locator.GetFirstSequenceId()),
                             idOrZero(locator.GetFirstItemId()), idOrZero(locator.GetSecondItemId()));
    const CInstLocator upper(locator.GetInstrumentId(), UINT32_MAX, locator.GetFirstSequenceId(),
                             locator.GetFirstItemId(), locator.GetSecondItemId());
    std::vector<CBaseInterest*> interests;
    for (const auto& [account, session] : m_sessions->GetSessions())
    {
        const auto& map = m_prices.GetMap();
        const auto end = map.upper_bound({account, upper});
        for (auto it = map.lower_bound({account, lower}); it != end; ++it)
            interests.push_back(it->second.base);
    }
    // A redraw may register or unregister objects.
    for (CBaseInterest* interest : interests)
        if (IsRegistered(*interest))
            interest->RedrawAll();
}

// Server events.

bool CInterestReg::OnPriceInsert(COrdoSession& session, const std::shared_ptr<const CPriceInsAction>& insert)
{
    if (!insert || !insert->GetRecord())
        return true;
    if (m_countdownWithdraw)
        m_countdownWithdraw->PriceInserted(*insert->GetRecord());
    RouteAction(session, insert->GetRecord()->GetInstLocator(), insert);
    return true;
}

bool CInterestReg::OnPriceUpdate(COrdoSession& session, const std::shared_ptr<CPriceUpdAction>& update)
{
    if (!update || !update->GetNewRecord())
        return true;
    if (m_countdownWithdraw)
        m_countdownWithdraw->PriceUpdated(update->GetOldRecord().get(), *update->GetNewRecord());
    RouteAction(session, update->GetNewRecord()->GetInstLocator(), update);
    return true;
}

bool CInterestReg::OnPriceDelete(COrdoSession& session, const std::shared_ptr<const CPriceDelAction>& remove,
                                 const CZQRecord& record)
{
    if (!remove)
        return true;
    // The published action does not carry the record it deleted; the
    // objects get a copy that does.
    std::unique_ptr<CoreActionTypes::CBaseAction> copy = remove->Clone();
    auto* removal = dynamic_cast<CPriceDelAction*>(copy.get());
    if (!removal)
        return true;
    removal->SetDeletedRecord(std::make_shared<CZQRecord>(record));
    copy.release();
    RouteAction(session, record.GetInstLocator(), std::shared_ptr<const CoreActionTypes::CBaseAction>(removal));
    return true;
}

bool CInterestReg::OnDealSummary(COrdoSession& session, const std::shared_ptr<const CDealSummaryAction>& summary)
{
    if (summary)
        RouteLocatorAction(session, summary->GetInstLocator(), summary);
    return true;
}

bool CInterestReg::OnInstAttributes(COrdoSession& session,
                                    const std::shared_ptr<const CInstAttributesDataAction>& attributes)
{
    CInstLocator locator;
    size_t valuesStart = 0;
    if (attributes && COrdoSession::ReadInstAttributesLocator(*attributes, locator, valuesStart))
        RouteLocatorAction(session, locator, attributes);
    return true;
}

bool CInterestReg::OnServerInterestFields(COrdoSession& session, const CServerInterestFields&)
{
    MarkRange(m_serverDetails.Find({AccountOf(session)}), CInterestRefresh::RefreshAll, IsReloading(session),
              nullptr);
    return true;
}

bool CInterestReg::OnConnectionProgress(const CComsProgressPackage& progress)
{
    const auto account = static_cast<int32_t>(progress.GetOwnerWord());
    switch (progress.GetProgressCode())
    {
    case CComsProgressPackage::ConnectionLost:
        ForEachInterestOfSession(account, [](CBaseInterest& interest) { interest.OnSessionEnded(); });
        if (m_countdownWithdraw)
            m_countdownWithdraw->SessionRemoved(account);
        break;
    case CComsProgressPackage::SessionRemoved:
        break;
    case CComsProgressPackage::SessionStarted:
        m_groups.Rebuild();
        ForEachInterestOfSession(account, [](CBaseInterest& interest) { interest.OnSessionStarted(); });
        if (m_countdownWithdraw)
            m_countdownWithdraw->SessionAdded(account);
        break;
    default:
        return false;
    }
    MarkSessionDirty(account, CInterestRefresh::RefreshAll);
    return true;
}

bool CInterestReg::OnInternalNotification(COrdoSession& session, const CZentryInternalNotification& notification)
{
    const int32_t account = AccountOf(session);
    switch (notification.GetNotificationType())
    {
    case CZentryInternalNotification::PricesReloading:
    case CZentryInternalNotification::StaticDataChanged:
        m_groups.Rebuild();
        MarkSessionDirty(account, CInterestRefresh::RefreshAll);
        break;
    case CZentryInternalNotification::InstrumentPropertiesChanged:
    case CZentryInternalNotification::CompanyRecordChanged:
    case CZentryInternalNotification::UserRecordChanged:
        MarkSessionDirty(account, CInterestRefresh::RefreshAll);
        break;
    case CZentryInternalNotification::TraderInFocusChanged:
        MarkRange(m_companyInFocus.Find({account}), CInterestRefresh::RefreshAll, true, nullptr);
        break;
    case CZentryInternalNotification::ClocksDiffer:
        MarkRange(m_serverDetails.Find({account}), CInterestRefresh::RefreshAll, true, nullptr);
        break;
    case CZentryInternalNotification::PriceInterestSelected:
        if (const auto* selection = dynamic_cast<const CPriceInterestSelectNotification*>(&notification))
            if (m_selectionPublisher)
                m_selectionPublisher->Publish(*selection);
        break;
    default:
        break;
    }
    return true;
}

bool CInterestReg::OnFireMarketEvent(COrdoSession& session, const CFireMarketEventPackage& package)
{
    if (const auto& event = package.GetMarketEvent())
    {
        CInterestRegMarketEventClient client(session, *this);
        event->Accept(client);
    }
    return true;
}

bool CInterestReg::OnInstrumentStatus(COrdoSession& session, const CInstrumentStatusPackage&)
{
    MarkSessionDirty(AccountOf(session), CInterestRefresh::StatusChanged);
    return true;
}

// Linked selections.

void CInterestReg::ApplySelection(CLinkedSet& set, const CPriceInterestSelectNotification& notification)
{
    // Re-pointing unregisters and registers again, so the set is copied.
    const CLinkedSet copy = set;
    for (const auto& [base, linked] : copy)
    {
        if (set.count(base) == 0)
            continue;
        // Instrument ids belong to the server of the notification's account.
        if (linked->GetAccountId() != notification.GetAccountId())
            continue;
        if (base->GetLinkChannel() != notification.GetChannel())
            continue;
        if (linked->GetInstLocator() == notification.GetInstLocator())
            continue;
        if (base->IsLinkNameFiltered() && base->GetLinkName() != notification.GetSource())
            continue;
        linked->FollowLocator(notification.GetInstLocator());
        base->Update();
    }
}

void CInterestReg::OnDynamicInstSelection(const CPriceInterestSelectNotification& notification)
{
    m_lastSelections[{notification.GetChannel(), notification.GetSource()}] =
        CLastSelection{notification.GetInstLocator(), notification.GetAccountId()};
    for (CLinkedSet* set : {&m_linkedPrices, &m_linkedInstDetails, &m_linkedAggregated, &m_linkedTickers})
        ApplySelection(*set, notification);
}

void CInterestReg::ApplyLastSelectionTo(ILinkedInterest& interest)
{
    CBaseInterest& base = interest.GetInterest();
    const auto found = m_lastSelections.find({base.GetLinkChannel(), base.GetLinkName()});
    if (found == m_lastSelections.end() || found->second.accountId != interest.GetAccountId())
        return;
    if (found->second.locator == interest.GetInstLocator())
        return;
    interest.FollowLocator(found->second.locator);
    base.Update();
}
