#pragma once
// The process-wide interest registry: per-kind indexes of the live trading
// objects, so that each server event marks only the objects it concerns
// (with a refresh request: flag bits and the changed objects), and one
// redraw pass per batch of events draws every marked object. A pass starts
// when the session collection reports a handled batch; when the last pass
// ended less than 50 ms before, one deferred pass 80 ms later is queued
// instead (never more than one). The registry also follows instrument
// selections on link channels: it re-points the linked objects of the
// channel and remembers each channel's last selection for objects that go
// live later.
//
// Objects register when they go live or change what they show and
// unregister when they stop, change or are destroyed; the registry holds
// pointers and never owns them. An object destroyed while registered leaves
// every container, and one unregistered or destroyed while a pass runs is
// not drawn by it. Window thread only; no lock.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "grid/interests/InterestRefresh.h"
#include "grid/interests/RegisteredInterests.h"
#include "grid/views/DelayedDynamicInstSelectionPublisher.h"
#include "platform/time/MonotonicClock.h"
#include "prices/registry/InstLocSubscriptionsUpdatedSubscriber.h"
#include "records/InstLocator.h"
#include "session/LinkChannelId.h"
#include "session/ServerSubscriber.h"

class CBaseCallbackAction;
class CBaseInterest;
class CCountdownWithdraw;
class ICountdownObject;
template <typename Action, typename Owner> class CDelayedActionMgrEx;
namespace Zentry::ServerConnection
{
class COrdoCollection;
}

// Interests keyed by their account.
struct CServerDetailsInterestLocator
{
    int32_t accountId = 0;
    bool operator<(const CServerDetailsInterestLocator& other) const noexcept { return accountId < other.accountId; }
};

// Interests keyed by their account and instrument. Keys compare by account,
// instrument id, kind flags, then by the sequence id, the first or the
// second item id as the flags say; the copy of the sequence id never takes
// part.
struct CServerInstInterestLocator
{
    int32_t accountId = 0;
    CInstLocator locator;
    bool operator<(const CServerInstInterestLocator& other) const noexcept;
};

// Group control interests keyed by account and instrument group.
struct CInstGroupInterestLocator
{
    int32_t accountId = 0;
    int32_t groupId = 0;
    bool operator<(const CInstGroupInterestLocator& other) const noexcept
    {
        return std::pair(accountId, groupId) < std::pair(other.accountId, other.groupId);
    }
};

struct unary_fn_CServerDetailsInterest
{
    CServerDetailsInterestLocator operator()(const IRegisteredInterest& interest) const
    {
        return {interest.GetAccountId()};
    }
};
using unary_fn_CCompanyInFocusInterest = unary_fn_CServerDetailsInterest;
struct unary_fn_CPricesInterest
{
    CServerInstInterestLocator operator()(const ILinkedInterest& interest) const
    {
        return {interest.GetAccountId(), interest.GetInstLocator()};
    }
};
using unary_fn_CInstDetailsInterest = unary_fn_CPricesInterest;
using unary_fn_CAggregatedInterest = unary_fn_CPricesInterest;
struct unary_fn_CGroupCtrlInterest
{
    CInstGroupInterestLocator operator()(const IGroupedInterest& interest) const
    {
        return {interest.GetAccountId(), interest.GetInstrumentGroupId()};
    }
};

// A kind's index: interests under the key the extractor gives. Each entry
// also keeps the object's base, so that an object being destroyed can be
// found without asking it anything.
template <typename Interest, typename Locator, typename Fn> class CInterestFieldsReg
{
public:
    struct CEntry
    {
        Interest* interest;
        CBaseInterest* base;
    };
    using Map = std::multimap<Locator, CEntry>;

    virtual ~CInterestFieldsReg() = default;

    void Add(Interest& interest) { m_map.emplace(Fn()(interest), CEntry{&interest, &interest.GetInterest()}); }
    // The first entry of the object under its current key; an object whose
    // key changed while registered is found wherever it is.
    bool Remove(Interest& interest)
    {
        auto [first, last] = m_map.equal_range(Fn()(interest));
        for (auto it = first; it != last; ++it)
            if (it->second.interest == &interest)
            {
                m_map.erase(it);
                return true;
            }
        return RemoveBase(&interest.GetInterest());
    }
    bool RemoveBase(const CBaseInterest* base)
    {
        return std::erase_if(m_map, [base](const auto& entry) { return entry.second.base == base; }) != 0;
    }
    std::pair<typename Map::const_iterator, typename Map::const_iterator> Find(const Locator& key) const
    {
        return m_map.equal_range(key);
    }
    const Map& GetMap() const noexcept { return m_map; }
    void Clear() { m_map.clear(); }

private:
    Map m_map;
};

