#include "session/OrdoCollection.h"

#include "session/ComsProgressPackage.h"
#include "session/OrdoSession.h"
#include "session/ZentryInternalNotification.h"

namespace Zentry::ServerConnection
{
COrdoCollection::COrdoCollection(ClientConnection::IClientConnectionMgr& connectionMgr,
                                 CClientPackageStorage& store)
    : m_connectionMgr(connectionMgr), m_store(store)
{
}

COrdoCollection::~COrdoCollection() = default;

void COrdoCollection::AddSession(COrdoSession& session)
{
    const int32_t connector = session.GetConnectorId().Get();
    if (connector <= 0)
        throw XInvalidSession();
    const auto [position, inserted] = m_sessions.emplace(connector, &session);
    if (!inserted && position->second != &session)
        throw XSessionExists();
}

COrdoSession* COrdoCollection::FindSession(CSessionLocator connector) const
{
    const auto found = m_sessions.find(connector.Get());
    return found == m_sessions.end() ? nullptr : found->second;
}

std::size_t COrdoCollection::RemoveSession(COrdoSession& session)
{
    const int32_t connector = session.GetConnectorId().Get();
    const CComsProgressPackage removed(static_cast<uint32_t>(connector), CComsProgressPackage::SessionRemoved);
    PublishConnectionProgress(removed);
    return m_sessions.erase(connector);
}

bool COrdoCollection::HandleClientPackage(const CorePackageTypes::CPackage& package)
{
    switch (package.GetTypeId())
    {
    case CComsProgressPackage::kTypeId:
        return ProcessConnectionProgress(static_cast<const CComsProgressPackage&>(package));
    case CZentryInternalNotification::kTypeId:
    {
        COrdoSession* session = FindSession(ConnectorIdOfOwnerWord(package.GetOwnerWord()));
        if (!session)
            return false;
        return ProcessInternalNotification(*session, static_cast<const CZentryInternalNotification&>(package));
    }
    default:
        return false;
    }
}

bool COrdoCollection::HandleServerPackage(const CorePackageTypes::CPackage& package)
{
    COrdoSession* session = FindSession(ConnectorIdOfOwnerWord(package.GetOwnerWord()));
    if (!session)
        return true;
    return false;
}

void COrdoCollection::ProcessEndOfBatch()
{
    Publish(&COrdoSubscriber::OnServerEventsProcessed);
}

bool COrdoCollection::ProcessConnectionProgress(const CComsProgressPackage& progress)
{
    if (COrdoSession* session = FindSession(ConnectorIdOfOwnerWord(progress.GetOwnerWord())))
    {
        switch (progress.GetProgressCode())
        {
        case CComsProgressPackage::LoggedIn:
            if (!session->Resume())
                return true;
            break;
        case CComsProgressPackage::Reconnecting:
            session->ClearStartupPending();
            break;
        case CComsProgressPackage::ConnectionLost:
            session->StopTimeRefresher();
            break;
        case CComsProgressPackage::ConnectorStopped:
            session->DisconnectAccountUnlessStarting();
            break;
        default:
            break;
        }
    }
    PublishConnectionProgress(progress);
    return true;
}

bool COrdoCollection::ProcessInternalNotification(COrdoSession& session,
                                                  const CZentryInternalNotification& notification)
{
    bool result = false;
    if (session.HandleInternalNotification(notification))
        result = PublishInternalNotification(session, notification);
    switch (notification.GetNotificationType())
    {
    case CZentryInternalNotification::ResumeFailed:
        session.RequestReconnect();
        return true;
    case CZentryInternalNotification::PasswordChangeFailed:
        session.DisconnectAccount();
        return true;
    default:
        return result;
    }
}

bool COrdoCollection::PublishConnectionProgress(const CComsProgressPackage& progress)
{
    return Publish(&COrdoSubscriber::OnConnectionProgress, progress);
}

bool COrdoCollection::PublishInternalNotification(COrdoSession& session,
                                                  const CZentryInternalNotification& notification)
{
    return Publish(&COrdoSubscriber::OnInternalNotification, session, notification);
}
}
