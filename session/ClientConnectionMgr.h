#pragma once
// The client's connection layer: one connector per server connection of
// every account, keyed by the connector id (the session's locator). Each
// connector owns its trading-server connection and, while it connects or
// runs a session, one connection thread of its own, which connects, keys,
// checks and logs in, reports its progress, hands everything the server
// pushes to the package store, runs the queries other threads queue for it
// and reconnects after a failure when the account allows it.
//
// One lock guards the connector map and every connector's queue, flags,
// observer and thread; it is never held while anyone waits, while network
// input or output runs, or while an observer, progress receiver or query
// functor is called from a connection thread. Failures of connections are
// never thrown: callers see connect results, progress and query outcomes.
// Operations that name an unknown connector throw XBadConnector (by value).

#include "session/ClientConnectionFunctor.h"
#include "session/ClientConnectionParams.h"
#include "session/SessionLocator.h"

#include <cstdint>
#include <memory>
#include <string>

class CConnectionProxy;
class CKeyDirectory;
class CSerializerContainer;
class CPasswordHashSet;
class CReceiveFunctor;
class IStorePackages;

namespace CapabilityManifest
{
class CManifest;
}
namespace CorePackageTypes
{
class INetPackageFactory;
}
namespace platform
{
class IModalWait;
class IMonotonicClock;
}

namespace ClientConnection
{
// No connector with this id (or, for AddConnector, one already).
struct XBadConnector
{
};

// The outcome of a connection attempt.
enum EConnectResult : int32_t
{
    ConnectSucceeded = 0,
    // A stop aborted the attempt: "Connection Aborted".
    ConnectAborted = 1,
    // "Unable to spawn connection thread", a session that ended other than
    // by a stop, or a login result nobody knows.
    ConnectSessionLost = 2,
    // The key exchange or the certificate check failed and the connection is
    // closed, or the login failed.
    ConnectSecurityFailed = 3,
    // "Cannot connect to remote address."
    ConnectTransportFailed = 4,
    // The server's certificate was refused (the connection is closed).
    ConnectCertificateRefused = 5,
    // An older server refused the login; the server's text comes with it.
    ConnectRefused8 = 6,
    ConnectRefused = 8,
    // "Already connected or connection attempt in progress"
    ConnectAlreadyConnecting = 9,
    ConnectRefused16 = 10,
    ConnectRefused32 = 11,
    ConnectRefused64 = 12,
    ConnectRefused128 = 13,
};

// The connect result of a login result.
int32_t ConnectResultOfLogin(int32_t loginResult) noexcept;

class IClientConnectionSetup
{
public:
    virtual ~IClientConnectionSetup() = default;

