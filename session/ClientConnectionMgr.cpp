#include "session/ClientConnectionMgr.h"

#include "session/ClientConnection.h"

#include "NetUtils/ConnectionProxy.h"
#include "NetUtils/HandShakePackage.h"
#include "NetUtils/KeyDirectory.h"
#include "NetUtils/PackageBufferSettings.h"
#include "NetUtils/ServerRegistryDetails.h"
#include "NetUtils/StandardCertificateChecker.h"
#include "foundation/CriticalSection.h"
#include "foundation/Exception.h"
#include "foundation/Locker.h"
#include "foundation/OsVersion.h"
#include "foundation/SystemInfoReport.h"
#include "packages/PasswordHashSet.h"
#include "packages/TSCommand.h"
#include "platform/time/MonotonicClock.h"
#include "platform/threads/ModalWait.h"
#include "platform/network/SocketEvents.h"
#include "platform/files/VersionInfo.h"
#include "session/ComsProgressFunctor.h"
#include "session/SoftKeepalive.h"
#include "session/StorePackages.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <list>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

using ClientConnection::CQueryObserver;
using ClientConnection::XBadConnector;
using CorePackageTypes::CPackagePtr;
using Lock = Locking::CLocker<Locking::CCriticalSection>;

namespace
{
constexpr size_t kComputerNameLength = 15;
constexpr int32_t kNeverReconnect = -1;

const wchar_t* const kAlreadyConnecting = L"Already connected or connection attempt in progress";
const wchar_t* const kCannotSpawn = L"Unable to spawn connection thread";
const wchar_t* const kAborted = L"Connection Aborted";
const wchar_t* const kCannotConnect = L"Cannot connect to remote address.";

// A queued functor: shared by the queue and a caller waiting for it.
struct CQueryNode
{
    CQueryNode(CClientConnectionFunctor& work, CQueryObserver& told) : functor(work), observer(told) {}

    CClientConnectionFunctor& functor;
    CQueryObserver& observer;
    // Set when the node leaves the queue for good, or to interrupt its run.
    platform::CEvent done;
    std::atomic<int32_t> references{1};
};

void ReleaseNode(CQueryNode* node)
{
    if (node->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete node;
}

// Log lines go to standard error unless the program gives a sink.
class CStandardErrorLog : public IConnectionLog
{
public:
    void Write(CSessionLocator connector, const std::wstring& line) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        std::wcerr << L"Connection " << connector.Get() << L": " << line << std::endl;
    }

private:
    std::mutex m_mutex;
};

// Forwards to the log the manager has now.
class CForwardingLog : public IConnectionLog
{
public:
    void Write(CSessionLocator connector, const std::wstring& line) override
    {
        IConnectionLog* target = m_target.load();
        (target ? *target : m_default).Write(connector, line);
    }
    void SetTarget(IConnectionLog* target) { m_target.store(target); }

private:
    std::atomic<IConnectionLog*> m_target{nullptr};
    CStandardErrorLog m_default;
};

std::wstring ReadComputerName()
{
    std::wstring name;
    if (!GetLocalComputerName(name))
        return {};
    return name.substr(0, kComputerNameLength);
}

// The synchronous connect's observer.
class CSyncConnect : public CClientConnectionMgr::CConnectObserver
{
public:
    CSyncConnect(uint32_t& sessionFlags, std::wstring& error) : m_flags(sessionFlags), m_error(error) {}

    void OnConnected(CClientConnectionMgr&, CSessionLocator, uint32_t sessionFlags,
                     const CServerLoginResponsePtr& response) override
    {
        m_result = ClientConnection::ConnectSucceeded;
        m_flags = sessionFlags;
        m_response = response;
        m_error.clear();
    }
    void OnConnectFailed(CClientConnectionMgr&, CSessionLocator, int32_t result, const std::wstring& error) override
    {
        m_result = result;
        m_error = error;
    }

    int32_t GetResult() const { return m_result; }
    const CServerLoginResponsePtr& GetResponse() const { return m_response; }

private:
    uint32_t& m_flags;
    std::wstring& m_error;
    int32_t m_result = ClientConnection::ConnectSessionLost;
    CServerLoginResponsePtr m_response;
};

// The synchronous query's observer.
class CSyncQuery : public CQueryObserver
{
public:
    void OnQuerySucceeded(ClientConnection::IServerQuerier&, CSessionLocator, CClientConnectionFunctor&) override
    {
        m_succeeded.store(true);
    }
    void OnQueryFailed(ClientConnection::IServerQuerier&, CSessionLocator, CClientConnectionFunctor&) override
    {
        m_succeeded.store(false);
    }
    bool Succeeded() const { return m_succeeded.load(); }

private:
    std::atomic<bool> m_succeeded{false};
};

void WaitForEvent(const platform::CEvent& event)
{
    const platform::IWaitHandle* handles[] = {&event};
    while (platform::WaitForEvents(handles, 1, platform::kInfiniteWait, platform::GetSystemMonotonicClock()) != 0)
    {
    }
}
}

int32_t ClientConnection::ConnectResultOfLogin(int32_t loginResult) noexcept
{
    switch (loginResult)
    {
    case CClientConnection::LoginSucceeded:
        return ConnectSucceeded;
    case CClientConnection::LoginFailed:
        return ConnectSecurityFailed;
    case CClientConnection::LoginRefused8:
        return ConnectRefused8;
    case CClientConnection::LoginRefusedOther:
        return ConnectRefused;
    case CClientConnection::LoginRefused16:
        return ConnectRefused16;
    case CClientConnection::LoginRefused32:
        return ConnectRefused32;
    case CClientConnection::LoginRefused64:
        return ConnectRefused64;
    case CClientConnection::LoginRefused128:
        return ConnectRefused128;
    default:
        return ConnectSessionLost;
    }
}

