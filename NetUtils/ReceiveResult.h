#pragma once
// What a receive or a wait of a connection ended with.

#include <cstdint>

enum EReceiveResult : int32_t
{
    // A package was received and built (for a wait: the socket is ready).
    ReceivePackage = 0,
    // A package was received, but the factory does not know its kind.
    ReceiveUnknownPackage = 1,
    ReceiveStopEvent = 2,
    ReceivePeerClosed = 3,
    // The connection failed and has been closed with a reason.
    ReceiveFailure = 4,
    ReceiveTimeout = 5,
    // The caller's extra event was set.
    ReceiveExtraEvent = 6,
};
