#pragma once
// The common base of the client's server sessions (the trading-server
// session and the chat session): a session is bound to its account and to
// one connector of the connection manager, connects and logs in through it,
// and keeps the flags of the login and the connector's description. Its
// making is announced on the window thread through the package store
// (connection progress 9).
//
// A session goes in two steps when its account disconnects: it is retired at
// once (its weak handles empty, it leaves its registry, its connector leaves
// the connection manager, and every send on it is refused), and freed later,
// once no nested loop of the window thread runs (RetiredSessions.h), so that
// a frame that held it across a dialog or message box reads it unharmed.
//
// Sessions are made, connected and destroyed on the window thread, except
// that the account's reconnect thread may connect the connector
// (ConnectConnector).

#include "session/ClientConnectionMgr.h"
#include "session/ServerLoginResponse.h"
#include "session/SessionLocator.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class CClientPackageStorage;
class CConnectionProxy;

namespace ClientConnection
{
class IClientConnectionMgr;
}

namespace Zentry::ServerConnection
{
class IServerSessionAccount;

class CServerSession
{
public:
    // The text of every send a retired session refuses.
    static constexpr const wchar_t* kDisconnectedText = L"The account has disconnected.";

    // What the session's querier throws once the session is retired: to the
    // callers, whose connector is gone as far as they can tell, it is the
    // connection manager's own "no connector".
    struct XRetired : ClientConnection::XBadConnector
    {
    };

    // Login flags.
    enum : uint32_t
    {
        // Before a connect: the connect is not part of the program's start.
        LoginNotAtStart = 1,
        // Before a connect: the account asks for its option; after it: the
        // server granted it.
        LoginOption = 2,
        // After a connect: the server demands a password change.
        LoginPasswordChangeDemanded = 4,
    };

    // The chat session's connector id is the account id with this bit.
    static constexpr int32_t kChatConnectorBit = 0x40000000;

    // The account's record of the server to dial.
    struct CServerDetails
    {
        std::wstring host;
        uint16_t port = 0;
        // The kind of server (1 trading server, 8 chat).
        int32_t connectionType = 1;
        uint32_t keepAliveSeconds = 0;
        // Joined to the host, after one blank, in the connection's name.
        std::wstring extraName;
        uint32_t optionBits = 1;
        int32_t transportMode = 0;
    };

    // Queues connection progress 9 for the connector.
    CServerSession(IServerSessionAccount& account, CSessionLocator connector,
                   ClientConnection::IClientConnectionMgr& connectionMgr, CClientPackageStorage& store);
    CServerSession(const CServerSession&) = delete;
    CServerSession& operator=(const CServerSession&) = delete;
    // Removes the connector from the connection manager, unless the session
    // was retired (the connector went then, and its id may be another
    // session's by now).
    virtual ~CServerSession();

    // Retires the session at once: its weak handles empty, from now on every
    // send is refused (kDisconnectedText; the querier throws XRetired), the
    // derived session does its share (OnRetire) and the connector leaves the
    // connection manager. What the session owns stays whole until it is
    // freed. Again: nothing.
    void Retire();
    bool IsRetired() const noexcept { return m_retired; }

    // What sends on the session's connector: the connection manager's
    // queries while the session is not retired, XRetired afterwards. For
    // queries made while the caller holds the session; it lives as long as
    // the session.
    ClientConnection::IServerQuerier& GetQuerier() noexcept { return m_querier; }

    // Registers the connector (again, when connected), hands it the
    // account's credentials and keepalive, and connects and logs in; false
    // with the text "Your Login to <service> on <host> has failed for
    // account '<account>'. <reason>", the connector removed again. Either
    // way the account's option flags follow what the server granted. On
    // success the session takes what the login brought (TakeLogin).
    bool Connect(const std::wstring& serviceName, const CServerDetails& server, bool atStart,
                 std::unique_ptr<CConnectionProxy> proxy, std::wstring& message);
    // The same connect, for the account's reconnect thread: it goes through
    // the connection manager only and leaves the session's login flags,
    // login response and description as they are, for the window thread to
    // take (TakeLogin) when it handles the login's progress.
    bool ConnectConnector(const std::wstring& serviceName, const CServerDetails& server, bool atStart,
                          std::unique_ptr<CConnectionProxy> proxy, std::wstring& message);
    // Whether the last connect ended with the server refusing the login (a
    // wrong user name or password, an account it does not take): trying the
    // same login again brings the same answer.
    bool WasLoginRefused() const noexcept { return m_loginRefused; }
    // Window thread, once the connector logged in: the login flags and
    // response of its last login become the session's, the description is
    // refreshed, and the session counts as connected.
    void TakeLogin();
    // Removes the connector: the session is no longer connected (requests on
    // it throw XBadConnector) until it connects again.
    void Disconnect();

