#pragma once
// The session collection's own subscriber that follows connection progress
// on the window thread: a session that has logged in binds the client's
// instrument subscription set with its subscription settings; a session that
// is lost or closed ends the binding.

#include "session/ServerSubscriber.h"

namespace Zentry::ServerConnection
{
class COrdoCollection;
class IClientInstLocSubscriptions;

class CZentryServerConnectionObserver : public COrdoSubscriber
{
public:
    // Neither is owned.
    CZentryServerConnectionObserver(COrdoCollection& collection, IClientInstLocSubscriptions& subscriptions)
        : m_collection(collection), m_subscriptions(subscriptions)
    {
    }

    // Code 4: Start for a session that has its subscription settings; codes
    // 6 and 7: Stop. Always true.
    bool OnConnectionProgress(const CComsProgressPackage& progress) override;

private:
    COrdoCollection& m_collection;
    IClientInstLocSubscriptions& m_subscriptions;
};
}
