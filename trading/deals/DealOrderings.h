#pragma once
// The orders the deal caches keep deals in: by deal locator (the broker
// server id as a signed number, then the deal id as an unsigned one), by
// deal time and by last update time (each falling back on the deal locator
// for equal times), over records or over shared pointers to them; and the
// comparisons of a record's times with a bare time, in both argument
// orders, for searching lists sorted by those times.

#include "foundation/SystemTime.h"
#include "records/DealLocator.h"
#include "records/DealRecord.h"

#include <memory>

namespace DealOrderings
{
inline bool LocatorLess(const CDealLocator& a, const CDealLocator& b) noexcept
{
    if (a.GetEngineId() != b.GetEngineId())
        return a.GetEngineId() < b.GetEngineId();
    return a.GetDealId().Get() < b.GetDealId().Get();
}
}

struct DealLocatorLess
{
    bool operator()(const CDealLocator& a, const CDealLocator& b) const noexcept
    {
        return DealOrderings::LocatorLess(a, b);
    }
    bool operator()(const CDealRecord& a, const CDealRecord& b) const noexcept
    {
        return DealOrderings::LocatorLess(a.GetDealKey(), b.GetDealKey());
    }
    template <typename A, typename B>
    bool operator()(const std::shared_ptr<A>& a, const std::shared_ptr<B>& b) const noexcept
    {
        return (*this)(*a, *b);
    }
};

struct DealTimeLess
{
    bool operator()(const CDealRecord& a, const CDealRecord& b) const noexcept
    {
        if (a.GetDealTime() != b.GetDealTime())
            return a.GetDealTime() < b.GetDealTime();
        return DealOrderings::LocatorLess(a.GetDealKey(), b.GetDealKey());
    }
    template <typename A, typename B>
    bool operator()(const std::shared_ptr<A>& a, const std::shared_ptr<B>& b) const noexcept
    {
        return (*this)(*a, *b);
    }
    // A record against a bare time, and the other way round.
    bool operator()(const CDealRecord& a, const CSystemTime& time) const noexcept { return a.GetDealTime() < time; }
    bool operator()(const CSystemTime& time, const CDealRecord& b) const noexcept { return time < b.GetDealTime(); }
    template <typename A> bool operator()(const std::shared_ptr<A>& a, const CSystemTime& time) const noexcept
    {
        return a->GetDealTime() < time;
    }
    template <typename B> bool operator()(const CSystemTime& time, const std::shared_ptr<B>& b) const noexcept
    {
        return time < b->GetDealTime();
    }
};

struct DealLastUpdateLess
{
    bool operator()(const CDealRecord& a, const CDealRecord& b) const noexcept
    {
        if (a.GetLastUpdateTime() != b.GetLastUpdateTime())
            return a.GetLastUpdateTime() < b.GetLastUpdateTime();
        return DealOrderings::LocatorLess(a.GetDealKey(), b.GetDealKey());
    }
    template <typename A, typename B>
    bool operator()(const std::shared_ptr<A>& a, const std::shared_ptr<B>& b) const noexcept
    {
        return (*this)(*a, *b);
    }
    bool operator()(const CDealRecord& a, const CSystemTime& time) const noexcept
    {
        return a.GetLastUpdateTime() < time;
    }
    bool operator()(const CSystemTime& time, const CDealRecord& b) const noexcept
    {
        return time < b.GetLastUpdateTime();
    }
};