    // The connector's description from the connection manager.
    void RefreshDescription();
    const std::wstring& GetDescription() const noexcept { return m_description; }

    // Connected, and the connector is logged in; never once retired.
    virtual bool IsConnected() const;
    // Connected, and the connector waits to reconnect.
    bool IsReconnecting() const;
    // When connected (and not retired), asks the connection manager to
    // reconnect the connector; true when it asked.
    virtual bool RequestReconnect();

    bool IsPasswordChangeDemanded() const noexcept { return (m_loginFlags & LoginPasswordChangeDemanded) != 0; }
    void ClearPasswordChangeDemanded() noexcept { m_loginFlags &= ~LoginPasswordChangeDemanded; }
    bool IsOptionGranted() const noexcept { return (m_loginFlags & LoginOption) != 0; }
    void SetLoginFlags(uint32_t flags) noexcept { m_loginFlags = flags; }
    uint32_t GetLoginFlags() const noexcept { return m_loginFlags; }

    // The server's answer to the last login; null before one.
    const CServerLoginResponsePtr& GetLoginInformation() const noexcept { return m_loginResponse; }
    // A copy of the login response of the caller's own; false when there is
    // none.
    bool CopyLoginBlock(boost::intrusive_ptr<CServerLoginResponse>& destination) const;

    CSessionLocator GetConnectorId() const noexcept { return m_connector; }
    IServerSessionAccount& GetAccount() const noexcept { return m_account; }
    // What the session's weak handles (CSessionHandle) watch: it expires when
    // the session's destruction begins.
    std::weak_ptr<const void> GetLifetime() const noexcept { return m_lifetime; }
    ClientConnection::IClientConnectionMgr& GetConnectionMgr() const noexcept { return m_connectionMgr; }
    CClientPackageStorage& GetPackageStore() const noexcept { return m_store; }

protected:
    // Empties the session's weak handles; the first step of retiring, so
    // that nothing the retirement runs (removal notices) hands the session on.
    void EndLifetime() noexcept { m_lifetime.reset(); }
    // The derived session's share of the retirement, after sends are refused
    // and before the connector goes. Every derived destructor calls Retire
    // first, so that a session freed without being retired does it too.
    virtual void OnRetire() {}
    // Whether the connector was logged in when the session was retired or is
    // now: the retirement's own farewell may still be sent then.
    bool IsConnectorUp() const;

private:
    // The session's sends: refused once it is retired.
    class CQuerier : public ClientConnection::IServerQuerier
    {
    public:
        explicit CQuerier(CServerSession& session) noexcept : m_session(session) {}
        bool Query(CSessionLocator connector, CClientConnectionFunctor& functor) override;
        bool QueryAsync(CSessionLocator connector, CClientConnectionFunctor& functor,
                        ClientConnection::CQueryObserver* observer) override;
        bool QueryAsync(CSessionLocator connector, CClientConnectionFunctor& functor) override;

    private:
        CServerSession& m_session;
    };
    // Registers the connector and connects and logs in; the login's flags
    // and response come back for the caller to keep or leave.
    bool ConnectAndLogIn(const std::wstring& serviceName, const CServerDetails& server, bool atStart,
                         std::unique_ptr<CConnectionProxy> proxy, std::wstring& message, uint32_t& flags,
                         CServerLoginResponsePtr& response);

    std::shared_ptr<const int> m_lifetime = std::make_shared<const int>(0);
    CQuerier m_querier{*this};
    CServerLoginResponsePtr m_loginResponse;
    IServerSessionAccount& m_account;
    ClientConnection::IClientConnectionMgr& m_connectionMgr;
    CClientPackageStorage& m_store;
    CSessionLocator m_connector;
    std::wstring m_description;
    uint32_t m_loginFlags = 0;
    // Set by a connect on the reconnect thread while the window thread reads.
    std::atomic<bool> m_connected = false;
    std::atomic<bool> m_loginRefused = false;
    std::atomic<bool> m_retired = false;
};
}
