#pragma once
// A small trading server for tests and for trying the client by hand. It
// listens on 127.0.0.1 and, for each connection, speaks the real server's
// side of the protocol: TLS when asked for, the framing, the key exchange (built-in session keys
// first, then session keys of its own, sent encrypted to the client's
// exchange key), the login (a login response, an older server's handshake, a
// refusal, or silence, as scripted) and queries, answered from a script:
// reply packages, then the completion (with a result header first when it
// plays a server older than version 0x08050000), or nothing at all. It
// pushes the packages a test gives it and records everything it receives.
//
// The test thread scripts and reads; one thread per connection does the
// network work.

#include "packages/NetPackage.h"
#include "packages/NetPackageFactory.h"
#include "packages/Package.h"
#include "platform/text/Guid.h"
#include "session/ConnectionRecord.h"
#include "session/ServerLoginResponse.h"

class CSerializerContainer;
struct ssl_ctx_st;

#include <boost/intrusive_ptr.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <thread>
#include <vector>

namespace testsupport
{
// A package of any kind whose body is the bytes it holds: for kinds the
// client does not know.
class CRawServerPackage : public CorePackageTypes::CNetPackage
{
public:
    CRawServerPackage(uint8_t family, uint8_t typeId, std::vector<uint8_t> body = {});
    CRawServerPackage(const CRawServerPackage&) = default;
    CorePackageTypes::CPackagePtr Clone() const override;
    uint32_t GetSerialisedSize() const override { return static_cast<uint32_t>(m_body.size()); }
    bool WriteBody() override;
    bool ReadBody() override;
    const std::vector<uint8_t>& GetBody() const noexcept { return m_body; }

private:
    std::vector<uint8_t> m_body;
};

// The completion package of an answer.
struct HandshakeAnswer
{
    uint8_t id = 3;
    bool flag = false;
    // The status word (a file's size, a subscription's sequence, an older
    // server's refusal reason) and the code.
    uint32_t status = 0;
    uint32_t code = 0;
    std::wstring text;
};

// The answer to one query: reply packages, then the completion; without a
// completion the server stays silent. A server of a version before
// 0x08050000 sends a result header before the replies and does not mark
// them as replies.
struct ScriptedAnswer
{
    std::vector<CorePackageTypes::CPackagePtr> replies;
    std::optional<HandshakeAnswer> completion = HandshakeAnswer{};
    // The status word becomes the current push sequence (the subscription
    // commands' answer).
    bool statusIsSequence = false;
    // After the answer the server closes the connection.
    bool closeAfter = false;
    // How long the server takes before it answers (it reads nothing else
    // meanwhile).
    std::chrono::milliseconds delay{0};
    // A file download: after the completion (whose status word becomes the
    // file's size) the bytes follow raw, then a closing "executed ok".
    std::optional<std::vector<uint8_t>> file;
};

struct LoginAnswer
{
    enum EKind
    {
        // A login response (2/7) of the version below.
        Response,
        // A handshake: id 1 accepts the way older servers did, id 2 refuses
        // with the status word and the text.
        Handshake,
        // Nothing: the client waits for its time-out.
        Silence,
        // The connection is closed at once.
        Close,
    };

    EKind kind = Response;
    uint8_t responseVersion = CServerLoginResponse::kVersion;
    uint32_t serverType = 1;
    std::wstring serverId;
    GUID identifier = platform::NewGuid();
    CVersionTriple version{0x000E0000, 0x080B0000, 8943};
    uint32_t sessionFlags = 0;
    // The login option a client asks for (session flag 2: it may remember
    // its user's password) is granted as well.
    bool grantLoginOption = false;
    std::wstring serverText = L"Scripted trading server";
    // The server's capability manifest as written (version 1, no
    // components).
    std::vector<uint8_t> manifest = {1, 0, 0, 0, 0, 0, 0, 0};
    std::optional<CSessionDetails> previousLogin;
    HandshakeAnswer handshake;
};

struct KeyExchangeAnswer
{
    enum EKind
    {
        Normal,
        // The answer carries no session keys.
        EmptyKeys,
        // The answer is a handshake instead of the key package.
        WrongKind,
        Close,
    };
    EKind kind = Normal;
};

struct ServerOptions
{
    // 0: the stream encrypted with the session cipher; 1 and 2: TLS.
    int32_t transportMode = 0;
    // For TLS: the server's certificate (followed by the chain to send with
    // it) and its private key, as PEM.
    std::string certificatePem;
    std::string keyPem;
    // The private key blob of the server's key pair, which the client's key
    // file holds the public half of; empty: the server has none.
    std::vector<uint8_t> keyPair;
    // Users and their passwords; with none, every login is accepted.
    std::map<std::wstring, std::wstring> users;
    // The refusal of a login whose password matches no user.
    HandshakeAnswer badPassword{2, false, 8, 0, L"Invalid user name or password."};
    // After a login: the serializers the connection's packages are written
    // and read with, from the client's request (its manifest); none: the
    // plain ones.
    std::function<std::shared_ptr<CSerializerContainer>(const CConnectionRecord&)> negotiate;
};

// What a connection received, in order.
struct ReceivedPackage
{
    int connection = 0;
    // Null for a kind the server does not know.
    CorePackageTypes::CPackagePtr package;
    uint8_t family = 0;
    uint8_t typeId = 0;
    uint32_t headerWord = 0;
    bool queryReply = false;
};

class ScriptedTradingServer
{
public:
    // Answers a request from what it asks and who asks it (the user name
    // the connection logged in with); no answer leaves the request to the
    // scripts. Called on the connections' threads, without the server's
    // lock.
    using Responder =
        std::function<std::optional<ScriptedAnswer>(const std::wstring& user, const CorePackageTypes::CPackage& request)>;

