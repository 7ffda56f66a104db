#pragma once
// Sends one package to a connector's server without waiting and without
// expecting any answer: the send is queued like a query, so it goes out on
// the connection thread in order with the other queries.

#include "packages/Package.h"
#include "session/SessionLocator.h"

namespace ClientConnection
{
class IServerQuerier;
}

// Takes the package. True when the send was queued; the package is deleted
// once it was sent or failed (at once when no session runs). Throws
// XBadConnector for an unknown connector (the package is deleted).
bool ThrowPackageAtServer(ClientConnection::IServerQuerier& manager, CSessionLocator connector,
                          CorePackageTypes::CPackagePtr package);