CClientConnectionMgr::CNullQueryFunctor& CClientConnectionMgr::CNullQueryFunctor::Instance()
{
    static CNullQueryFunctor instance;
    return instance;
}

// The manager's state.
class CClientConnectionMgr::CImpl
{
public:
    // Held by every connector; counts the live ones, so that the manager's
    // end can wait for connectors that end on their own threads.
    class CConnectorLifetime
    {
    public:
        explicit CConnectorLifetime(CImpl& impl) : m_impl(impl)
        {
            Lock lock(impl.lock);
            if (impl.destroying)
                throw kx::_std_exception<std::runtime_error>(
                    L"Attempt to add connector after calling manager's destructor");
            ++impl.liveConnectors;
        }
        ~CConnectorLifetime()
        {
            Lock lock(m_impl.lock);
            if (--m_impl.liveConnectors == 0 && m_impl.destroying)
                m_impl.allConnectorsGone.Set();
        }
        CConnectorLifetime(const CConnectorLifetime&) = delete;
        CConnectorLifetime& operator=(const CConnectorLifetime&) = delete;

    protected:
        CImpl& m_impl;
    };

    CImpl(CClientConnectionMgr& manager, const std::wstring& application, int32_t kind, IStorePackages& packageStore,
          CorePackageTypes::INetPackageFactory& factory, const CVersionTriple& version, ClientManifestSource& source,
          CapabilityCallback callback, platform::IMonotonicClock& managerClock)
        : owner(manager), packageBufferSettings(&factory), store(packageStore), computerName(ReadComputerName()),
          applicationName(application),
          programPath(platform::GetModuleFileName(platform::GetProgramModule()).substr(0, 260)), clientKind(kind),
          clientVersion(version), manifestSource(source), capabilityCallback(std::move(callback)), clock(managerClock)
    {
        machineDetails.Collect();
    }

    // The connector of the id; XBadConnector when there is none. Under the
    // lock.
    CConnector& Find(CSessionLocator id);

    CClientConnectionMgr& owner;
    Locking::CCriticalSection lock;
    bool destroying = false;
    int32_t liveConnectors = 0;
    platform::CEvent allConnectorsGone;
    std::map<int32_t, std::unique_ptr<CConnector>> connectors;
    CReceiveFunctor* receiveFunctor = nullptr;
    CServerRegistryDetails serverDetails;
    CPackageBufferSettings packageBufferSettings;
    IStorePackages& store;
    CKeyDirectory keyDirectory;
    std::wstring computerName;
    std::wstring applicationName;
    std::wstring programPath;
    int32_t clientKind;
    CSystemInfoReport machineDetails;
    CVersionTriple clientVersion;
    ClientManifestSource& manifestSource;
    CapabilityCallback capabilityCallback;
    platform::IMonotonicClock& clock;
    CForwardingLog log;
    ssl::CStandardCertificateChecker certificateChecker;
    // The window thread's synchronous wait and that thread.
    std::atomic<platform::IModalWait*> modalWait{nullptr};
    std::thread::id windowThread;

    // A node's outcome is known: its waiter, on any thread, looks again.
    void SignalDone(CQueryNode& node)
    {
        node.done.Set();
        if (platform::IModalWait* wait = modalWait.load())
            wait->Wake();
    }
    // The wait of a synchronous caller: on the window thread it repaints
    // meanwhile and takes no input (except on the oldest systems, which
    // wait plainly); elsewhere a plain wait.
    void WaitForQuery(const CQueryNode& node)
    {
        platform::IModalWait* wait = modalWait.load();
        if (wait && std::this_thread::get_id() == windowThread && !IsWindows95() && !IsWindowsNT4())
        {
            while (!wait->WaitUntil([&node] { return node.done.IsSet(); }, platform::kInfiniteWait))
            {
            }
            return;
        }
        WaitForEvent(node.done);
    }
};

// One server connection and its thread.
class CClientConnectionMgr::CConnector : public CImpl::CConnectorLifetime, public CPackageHandler
{
public:
    using ReportOperation = void (CReceiveFunctor::*)(CReceiveFunctor::Manager&, CSessionLocator,
                                                      const std::wstring&);

    CConnector(CImpl& impl, CSessionLocator id, int32_t serviceType, const std::wstring& address, uint16_t port,
               int32_t connectionType, std::unique_ptr<CConnectionProxy> proxy, uint32_t proxyFlag);
    ~CConnector() override;

    // CPackageHandler: pushed packages go to the package store.
    bool HandlePackage(CPackagePtr package) override;
    bool HandleUnknownPackage(CSessionLocator connector) override;

    // Under the lock.
    bool IsOwnThread() const { return threadExists && threadId == std::this_thread::get_id(); }
    void StartAttempt(CConnectObserver& observer, uint32_t sessionFlags);
    void Abort();
    // A node for the functor, or null when no session runs. Under the lock.
    CQueryNode* Enqueue(CClientConnectionFunctor& functor, CQueryObserver& observer, bool atFront);
    // On the connection thread: runs the node, tells its observer and gives
    // the next node to run (null for none).
    int32_t RunNode(CQueryNode* node, CQueryNode*& next);
    // Fails every queued node (not for an abandoned connector).
    void FailQueuedQueries();
    // Waits for the thread to end after an abort, then lets go of it.
    void WaitForThread();

