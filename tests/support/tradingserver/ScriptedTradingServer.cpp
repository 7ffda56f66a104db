#include "tests/support/tradingserver/ScriptedTradingServer.h"

#include "NetUtils/Connection.h"
#include "NetUtils/HandShakePackage.h"
#include "NetUtils/IPStreamSocket2.h"
#include "NetUtils/NetCryptoPackage.h"
#include "NetUtils/PackageBufferSettings.h"
#include "NetUtils/PackageCache.h"
#include "NetUtils/ResultHeaderPackage.h"
#include "packages/PasswordHash.h"
#include "platform/framework/Archive.h"
#include "packages/TSCommand.h"
#include "tests/support/tradingserver/ServerKeyExchange.h"
#include "tests/support/tradingserver/ServerTlsEndPoint.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;
using CorePackageTypes::PackageKey;
using TransportPackages::CHandShakePackage;

namespace testsupport
{
namespace
{
constexpr uint32_t kMarkedRepliesVersion = 0x08050000;
constexpr uint32_t kIoTimeout = 30000;
constexpr uint32_t kLoginWait = 60000;
constexpr int32_t kLoginEncoding = StringEncodingUtf8;

// A socket the listener accepted, as a connected stream socket.
class CAcceptedSocket : public CIPStreamSocket2
{
public:
    explicit CAcceptedSocket(int fd)
    {
        const int flags = ::fcntl(fd, F_GETFL, 0);
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        // Each answer goes out at once: with Nagle's algorithm a frame's
        // second write waits for the peer's delayed acknowledgement of the
        // first (40 ms on Linux), which held up every query the tests make.
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        m_socket = fd;
        m_family = AF_INET;
    }
};

CPackagePtr MakeHandshake(const HandshakeAnswer& answer, uint32_t status)
{
    return CorePackageTypes::AdoptPackage<CPackage>(
        new CHandShakePackage(answer.id, 0, answer.text, status, answer.code, answer.flag));
}

// Whether a password hash of the request belongs to a user the server knows;
// the user is the one it names (with no users known, the first entry's).
bool PasswordMatches(const CConnectionRecord& request, const std::map<std::wstring, std::wstring>& users,
                     std::wstring& userName)
{
    const auto& entries = request.m_password.GetEntries();
    if (users.empty())
    {
        if (!entries.empty())
            userName = entries.begin()->userName;
        return true;
    }
    for (const CPasswordHashSet::CEntry& entry : entries)
    {
        const auto user = users.find(entry.userName);
        if (user != users.end() && entry.hash.Matches(user->second))
        {
            userName = entry.userName;
            return true;
        }
    }
    return false;
}
}

CRawServerPackage::CRawServerPackage(uint8_t family, uint8_t typeId, std::vector<uint8_t> body)
    : CNetPackage(family, typeId), m_body(std::move(body))
{
}

CPackagePtr CRawServerPackage::Clone() const
{
    return CorePackageTypes::AdoptPackage<CPackage>(new CRawServerPackage(*this));
}

bool CRawServerPackage::WriteBody()
{
    return m_body.empty() || WriteBytes(m_body.data(), static_cast<int64_t>(m_body.size()));
}

bool CRawServerPackage::ReadBody()
{
    BeginRead();
    m_body.resize(GetRemaining());
    return m_body.empty() || ReadBytes(m_body.data(), m_body.size());
}

// One accepted connection and its thread.
class ScriptedTradingServer::CConnectionWorker
{
public:
    CConnectionWorker(ScriptedTradingServer& server, int index, int fd)
        : m_server(server), m_index(index), m_settings(&server.m_factory)
    {
        const int32_t mode = server.m_options.transportMode;
        if (mode == 1 || mode == 2)
        {
            // TLS carries the bytes; the session cipher is not used.
            auto endPoint = std::make_unique<CServerTlsEndPoint>(server.m_tlsContext);
            m_tls = endPoint.get();
            m_connection = std::make_unique<CConnection>(std::move(endPoint), &m_settings,
                                                         std::make_unique<CNullPackageCache>(), &m_stop, kIoTimeout,
                                                         std::make_unique<CAcceptedSocket>(fd));
            m_tls->Attach(m_connection->GetLowLevelConnection());
        }
        else
            m_connection = std::make_unique<CConnection>(mode, &m_settings, std::make_unique<CNullPackageCache>(),
                                                         &m_stop, kIoTimeout, std::make_unique<CAcceptedSocket>(fd));
        m_thread = std::thread([this] { Run(); });
    }