// A kind without an index: events are offered to all of its objects.
template <typename Interest, typename Locator> class CPlainInterestReg
{
public:
    using Map = std::map<CBaseInterest*, Interest*>;

    virtual ~CPlainInterestReg() = default;

    void Add(Interest& interest) { m_map.emplace(&interest.GetInterest(), &interest); }
    bool RemoveBase(const CBaseInterest* base) { return m_map.erase(const_cast<CBaseInterest*>(base)) != 0; }
    const Map& GetMap() const noexcept { return m_map; }
    void Clear() { m_map.clear(); }

private:
    Map m_map;
};

// Instrument group objects by the instruments of their groups (with the
// sub-groups), from the session of each object's account. Each object's
// entries are removed under the ids they were added with, so nothing of a
// removed object stays even when its group changed meanwhile.
class CGroupInterestReg
{
public:
    using Key = std::pair<int32_t, int32_t>; // account id, instrument id
    struct CKeyHash
    {
        size_t operator()(const Key& key) const noexcept
        {
            return std::hash<int64_t>()((int64_t{key.first} << 32) ^ static_cast<uint32_t>(key.second));
        }
    };
    using Index = std::unordered_multimap<Key, IInstrumentGroupInterest*, CKeyHash>;

    CGroupInterestReg();
    virtual ~CGroupInterestReg() = default;

    void Add(IInstrumentGroupInterest& interest);
    void Remove(IInstrumentGroupInterest& interest) { RemoveBase(&interest.GetInterest()); }
    bool RemoveBase(const CBaseInterest* base);
    // The index again from every registered object's current ids.
    void Rebuild();
    void Clear();
    std::pair<Index::const_iterator, Index::const_iterator> Find(int32_t accountId, int32_t instrumentId) const
    {
        return m_index.equal_range({accountId, instrumentId});
    }
    size_t GetIndexSize() const noexcept { return m_index.size(); }

    // The instruments of the object's group and its sub-groups in the
    // session of its account; none without a session.
    static std::vector<int32_t> GetInstrumentIds(IInstrumentGroupInterest& interest);

private:
    struct CRegistered
    {
        IInstrumentGroupInterest* interest;
        std::vector<int32_t> ids; // the ids its index entries are under
    };
    void AddToIndex(CRegistered& registered);

    std::unordered_map<const CBaseInterest*, CRegistered> m_registered;
    Index m_index;
};

class CInterestReg : public Zentry::ServerConnection::COrdoSubscriber, public IDynamicInstSelectionSubscriber
{
public:
    using CDelayedActionMgr = CDelayedActionMgrEx<CBaseCallbackAction, void*>;
    using CInterestOperation = std::function<void(CBaseInterest&)>;

    // A pass within this many milliseconds of the last one is deferred.
    static constexpr uint32_t kMinimumPassInterval = 50;
    static constexpr uint32_t kDeferredPassDelay = 80;

    // Subscribes to the session collection. Selections of link channels
    // pass the registry's own throttling publisher, whose waits are timers of
    // the loop; the clock times both those waits and the redraw passes.
    CInterestReg(Zentry::ServerConnection::COrdoCollection* sessions, CCountdownWithdraw* countdownWithdraw,
                 CDelayedActionMgr* delayedActions, platform::IWindowThreadLoop& loop,
                 platform::IMonotonicClock& clock = platform::GetSystemMonotonicClock());
    ~CInterestReg() override;
    CInterestReg(const CInterestReg&) = delete;
    CInterestReg& operator=(const CInterestReg&) = delete;

