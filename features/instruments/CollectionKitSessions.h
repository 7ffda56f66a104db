#pragma once
// The kit's view of the trading sessions of a session collection: each
// session under its connector id, read from the session's trading database
// at the moment it is asked. The views are made afresh by Refresh, since
// sessions come and go; a view lives until the next Refresh. Window thread
// only.

#include <map>
#include <memory>

#include "ui/KitSessions.h"

namespace Zentry::ServerConnection
{
class COrdoCollection;
class COrdoSession;
}

class CCollectionKitSessions : public IKitSessionMap
{
public:
    explicit CCollectionKitSessions(const Zentry::ServerConnection::COrdoCollection& sessions);
    ~CCollectionKitSessions() override;

    // The views afresh from the collection's present sessions.
    void Refresh();

    SessionMap GetSessions() const override;
    IKitSession* FindSession(int32_t accountId) const override;

private:
    class CSessionView;

    const Zentry::ServerConnection::COrdoCollection& m_sessions;
    std::map<int32_t, std::unique_ptr<CSessionView>> m_views;
};
