#pragma once
// The implied-price engine proper, one per session while implied prices are
// on. Relations are registered with it and declare the instruments they
// depend on; the controller collects the instruments whose prices changed
// and lets exactly the relations that depend on them recalculate, round
// after round, until their publications cause no further change. Every
// lookup, publication and withdrawal of the relations goes through one
// caching client the controller owns, in front of the session's client.
//
// Window thread only.

#include "foundation/Exception.h"
#include "prices/implied/CachingClient.h"
#include "prices/implied/ChangedInstruments.h"
#include "prices/implied/InstCal.h"

#include <boost/noncopyable.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace DuviZode
{
class CStandardClient;

class CCalsRegistrar : private boost::noncopyable
{
public:
    // A registration that cannot be made (a null relation, an id already
    // registered).
    class XBadInsert : public kx::_std_exception<std::logic_error>
    {
    public:
        XBadInsert() : kx::_std_exception<std::logic_error>(L"The implied-price relation could not be registered.") {}
    };

    virtual ~CCalsRegistrar() = default;
    // Withdraws and destroys every registered relation.
    virtual void UnregisterAll() = 0;
    // Takes the relation; the id of its registration.
    virtual uint32_t Register(std::unique_ptr<CInstCal> relation) = 0;
};

class CCalsController : public CCalsRegistrar
{
public:
    // Rounds of one pass: more would only follow relations that keep feeding
    // each other; the changes still pending then are dropped.
    static constexpr uint32_t kMaximumRounds = 64;

    explicit CCalsController(CStandardClient& client);
    // Every relation withdraws through the session's client directly.
    ~CCalsController() override;

    void UnregisterAll() override;
    uint32_t Register(std::unique_ptr<CInstCal> relation) override;

    // A price of the session that this engine did not generate was
    // inserted, replaced or taken out: its side is marked changed unless a
    // better price of the side stays in front of it.
    void OnPriceChanged(const CZQRecord& price);
    // Every relation rebuilds, then the rounds run and the cache is flushed.
    // A relation over an instrument whose states changed their answer for
    // implied prices since the last full recalculation withdraws everything
    // first, so each of its prices reaches the session afresh and is tested
    // against the states as they are; the others keep what was built on the
    // very same legs. Before any state keys were taken (no prices published
    // since the controller was made or everything was withdrawn) every
    // relation withdraws first.
    void RecalculateAll();
    // Rounds while changes are pending (at most kMaximumRounds); true when a
    // round ran.
    bool RunRounds();
    // Every relation withdraws its prices (they stay registered); the cache
    // is flushed and pending changes are dropped.
    void WithdrawAll();

    CCachingClient& GetCachingClient() noexcept { return *m_cache; }
    CChangedInstruments& GetChangedInstruments() noexcept { return m_changed; }
    size_t GetRelationCount() const noexcept { return m_registrations.size(); }
    // The relations subscribed to the instrument id.
    std::vector<CInstCal*> FindSubscribers(uint32_t instrumentId) const;
    // The rounds the last RunRounds ran.
    uint32_t GetLastRoundCount() const noexcept { return m_lastRounds; }

private:
    class CCalInserter;
    using CSubscriptionIndex = std::unordered_multimap<uint32_t, CInstCal*>;
    struct CRegistration
    {
        std::unique_ptr<CInstCal> relation;
        std::vector<CSubscriptionIndex::iterator> subscriptions;
    };

    void RemoveSubscriptions(CRegistration& registration);
    // The relations subscribed to an instrument some state key of which
    // allows implied prices now and did not at the last full
    // recalculation, or the other way round; the keys that allow them now
    // are kept for the next.
    std::set<CInstCal*> TakeRelationsOfChangedStates();
    // The keys of the instrument states that allow implied prices now,
    // sorted.
    std::vector<CInstLocator> ListStatesAllowingImplied() const;

    CChangedInstruments m_changed;
    CSubscriptionIndex m_subscriptions;
    std::map<uint32_t, CRegistration> m_registrations;
    CStandardClient& m_client;
    std::unique_ptr<CCachingClient> m_cache;
    std::set<CInstCal*> m_round;
    uint32_t m_nextId = 1;
    uint32_t m_lastRounds = 0;
    // The state keys that allowed implied prices at the last full
    // recalculation, or when the rounds first published prices, sorted;
    // none before that and after everything was withdrawn.
    std::optional<std::vector<CInstLocator>> m_statesAllowingImplied;
};
}
