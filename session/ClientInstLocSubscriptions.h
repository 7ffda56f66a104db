#pragma once
// What the connection layer asks of the client's one instrument subscription
// set (kept by the price model above this layer): bind it to a session that
// has just logged in, with that session's subscription settings, and end the
// binding when the session is lost or closed.

#include "session/SessionLocator.h"

#include <cstdint>

namespace Zentry::ServerConnection
{
// A session's subscription settings: the most instruments it may subscribe
// to, the count from which it is warned, whether the limit is enforced, and
// whether every instrument's prices are asked for when it starts.
struct CSubscriptionSettings
{
    uint32_t limit = 0;
    uint32_t warningThreshold = 0;
    bool limitEnforced = false;
    bool requestAllPrices = false;
};

class IClientInstLocSubscriptions
{
public:
    virtual ~IClientInstLocSubscriptions() = default;
    virtual void Start(CSessionLocator connector, uint32_t limit, uint32_t warningThreshold, bool limitEnforced,
                       bool requestAllPrices) = 0;
    virtual void Stop(CSessionLocator connector) = 0;
};
}
