#pragma once
// The deal cache the deal list windows own: a client deal cache that turns
// its change notifications into pulses. The additions and removals a pushed
// deal causes (the trim after an insert included) are queued and handed to
// the windows in one batch when a one-shot timer of the given delay expires,
// so a burst of deals costs a window one redraw; a reset of the cache is
// passed on at once and drops the queue. Changes made without a pushed deal
// (a trim of TrimToLimit) are delivered at once while no timer runs.
//
// Window thread only: the timer is a loop timer of the window thread.

#include "trading/deals/ClientDealCache.h"

#include <cstdint>
#include <list>
#include <memory>

namespace platform
{
class IWindowThreadLoop;
}

class CPulsingClientDealCache : public CClientDealCache, public CClientDealCache::CChangeSubscriber
{
public:
    enum EPulseKind : int32_t
    {
        DealWasAdded = 0,
        DealWasRemoved = 1,
    };

    struct CPulseEvent
    {
        int32_t kind = DealWasAdded;
        CDealPtr deal;
    };
    using CPulseQueue = std::list<CPulseEvent>;

    class CPulsingChangeSubscriber
    {
    public:
        virtual ~CPulsingChangeSubscriber() = default;
        // Apply these additions and removals, in order.
        virtual void DealsChanged(const CPulseQueue& events) = 0;
        // The cache was emptied: drop everything shown.
        virtual void Reset() = 0;
    };

    static constexpr uint32_t kPulseTimerId = 1;

    // The timer runs on the loop, for delayMs milliseconds once armed.
    CPulsingClientDealCache(const CDealsQueryRecord& filter, uint32_t delayMs, platform::IWindowThreadLoop& loop);
    ~CPulsingClientDealCache() override;

    // Arm the pulse timer (unless it runs), then the cache's own operation.
    bool Apply(const CDealRecord& deal) override;
    bool Remove(const CDealRecord& deal) override;

    // Delivers what is queued to the current pulse subscribers at once, then
    // adds the new one.
    void AddPulseSubscriber(CPulsingChangeSubscriber* subscriber);
    void RemovePulseSubscriber(CPulsingChangeSubscriber* subscriber);

    bool IsArmed() const;

    // The cache's notifications to itself.
    void DealAdded(const CDealPtr& deal) override;
    void DealRemoved(const CDealPtr& deal) override;
    void DealsRemoved(const CDealList& deals) override;
    void Reset() override;

private:
    class CImpl;
    std::unique_ptr<CImpl> m_pulse;
};