    const CSessionLocator id;
    // The events first: everything below may refer to them.
    platform::CEvent stop;
    // Shared with a caller of Connect that waits for it, which may outlast
    // the connector.
    const std::shared_ptr<platform::CEvent> settled = std::make_shared<platform::CEvent>(true);
    platform::CEvent wake;
    CClientConnectionParams params;
    CPasswordHashSet password;
    std::unique_ptr<CKeyDirectory> keyDirectory;
    std::unique_ptr<CClientConnection> connection;
    std::unique_ptr<CConnectionProxy> proxy;
    const std::wstring address;
    std::wstring connectedServerName;
    const uint16_t port;
    const int32_t connectionType;
    const uint32_t proxyFlag;
    int32_t reconnectInterval = kNeverReconnect;
    bool allowUnauthenticated = false;
    uint32_t keepAliveInterval = kDefaultKeepAlive;
    uint32_t sessionFlags = 0;
    std::atomic<CConnectObserver*> observer{nullptr};
    std::list<CQueryNode*> queue;
    bool sessionUp = false;
    bool reconnectPending = false;
    bool abandoned = false;
    bool internalReconnectRequested = false;
    GUID subscriptionServerId{};
    // What the last login left, for other threads.
    CServerLoginResponsePtr loginResponse;
    std::wstring securityProtocol;
    std::shared_ptr<CSessionContext> sessionContext;

    std::thread thread;
    std::thread::id threadId;
    bool threadExists = false;
    // The thread will make no further attempt and is about to go (decided
    // before the last attempt's outcome is reported).
    bool threadEnding = false;
    // Set when the thread has gone; shared with a Connect that waits for it.
    std::shared_ptr<platform::CEvent> threadGone = std::make_shared<platform::CEvent>(true);
    int32_t threadReferences = 0;

private:
    void ThreadMain();
    // One attempt: the connect result and its text.
    int32_t Attempt(bool& stopped, std::wstring& error);
    // The attempt; an exception out of it fails only this connection, with
    // the reason logged.
    int32_t GuardedAttempt(bool& stopped, std::wstring& error);
    // Runs the session until it ends: true when the stop event ended it.
    bool RunSession();
    void Report(ReportOperation operation, const std::wstring& text);
    void ReportUnknownPackage();
};

CClientConnectionMgr::CConnector& CClientConnectionMgr::CImpl::Find(CSessionLocator id)
{
    const auto found = connectors.find(id.Get());
    if (found == connectors.end())
        throw XBadConnector();
    return *found->second;
}

CClientConnectionMgr::CConnector::CConnector(CImpl& impl, CSessionLocator connectorId, int32_t serviceType,
                                             const std::wstring& serverAddress, uint16_t serverPort, int32_t type,
                                             std::unique_ptr<CConnectionProxy> connectionProxy, uint32_t flag)
    : CConnectorLifetime(impl), id(connectorId), proxy(std::move(connectionProxy)), address(serverAddress),
      port(serverPort), connectionType(type), proxyFlag(flag)
{
    params.connectionType = type;
    params.connectorId = connectorId;
    params.serverDetails = &impl.serverDetails;
    params.packageBufferSettings = &impl.packageBufferSettings;
    params.packageHandler = this;
    params.stopEvent = &stop;
    params.computerName = impl.computerName;
    params.applicationName = impl.applicationName;
    params.programPath = impl.programPath;
    params.clientVersion = impl.clientVersion;
    params.clientKind = impl.clientKind;
    params.machineDetails = impl.machineDetails;
    params.password = &password;
    params.serviceType = serviceType;
    params.timeout = CClientConnectionParams::kTimeout;
    // A copy of the manager's key directory of its own: a look-up writes the
    // directory's cache of the last host, so connectors exchanging keys at
    // the same time must not share one.
    keyDirectory = std::make_unique<CKeyDirectory>(impl.keyDirectory);
    params.keyDirectory = keyDirectory.get();
    params.log = &impl.log;
    params.clock = &impl.clock;
    params.certificateChecker = &impl.certificateChecker;
    connection = std::make_unique<CClientConnection>(params);
}

CClientConnectionMgr::CConnector::~CConnector()
{
    if (thread.joinable())
    {
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();
        else
            thread.join();
    }
    queue.clear();
    proxy.reset();
    connection.reset();
}

bool CClientConnectionMgr::CConnector::HandlePackage(CPackagePtr package)
{
    m_impl.store.Store(std::move(package));
    return true;
}

bool CClientConnectionMgr::CConnector::HandleUnknownPackage(CSessionLocator)
{
    ReportUnknownPackage();
    return true;
}

void CClientConnectionMgr::CConnector::Report(ReportOperation operation, const std::wstring& text)
{
    CReceiveFunctor* functor = nullptr;
    {
        Lock lock(m_impl.lock);
        if (abandoned)
            return;
        functor = m_impl.receiveFunctor;
    }
    if (!functor)
        return;
    try
    {
        (functor->*operation)(m_impl.owner, id, text);
    }
    catch (const XBadConnector&)
    {
    }
}

void CClientConnectionMgr::CConnector::ReportUnknownPackage()
{
    CReceiveFunctor* functor = nullptr;
    {
        Lock lock(m_impl.lock);
        if (abandoned)
            return;
        functor = m_impl.receiveFunctor;
    }
    if (!functor)
        return;
    try
    {
        functor->OnUnknownPackage(m_impl.owner, id);
    }
    catch (const XBadConnector&)
    {
    }
}

