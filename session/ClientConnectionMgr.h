#pragma once
// What the window side asks of the client connection manager: the connection
// threads behind the sessions, one connector per session locator. Only the
// operations the package dispatch, the session collection and the connection
// progress need are declared here; the manager itself implements them.

#include "session/SessionLocator.h"

class CReceiveFunctor;

namespace ClientConnection
{
// Thrown by value for a connector id the manager does not know.
struct XBadConnector
{
};

class IClientConnectionMgr
{
public:
    virtual ~IClientConnectionMgr() = default;

    // Whether the connector is logged in. Throws XBadConnector.
    virtual bool IsLoggedIn(CSessionLocator connector) = 0;
    // Makes the connector's thread drop its connection with the reason
    // "Internal Reconnect" and connect again. Throws XBadConnector.
    virtual void RequestReconnect(CSessionLocator connector) = 0;
    // The receiver of every connector's progress; null for none. Not owned.
    virtual void SetReceiveFunctor(CReceiveFunctor* functor) = 0;
};
}
