#pragma once
// The session collection: the client's one collection of trading-server
// sessions, keyed by connector id, and the one publisher of server events to
// every server subscriber. The package dispatcher hands it every package of a
// trading-server connection and every client-made package; it lets the
// session react first and then publishes the event.
//
// Window thread only: the session map and the subscriber list have no lock.
// Sessions are not owned: the account makes and deletes them, and a session
// adds itself when made and removes itself when destroyed.

#include "foundation/Exception.h"
#include "packages/Package.h"
#include "session/Publisher.h"
#include "session/ServerSubscriber.h"
#include "session/SessionLocator.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>

class CClientPackageStorage;
class CComsProgressPackage;
class CZentryInternalNotification;

namespace ClientConnection
{
class IClientConnectionMgr;
}

namespace Zentry::ServerConnection
{
class COrdoSession;

class COrdoPublisher : public Zentry::CPublisher<COrdoSubscriber>
{
};

class COrdoCollection : public COrdoPublisher
{
public:
    using SessionMap = std::map<int32_t, COrdoSession*>;

    // A session whose connector id is 0 or negative.
    class XInvalidSession : public kx::_std_exception<std::invalid_argument>
    {
    public:
        XInvalidSession() : kx::_std_exception<std::invalid_argument>(L"The session has no valid connector id.") {}
    };
    // Another session under the same connector id.
    class XSessionExists : public kx::_std_exception<std::logic_error>
    {
    public:
        XSessionExists()
            : kx::_std_exception<std::logic_error>(L"A session for this connector id is already registered.")
        {
        }
    };

    COrdoCollection(ClientConnection::IClientConnectionMgr& connectionMgr, CClientPackageStorage& store);
    ~COrdoCollection() override;

    // Adds session under its connector id; the same session again is
    // accepted.
    void AddSession(COrdoSession& session);
    // The session of that connector id, or null.
    COrdoSession* FindSession(CSessionLocator connector) const;
    // Tells subscribers that the session is removed (progress code 10, while
    // it is still in the map), then removes it; the number of entries
    // removed.
    std::size_t RemoveSession(COrdoSession& session);
    const SessionMap& GetSessions() const noexcept { return m_sessions; }

    // A client-made package (family 6): connection progress or an internal
    // notification. True when handled or when it changed something that needs
    // the end-of-batch step.
    bool HandleClientPackage(const CorePackageTypes::CPackage& package);

    // A package a trading-server connection received. A package for a
    // connector without a session is handled by doing nothing (true).
    bool HandleServerPackage(const CorePackageTypes::CPackage& package);
    // Once after a batch of packages in which one needed it: subscribers hear
    // that the server events have been processed.
    void ProcessEndOfBatch();

    // The progress route: the session reacts to codes 1, 4, 6 and 8, then
    // every subscriber hears of the progress (unless a resume failed); true.
    bool ProcessConnectionProgress(const CComsProgressPackage& progress);
    // The session handles the notification first; subscribers hear of it when
    // it says so. Failed resumes ask for a reconnect or disconnect the account.
    bool ProcessInternalNotification(COrdoSession& session, const CZentryInternalNotification& notification);

    ClientConnection::IClientConnectionMgr& GetConnectionMgr() const noexcept { return m_connectionMgr; }
    CClientPackageStorage& GetPackageStore() const noexcept { return m_store; }

    // Publishing to every subscriber, in registration order.
    bool PublishConnectionProgress(const CComsProgressPackage& progress);
    bool PublishInternalNotification(COrdoSession& session, const CZentryInternalNotification& notification);

private:
    SessionMap m_sessions;
    ClientConnection::IClientConnectionMgr& m_connectionMgr;
    CClientPackageStorage& m_store;
};
}