    // Registration, one overload per kind. Unregister answers whether the
    // object was registered.
    void Register(IServerDetailsInterest& interest);
    void Register(IInstDetailsInterest& interest);
    void Register(IPricesInterest& interest);
    void Register(IAggregatedInterest& interest);
    void Register(IInstrumentGroupInterest& interest);
    void Register(IOrderBookInterest& interest);
    void Register(IWatchListInterest& interest);
    void Register(ICompanyInFocusInterest& interest);
    void Register(IGroupCtrlInterest& interest);
    void Register(ITickerInterest& interest);
    void Register(IMarketEventInterest& interest);
    bool Unregister(IServerDetailsInterest& interest);
    bool Unregister(IInstDetailsInterest& interest);
    bool Unregister(IPricesInterest& interest);
    bool Unregister(IAggregatedInterest& interest);
    bool Unregister(IInstrumentGroupInterest& interest);
    bool Unregister(IOrderBookInterest& interest);
    bool Unregister(IWatchListInterest& interest);
    bool Unregister(ICompanyInFocusInterest& interest);
    bool Unregister(IGroupCtrlInterest& interest);
    bool Unregister(ITickerInterest& interest);
    bool Unregister(IMarketEventInterest& interest);
    // An object being destroyed: it leaves every container. Asks the object
    // nothing, so its destructor may call it.
    void Forget(const CBaseInterest& interest);

    // Countdown objects go to the countdown withdraw service.
    bool AddCountdownInterest(uint32_t id, ICountdownObject& object);
    void RemoveCountdownInterest(uint32_t id);
    // The countdown withdraw service, or null.
    CCountdownWithdraw* GetCountdownService() const noexcept { return m_countdownWithdraw; }

    // Marks every object of the account with the bit (0 to 2).
    void MarkSessionDirty(int32_t accountId, uint32_t bit);
    // Calls the operation on each object of the account still registered
    // when its turn comes.
    void ForEachInterestOfSession(int32_t accountId, const CInterestOperation& operation);
    // The redraw pass (or its deferral).
    void ProcessPending();
    bool InsertProcessCallback();
    // Empties every container (at shut-down).
    void Clear();

    // Routing of price, deal summary and attribute changes.
    void RouteAction(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& locator,
                     const std::shared_ptr<const CoreActionTypes::CBaseAction>& change);
    void RouteLocatorAction(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& locator,
                            const std::shared_ptr<const CoreActionTypes::CBaseAction>& change);
    // Redraws at once every prices object of every session on the locator's
    // instrument (every instrument for an instrument id of INT_MAX).
    void RedrawPricesOfLocator(const CInstLocator& locator);

    // Linked selections.
    void OnInstSelection(const CPriceInterestSelectNotification& notification) override
    {
        OnDynamicInstSelection(notification);
    }
    void OnDynamicInstSelection(const CPriceInterestSelectNotification& notification);
    // A linked object going live catches up with its channel's last
    // selection (made under its link's identifier for its account).
    void ApplyLastSelection(IPricesInterest& interest) { ApplyLastSelectionTo(interest); }
    void ApplyLastSelection(IAggregatedInterest& interest) { ApplyLastSelectionTo(interest); }
    void ApplyLastSelection(IInstDetailsInterest& interest) { ApplyLastSelectionTo(interest); }
    void ApplyLastSelection(ITickerInterest& interest) { ApplyLastSelectionTo(interest); }

    // COrdoSubscriber.
    void OnServerEventsProcessed() override { ProcessPending(); }
    bool OnConnectionProgress(const CComsProgressPackage& progress) override;
    bool OnPriceInsert(Zentry::ServerConnection::COrdoSession& session,
                       const std::shared_ptr<const CPriceInsAction>& insert) override;
    bool OnPriceUpdate(Zentry::ServerConnection::COrdoSession& session,
                       const std::shared_ptr<CPriceUpdAction>& update) override;
    bool OnPriceDelete(Zentry::ServerConnection::COrdoSession& session,
                       const std::shared_ptr<const CPriceDelAction>& remove, const CZQRecord& record) override;
    bool OnDealSummary(Zentry::ServerConnection::COrdoSession& session,
                       const std::shared_ptr<const CDealSummaryAction>& summary) override;
    bool OnInstAttributes(Zentry::ServerConnection::COrdoSession& session,
                          const std::shared_ptr<const CInstAttributesDataAction>& attributes) override;
    bool OnServerInterestFields(Zentry::ServerConnection::COrdoSession& session,
                                const CServerInterestFields& fields) override;
    bool OnInternalNotification(Zentry::ServerConnection::COrdoSession& session,
                                const CZentryInternalNotification& notification) override;
    bool OnFireMarketEvent(Zentry::ServerConnection::COrdoSession& session,
                           const CFireMarketEventPackage& package) override;
    bool OnInstrumentStatus(Zentry::ServerConnection::COrdoSession& session,
                            const CInstrumentStatusPackage& package) override;

