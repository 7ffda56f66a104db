#include "session/ZentryServerConnectionObserver.h"

#include "session/ClientInstLocSubscriptions.h"
#include "session/ComsProgressPackage.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"

namespace Zentry::ServerConnection
{
bool CZentryServerConnectionObserver::OnConnectionProgress(const CComsProgressPackage& progress)
{
    const CSessionLocator connector = ConnectorIdOfOwnerWord(progress.GetOwnerWord());
    switch (progress.GetProgressCode())
    {
    case CComsProgressPackage::LoggedIn:
        if (const COrdoSession* session = m_collection.FindSession(connector))
            if (const CSubscriptionSettings* settings = session->GetSubscriptionSettings())
                m_subscriptions.Start(connector, settings->limit, settings->warningThreshold,
                                      settings->limitEnforced, settings->requestAllPrices);
        break;
    case CComsProgressPackage::ConnectionLost:
    case CComsProgressPackage::ConnectionClosed:
        m_subscriptions.Stop(connector);
        break;
    default:
        break;
    }
    return true;
}
}
