#include "platform/SentMessageWait.h"

#include "platform/MonotonicClock.h"

#include <atomic>

namespace platform
{
namespace
{
std::atomic<ISentMessagePump*> g_pump{nullptr};
}

void SetSentMessagePump(ISentMessagePump* pump)
{
    g_pump.store(pump);
}

ISentMessagePump* GetSentMessagePump()
{
    return g_pump.load();
}

void WaitServingSentMessages(const CEvent& event, bool serve)
{
    IMonotonicClock& clock = GetSystemMonotonicClock();
    ISentMessagePump* pump = serve ? g_pump.load() : nullptr;
    if (!pump || !pump->IsPumpThread())
    {
        const IWaitHandle* handles[] = {&event};
        while (WaitForEvents(handles, 1, kInfiniteWait, clock) != 0)
        {
        }
        return;
    }
    const IWaitHandle* handles[] = {&event, pump};
    for (;;)
    {
        const unsigned index = WaitForEvents(handles, 2, kInfiniteWait, clock);
        if (index == 0)
            return;
        if (index == 1)
            pump->DispatchSentAndPaint();
    }
}
}
