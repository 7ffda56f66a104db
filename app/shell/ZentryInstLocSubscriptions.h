#pragma once
// The program's instrument subscription set: the client's set of the
// instruments its windows show, bound to the server connection. A session
// that logs in starts it with the session's limit; the subscription package
// goes to the server as a query; a change is flushed once, later on the
// window thread, however many changes come before; and when the set grows
// (or the server grants every price) the session is asked for fresh prices.
// Beside it, the check windows run before they show more instruments.
//
// One set exists, made before the client core and bound to its package
// store, connection manager and session collection once those exist.
// Window thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "prices/registry/ClientInstLocSubscriptions.h"
#include "session/ClientInstLocSubscriptions.h"

class IStorePackages;
namespace ClientConnection
{
class IServerQuerier;
}
namespace Zentry::ServerConnection
{
class COrdoCollection;
}

class CZentryInstLocSubscriptions : public CClientInstLocSubscriptions,
                                    public Zentry::ServerConnection::IClientInstLocSubscriptions
{
public:
    static constexpr const wchar_t* kWarningCaption = L"Oversubscription Warning";

    // Registers the set as the process-wide one.
    CZentryInstLocSubscriptions();
    // Unregisters it.
    ~CZentryInstLocSubscriptions() override;

    // The queue of internal packages for the window thread, the connection
    // manager the subscription package is sent through, and the sessions;
    // none is owned.
    void Bind(IStorePackages& packageQueue, ClientConnection::IServerQuerier& connectionMgr,
              Zentry::ServerConnection::COrdoCollection& sessions);

    // The session side: a session logged in, or was lost or closed (only the
    // session the set is bound to ends the binding).
    void Start(CSessionLocator connector, uint32_t limit, uint32_t warningThreshold, bool limitEnforced,
               bool requestAllPrices) override;
    void Stop(CSessionLocator connector) override;

    // A new price requester for the server (the previous one goes), then the
    // set starts.
    bool Start(int32_t serverId, uint32_t limit, uint32_t warningThreshold, bool limitEnforced,
               bool allPricesRequested) override;
    // The set stops, then the price requester goes.
    void Stop() override;
    // The package as a query of the server's session; true when the server
    // confirmed it.
    bool SendSubscriptionPacket(int32_t serverId, CUpdateInstLocSubscriptionsPacket& package) override;
    // Queues one flush for the window thread unless one is queued already.
    void ScheduleFlush() override;
    // The instrument collection of the server's session, or null.
    const CInstCollection* GetInstrumentCollection(int32_t serverId) override;

    bool IsFlushQueued() const noexcept;
    bool HasPriceRequester() const noexcept { return m_priceRequester != nullptr; }

private:
    class CRequestNewPrices;

    IStorePackages* m_packageQueue = nullptr;
    ClientConnection::IServerQuerier* m_connectionMgr = nullptr;
    Zentry::ServerConnection::COrdoCollection* m_sessions = nullptr;
    std::unique_ptr<CRequestNewPrices> m_priceRequester;
};

// The package sent as a query with a time-out of 120000 ms through the
// connection manager for the server's connector: true when the query ran
// and the server confirmed it; false when it failed, timed out or the server
// has no connector.
bool SendSubscriptionPacketByQuery(ClientConnection::IServerQuerier& connectionMgr, int32_t serverId,
                                   CUpdateInstLocSubscriptionsPacket& package);

// Before a window shows more instruments: true when the set's instruments
// above the limit are at most released, the number the window gives back.
// Otherwise the oversubscription warning is shown and the answer is false.
bool CheckInstrumentDisplayLimit(uint32_t released);