    // The server is told to stop (mode 0), start (1) or start or resume (2)
    // pushing to the connection; the result codes are those of the
    // subscription command (4 started afresh, 5 resumed; 2 when no session
    // ran it).
    virtual int32_t Subscribe(CSessionLocator connector, int32_t mode) = 0;
    virtual int32_t Subscribe(CSessionLocator connector) = 0;
    // Negative (-1): never reconnect. Wakes a connector that waits to
    // reconnect.
    virtual void SetReconnectInterval(CSessionLocator connector, int32_t intervalMs) = 0;
    // The connector takes the proxy. Throws XBadConnector for an id already
    // present.
    virtual void AddConnector(CSessionLocator connector, int32_t serviceType, const std::wstring& address,
                              uint16_t port, int32_t connectionType, std::unique_ptr<CConnectionProxy> proxy,
                              uint32_t proxyFlag) = 0;
    // Without a proxy and with the proxy flag 1.
    virtual void AddConnector(CSessionLocator connector, int32_t serviceType, const std::wstring& address,
                              uint16_t port, int32_t connectionType) = 0;
    // Stops and deletes the connector; nothing for an unknown id. From the
    // connector's own thread it does not wait: the thread deletes the
    // connector when it unwinds.
    virtual void RemoveConnector(CSessionLocator connector) = 0;
    // The password of the user name, hashed and kept for the login.
    virtual void SetPassword(CSessionLocator connector, const std::wstring& userName,
                             const std::wstring& password) = 0;
    virtual void SetPasswordHash(CSessionLocator connector, const CPasswordHashSet& password) = 0;
    // The key directory of the key exchange (the manager's by default). Throws
    // XBadConnector also while the connector's thread exists.
    virtual void SetKeyDirectory(CSessionLocator connector, const CKeyDirectory& directory) = 0;
    // Whether the connector may log in to a server that neither a key file
    // nor TLS authenticates (refused by default); taken at the next attempt.
    virtual void AllowUnauthenticatedServer(CSessionLocator connector, bool allow) = 0;
    // Null before the first login.
    virtual CServerLoginResponsePtr GetLoginResponse(CSessionLocator connector) = 0;
    // The server's session flags of the last login (0 before one).
    virtual uint32_t GetSessionFlags(CSessionLocator connector) = 0;
    // The TLS protocol of the last login ("TLS 1.2"); empty without TLS and
    // before the first login.
    virtual std::wstring GetSecurityProtocol(CSessionLocator connector) = 0;
    // The server's capability manifest of the last login (empty before it).
    virtual std::shared_ptr<const CapabilityManifest::CManifest> GetServerManifest(CSessionLocator connector) = 0;
    // Clamped to 30000-240000 ms; sent to the server at once during a
    // session, else at the next login.
    virtual void SetKeepAliveTime(CSessionLocator connector, uint32_t intervalMs) = 0;
    // Connects and logs in, waiting for the outcome; on success sessionFlags
    // receives the server's flags and error is emptied.
    virtual int32_t Connect(CSessionLocator connector, uint32_t& sessionFlags, std::wstring& error,
                            CServerLoginResponsePtr* response) = 0;
    virtual int32_t Connect(CSessionLocator connector, uint32_t& sessionFlags, std::wstring& error) = 0;
    // Logged in, with the session running.
    virtual bool IsConnected(CSessionLocator connector) = 0;
    virtual bool IsReconnectPending(CSessionLocator connector) = 0;
    // The port, and the connected server name (true) or, before a connect,
    // the configured address (false).
    virtual bool GetServerAddress(CSessionLocator connector, std::wstring& address, uint16_t& port) = 0;
    // During a session: it is dropped with "Internal Reconnect" and the
    // connector connects again when its interval allows.
    virtual void Reconnect(CSessionLocator connector) = 0;
    // The receiver of every connector's progress; null for none. Not owned.
    virtual void SetReceiveFunctor(CReceiveFunctor* functor) = 0;
};

class IServerQuerier
{
public:
    virtual ~IServerQuerier() = default;
    // Runs the functor on the connector's thread and waits for it (on the
    // connection thread itself it runs at once); true when it ran and
    // succeeded. The window thread still repaints and serves calls sent to
    // it meanwhile, but takes no input.
    virtual bool Query(CSessionLocator connector, CClientConnectionFunctor& functor) = 0;
    // Queues the functor and returns; the observer (null: none) hears the
    // outcome. False, the observer told of the failure at once, when no
    // session runs. The caller keeps both alive until the outcome.
    virtual bool QueryAsync(CSessionLocator connector, CClientConnectionFunctor& functor,
                            CQueryObserver* observer) = 0;
    virtual bool QueryAsync(CSessionLocator connector, CClientConnectionFunctor& functor) = 0;
};

class IClientConnectionMgr : public IClientConnectionSetup, public IServerQuerier
{
};
}

class CClientConnectionMgr : public ClientConnection::IClientConnectionMgr
{
public:
    using XBadConnector = ClientConnection::XBadConnector;
    using ClientManifestSource = ::ClientManifestSource;
    using CapabilityCallback = ::CapabilityCallback;

    class CConnector;
    class CImpl;

    // Told the outcome of one connection attempt, exactly once.
    class CConnectObserver
    {
    public:
        CConnectObserver() = default;
        CConnectObserver(const CConnectObserver&) = delete;
        CConnectObserver& operator=(const CConnectObserver&) = delete;
        virtual ~CConnectObserver() = default;
        virtual void OnConnected(CClientConnectionMgr& manager, CSessionLocator connector, uint32_t sessionFlags,
                                 const CServerLoginResponsePtr& response) = 0;
        virtual void OnConnectFailed(CClientConnectionMgr& manager, CSessionLocator connector, int32_t result,
                                     const std::wstring& error) = 0;
    };

    // The observer every query without one of its own reports to.
    class CNullQueryFunctor : public ClientConnection::CQueryObserver
    {
    public:
        void OnQuerySucceeded(ClientConnection::IServerQuerier&, CSessionLocator, CClientConnectionFunctor&) override
        {
        }
        void OnQueryFailed(ClientConnection::IServerQuerier&, CSessionLocator, CClientConnectionFunctor&) override {}
        static CNullQueryFunctor& Instance();
    };

