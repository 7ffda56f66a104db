#pragma once
// The process-wide registry of linked windows: it knows the windows of every
// link channel and fans the channel's instrument selections out to them.
// Selections arrive as internal notifications of the sessions (a window that
// moves its current cell onto an instrument stores one in its session's
// package store), pass the registry's throttling publisher and reach every
// window of the channel, the one that made the selection included, unless
// the channel already shows that instrument. A window that shows the
// instruments of one account only hears that account's selections.
//
// Windows enter under their current channel while they are linked and leave
// before their channel changes or they are destroyed. Window thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "grid/views/DelayedDynamicInstSelectionPublisher.h"
#include "records/InstLocator.h"
#include "session/LinkChannelId.h"
#include "session/ServerSubscriber.h"

class CDynamicInstLink;

namespace Zentry::ServerConnection
{
class COrdoCollection;
}

class CDynamicInstLinkRegistry : public Zentry::ServerConnection::COrdoSubscriber,
                                 public IDynamicInstSelectionSubscriber
{
public:
    // Makes the publisher over the loop and clock, then subscribes to the
    // session collection (when there is one).
    CDynamicInstLinkRegistry(Zentry::ServerConnection::COrdoCollection* sessions, platform::IWindowThreadLoop& loop,
                             const platform::IMonotonicClock& clock);
    ~CDynamicInstLinkRegistry() override;
    CDynamicInstLinkRegistry(const CDynamicInstLinkRegistry&) = delete;
    CDynamicInstLinkRegistry& operator=(const CDynamicInstLinkRegistry&) = delete;

    // Enters the window under its current channel. Callers register only
    // windows whose channel is not 0, once per registration.
    void Register(CDynamicInstLink& link);
    // Removes the first entry of the window under its current channel;
    // nothing when there is none.
    void Unregister(CDynamicInstLink& link);
    // Moves a following window to the channel: out of the registry (when
    // registered under a real channel), the channel set, and in again under
    // a real channel; registered follows. Nothing for the same channel.
    static void MoveToChannel(CDynamicInstLinkRegistry* links, CDynamicInstLink& link, bool& registered,
                              nsDynamicInstLink::CChannelId channel);
    // Removes every window; the channels' current instruments stay.
    void Clear() { m_links.clear(); }

    // Selections (type 10) go to the publisher; other notifications are
    // not the registry's.
    bool OnInternalNotification(Zentry::ServerConnection::COrdoSession& session,
                                const CZentryInternalNotification& notification) override;
    // The fan-out of a selection the publisher let through.
    void OnInstSelection(const CPriceInterestSelectNotification& notification) override;

private:
    // Whether the window is still entered under the channel: a window
    // reached through a copied list is asked nothing before this holds.
    bool IsRegisteredOn(const CDynamicInstLink* link, nsDynamicInstLink::CChannelId channel) const;

    std::multimap<nsDynamicInstLink::CChannelId, CDynamicInstLink*> m_links;
    Zentry::ServerConnection::COrdoCollection* m_sessions;
    // The instrument last passed on per channel and account.
    std::map<std::pair<nsDynamicInstLink::CChannelId, int32_t>, CInstLocator> m_current;
    std::unique_ptr<CDelayedDynamicInstSelectionPublisher> m_publisher;
};