void CClientConnectionMgr::CConnector::StartAttempt(CConnectObserver& attemptObserver, uint32_t flags)
{
    if (threadExists)
    {
        attemptObserver.OnConnectFailed(m_impl.owner, id, ClientConnection::ConnectAlreadyConnecting,
                                        kAlreadyConnecting);
        return;
    }
    // A thread that ended before is let go of first.
    if (thread.joinable())
        thread.join();
    settled->Reset();
    observer.store(&attemptObserver);
    sessionFlags = flags;
    threadReferences = 1;
    threadExists = true;
    threadEnding = false;
    threadGone->Reset();
    try
    {
        thread = std::thread([this] { ThreadMain(); });
        threadId = thread.get_id();
    }
    catch (const std::system_error&)
    {
        threadExists = false;
        threadReferences = 0;
        threadGone->Set();
        settled->Set();
        if (CConnectObserver* told = observer.exchange(nullptr))
            told->OnConnectFailed(m_impl.owner, id, ClientConnection::ConnectSessionLost, kCannotSpawn);
    }
}

void CClientConnectionMgr::CConnector::Abort()
{
    if (!threadExists)
        return;
    stop.Set();
    if (CConnectObserver* told = observer.exchange(nullptr))
        told->OnConnectFailed(m_impl.owner, id, ClientConnection::ConnectAborted, kAborted);
    settled->Set();
    if (IsOwnThread())
    {
        FailQueuedQueries();
        abandoned = true;
    }
    else
        ++threadReferences;
}

void CClientConnectionMgr::CConnector::WaitForThread()
{
    bool exists = false;
    {
        Lock lock(m_impl.lock);
        exists = threadExists;
    }
    if (exists && thread.joinable())
        thread.join();
    Lock lock(m_impl.lock);
    if (threadReferences > 0 && --threadReferences == 0)
    {
        threadExists = false;
        threadGone->Set();
    }
}

CQueryNode* CClientConnectionMgr::CConnector::Enqueue(CClientConnectionFunctor& functor, CQueryObserver& told,
                                                      bool atFront)
{
    if (!sessionUp)
        return nullptr;
    auto* node = new CQueryNode(functor, told);
    if (atFront)
        queue.push_front(node);
    else
        queue.push_back(node);
    wake.Set();
    return node;
}

int32_t CClientConnectionMgr::CConnector::RunNode(CQueryNode* node, CQueryNode*& next)
{
    next = nullptr;
    // The runner holds the node while its functor runs: a cancel from another
    // thread, or the connector's removal from inside the functor, may fail
    // it and take it off the queue meanwhile, and its done event is the
    // functor's wake event.
    node->references.fetch_add(1, std::memory_order_acq_rel);
    int32_t result = 4;
    try
    {
        result = node->functor.Run(*connection, node->done);
    }
    catch (const XBadConnector&)
    {
        // The connector went while the work ran.
        result = 4;
    }
    catch (const std::exception& e)
    {
        // A query that threw leaves the connection in no known state.
        connection->Disconnect(L"A query failed: " + GetExceptionMessage(e));
        result = 4;
    }
    bool queued = false;
    {
        Lock lock(m_impl.lock);
        if (!abandoned)
        {
            // Still queued unless a cancel or a removal has failed it already
            // (its observer was told then).
            const auto found = std::find(queue.begin(), queue.end(), node);
            queued = found != queue.end();
            if (queued)
                queue.erase(found);
            if (!queue.empty())
                next = queue.front();
        }
    }
    if (queued)
    {
        if (result == 0)
            node->observer.OnQuerySucceeded(m_impl.owner, id, node->functor);
        else
            node->observer.OnQueryFailed(m_impl.owner, id, node->functor);
        m_impl.SignalDone(*node);
        ReleaseNode(node);
    }
    ReleaseNode(node);
    return result;
}

void CClientConnectionMgr::CConnector::FailQueuedQueries()
{
    for (;;)
    {
        CQueryNode* node = nullptr;
        {
            Lock lock(m_impl.lock);
            if (abandoned || queue.empty())
                return;
            node = queue.front();
            queue.pop_front();
        }
        node->observer.OnQueryFailed(m_impl.owner, id, node->functor);
        m_impl.SignalDone(*node);
        ReleaseNode(node);
    }
}

int32_t CClientConnectionMgr::CConnector::GuardedAttempt(bool& stopped, std::wstring& error)
{
    try
    {
        return Attempt(stopped, error);
    }
    catch (const std::exception& e)
    {
        error = L"The connection failed: " + GetExceptionMessage(e);
    }
    catch (...)
    {
        error = L"The connection failed for an unknown reason.";
    }
    stopped = false;
    bool wasUp = false;
    {
        Lock lock(m_impl.lock);
        wasUp = sessionUp;
        sessionUp = false;
    }
    m_impl.log.Write(id, error);
    connection->Disconnect(error);
    Report(wasUp ? &CReceiveFunctor::OnConnectionLost : &CReceiveFunctor::OnLoginFailed, error);
    return wasUp ? ClientConnection::ConnectSessionLost : ClientConnection::ConnectSecurityFailed;
}

