#include "session/ConnectionsStatus.h"

#include "session/ComsProgressPackage.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/UserInterfaceHooks.h"

namespace Zentry::ServerConnection
{
CConnectionsStatus::CConnectionsStatus(COrdoCollection& collection, IUserInterfaceHooks& userInterface)
    : m_collection(collection), m_userInterface(userInterface)
{
    Count();
    m_collection.Subscribe(this);
}

CConnectionsStatus::~CConnectionsStatus()
{
    m_collection.Unsubscribe(this);
}

bool CConnectionsStatus::OnConnectionProgress(const CComsProgressPackage& progress)
{
    switch (progress.GetProgressCode())
    {
    case CComsProgressPackage::ConnectionLost:
    case CComsProgressPackage::ConnectionClosed:
    case CComsProgressPackage::SessionStarted:
        Count();
        break;
    default:
        break;
    }
    m_userInterface.RefreshAccountsList();
    return true;
}

void CConnectionsStatus::Count()
{
    m_connected = m_connectedTraders = m_traders = 0;
    for (const auto& [connector, session] : m_collection.GetSessions())
    {
        const bool trader = session->IsTraderUser();
        if (trader)
            ++m_traders;
        if (session->IsConnected())
        {
            ++m_connected;
            if (trader)
                ++m_connectedTraders;
        }
    }
}
}