    ~CConnectionWorker()
    {
        m_stop.Set();
        if (m_thread.joinable())
            m_thread.join();
    }

    // Under the server's lock.
    void QueuePush(const CPackagePtr& package)
    {
        m_pushes.push_back(package);
        m_wake.Set();
    }
    void Drop() { m_stop.Set(); }
    bool IsLoggedIn() const { return m_loggedIn.load(); }

private:
    void Run()
    {
        if (Handshake() && ExchangeKeys() && Login())
            Serve();
        m_connection->Disconnect(L"Scripted server closed the connection");
        std::lock_guard<std::mutex> guard(m_server.m_mutex);
        if (m_loggedIn.exchange(false))
            --m_server.m_loggedIn;
        m_server.m_changed.notify_all();
    }

    // The TLS handshake, when the connection has TLS; the name the hello
    // gave is written down.
    bool Handshake()
    {
        if (!m_tls)
            return true;
        if (!m_tls->Handshake(kIoTimeout))
            return false;
        std::lock_guard<std::mutex> guard(m_server.m_mutex);
        m_server.m_tlsRequestedNames.push_back(m_tls->GetRequestedName());
        m_server.m_changed.notify_all();
        return true;
    }

    void Record(const CPackagePtr& package, PackageKey key, bool reply)
    {
        std::lock_guard<std::mutex> guard(m_server.m_mutex);
        ReceivedPackage received;
        received.connection = m_index;
        received.package = package;
        received.family = key.family;
        received.typeId = key.typeId;
        received.headerWord = package ? package->GetHeaderWord() : 0;
        received.queryReply = reply;
        m_server.m_received.push_back(received);
        m_server.m_changed.notify_all();
    }

    bool ExchangeKeys()
    {
        CPackagePtr received;
        const int32_t encoding = kLoginEncoding;
        if (!m_connection->UseBuiltInSessionKeys() || !m_connection->ReceiveWithTimeout(received, kLoginWait, &encoding))
            return false;
        Record(received, received->GetKey(), false);
        KeyExchangeAnswer answer;
        {
            std::lock_guard<std::mutex> guard(m_server.m_mutex);
            answer = m_server.m_keyExchangeAnswer;
        }
        auto* request = dynamic_cast<TransportPackages::CNetCryptoPackage*>(received.get());
        if (!request || answer.kind == KeyExchangeAnswer::Close)
            return false;
        if (answer.kind == KeyExchangeAnswer::WrongKind)
        {
            m_connection->SendPackage(*MakeHandshake(HandshakeAnswer{}, 0), &encoding);
            return false;
        }
        if (answer.kind == KeyExchangeAnswer::EmptyKeys)
        {
            TransportPackages::CNetCryptoPackage empty;
            m_connection->SendPackage(empty, &encoding);
            return false;
        }
        CServerKeyExchange exchange;
        auto reply = CorePackageTypes::AdoptPackage(new TransportPackages::CNetCryptoPackage());
        if (!exchange.Answer(*request, m_server.m_options.keyPair, *reply))
            return false;
        if (!m_connection->SendPackage(*reply, &encoding))
            return false;
        m_connection->SwapSessionCipher(exchange.GetServerCipher());
        return true;
    }