    explicit ScriptedTradingServer(ServerOptions options = {});
    ~ScriptedTradingServer();
    ScriptedTradingServer(const ScriptedTradingServer&) = delete;
    ScriptedTradingServer& operator=(const ScriptedTradingServer&) = delete;

    // The kinds the server reads (key exchange, login request, named
    // command are there); more may be added before Start.
    CorePackageTypes::INetPackageFactory& GetFactory() noexcept { return m_factory; }

    // Listens on 127.0.0.1 (port 0: any free one).
    bool Start(uint16_t port = 0);
    uint16_t Port() const noexcept { return m_port; }
    // Closes every connection and stops listening.
    void Stop();

    void SetLoginAnswer(const LoginAnswer& answer);
    void SetKeyExchangeAnswer(const KeyExchangeAnswer& answer);
    // The next answer to the named command (answers queue up per name); a
    // command without one is answered "executed ok" (the subscription
    // commands with the push sequence as status).
    void Script(const std::wstring& command, ScriptedAnswer answer);
    // The same for a package kind other than the named command.
    void ScriptPackage(CorePackageTypes::PackageKey key, ScriptedAnswer answer);
    // The answer the command gets whenever no queued answer is left.
    void ScriptAlways(const std::wstring& command, ScriptedAnswer answer);
    // The same for a package kind.
    void ScriptPackageAlways(CorePackageTypes::PackageKey key, ScriptedAnswer answer);
    // Asked before the standing answers, and before the queued ones while
    // none waits for the request; set before Start.
    void SetResponder(Responder responder);

    // Answers worked out from the request itself (a chat peer's rooms, users
    // and messages): asked, on the connection's thread, for every request
    // that has no queued answer, before the standing answers; nothing from it
    // leaves the request to them. It runs under the server's lock and must not
    // call the server.
    // It is given the user name the connection logged in with.
    using RequestResponder = std::function<std::optional<ScriptedAnswer>(const std::wstring& user,
                                                                         const CorePackageTypes::CPackage& request)>;
    void SetRequestResponder(RequestResponder responder);

    // Makes the copy of a reply or push that a connection sends its user's
    // own: a real server tells each user what that user may do with the
    // orders it sends. Called on the connections' threads with the
    // connection's own copy; set before Start.
    using UserView = std::function<void(const std::wstring& user, CorePackageTypes::CPackage& package)>;
    void SetUserView(UserView view);

    // Sends the package to every logged-in connection as a pushed package,
    // its header word the next push sequence number.
    void Push(const CorePackageTypes::CPackagePtr& package);
    // Closes every connection (the client sees its session lost).
    void DropConnections();

    // Records.
    std::vector<ReceivedPackage> GetReceived() const;
    std::vector<boost::intrusive_ptr<CConnectionRecord>> GetLoginRequests() const;
    // The named commands received, in order, with their first number.
    std::vector<std::pair<std::wstring, int32_t>> GetCommands() const;
    int GetConnectionsAccepted() const;
    // The host names the TLS hellos named, one per handshake, in order.
    std::vector<std::string> GetTlsRequestedNames() const;
    int GetLoggedInConnections() const;
    uint32_t GetPushSequence() const;
    // Waits (real time, up to the limit) until the condition holds; it is
    // checked whenever the server's records change (and every 20 ms).
    bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    class CConnectionWorker;

    void AcceptLoop();

    ServerOptions m_options;
    CorePackageTypes::INetPackageFactory m_factory;
    std::shared_ptr<ssl_ctx_st> m_tlsContext;
    int m_listener = -1;
    int m_stopFd = -1;
    uint16_t m_port = 0;
    std::thread m_acceptor;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    LoginAnswer m_loginAnswer;
    KeyExchangeAnswer m_keyExchangeAnswer;
    std::map<std::wstring, std::deque<ScriptedAnswer>> m_commandAnswers;
    std::map<std::wstring, ScriptedAnswer> m_standingAnswers;
    std::map<CorePackageTypes::PackageKey, std::deque<ScriptedAnswer>> m_packageAnswers;
    std::map<CorePackageTypes::PackageKey, ScriptedAnswer> m_standingPackageAnswers;
    Responder m_responder;
    RequestResponder m_requestResponder;
    UserView m_userView;
    std::vector<ReceivedPackage> m_received;
    std::vector<boost::intrusive_ptr<CConnectionRecord>> m_loginRequests;
    std::vector<std::pair<std::wstring, int32_t>> m_commands;
    std::vector<std::unique_ptr<CConnectionWorker>> m_workers;
    int m_accepted = 0;
    std::vector<std::string> m_tlsRequestedNames;
    int m_loggedIn = 0;
    uint32_t m_pushSequence = 0;
};
}
