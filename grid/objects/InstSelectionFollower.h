#pragma once
// Keeps an instrument selection pane current while its host is open, as the
// host must: when a session's static data changes (an instrument set or a
// collection delta applied), the pane shows that session's branch afresh.
// The pane's lists hold ids only, so nothing a change freed is read before
// the notice arrives; the refresh makes what they show current.
// Window thread only.

#include "session/OrdoCollection.h"
#include "session/ServerSubscriber.h"

#include <cstdint>
#include <functional>

class CInstSelectionFollower : public Zentry::ServerConnection::COrdoSubscriber
{
public:
    // Shows the session's branch afresh (the pane's RefreshSession).
    using CRefresh = std::function<void(int32_t sessionId)>;
    // Whether the pane shows the session at all (a host that leaves some
    // sessions out says which).
    using CShows = std::function<bool(const Zentry::ServerConnection::COrdoSession&)>;

    // Subscribes to the sessions; what the functions reach outlives the
    // follower.
    CInstSelectionFollower(Zentry::ServerConnection::COrdoPublisher& sessions, CRefresh refresh,
                           CShows shows = nullptr);
    CInstSelectionFollower(const CInstSelectionFollower&) = delete;
    CInstSelectionFollower& operator=(const CInstSelectionFollower&) = delete;
    ~CInstSelectionFollower() override;

    bool OnInternalNotification(Zentry::ServerConnection::COrdoSession& session,
                                const CZentryInternalNotification& notification) override;

private:
    Zentry::ServerConnection::COrdoPublisher& m_sessions;
    CRefresh m_refresh;
    CShows m_shows;
};