int32_t CClientConnectionMgr::CConnector::Attempt(bool& stopped, std::wstring& error)
{
    stopped = false;
    std::wstring connectedName;
    if (!connection->Connect(address, port, kConnectTimeout, proxyFlag, connectedName, proxy.get()))
    {
        error = kCannotConnect;
        Report(&CReceiveFunctor::OnTransportFailed, error);
        return ClientConnection::ConnectTransportFailed;
    }
    {
        Lock lock(m_impl.lock);
        connectedServerName = connectedName;
    }
    Report(&CReceiveFunctor::OnTransportConnected, connection->GetLastError());

    {
        Lock lock(m_impl.lock);
        params.refuseUnauthenticatedServers = !allowUnauthenticated;
    }
    if (!connection->ExchangeKeys(error))
    {
        if (error.empty())
            error = connection->GetLastError();
        Report(&CReceiveFunctor::OnLoginFailed, error);
        return connection->IsConnected() ? ClientConnection::ConnectCertificateRefused
                                         : ClientConnection::ConnectSecurityFailed;
    }
    if (!connection->CheckServerCertificate(error))
    {
        // A server whose certificate was refused is not talked to any
        // further: the connection closes, so a later attempt can connect
        // afresh.
        connection->Disconnect(error);
        Report(&CReceiveFunctor::OnLoginFailed, error);
        return ClientConnection::ConnectCertificateRefused;
    }

    uint32_t flags = 0;
    {
        Lock lock(m_impl.lock);
        flags = sessionFlags;
    }
    const int32_t login = connection->Login(flags, error, m_impl.manifestSource, m_impl.capabilityCallback);
    const int32_t result = ClientConnection::ConnectResultOfLogin(login);
    if (result != ClientConnection::ConnectSucceeded)
    {
        Report(&CReceiveFunctor::OnLoginFailed, error);
        return result;
    }

    const CServerLoginResponsePtr response = connection->GetLoginResponse();
    const std::wstring protocol = connection->GetSecurityProtocol();
    if (protocol == L"TLS 1.0" || protocol == L"TLS 1.1")
        m_impl.log.Write(id, L"The server " + connectedName + L" speaks only " + protocol +
                                 L", an outdated protocol version; its session uses it.");
    bool up = false;
    uint32_t keepAlive = kDefaultKeepAlive;
    {
        Lock lock(m_impl.lock);
        sessionFlags = flags;
        loginResponse = response;
        securityProtocol = protocol;
        sessionContext = connection->GetSessionContext();
        sessionUp = !abandoned;
        up = sessionUp;
        reconnectPending = false;
        keepAlive = keepAliveInterval;
    }
    Report(&CReceiveFunctor::OnLoggedIn, connection->GetLastError());
    if (up)
        SendSoftKeepalive(*connection, keepAlive, nullptr);
    if (CConnectObserver* told = observer.exchange(nullptr))
        told->OnConnected(m_impl.owner, id, flags, response);
    settled->Set();

    stopped = RunSession();
    {
        Lock lock(m_impl.lock);
        sessionUp = false;
    }
    if (stopped)
    {
        Report(&CReceiveFunctor::OnConnectionClosed, connection->GetLastError());
        connection->Disconnect(L"Graceful Shutdown");
        return ClientConnection::ConnectSucceeded;
    }
    connection->Disconnect(L"Unexpected connection state transition");
    Report(&CReceiveFunctor::OnConnectionLost, connection->GetLastError());
    return ClientConnection::ConnectSessionLost;
}

bool CClientConnectionMgr::CConnector::RunSession()
{
    for (;;)
    {
        int32_t result = connection->ReceivePushed(&wake);
        if (result == ReceiveExtraEvent)
        {
            wake.Reset();
            CQueryNode* node = nullptr;
            bool reconnect = false;
            {
                Lock lock(m_impl.lock);
                if (internalReconnectRequested)
                {
                    internalReconnectRequested = false;
                    reconnect = true;
                }
                else if (!queue.empty())
                    node = queue.front();
            }
            if (reconnect)
            {
                connection->Disconnect(L"Internal Reconnect");
                return false;
            }
            result = ReceivePackage;
            while (node)
            {
                CQueryNode* next = nullptr;
                const int32_t ran = RunNode(node, next);
                {
                    Lock lock(m_impl.lock);
                    if (abandoned)
                        next = nullptr;
                }
                if (ran != 0 && ran != 1 && ran != ReceiveExtraEvent)
                {
                    result = ran;
                    break;
                }
                node = next;
            }
        }
        if (result == ReceivePackage || result == ReceiveTimeout)
            continue;
        return result == ReceiveStopEvent;
    }
}

void CClientConnectionMgr::CConnector::ThreadMain()
{
    for (;;)
    {
        bool withObserver = false;
        {
            Lock lock(m_impl.lock);
            withObserver = observer.load() != nullptr;
            if (withObserver)
                stop.Reset();
            else
                settled->Reset();
        }
        Report(withObserver ? &CReceiveFunctor::OnConnecting : &CReceiveFunctor::OnReconnecting,
               connection->GetLastError());

        bool stopped = false;
        std::wstring error;
        const int32_t result = GuardedAttempt(stopped, error);

        // Whether the thread waits to reconnect or ends is settled before
        // anyone hears the outcome: a caller told of a final failure may
        // connect again at once, and its Connect then waits for this thread
        // to go instead of finding it still there and being refused.
        const bool retry = result == ClientConnection::ConnectSessionLost ||
                           result == ClientConnection::ConnectSecurityFailed ||
                           result == ClientConnection::ConnectTransportFailed ||
                           result == ClientConnection::ConnectCertificateRefused ||
                           result == ClientConnection::ConnectRefused ||
                           (result >= ClientConnection::ConnectRefused16 &&
                            result <= ClientConnection::ConnectRefused128);
        int32_t interval = kNeverReconnect;
        {
            Lock lock(m_impl.lock);
            interval = reconnectInterval;
            if (interval < 0 || !retry)
                threadEnding = true;
            else
                reconnectPending = true;
        }

        if (CConnectObserver* told = observer.exchange(nullptr))
            told->OnConnectFailed(m_impl.owner, id, result, error);
        settled->Set();
        FailQueuedQueries();

        if (interval < 0 || !retry)
            break;
        // Reconnecting clients spread out: 5I/4 less a random part below I/2
        // (worked in 64 bits: the longest interval's 5I/4 still fits a wait).
        const auto period = static_cast<uint64_t>(interval);
        uint32_t wait = static_cast<uint32_t>(period);
        if (period > 1)
            wait = static_cast<uint32_t>(period * 5 / 4 - static_cast<uint64_t>(std::rand()) % (period / 2));
        const platform::IWaitHandle* handles[] = {&stop, &wake};
        const unsigned woken = platform::WaitForEvents(handles, 2, wait, m_impl.clock);
        if (woken == 0)
        {
            Lock lock(m_impl.lock);
            threadEnding = true;
            break;
        }
        if (woken == 1)
            wake.Reset();
    }

    {
        Lock lock(m_impl.lock);
        reconnectPending = false;
        threadEnding = true;
    }
    Report(&CReceiveFunctor::OnThreadEnded, connection->GetLastError());
    bool deleteSelf = false;
    {
        Lock lock(m_impl.lock);
        if (threadReferences > 0 && --threadReferences == 0)
        {
            threadExists = false;
            threadGone->Set();
        }
        deleteSelf = abandoned;
    }
    if (deleteSelf)
        delete this;
}