    // State, for the program's views and for tests.
    bool IsPending(const CBaseInterest& interest) const;
    const CInterestRefresh* FindPending(const CBaseInterest& interest) const;
    bool IsRegistered(const CBaseInterest& interest) const;
    size_t GetGroupIndexSize() const noexcept { return m_groups.GetIndexSize(); }

    class CInterestRegMarketEventClient;

private:
    class CProcessPackagesCallback;
    class CRedrawPricesWhosSubscriptionStatusHasChanged;
    using CLinkedSet = std::map<CBaseInterest*, ILinkedInterest*>;
    struct CLastSelection
    {
        CInstLocator locator;
        int32_t accountId = 0;
    };

    void AddToAccount(IRegisteredInterest& interest);
    bool RemoveFromAccount(IRegisteredInterest& interest);
    void AddLinked(CLinkedSet& set, ILinkedInterest& interest);
    // Marking: an entry in the pending map, the bit when value is true, the
    // change appended.
    void Mark(CBaseInterest& interest, uint32_t bit, bool value,
              const std::shared_ptr<const CoreActionTypes::CBaseAction>& change = nullptr);
    template <typename Range> void MarkRange(const Range& range, uint32_t bit, bool value,
                                             const std::shared_ptr<const CoreActionTypes::CBaseAction>& change);
    void RouteToCommonKinds(int32_t accountId, bool reloading, const CInstLocator& locator,
                            const std::shared_ptr<const CoreActionTypes::CBaseAction>& change);
    void ApplySelection(CLinkedSet& set, const CPriceInterestSelectNotification& notification);
    void ApplyLastSelectionTo(ILinkedInterest& interest);

    Zentry::ServerConnection::COrdoCollection* m_sessions;
    CInterestFieldsReg<IServerDetailsInterest, CServerDetailsInterestLocator, unary_fn_CServerDetailsInterest>
        m_serverDetails;
    CInterestFieldsReg<IInstDetailsInterest, CServerInstInterestLocator, unary_fn_CInstDetailsInterest> m_instDetails;
    CInterestFieldsReg<IPricesInterest, CServerInstInterestLocator, unary_fn_CPricesInterest> m_prices;
    CGroupInterestReg m_groups;
    CPlainInterestReg<IOrderBookInterest, CInstLocator> m_orderBooks;
    CPlainInterestReg<IWatchListInterest, CServerInstInterestLocator> m_watchLists;
    CInterestFieldsReg<ICompanyInFocusInterest, CServerDetailsInterestLocator, unary_fn_CCompanyInFocusInterest>
        m_companyInFocus;
    std::set<std::pair<int32_t, CBaseInterest*>> m_byAccount;
    std::map<CBaseInterest*, CInterestRefresh> m_pending;
    CCountdownWithdraw* m_countdownWithdraw;
    CInterestFieldsReg<IAggregatedInterest, CServerInstInterestLocator, unary_fn_CAggregatedInterest> m_aggregated;
    CLinkedSet m_linkedPrices;
    CLinkedSet m_linkedInstDetails;
    CLinkedSet m_linkedAggregated;
    CLinkedSet m_linkedTickers;
    CInterestFieldsReg<IGroupCtrlInterest, CInstGroupInterestLocator, unary_fn_CGroupCtrlInterest> m_groupControls;
    CDelayedActionMgr* m_delayedActions;
    platform::IMonotonicClock& m_clock;
    uint32_t m_lastPassEnd = 0;
    std::unique_ptr<CDelayedDynamicInstSelectionPublisher> m_selectionPublisher;
    std::unique_ptr<CRedrawPricesWhosSubscriptionStatusHasChanged> m_subscriptionListener;
    std::map<std::pair<nsDynamicInstLink::CChannelId, std::wstring>, CLastSelection> m_lastSelections;
    // The objects a running pass has still to draw.
    std::map<CBaseInterest*, CInterestRefresh>* m_passing = nullptr;
};
