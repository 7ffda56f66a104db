#pragma once
// A synchronous wait on the window thread: the thread waits for a condition
// that another thread makes true, repainting its windows meanwhile but taking
// no keyboard or mouse input; work posted to the window-thread loop and its
// timers wait until the wait returns. The program's loop (platform/gui)
// implements it over Qt's event loop.

#include <cstdint>
#include <functional>

namespace platform
{
class IModalWait
{
public:
    virtual ~IModalWait() = default;
    // Window thread: waits until ready() answers true or timeoutMs pass;
    // answers whether ready() became true.
    virtual bool WaitUntil(const std::function<bool()>& ready, std::uint32_t timeoutMs) = 0;
    // Any thread: lets a running wait look at its condition again.
    virtual void Wake() = 0;
};
}