CClientConnectionMgr::CClientConnectionMgr(const std::wstring& applicationName, int32_t clientKind,
                                           IStorePackages& store, CorePackageTypes::INetPackageFactory& factory,
                                           const CVersionTriple& clientVersion, ClientManifestSource& manifestSource,
                                           CapabilityCallback capabilityCallback, platform::IMonotonicClock* clock)
{
    CClientConnection::RegisterPackageKinds(factory);
    m_impl = std::make_unique<CImpl>(*this, applicationName, clientKind, store, factory, clientVersion,
                                     manifestSource, std::move(capabilityCallback),
                                     clock ? *clock : platform::GetSystemMonotonicClock());
}

CClientConnectionMgr::~CClientConnectionMgr()
{
    std::map<int32_t, std::unique_ptr<CConnector>> stopping;
    {
        Lock lock(m_impl->lock);
        stopping.swap(m_impl->connectors);
        for (auto entry = stopping.begin(); entry != stopping.end();)
        {
            entry->second->Abort();
            if (entry->second->abandoned)
            {
                // Its own thread deletes it.
                entry->second.release();
                entry = stopping.erase(entry);
            }
            else
                ++entry;
        }
    }
    for (auto& entry : stopping)
    {
        entry.second->WaitForThread();
        entry.second.reset();
    }
    {
        Lock lock(m_impl->lock);
        m_impl->destroying = true;
        if (m_impl->liveConnectors == 0)
            m_impl->allConnectorsGone.Set();
    }
    WaitForEvent(m_impl->allConnectorsGone);
    // The last connector's thread leaves the lock before anything is freed.
    {
        Lock lock(m_impl->lock);
    }
}

void CClientConnectionMgr::AddConnector(CSessionLocator connector, int32_t serviceType, const std::wstring& address,
                                        uint16_t port, int32_t connectionType,
                                        std::unique_ptr<CConnectionProxy> proxy, uint32_t proxyFlag)
{
    Lock lock(m_impl->lock);
    if (m_impl->connectors.count(connector.Get()) != 0)
        throw XBadConnector();
    auto made = std::make_unique<CConnector>(*m_impl, connector, serviceType, address, port, connectionType,
                                             std::move(proxy), proxyFlag);
    m_impl->connectors.emplace(connector.Get(), std::move(made));
}

void CClientConnectionMgr::AddConnector(CSessionLocator connector, int32_t serviceType, const std::wstring& address,
                                        uint16_t port, int32_t connectionType)
{
    AddConnector(connector, serviceType, address, port, connectionType, nullptr, 1);
}

void CClientConnectionMgr::RemoveConnector(CSessionLocator connector)
{
    std::unique_ptr<CConnector> removed;
    {
        Lock lock(m_impl->lock);
        const auto found = m_impl->connectors.find(connector.Get());
        if (found == m_impl->connectors.end())
            return;
        removed = std::move(found->second);
        m_impl->connectors.erase(found);
        removed->Abort();
        if (removed->abandoned)
        {
            // Removed from its own thread: the thread deletes it as it ends.
            removed.release();
            return;
        }
    }
    removed->WaitForThread();
    removed.reset();
}

void CClientConnectionMgr::SetPassword(CSessionLocator connector, const std::wstring& userName,
                                       const std::wstring& password)
{
    CPasswordHashSet holder;
    holder.RememberPassword(userName, password);
    SetPasswordHash(connector, holder);
}

void CClientConnectionMgr::SetPasswordHash(CSessionLocator connector, const CPasswordHashSet& password)
{
    Lock lock(m_impl->lock);
    m_impl->Find(connector).password = password;
}

void CClientConnectionMgr::SetKeyDirectory(CSessionLocator connector, const CKeyDirectory& directory)
{
    Lock lock(m_impl->lock);
    CConnector& found = m_impl->Find(connector);
    if (found.threadExists)
        throw XBadConnector();
    found.keyDirectory = std::make_unique<CKeyDirectory>(directory);
    found.params.keyDirectory = found.keyDirectory.get();
}

CServerLoginResponsePtr CClientConnectionMgr::GetLoginResponse(CSessionLocator connector)
{
    Lock lock(m_impl->lock);
    return m_impl->Find(connector).loginResponse;
}

