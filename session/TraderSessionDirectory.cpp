#include "session/TraderSessionDirectory.h"

#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"

namespace Zentry::ServerConnection
{
bool CTraderSessionDirectory::FindTraderUser(int32_t serverId, int32_t& userId) const
{
    const COrdoSession* session = m_sessions.FindSession(CSessionLocator(serverId));
    if (!session || !session->IsTraderUser())
        return false;
    userId = session->GetUserId();
    return true;
}

bool CTraderSessionDirectory::IsConnected(int32_t serverId) const
{
    const COrdoSession* session = m_sessions.FindSession(CSessionLocator(serverId));
    return session && session->IsConnected();
}

bool CTraderSessionDirectory::WithdrawPrices(int32_t serverId, int32_t userId, std::wstring& error)
{
    COrdoSession* session = m_sessions.FindSession(CSessionLocator(serverId));
    if (!session)
        return false;
    return session->WithdrawOrDeletePricesByMatcher(session->GetUserCompanyId(), userId, userId, false, error);
}
}
