#pragma once
// The client the engine gives its relations. It keeps every implied price the
// relations publish in a cache of its own (it refers to the records; the
// relations own them), lets later evaluations of the same pass see those
// prices as sources, remembers which locators changed so the engine can
// propagate, and passes on to the session only the best implied price of
// each locator, side and relation when the engine flushes it.

#include "prices/implied/CalsClient.h"
#include "prices/implied/ChangedInstruments.h"
#include "prices/registry/PriceLocatorHash.h"
#include "prices/implied/PricePredicate.h"

#include <boost/container/small_vector.hpp>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace DuviZode
{
class CRelationship;

class CCachingClient : public CCalsClientProxy
{
public:
    // Refuses an implied price when a constituent at any depth was deleted
    // earlier in the pass; accepts every other price.
    class CIgnoreNestedDeleted : public CPricePredicate
    {
    public:
        explicit CIgnoreNestedDeleted(const CCachingClient& client) noexcept : m_client(client) {}
        bool Accept(const CZQRecord& price) const override;

    private:
        const CCachingClient& m_client;
    };

    explicit CCachingClient(CCalsClient& inner);
    ~CCachingClient() override;

    // The best price the session has (judged by the state predicate and the
    // further predicate only, implied prices of this engine left out), unless
    // a cached implied price of the locator and side ranks strictly ahead of
    // it and passes every predicate, the relation's too.
    const CZQRecord* FindBestPrice(const CInstLocator& locator, int32_t side, const CPricePredicate& predicate,
                                   const CPricePredicate& further) override;
    // The same; within a pass the note leads to what the pass remembers of
    // the locator without looking it up.
    const CZQRecord* FindNotedBestPrice(const CInstLocator& locator, int32_t side, const CPricePredicate& predicate,
                                        const CPricePredicate& further, CLookupNote& note) override;
    // Into the cache, ranked; the locator's side counts as changed.
    void InsertPrice(CCalculatedZqRecord& record) override;
    // Out of the cache (and out of the session when it was the published
    // price); the locator's side counts as changed. A node left without
    // prices goes at the next flush.
    void DeletePrice(const CPriceLocator& price, const CInstLocator& locator, int32_t side) override;

    // Sends the session what changed: for every locator, relation and side
    // whose best cached price is not the one published, the published one
    // is deleted and the best one inserted. True when anything was sent.
    bool Flush();
    // The locators whose implied prices were published or withdrawn since
    // the last hand-over, swapped with the caller's set.
    void TakeChangedInstruments(CChangedInstruments& into);
    const CChangedInstruments& GetChangedInstruments() const noexcept { return m_changed; }

    // Whether implied price b ranks ahead of price a: the session's order,
    // with a's price locator lent to b for an implied a; ties go to the
    // fewer constituents, then to the constituents' locators in order.
    bool RanksAheadOf(const CZQRecord& a, CCalculatedZqRecord& b);

    // An engine pass: while it lasts the session's prices cannot change (the
    // pass only queues packages), so what the session answers for a locator
    // and side, and which cache nodes a locator has, are looked up once and
    // remembered until the pass ends. A pass opened inside another joins it.
    class CPass
    {
    public:
        explicit CPass(CCachingClient& client) noexcept;
        ~CPass();
        CPass(const CPass&) = delete;
        CPass& operator=(const CPass&) = delete;

    private:
        CCachingClient& m_client;
        bool m_outer;
    };

private:
    struct CNode
    {
        CInstLocator locator;
        const CRelationship* relationship = nullptr;
        CCalculatedZqRecord* published[2] = {nullptr, nullptr};
        std::vector<CCalculatedZqRecord*> lists[2];
        bool touched = false; // since the last flush
    };
    using CCache = std::unordered_multimap<CInstLocator, std::unique_ptr<CNode>, CInstLocatorHash,
                                           CInstLocatorEquivalent>;

    using CNodes = boost::container::small_vector<CNode*, 2>;
    // What the client keeps of one locator: its cache nodes in the cache's
    // order (the newest first), kept up as nodes come and go, and what a
    // pass remembers: the session's best price per side (once asked).
    // Entries stay from pass to pass (no allocation once every locator has
    // one); the best prices of an entry stamped with an earlier pass are
    // stale and asked again.
    struct CRemembered
    {
        uint64_t pass = 0;
        const CZQRecord* best[2] = {nullptr, nullptr};
        bool asked[2] = {false, false};
        CNodes nodes;
    };
    using CRememberedMap = std::unordered_map<CInstLocator, CRemembered, CInstLocatorHash, CInstLocatorEquivalent>;

    bool WasDeleted(const CPriceLocator& price) const { return m_deletedSet.count(price) != 0; }
    void Touch(CNode& node);
    // The locator's cache nodes, in the cache's order.
    CNodes& NodesOf(const CInstLocator& locator) { return Entry(locator).nodes; }
    // The locator's entry, made when it has none.
    CRemembered& Entry(const CInstLocator& locator);
    // The locator's entry for the current pass (through the caller's note
    // when it has one from this client for the locator, filling it).
    CRemembered& Remembered(const CInstLocator& locator, CLookupNote* note = nullptr);
    const CZQRecord* Find(const CInstLocator& locator, int32_t side, const CPricePredicate& predicate,
                          const CPricePredicate& further, CLookupNote* note);
    // The session's best price of the locator and side under the predicate
    // (remembered for the pass when the further predicate is the null one),
    // and the locator's cache nodes.
    const CZQRecord* FindSessionPrice(const CInstLocator& locator, int32_t side, int index,
                                      const CPricePredicate& fromSession, const CPricePredicate& further,
                                      const CNodes*& nodes, CLookupNote* note);
    bool HasDeletedConstituent(const CZQRecord& price) const;

    CChangedInstruments m_changed;
    CCache m_cache;
    // The nodes whose lists changed since the last flush: only they can
    // differ from what the session was given. A node emptied meanwhile stays
    // in the cache until the flush removes it.
    std::vector<CNode*> m_touched;
    std::vector<CNode*> m_flushing; // the touched nodes a flush works through
    std::unordered_set<CPriceLocator, CPriceLocatorHash> m_deletedSet;
    CIgnoreNestedDeleted m_ignoreNestedDeleted;
    bool m_inPass = false;
    // The current pass's stamp; a new one for every pass and every flush.
    uint64_t m_pass = 1;
    // Entries are never erased, so a note may point at one for the client's
    // life; the serial tells this client's notes from another's.
    CRememberedMap m_remembered;
    const uint64_t m_serial;
};
}
