#pragma once
// Work for a connector's connection thread, and the observer told how it
// went. Window code and other threads never touch a connection: they hand a
// functor to the connection manager, which runs it on the connector's
// thread in queue order.

#include "session/SessionLocator.h"

#include <cstdint>

class CClientConnection;

namespace platform
{
class CEvent;
}

class CClientConnectionFunctor
{
public:
    virtual ~CClientConnectionFunctor() = default;
    // Runs on the connection thread. The wake event is set when the caller
    // cancels the work: every network wait of the run then ends with 6.
    // Results: 0 success; 1 failure with the session going on; 4 failure
    // with the connection closed; 5 time-out; 6 interrupted.
    virtual int32_t Run(CClientConnection& connection, const platform::CEvent& wakeEvent) = 0;
};

namespace ClientConnection
{
class IServerQuerier;

class CQueryObserver
{
public:
    CQueryObserver() = default;
    CQueryObserver(const CQueryObserver&) = delete;
    CQueryObserver& operator=(const CQueryObserver&) = delete;
    virtual ~CQueryObserver() = default;
    virtual void OnQuerySucceeded(IServerQuerier& querier, CSessionLocator connector,
                                  CClientConnectionFunctor& functor) = 0;
    virtual void OnQueryFailed(IServerQuerier& querier, CSessionLocator connector,
                               CClientConnectionFunctor& functor) = 0;
};
}