    bool Login()
    {
        CPackagePtr received;
        const int32_t encoding = kLoginEncoding;
        if (!m_connection->ReceiveWithTimeout(received, kLoginWait, &encoding))
            return false;
        Record(received, received->GetKey(), false);
        auto* request = dynamic_cast<CConnectionRecord*>(received.get());
        if (!request)
            return false;
        LoginAnswer answer;
        {
            std::lock_guard<std::mutex> guard(m_server.m_mutex);
            m_server.m_loginRequests.emplace_back(request);
            answer = m_server.m_loginAnswer;
        }
        if (!PasswordMatches(*request, m_server.m_options.users, m_userName))
        {
            m_connection->SendPackage(*MakeHandshake(m_server.m_options.badPassword,
                                                    m_server.m_options.badPassword.status),
                                     &encoding);
            return false;
        }

        switch (answer.kind)
        {
        case LoginAnswer::Close:
            return false;
        case LoginAnswer::Silence:
            // Whatever comes is recorded; nothing is answered.
            m_options = StringEncodingUtf8;
            Serve();
            return false;
        case LoginAnswer::Handshake:
        {
            if (!m_connection->SendPackage(*MakeHandshake(answer.handshake, answer.handshake.status), &encoding))
                return false;
            if (answer.handshake.id != 1)
                return false;
            m_versionWord = 0;
            m_options = StringEncodingAnsi;
            break;
        }
        case LoginAnswer::Response:
        {
            auto response = CorePackageTypes::AdoptPackage(new CServerLoginResponse(answer.responseVersion));
            response->SetServerDetails(answer.serverType, answer.serverId, answer.identifier);
            response->SetServerVersion(answer.version);
            constexpr uint32_t kLoginOption = 2;
            response->SetSessionFlags(answer.sessionFlags |
                                      (answer.grantLoginOption ? request->m_sessionFlags & kLoginOption : 0));
            response->SetServerText(answer.serverText);
            response->SetServerManifest(answer.manifest);
            response->SetPreviousLogin(answer.previousLogin);
            // Older responses carry their strings as ANSI.
            const int32_t responseEncoding = answer.responseVersion <= 2 ? StringEncodingAnsi : kLoginEncoding;
            if (!m_connection->SendPackage(*response, &responseEncoding))
                return false;
            m_versionWord = answer.version.word;
            m_options = answer.responseVersion >= 3 ? StringEncodingUtf16 : StringEncodingAnsi;
            break;
        }
        }
        if (m_server.m_options.negotiate)
            m_connection->GetSessionContext()->SetSerializers(m_server.m_options.negotiate(*request));
        std::lock_guard<std::mutex> guard(m_server.m_mutex);
        m_loggedIn.store(true);
        ++m_server.m_loggedIn;
        m_server.m_changed.notify_all();
        return true;
    }

    void Serve()
    {
        for (;;)
        {
            CPackagePtr received;
            bool reply = false;
            const int32_t result = m_connection->Receive(received, &m_wake, CConnection::kNoTimeLimit, reply, &m_options);
            if (result == ReceiveExtraEvent)
            {
                m_wake.Reset();
                if (!SendPushes())
                    return;
                continue;
            }
            if (result == ReceiveUnknownPackage)
            {
                Record(nullptr, PackageKey(), reply);
                continue;
            }
            if (result != ReceivePackage)
                return;
            Record(received, received->GetKey(), reply);
            if (m_loggedIn.load() && !Answer(*received))
                return;
        }
    }

    bool SendPushes()
    {
        std::deque<CPackagePtr> pushes;
        {
            std::lock_guard<std::mutex> guard(m_server.m_mutex);
            pushes.swap(m_pushes);
        }
        for (const CPackagePtr& package : pushes)
        {
            if (m_server.m_userView)
                m_server.m_userView(m_userName, *package);
            if (!m_connection->SendPackage(*package, &m_options))
                return false;
        }
        return true;
    }

    // Whether a test queued an answer for the request: it goes before the
    // responder's.
    bool QueuedAnswerWaits(const CPackage& package, const CorePackageTypes::CTSCommand* command) const
    {
        std::lock_guard<std::mutex> guard(m_server.m_mutex);
        if (command)
        {
            const auto queue = m_server.m_commandAnswers.find(command->Command);
            return queue != m_server.m_commandAnswers.end() && !queue->second.empty();
        }
        const auto queue = m_server.m_packageAnswers.find(package.GetKey());
        return queue != m_server.m_packageAnswers.end() && !queue->second.empty();
    }