std::wstring CClientConnectionMgr::GetSecurityProtocol(CSessionLocator connector)
{
    Lock lock(m_impl->lock);
    return m_impl->Find(connector).securityProtocol;
}

std::shared_ptr<const CapabilityManifest::CManifest> CClientConnectionMgr::GetServerManifest(CSessionLocator connector)
{
    Lock lock(m_impl->lock);
    const std::shared_ptr<CSessionContext> context = m_impl->Find(connector).sessionContext;
    if (!context)
        return std::make_shared<const CapabilityManifest::CManifest>();
    return std::shared_ptr<const CapabilityManifest::CManifest>(context, &context->GetServerManifest());
}

std::shared_ptr<CSerializerContainer> CClientConnectionMgr::GetSerializerContainer(CSessionLocator connector)
{
    Lock lock(m_impl->lock);
    const std::shared_ptr<CSessionContext> context = m_impl->Find(connector).sessionContext;
    return context ? context->GetSerializersPointer() : nullptr;
}

uint32_t CClientConnectionMgr::GetSessionFlags(CSessionLocator connector)
{
    Lock lock(m_impl->lock);
    return m_impl->Find(connector).sessionFlags;
}

int32_t CClientConnectionMgr::Connect(CSessionLocator connector, uint32_t& sessionFlags, std::wstring& error,
                                      CServerLoginResponsePtr* response)
{
    CSyncConnect observer(sessionFlags, error);
    std::shared_ptr<platform::CEvent> settled;
    for (;;)
    {
        // A thread that has reported its end is let go first, so a connect
        // right after a final failure starts a new attempt.
        std::shared_ptr<platform::CEvent> gone;
        {
            Lock lock(m_impl->lock);
            CConnector& found = m_impl->Find(connector);
            if (found.threadExists && found.threadEnding && !found.IsOwnThread())
                gone = found.threadGone;
        }
        if (!gone)
            break;
        WaitForEvent(*gone);
    }
    {
        Lock lock(m_impl->lock);
        CConnector& found = m_impl->Find(connector);
        found.StartAttempt(observer, sessionFlags);
        const bool pending = found.threadExists && !found.sessionUp && !found.settled->IsSet();
        if (pending && !found.IsOwnThread())
            settled = found.settled;
    }
    if (settled)
        WaitForEvent(*settled);
    if (response)
        *response = observer.GetResponse();
    return observer.GetResult();
}

int32_t CClientConnectionMgr::Connect(CSessionLocator connector, uint32_t& sessionFlags, std::wstring& error)
{
    return Connect(connector, sessionFlags, error, nullptr);
}

bool CClientConnectionMgr::IsConnected(CSessionLocator connector)
{
    Lock lock(m_impl->lock);
    return m_impl->Find(connector).sessionUp;
}

bool CClientConnectionMgr::IsReconnectPending(CSessionLocator connector)
{
    Lock lock(m_impl->lock);
    return m_impl->Find(connector).reconnectPending;
}

bool CClientConnectionMgr::GetServerAddress(CSessionLocator connector, std::wstring& address, uint16_t& port)
{
    Lock lock(m_impl->lock);
    const CConnector& found = m_impl->Find(connector);
    port = found.port;
    if (!found.connectedServerName.empty())
    {
        address = found.connectedServerName;
        return true;
    }
    address = found.address;
    return false;
}

void CClientConnectionMgr::Reconnect(CSessionLocator connector)
{
    Lock lock(m_impl->lock);
    CConnector& found = m_impl->Find(connector);
    if (found.threadExists && found.sessionUp)
    {
        found.internalReconnectRequested = true;
        found.wake.Set();
    }
}

void CClientConnectionMgr::SetReconnectInterval(CSessionLocator connector, int32_t intervalMs)
{
    Lock lock(m_impl->lock);
    CConnector& found = m_impl->Find(connector);
    found.reconnectInterval = intervalMs;
    // A thread that is ending waits for nothing; waking it would only cut
    // short the first reconnect wait of the thread after it.
    if (found.threadExists && !found.sessionUp && !found.threadEnding)
        found.wake.Set();
}

void CClientConnectionMgr::SetReceiveFunctor(CReceiveFunctor* functor)
{
    Lock lock(m_impl->lock);
    m_impl->receiveFunctor = functor;
}

void CClientConnectionMgr::SetConnectionLog(IConnectionLog* log)
{
    m_impl->log.SetTarget(log);
}

void CClientConnectionMgr::SetModalWait(platform::IModalWait* wait)
{
    {
        Lock lock(m_impl->lock);
        m_impl->windowThread = std::this_thread::get_id();
    }
    m_impl->modalWait.store(wait);
}

void CClientConnectionMgr::AllowUnauthenticatedServer(CSessionLocator connector, bool allow)
{
    Lock lock(m_impl->lock);
    m_impl->Find(connector).allowUnauthenticated = allow;
}

bool CClientConnectionMgr::Query(CSessionLocator connector, CClientConnectionFunctor& functor)
{
    CSyncQuery observer;
    CQueryNode* node = nullptr;
    CConnector* found = nullptr;
    bool onThread = false;
    {
        Lock lock(m_impl->lock);
        found = &m_impl->Find(connector);
        onThread = found->IsOwnThread();
        node = found->Enqueue(functor, observer, onThread);
        if (node && !onThread)
            node->references.fetch_add(1, std::memory_order_relaxed);
    }
    if (!node)
        return false;
    if (onThread)
    {
        CQueryNode* next = nullptr;
        found->RunNode(node, next);
        return observer.Succeeded();
    }
    m_impl->WaitForQuery(*node);
    ReleaseNode(node);
    return observer.Succeeded();
}

