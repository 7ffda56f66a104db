#pragma once
// Deals in deal-time order with an index by deal locator, the store under
// the session's and the windows' deal caches: deals of equal deal times
// keep their arrival order (a new deal goes after every deal of its time),
// the index names exactly one entry per deal locator, and positions stay
// valid until their own entry is erased. Appending a deal no older than the
// newest costs a constant; an older deal a search by time.
// Window thread only.

#include "records/DealLocator.h"
#include "records/DealRecord.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

struct CDealLocatorHash
{
    size_t operator()(const CDealLocator& locator) const noexcept
    {
        const uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(locator.GetEngineId())) << 32 |
                             locator.GetDealId().Get();
        return std::hash<uint64_t>()(key);
    }
};

class CDealTimeline
{
public:
    using CDealPtr = std::shared_ptr<const CDealRecord>;

    struct CTimeLess
    {
        bool operator()(const CSystemTime& a, const CSystemTime& b) const noexcept { return a < b; }
    };
    using CEntries = std::multimap<CSystemTime, CDealPtr, CTimeLess>;
    using const_iterator = CEntries::const_iterator;

    const_iterator begin() const noexcept { return m_entries.begin(); }
    const_iterator end() const noexcept { return m_entries.end(); }
    size_t size() const noexcept { return m_entries.size(); }
    bool empty() const noexcept { return m_entries.empty(); }
    const CDealPtr& Newest() const { return std::prev(m_entries.end())->second; }

    // After every deal of an equal or earlier time. A deal of a locator held
    // already replaces it (the older entry is erased first); callers that
    // tell of removals look the locator up before.
    const_iterator Insert(CDealPtr deal);
    // The entry of the locator, or end().
    const_iterator Find(const CDealLocator& locator) const;
    CDealPtr FindDeal(const CDealLocator& locator) const;
    void Erase(const_iterator position);
    // Moves the oldest count deals (all when fewer) into out, oldest first.
    void TakeOldest(size_t count, std::vector<CDealPtr>& out);
    // Takes out the oldest deal; null when there is none.
    CDealPtr TakeOldest();
    void Clear() noexcept;

    // The first deal whose time is not before the time, and the first whose
    // time is after it.
    const_iterator LowerBound(const CSystemTime& time) const { return m_entries.lower_bound(time); }
    const_iterator UpperBound(const CSystemTime& time) const { return m_entries.upper_bound(time); }

private:
    CEntries m_entries;
    std::unordered_map<CDealLocator, const_iterator, CDealLocatorHash> m_index;
};