    // Answers a named command or a scripted kind; false when the connection
    // is to close.
    bool Answer(const CPackage& package)
    {
        const auto* command = dynamic_cast<const CorePackageTypes::CTSCommand*>(&package);
        if (command && command->Command == L"SET SOFT KEEPALIVE")
            m_connection->SetKeepAlivePeriod(static_cast<uint32_t>(command->IntegerArgs[0]));
        bool scripted = command != nullptr;
        ScriptedAnswer answer;
        std::optional<ScriptedAnswer> responded;
        if (m_server.m_responder && !QueuedAnswerWaits(package, command))
            responded = m_server.m_responder(m_userName, package);
        if (responded)
        {
            answer = std::move(*responded);
            scripted = true;
            std::lock_guard<std::mutex> guard(m_server.m_mutex);
            if (command)
                m_server.m_commands.emplace_back(command->Command, command->IntegerArgs[0]);
        }
        else
        {
            std::lock_guard<std::mutex> guard(m_server.m_mutex);
            if (command)
            {
                m_server.m_commands.emplace_back(command->Command, command->IntegerArgs[0]);
                auto& queue = m_server.m_commandAnswers[command->Command];
                const auto standing = m_server.m_standingAnswers.find(command->Command);
                std::optional<ScriptedAnswer> worked;
                if (queue.empty() && m_server.m_requestResponder)
                    worked = m_server.m_requestResponder(m_userName, package);
                if (!queue.empty())
                {
                    answer = std::move(queue.front());
                    queue.pop_front();
                }
                else if (worked)
                    answer = std::move(*worked);
                else if (standing != m_server.m_standingAnswers.end())
                    answer = standing->second;
                else
                    answer.statusIsSequence = command->Command == L"START SUBSCRIBING" ||
                                              command->Command == L"RESUME SUBSCRIPTION";
            }
            else
            {
                auto& queue = m_server.m_packageAnswers[package.GetKey()];
                const auto standing = m_server.m_standingPackageAnswers.find(package.GetKey());
                std::optional<ScriptedAnswer> worked;
                if (queue.empty() && m_server.m_requestResponder)
                    worked = m_server.m_requestResponder(m_userName, package);
                if (!queue.empty())
                {
                    answer = std::move(queue.front());
                    queue.pop_front();
                    scripted = true;
                }
                else if (worked)
                {
                    answer = std::move(*worked);
                    scripted = true;
                }
                else if (standing != m_server.m_standingPackageAnswers.end())
                {
                    answer = standing->second;
                    scripted = true;
                }
            }
        }
        if (!scripted)
            return true;
        if (answer.delay.count() > 0)
            std::this_thread::sleep_for(answer.delay);

        const bool oldServer = m_versionWord < kMarkedRepliesVersion;
        if (oldServer && answer.completion)
        {
            TransportPackages::CResultHeaderPackage header;
            if (!m_connection->SendPackage(header, &m_options))
                return false;
        }
        for (const CPackagePtr& reply : answer.replies)
        {
            CPackagePtr copy = reply->Clone();
            const uint32_t flags = copy->GetFlags() & ~CPackage::FlagQueryReply;
            copy->SetFlags(oldServer ? flags : flags | CPackage::FlagQueryReply);
            if (m_server.m_userView)
                m_server.m_userView(m_userName, *copy);
            if (!m_connection->SendPackage(*copy, &m_options))
                return false;
        }
        if (answer.completion)
        {
            uint32_t status = answer.completion->status;
            if (answer.statusIsSequence)
            {
                std::lock_guard<std::mutex> guard(m_server.m_mutex);
                status = m_server.m_pushSequence;
            }
            if (answer.file)
                status = static_cast<uint32_t>(answer.file->size());
            if (!m_connection->SendPackage(*MakeHandshake(*answer.completion, status), &m_options))
                return false;
            if (answer.file)
            {
                platform::MemoryStream bytes(*answer.file);
                if (m_connection->SendFromFile(bytes, status, kIoTimeout) != 0 ||
                    !m_connection->SendPackage(*MakeHandshake(HandshakeAnswer{}, 0), &m_options))
                    return false;
            }
        }
        return !answer.closeAfter;
    }

    ScriptedTradingServer& m_server;
    const int m_index;
    platform::CEvent m_stop;
    platform::CEvent m_wake;
    CPackageBufferSettings m_settings;
    CServerTlsEndPoint* m_tls = nullptr;
    std::unique_ptr<CConnection> m_connection;
    std::atomic<bool> m_loggedIn{false};
    uint32_t m_versionWord = 0;
    int32_t m_options = StringEncodingUtf16;
    // Who logged in on the connection.
    std::wstring m_userName;
    // Under the server's lock.
    std::deque<CPackagePtr> m_pushes;
    std::thread m_thread;
};

ScriptedTradingServer::ScriptedTradingServer(ServerOptions options) : m_options(std::move(options))
{
    CorePackageTypes::RegisterPackageKind<TransportPackages::CNetCryptoPackage>(m_factory);
    CorePackageTypes::RegisterPackageKind<CConnectionRecord>(m_factory);
    CorePackageTypes::RegisterPackageKind<CorePackageTypes::CTSCommand>(m_factory);
}

ScriptedTradingServer::~ScriptedTradingServer()
{
    Stop();
}

bool ScriptedTradingServer::Start(uint16_t port)
{
    const int32_t mode = m_options.transportMode;
    if (mode == 1 || mode == 2)
    {
        m_tlsContext = MakeServerTlsContext(m_options.certificatePem, m_options.keyPem);
        if (!m_tlsContext)
            return false;
    }
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0)
        return false;
    const int on = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        ::close(m_listener);
        m_listener = -1;
        return false;
    }
    m_port = ntohs(address.sin_port);
    m_stopFd = ::eventfd(0, EFD_CLOEXEC);
    m_acceptor = std::thread([this] { AcceptLoop(); });
    return true;
}