bool CClientConnectionMgr::QueryAsync(CSessionLocator connector, CClientConnectionFunctor& functor,
                                      CQueryObserver* observer)
{
    CQueryObserver& told = observer ? *observer : CNullQueryFunctor::Instance();
    bool queued = false;
    {
        Lock lock(m_impl->lock);
        queued = m_impl->Find(connector).Enqueue(functor, told, false) != nullptr;
    }
    if (!queued)
        told.OnQueryFailed(*this, connector, functor);
    return queued;
}

bool CClientConnectionMgr::QueryAsync(CSessionLocator connector, CClientConnectionFunctor& functor)
{
    return QueryAsync(connector, functor, nullptr);
}

void CClientConnectionMgr::CancelQuery(CSessionLocator connector, CClientConnectionFunctor& functor)
{
    CQueryNode* removed = nullptr;
    {
        Lock lock(m_impl->lock);
        CConnector& found = m_impl->Find(connector);
        for (auto entry = found.queue.begin(); entry != found.queue.end(); ++entry)
        {
            if (&(*entry)->functor != &functor)
                continue;
            m_impl->SignalDone(**entry);
            if (entry == found.queue.begin())
                return;
            removed = *entry;
            found.queue.erase(entry);
            break;
        }
    }
    if (!removed)
        return;
    removed->observer.OnQueryFailed(*this, connector, removed->functor);
    ReleaseNode(removed);
}

// The subscription command, run on the connection thread: start, stop, or
// resume from the last pushed package when the server is still the one the
// last accepted command went to.
class CClientConnectionMgr::CSubscriptor : public CClientConnectionFunctor
{
public:
    CSubscriptor(CImpl& impl, CSessionLocator connector, int32_t mode) : m_impl(impl), m_id(connector), m_mode(mode)
    {
    }

    int32_t Run(CClientConnection& connection, const platform::CEvent&) override
    {
        GUID subscribed{};
        {
            Lock lock(m_impl.lock);
            subscribed = m_impl.Find(m_id).subscriptionServerId;
        }
        const GUID current = connection.GetServerId();
        auto command = CorePackageTypes::AdoptPackage(new CorePackageTypes::CTSCommand());
        if (m_mode == 2 && subscribed == current && current != GUID{})
        {
            command->Command = L"RESUME SUBSCRIPTION";
            command->IntegerArgs[0] = static_cast<int32_t>(connection.GetLastPushedHeaderWord());
            m_result = 5;
        }
        else if (m_mode != 0)
        {
            command->Command = L"START SUBSCRIBING";
            m_result = 4;
        }
        else
        {
            command->Command = L"STOP SUBSCRIBING";
            m_result = 3;
        }

        CClientConnection::CExpectNothing expectNothing;
        CPackagePtr completion;
        const int32_t executed =
            connection.ExecuteQuery(*command, nullptr, connection.GetParams().timeout, expectNothing, completion);
        if (executed != 0)
        {
            m_result = 0;
            return executed;
        }
        const auto* handshake = dynamic_cast<const TransportPackages::CHandShakePackage*>(completion.get());
        switch (handshake ? handshake->GetTypeId() : 0)
        {
        case 2:
            if (m_mode != 2)
            {
                connection.Disconnect(L"Unexpected subscription response.");
                return 4;
            }
            m_result = 4;
            RecordSequence(connection, *handshake);
            break;
        case 3:
            if (m_result != 5)
                RecordSequence(connection, *handshake);
            {
                Lock lock(m_impl.lock);
                m_impl.Find(m_id).subscriptionServerId = current;
            }
            break;
        case 5:
            m_result = 2;
            break;
        case 10:
            m_result = 1;
            break;
        default:
            connection.Disconnect(L"Unknown subscription response.");
            return 4;
        }
        return 0;
    }

    int32_t GetResult() const { return m_result; }

private:
    // Servers that mark replies tell where their pushed stream stands.
    static void RecordSequence(CClientConnection& connection, const TransportPackages::CHandShakePackage& handshake)
    {
        if (connection.GetServerVersion().word >= CClientConnection::kMarkedRepliesVersion)
            connection.SetLastPushedHeaderWord(handshake.GetFirstValue());
    }

    CImpl& m_impl;
    CSessionLocator m_id;
    int32_t m_mode;
    int32_t m_result = 2;
};

int32_t CClientConnectionMgr::Subscribe(CSessionLocator connector, int32_t mode)
{
    CSubscriptor subscriptor(*m_impl, connector, mode);
    Query(connector, subscriptor);
    return subscriptor.GetResult();
}

int32_t CClientConnectionMgr::Subscribe(CSessionLocator connector)
{
    return Subscribe(connector, 1);
}

void CClientConnectionMgr::SetKeepAliveTime(CSessionLocator connector, uint32_t intervalMs)
{
    const uint32_t interval = std::clamp(intervalMs, kMinKeepAlive, kMaxKeepAlive);
    bool up = false;
    {
        Lock lock(m_impl->lock);
        CConnector& found = m_impl->Find(connector);
        found.keepAliveInterval = interval;
        up = found.sessionUp;
    }
    if (!up)
        return;

    class CSetKeepAlive : public CClientConnectionFunctor
    {
    public:
        explicit CSetKeepAlive(uint32_t value) : m_interval(value) {}
        int32_t Run(CClientConnection& connection, const platform::CEvent& wakeEvent) override
        {
            return SendSoftKeepalive(connection, m_interval, &wakeEvent) ? 0 : 1;
        }

    private:
        uint32_t m_interval;
    } setKeepAlive(interval);
    Query(connector, setKeepAlive);
}
