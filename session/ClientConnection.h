#pragma once
// The connection to one trading server, as a connector's thread drives it:
// connect (for the TLS types over TLS), exchange the session keys, check the
// server's certificate, log in, then run queries on the socket and hand
// every other package the server pushes to the connector.
//
// A query ends with one completion package of family 1 (a handshake); a
// server whose version word is below 0x08050000 sends a result header before
// its replies as well and does not mark the replies, so for such a server the
// connection expects two completion packages and takes what arrives between
// them as the replies. The count of completion packages still expected never
// goes below zero: one that nothing awaits closes the connection.
//
// Every operation runs on the connector's thread; the object has no lock.

#include "NetUtils/Connection.h"
#include "NetUtils/PackageBufferSettings.h"
#include "session/ClientConnectionParams.h"
#include "session/PackageHandler.h"
#include "session/ServerLoginResponse.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ssl
{
class CClientSession;
}

namespace CorePackageTypes
{
class INetPackageFactory;
}
namespace platform
{
class ByteStream;
}

class CClientConnection : public CConnection
{
public:
    using ClientManifestSource = ::ClientManifestSource;
    using CapabilityCallback = ::CapabilityCallback;

    // The handler of queries that expect no reply packages: it refuses every
    // package, so any reply before the completion closes the connection.
    class CExpectNothing : public CPackageHandler
    {
    public:
        bool HandlePackage(CorePackageTypes::CPackagePtr package) override;
        bool HandleUnknownPackage(CSessionLocator connector) override;
    };

    // Login results.
    enum ELoginResult : int32_t
    {
        LoginSucceeded = 0,
        LoginFailed = 1,
        // An older server refused the login: its status word 8, 16, 32, 64,
        // 128 or another value.
        LoginRefused8 = 2,
        LoginRefusedOther = 3,
        LoginRefused16 = 4,
        LoginRefused32 = 5,
        LoginRefused64 = 6,
        LoginRefused128 = 7,
    };

    // Servers from this version word on mark replies and send one completion
    // package per query.
    static constexpr uint32_t kMarkedRepliesVersion = 0x08050000;
    // How long a login waits for the server's answer.
    static constexpr uint32_t kLoginReplyTimeout = 30000;

    // The parameters are not owned and must outlive the connection.
    explicit CClientConnection(CClientConnectionParams& params);
    // Disconnects with "Client Connection Destroyed" and, after a login,
    // releases the manager's server registry details.
    ~CClientConnection() override;

    // The transport connect; for the TLS types a TLS session is set up
    // first, whose hello names the host reached. Keeps that name as the name
    // the certificate must bear.
    bool Connect(const std::wstring& serverList, uint16_t port, uint32_t timeoutMs, uint32_t tcpFlags,
                 std::wstring& connectedName, CConnectionProxy* proxy) override;
    // When connected: forgets the completion packages expected and the
    // expected name, then closes.
    void Disconnect(const std::wstring& reason) override;

    // The key exchange. On failure the reason is appended to error (after a
    // blank), the connection is closed with the whole text, and false.
    bool ExchangeKeys(std::wstring& error);
    // True at once for the plain types; for the TLS types the server's
    // certificate must pass the checker. Does not disconnect.
    bool CheckServerCertificate(std::wstring& error);
    // Sends the login request and reads the answer (an ELoginResult). On
    // success sessionFlags receives the server's flags; on failure the
    // connection is closed with error.
    int32_t Login(uint32_t& sessionFlags, std::wstring& error, ClientManifestSource& manifestSource,
                  const CapabilityCallback& capabilityCallback);

    // Sends the query and dispatches what arrives until its completion
    // package, which is left in holder (a receive result; 0 done).
    int32_t ExecuteQuery(CorePackageTypes::CPackage& query, const platform::IWaitHandle* wakeEvent,
                         uint32_t timeoutMs, CPackageHandler& handler, CorePackageTypes::CPackagePtr& holder);
    // A query whose reply is a file of the size the handshake gives, read
    // raw from the socket into the file, and closed by a second handshake.
    // A file larger than kLargestFile is refused: the connection is closed
    // with FileTooLargeText as its reason.
    static constexpr uint32_t kLargestFile = CPackageBufferSettings::kHardMaxPackageLength;
    static std::wstring FileTooLargeText(uint32_t size);
    int32_t ExecuteFileQuery(CorePackageTypes::CPackage& query, const platform::IWaitHandle* wakeEvent,
                             uint32_t timeoutMs, platform::ByteStream& file, uint32_t& fileSize, uint32_t& written,
                             CorePackageTypes::CPackagePtr& holder);
    // The idle loop: hands pushed packages to the connector until a receive
    // result other than 0 (6: the wake event was set).
    int32_t ReceivePushed(const platform::IWaitHandle* wakeEvent);
    // Receives one package and hands it on; the core of the two above. A
    // completion package ends it with 0 and stays in holder.
    int32_t ReceiveAndDispatch(const platform::IWaitHandle* wakeEvent, uint32_t timeoutMs, CPackageHandler* handler,
                               CorePackageTypes::CPackagePtr& holder);

    // The response of the last login (null before one).
    CServerLoginResponsePtr GetLoginResponse() const { return m_loginResponse; }
    // The login response's version triple, or 0, 0, -1.
    CVersionTriple GetServerVersion() const;
    // The login response's server identifier, or all zero.
    GUID GetServerId() const;
    // The string encoding packages travel with: 0 before login, then 3 (UTF-16)
    // for responses of version 3 or more, else 1 (ANSI).
    int32_t GetPackageOptions() const;
    bool IsLoggedIn() const noexcept { return m_loggedIn; }

    // The header word of the last pushed package handed on.
    uint32_t GetLastPushedHeaderWord() const noexcept { return m_lastPushedHeaderWord; }
    void SetLastPushedHeaderWord(uint32_t word) noexcept { m_lastPushedHeaderWord = word; }
    // Completion packages expected for running or abandoned queries.
    uint32_t GetOutstandingReplies() const noexcept { return m_outstandingReplies; }
    const std::wstring& GetExpectedServerName() const noexcept { return m_expectedServerName; }
    CClientConnectionParams& GetParams() noexcept { return m_params; }

    // The kinds a client receives at transport level: the key exchange
    // package, the login response, the handshakes and the result header.
    static void RegisterPackageKinds(CorePackageTypes::INetPackageFactory& factory);

private:
    bool IsNewServer() const;
    // A TLS session for the host stands in front of the transport from now
    // on (its handshake runs at the first use); null when none could be made.
    std::shared_ptr<ssl::CClientSession> StartTlsFor(const std::wstring& host);
    void Log(const std::wstring& line) const;
    bool FailKeyExchange(std::wstring& error, const wchar_t* reason);
    int32_t ReadLoginReply(CorePackageTypes::CPackagePtr& reply, uint32_t& sessionFlags, std::wstring& error,
                           ClientManifestSource& manifestSource, const CapabilityCallback& capabilityCallback);
    int32_t Drain(const platform::IWaitHandle* wakeEvent, uint32_t timeoutMs, uint32_t least);

    CServerLoginResponsePtr m_loginResponse;
    CClientConnectionParams& m_params;
    uint32_t m_lastPushedHeaderWord = 0;
    uint32_t m_outstandingReplies = 0;
    std::wstring m_expectedServerName;
    bool m_loggedIn = false;
};
