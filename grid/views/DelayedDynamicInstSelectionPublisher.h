#pragma once
// Throttles instrument selections per link channel. A user moving quickly
// through a grid (arrow keys, scrolling) would otherwise make every linked
// window rebuild on every step: a selection that comes less than 400 ms after
// the previous one on its channel, or while a held one waits, is held back,
// and the last held selection is passed on 350 ms after it arrived (each held
// selection restarts the wait). A burst is thus passed on as its first
// selection at once and its last one after the burst; those in between are
// dropped. Channels never delay each other.
//
// The times are read from a monotonic clock, and the wait runs on a timer of
// the window-thread loop over the same clock, so a change of the wall clock
// neither releases nor holds a selection. Window thread only.

#include <cstdint>
#include <map>
#include <memory>

#include "actions/HiddenTimerWnd.h"
#include "session/LinkChannelId.h"

class CPriceInterestSelectNotification;

namespace platform
{
class IMonotonicClock;
class IWindowThreadLoop;
}

class IDynamicInstSelectionSubscriber
{
public:
    virtual ~IDynamicInstSelectionSubscriber() = default;
    // A selection that the publisher lets through.
    virtual void OnInstSelection(const CPriceInterestSelectNotification& notification) = 0;
};

class CDelayedDynamicInstSelectionPublisher
{
public:
    // A selection this long after the previous one on its channel passes at once.
    static constexpr uint64_t kMinimumIntervalMs = 400;
    // A held selection is passed on this long after it arrived.
    static constexpr uint32_t kHoldMs = 350;

    CDelayedDynamicInstSelectionPublisher(IDynamicInstSelectionSubscriber& subscriber,
                                          platform::IWindowThreadLoop& loop, const platform::IMonotonicClock& clock);
    virtual ~CDelayedDynamicInstSelectionPublisher();
    CDelayedDynamicInstSelectionPublisher(const CDelayedDynamicInstSelectionPublisher&) = delete;
    CDelayedDynamicInstSelectionPublisher& operator=(const CDelayedDynamicInstSelectionPublisher&) = delete;

    // Passes the selection to the subscriber at once or holds it.
    void Publish(const CPriceInterestSelectNotification& notification);
    // The channel's wait is over: passes its held selection on.
    void OnTimer(nsDynamicInstLink::CChannelId channel);

private:
    struct CChannelEntry
    {
        std::shared_ptr<const CPriceInterestSelectNotification> held;
        // When a selection was last asked to be published (clock milliseconds).
        uint64_t lastMs = 0;
        // A timer for the channel is running.
        bool pending = false;
    };

    static uint32_t TimerIdOf(nsDynamicInstLink::CChannelId channel)
    {
        return static_cast<uint32_t>(channel.Get());
    }

    std::map<nsDynamicInstLink::CChannelId, CChannelEntry> m_channels;
    IDynamicInstSelectionSubscriber& m_subscriber;
    const platform::IMonotonicClock& m_clock;
    // Its timer ids are the channels' numbers.
    CHiddenTimerWnd m_timerWindow;
};
