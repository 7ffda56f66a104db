#pragma once
// The filter that order management applies to the order states of a
// session's order-state cache: valid instruments, a period for finished
// orders, a company and an owner, an instrument-group test (or its
// negation), and whether live orders, finished orders or both are wanted.
// Window thread only.

#include "prices/registry/PriceCache.h"

#include <cstdint>
#include <functional>
#include <string>

class CInstLocator;
class CSystemTime;

class COrderStateFilter
{
public:
    enum EPeriod : int32_t
    {
        NoPeriod = 0,
        Today = 1,
        ThisWeek = 2,
        ThisMonth = 3,
        ThisYear = 4,
    };
    enum : uint32_t
    {
        LiveOrders = 0x1,
        FinishedOrders = 0x2,
    };
    // Whether an instrument belongs to the chosen instrument group.
    using CGroupMatcher = std::function<bool(const CInstLocator&)>;

    explicit COrderStateFilter(Zentry::ServerConnection::COrdoSession& session) noexcept : m_session(session) {}

    CGroupMatcher groupMatcher; // none: every instrument
    bool negateGroup = false;
    int32_t company = 0;
    int32_t owner = 0;
    int32_t period = NoPeriod;
    uint32_t flags = LiveOrders | FinishedOrders;

    // From midnight of the period's first day to the server's today at
    // 23:59:59; false for no period. Weeks run from Monday to Sunday.
    bool GetPeriod(CSystemTime& start, CSystemTime& end) const;
    static bool GetPeriod(int32_t period, const CSystemTime& today, CSystemTime& start, CSystemTime& end);
    bool Matches(const CPriceCache::COrderState& state) const;
    // Visits the cache's live orders, finished orders or both for the
    // company and owner; false, with the failure, when the history could not
    // be fetched.
    bool Collect(CPriceCache::CForEachPrice& visitor, std::wstring& failure) const;
    // The same over a given cache.
    bool Collect(CPriceCache& cache, CPriceCache::CForEachPrice& visitor, std::wstring& failure) const;

private:
    Zentry::ServerConnection::COrdoSession& m_session;
};
