#include "grid/views/DelayedDynamicInstSelectionPublisher.h"

#include "platform/time/MonotonicClock.h"
#include "session/PriceInterestSelectNotification.h"

CDelayedDynamicInstSelectionPublisher::CDelayedDynamicInstSelectionPublisher(
    IDynamicInstSelectionSubscriber& subscriber, platform::IWindowThreadLoop& loop,
    const platform::IMonotonicClock& clock)
    : m_subscriber(subscriber), m_clock(clock), m_timerWindow(loop)
{
}

CDelayedDynamicInstSelectionPublisher::~CDelayedDynamicInstSelectionPublisher() = default;

void CDelayedDynamicInstSelectionPublisher::Publish(const CPriceInterestSelectNotification& notification)
{
    const nsDynamicInstLink::CChannelId channel = notification.GetChannel();
    const uint64_t now = m_clock.NowMs();
    const auto found = m_channels.find(channel);
    const bool passNow = found == m_channels.end() ||
                         (!found->second.pending && now - found->second.lastMs >= kMinimumIntervalMs);
    if (passNow)
        m_subscriber.OnInstSelection(notification);
    else
    {
        // Restarts a running wait: the last selection of a burst is the one
        // passed on, kHoldMs after it came.
        m_timerWindow.SetCallbackTimer(TimerIdOf(channel), kHoldMs, [this, channel](uint32_t) { OnTimer(channel); });
        CChannelEntry& entry = m_channels[channel];
        entry.pending = true;
        entry.held = std::make_shared<const CPriceInterestSelectNotification>(notification);
    }
    // Looked up again: the subscriber may have published meanwhile.
    m_channels[channel].lastMs = m_clock.NowMs();
}

void CDelayedDynamicInstSelectionPublisher::OnTimer(nsDynamicInstLink::CChannelId channel)
{
    const auto found = m_channels.find(channel);
    if (found == m_channels.end())
        return;
    found->second.pending = false;
    m_timerWindow.KillCallbackTimer(TimerIdOf(channel));
    // Kept alive here: a selection published while the subscriber works
    // replaces the entry's copy.
    const std::shared_ptr<const CPriceInterestSelectNotification> held = found->second.held;
    if (held)
        m_subscriber.OnInstSelection(*held);
}
