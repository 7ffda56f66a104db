#include "grid/objects/InstSelectionFollower.h"

#include "session/OrdoSession.h"
#include "session/ZentryInternalNotification.h"

#include <utility>

CInstSelectionFollower::CInstSelectionFollower(Zentry::ServerConnection::COrdoPublisher& sessions, CRefresh refresh,
                                               CShows shows)
    : m_sessions(sessions), m_refresh(std::move(refresh)), m_shows(std::move(shows))
{
    m_sessions.Subscribe(this);
}

CInstSelectionFollower::~CInstSelectionFollower() { m_sessions.Unsubscribe(this); }

bool CInstSelectionFollower::OnInternalNotification(Zentry::ServerConnection::COrdoSession& session,
                                                    const CZentryInternalNotification& notification)
{
    if (notification.GetNotificationType() != CZentryInternalNotification::StaticDataChanged || !m_refresh ||
        (m_shows && !m_shows(session)))
        return false;
    m_refresh(session.GetConnectorId().Get());
    return true;
}
