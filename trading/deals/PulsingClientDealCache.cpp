#include "trading/deals/PulsingClientDealCache.h"

#include "actions/HiddenTimerWnd.h"

#include <set>

class CPulsingClientDealCache::CImpl
{
public:
    CImpl(uint32_t delayMs, platform::IWindowThreadLoop& loop) : delay(delayMs), windowLoop(loop) {}

    void Arm()
    {
        armed = true;
        if (!timerWindow)
            timerWindow = std::make_shared<CHiddenTimerWnd>(windowLoop);
        timerWindow->SetCallbackTimer(kPulseTimerId, delay, [this](uint32_t) {
            Disarm();
            Deliver();
        });
    }

    void Disarm()
    {
        if (!armed)
            return;
        timerWindow->KillCallbackTimer(kPulseTimerId);
        armed = false;
    }

    // While a timer runs the timer delivers; otherwise every subscriber gets
    // the queue, even an empty one.
    void Deliver()
    {
        if (armed)
            return;
        for (CPulsingChangeSubscriber* subscriber : subscribers)
            subscriber->DealsChanged(queue);
        queue.clear();
    }

    void Queue(int32_t kind, const CDealPtr& deal)
    {
        if (deal)
            queue.push_back(CPulseEvent{kind, deal});
    }

    std::set<CPulsingChangeSubscriber*> subscribers;
    std::shared_ptr<CHiddenTimerWnd> timerWindow;
    uint32_t delay;
    bool armed = false;
    CPulseQueue queue;
    platform::IWindowThreadLoop& windowLoop;
};

CPulsingClientDealCache::CPulsingClientDealCache(const CDealsQueryRecord& filter, uint32_t delayMs,
                                                 platform::IWindowThreadLoop& loop)
    : CClientDealCache(filter), m_pulse(std::make_unique<CImpl>(delayMs, loop))
{
    Subscribe(this);
}

CPulsingClientDealCache::~CPulsingClientDealCache()
{
    Unsubscribe(this);
    m_pulse->queue.clear();
    // The timer window goes with the implementation and ends its timer.
    m_pulse.reset();
}

bool CPulsingClientDealCache::Apply(const CDealRecord& deal)
{
    if (!m_pulse->armed)
        m_pulse->Arm();
    return CClientDealCache::Apply(deal);
}

bool CPulsingClientDealCache::Remove(const CDealRecord& deal)
{
    if (!m_pulse->armed)
        m_pulse->Arm();
    return CClientDealCache::Remove(deal);
}

void CPulsingClientDealCache::AddPulseSubscriber(CPulsingChangeSubscriber* subscriber)
{
    m_pulse->Disarm();
    m_pulse->Deliver();
    if (subscriber)
        m_pulse->subscribers.insert(subscriber);
}

void CPulsingClientDealCache::RemovePulseSubscriber(CPulsingChangeSubscriber* subscriber)
{
    m_pulse->subscribers.erase(subscriber);
}

bool CPulsingClientDealCache::IsArmed() const
{
    return m_pulse->armed;
}

void CPulsingClientDealCache::DealAdded(const CDealPtr& deal)
{
    m_pulse->Queue(DealWasAdded, deal);
    m_pulse->Deliver();
}

void CPulsingClientDealCache::DealRemoved(const CDealPtr& deal)
{
    m_pulse->Queue(DealWasRemoved, deal);
    m_pulse->Deliver();
}

void CPulsingClientDealCache::DealsRemoved(const CDealList& deals)
{
    for (const CDealPtr& deal : deals)
        m_pulse->Queue(DealWasRemoved, deal);
    m_pulse->Deliver();
}

void CPulsingClientDealCache::Reset()
{
    m_pulse->Disarm();
    m_pulse->queue.clear();
    for (CPulsingChangeSubscriber* subscriber : m_pulse->subscribers)
        subscriber->Reset();
}