void ScriptedTradingServer::Stop()
{
    if (m_acceptor.joinable())
    {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_stopFd, &one, sizeof one);
        m_acceptor.join();
    }
    std::vector<std::unique_ptr<CConnectionWorker>> workers;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        workers.swap(m_workers);
    }
    workers.clear();
    if (m_listener >= 0)
        ::close(m_listener);
    if (m_stopFd >= 0)
        ::close(m_stopFd);
    m_listener = -1;
    m_stopFd = -1;
}

void ScriptedTradingServer::AcceptLoop()
{
    for (;;)
    {
        pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents)
            return;
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard<std::mutex> guard(m_mutex);
        m_workers.push_back(std::make_unique<CConnectionWorker>(*this, m_accepted++, fd));
        m_changed.notify_all();
    }
}

void ScriptedTradingServer::SetLoginAnswer(const LoginAnswer& answer)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_loginAnswer = answer;
}

void ScriptedTradingServer::SetKeyExchangeAnswer(const KeyExchangeAnswer& answer)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_keyExchangeAnswer = answer;
}

void ScriptedTradingServer::Script(const std::wstring& command, ScriptedAnswer answer)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_commandAnswers[command].push_back(std::move(answer));
}

void ScriptedTradingServer::ScriptPackage(PackageKey key, ScriptedAnswer answer)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_packageAnswers[key].push_back(std::move(answer));
}

void ScriptedTradingServer::SetResponder(Responder responder)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_responder = std::move(responder);
}

void ScriptedTradingServer::SetRequestResponder(RequestResponder responder)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_requestResponder = std::move(responder);
}

void ScriptedTradingServer::SetUserView(UserView view)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_userView = std::move(view);
}

void ScriptedTradingServer::ScriptAlways(const std::wstring& command, ScriptedAnswer answer)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_standingAnswers[command] = std::move(answer);
}

void ScriptedTradingServer::ScriptPackageAlways(PackageKey key, ScriptedAnswer answer)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_standingPackageAnswers[key] = std::move(answer);
}

void ScriptedTradingServer::Push(const CPackagePtr& package)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    ++m_pushSequence;
    // Each connection sends a copy of its own: a package is written through
    // its own blob, so one copy cannot go out on two threads at once.
    for (const auto& worker : m_workers)
        if (worker->IsLoggedIn())
        {
            CPackagePtr copy = package->Clone();
            copy->SetFlags(copy->GetFlags() & ~CPackage::FlagQueryReply);
            copy->SetHeaderWord(m_pushSequence);
            worker->QueuePush(copy);
        }
}

void ScriptedTradingServer::DropConnections()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    for (const auto& worker : m_workers)
        worker->Drop();
}

std::vector<ReceivedPackage> ScriptedTradingServer::GetReceived() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_received;
}

std::vector<boost::intrusive_ptr<CConnectionRecord>> ScriptedTradingServer::GetLoginRequests() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_loginRequests;
}

std::vector<std::pair<std::wstring, int32_t>> ScriptedTradingServer::GetCommands() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_commands;
}

int ScriptedTradingServer::GetConnectionsAccepted() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_accepted;
}

std::vector<std::string> ScriptedTradingServer::GetTlsRequestedNames() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_tlsRequestedNames;
}

int ScriptedTradingServer::GetLoggedInConnections() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_loggedIn;
}

uint32_t ScriptedTradingServer::GetPushSequence() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_pushSequence;
}

bool ScriptedTradingServer::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::milliseconds(20));
    }
    return true;
}
}