    static constexpr uint32_t kMinKeepAlive = 30000;
    static constexpr uint32_t kMaxKeepAlive = 240000;
    static constexpr uint32_t kDefaultKeepAlive = 120000;
    static constexpr uint32_t kConnectTimeout = 30000;

    // Reads the computer name, the program path and the machine details,
    // builds the framing settings over the factory (whose transport kinds it
    // registers), and makes the key directory, the server registry details
    // and the certificate checker. The store, the factory and the manifest
    // source are not owned.
    CClientConnectionMgr(const std::wstring& applicationName, int32_t clientKind, IStorePackages& store,
                         CorePackageTypes::INetPackageFactory& factory, const CVersionTriple& clientVersion,
                         ClientManifestSource& manifestSource, CapabilityCallback capabilityCallback,
                         platform::IMonotonicClock* clock = nullptr);
    // Stops every connector and waits for their threads.
    ~CClientConnectionMgr() override;
    CClientConnectionMgr(const CClientConnectionMgr&) = delete;
    CClientConnectionMgr& operator=(const CClientConnectionMgr&) = delete;

    int32_t Subscribe(CSessionLocator connector, int32_t mode) override;
    int32_t Subscribe(CSessionLocator connector) override;
    void SetReconnectInterval(CSessionLocator connector, int32_t intervalMs) override;
    void AddConnector(CSessionLocator connector, int32_t serviceType, const std::wstring& address, uint16_t port,
                      int32_t connectionType, std::unique_ptr<CConnectionProxy> proxy, uint32_t proxyFlag) override;
    void AddConnector(CSessionLocator connector, int32_t serviceType, const std::wstring& address, uint16_t port,
                      int32_t connectionType) override;
    void RemoveConnector(CSessionLocator connector) override;
    void SetPassword(CSessionLocator connector, const std::wstring& userName, const std::wstring& password) override;
    void SetPasswordHash(CSessionLocator connector, const CPasswordHashSet& password) override;
    void SetKeyDirectory(CSessionLocator connector, const CKeyDirectory& directory) override;
    void AllowUnauthenticatedServer(CSessionLocator connector, bool allow) override;
    CServerLoginResponsePtr GetLoginResponse(CSessionLocator connector) override;
    std::wstring GetSecurityProtocol(CSessionLocator connector) override;
    std::shared_ptr<const CapabilityManifest::CManifest> GetServerManifest(CSessionLocator connector) override;
    void SetKeepAliveTime(CSessionLocator connector, uint32_t intervalMs) override;
    int32_t Connect(CSessionLocator connector, uint32_t& sessionFlags, std::wstring& error,
                    CServerLoginResponsePtr* response) override;
    int32_t Connect(CSessionLocator connector, uint32_t& sessionFlags, std::wstring& error) override;
    bool IsConnected(CSessionLocator connector) override;
    bool IsReconnectPending(CSessionLocator connector) override;
    bool GetServerAddress(CSessionLocator connector, std::wstring& address, uint16_t& port) override;
    void Reconnect(CSessionLocator connector) override;
    void SetReceiveFunctor(CReceiveFunctor* functor) override;

    bool Query(CSessionLocator connector, CClientConnectionFunctor& functor) override;
    bool QueryAsync(CSessionLocator connector, CClientConnectionFunctor& functor,
                    ClientConnection::CQueryObserver* observer) override;
    bool QueryAsync(CSessionLocator connector, CClientConnectionFunctor& functor) override;

    // The serializers the server's packages on this connector are read
    // with (those of the last login).
    std::shared_ptr<CSerializerContainer> GetSerializerContainer(CSessionLocator connector);
    // A queued functor not yet taken is removed and reported failed; the
    // running one is interrupted (its wake event set); an unknown one is
    // ignored.
    void CancelQuery(CSessionLocator connector, CClientConnectionFunctor& functor);
    uint32_t GetSessionFlags(CSessionLocator connector) override;

    // Where the connections write their log lines (null: standard error).
    void SetConnectionLog(IConnectionLog* log);
    // The window thread's synchronous wait (null: none). Called on the window
    // thread: a Query from that thread waits through it, repainting but
    // taking no input.
    void SetModalWait(platform::IModalWait* wait);

private:
    class CSubscriptor;

    std::unique_ptr<CImpl> m_impl;
};
