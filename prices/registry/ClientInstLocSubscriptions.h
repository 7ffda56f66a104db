#pragma once
// The client's instrument subscriptions for the server of the running
// session: windows that show prices hold reference-counted subscriptions to
// instrument locators (through CSubscribedInstLoc); the set counts them per
// subscription key, keeps them within the user's subscription limit, sends
// every change to the server as the instrument subscription package and
// tells its observers what changed.
//
// Additions wait in a pending map until a flush sends them; a key whose count
// falls to 0 waits for its removal to be sent. A flush sends only the
// difference when removals and additions are fewer than the keys in force
// afterwards, else the whole set. A package the server refuses changes
// nothing, so the next flush sends the same changes again.
//
// The set is active while started with an enforced limit and without every
// instrument's prices granted. Window thread only.

#include "prices/registry/InstLocSubscriptionsUpdatedSubscriber.h"
#include "prices/registry/InstSubscriptionKey.h"

#include <boost/noncopyable.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class CInstCollection;
class CUpdateInstLocSubscriptionsPacket;
class IInstCollection;

class CClientInstLocSubscriptions : private boost::noncopyable, public CInstLocSubscriptionsUpdatedProvider
{
public:
    // A limit of all ones: no limit.
    static constexpr uint32_t kNoLimit = 0xFFFFFFFF;

    // Registers the subscription package kind with the package factory.
    CClientInstLocSubscriptions();
    ~CClientInstLocSubscriptions() override;

    // Binds the set to a server: sends the all-prices request first when
    // asked (a refusal lifts the limit), tells the observers, then flushes.
    virtual bool Start(int32_t serverId, uint32_t limit, uint32_t warningThreshold, bool limitEnforced,
                       bool allPricesRequested);
    // Ends the binding: every subscription in force goes back to pending, so
    // the next start sends it again.
    virtual void Stop();
    // Sends the package to the server; true when the server accepted it.
    virtual bool SendSubscriptionPacket(int32_t serverId, CUpdateInstLocSubscriptionsPacket& package) = 0;
    // Arranges one later flush on the window thread after a change.
    virtual void ScheduleFlush() = 0;
    // The instrument collection of the server's session, or null.
    virtual const CInstCollection* GetInstrumentCollection(int32_t serverId) = 0;

    // One reference more (less) to the locator's key; locators that cannot be
    // subscribed are ignored.
    void Subscribe(const CInstLocator& locator);
    void Unsubscribe(const CInstLocator& locator);
    // Sends what changed (only while active); false when the server refused.
    bool Flush();

    // True while not active; else whether the key is in force.
    bool IsSubscribed(const CInstLocator& locator) const;
    // The keys in force after the next flush beyond the limit (while active).
    uint32_t GetOversubscription() const;
    bool IsOversubscribed() const;
    // Whether one more reference to the locator would go beyond the limit:
    // active, the keys in force after the next flush are at the limit, and
    // the locator's key is not referenced yet.
    bool WouldExceedLimit(const CInstLocator& locator) const;
    bool IsActive() const noexcept { return m_started && m_limitEnforced && !m_allPricesGranted; }
    // 0 while not active.
    uint32_t GetLimit() const noexcept { return IsActive() ? m_limit : 0; }
    uint32_t GetWarningThreshold() const noexcept { return IsActive() ? m_warningThreshold : 0; }
    uint32_t GetSubscribedCount() const noexcept
    {
        return IsActive() ? static_cast<uint32_t>(m_subscribed.size()) : 0;
    }
    // Active although every instrument's prices were asked for: refused.
    bool IsAllPricesRefused() const noexcept { return IsActive() && m_allPricesRequested; }
    bool IsStarted() const noexcept { return m_started; }
    int32_t GetServerId() const noexcept { return m_serverId; }

private:
    using CCounts = std::map<CInstSubscriptionKey, uint32_t>;

    // The keys in force after the next flush: S + A - R.
    uint64_t GetTotalAfterFlush() const noexcept;
    // A whole sequence of a sequential instrument (in the first form its
    // adaptor allows), else the plain instrument.
    static CInstLocator KeyToLocator(const CInstSubscriptionKey& key, const CInstCollection* collection);

    CCounts m_pendingAdditions;
    CCounts m_subscribed;
    std::set<CInstSubscriptionKey> m_pendingRemovals;
    bool m_started = false;
    int32_t m_serverId = 0;
    uint32_t m_limit = 0;
    uint32_t m_warningThreshold = 0;
    bool m_limitEnforced = false;
    bool m_allPricesRequested = false;
    bool m_allPricesGranted = false;
};

// The process-wide set: the program's set registers itself when made and
// unregisters when destroyed; null while none is registered.
CClientInstLocSubscriptions* GetClientInstLocSubscriptions() noexcept;
void SetClientInstLocSubscriptions(CClientInstLocSubscriptions* subscriptions) noexcept;
// The provider windows hear subscription changes from: the program's set,
// or while none is registered an idle provider that never notifies.
CInstLocSubscriptionsUpdatedProvider& GetInstLocSubscriptionsProvider() noexcept;

// The locators a window shows for one subscribed locator, appended to target.
// The instrument is looked up in instruments; each locator is added only when
// the collection accepts it as a pattern. Nothing for the any-instrument id or
// an unknown instrument. A sequential instrument subscribed with the
// any-sequence id gives, for every sequence it is adapted to, the locator of
// the whole sequence in each form the adaptor allows (single periods, ranges,
// spreads); any other locator of a known instrument gives itself.
void ExpandSubscriptionLocator(std::vector<CInstLocator>& target, const IInstCollection& instruments,
                               const CInstCollection& collection, const CInstLocator& locator);
