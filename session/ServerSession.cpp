#include "session/ServerSession.h"

#include "NetUtils/ConnectionProxy.h"
#include "session/ClientConnectionMgr.h"
#include "session/ClientPackageStorage.h"
#include "session/ComsProgressPackage.h"
#include "session/ServerSessionAccount.h"

#include <algorithm>
#include <cstdint>

namespace Zentry::ServerConnection
{
namespace
{
// The server answered the login with a refusal of its own.
bool IsLoginRefusal(int32_t result)
{
    switch (result)
    {
    case ClientConnection::ConnectRefused8:
    case ClientConnection::ConnectRefused:
    case ClientConnection::ConnectRefused16:
    case ClientConnection::ConnectRefused32:
    case ClientConnection::ConnectRefused64:
    case ClientConnection::ConnectRefused128:
        return true;
    default:
        return false;
    }
}
}

CServerSession::CServerSession(IServerSessionAccount& account, CSessionLocator connector,
                               ClientConnection::IClientConnectionMgr& connectionMgr, CClientPackageStorage& store)
    : m_account(account), m_connectionMgr(connectionMgr), m_store(store), m_connector(connector)
{
    m_store.Store(CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(
        new CComsProgressPackage(static_cast<uint32_t>(connector.Get()), CComsProgressPackage::SessionMade)));
}

CServerSession::~CServerSession()
{
    Retire();
}

void CServerSession::Retire()
{
    if (m_retired.exchange(true))
        return;
    EndLifetime();
    OnRetire();
    m_connectionMgr.RemoveConnector(m_connector);
    m_connected = false;
}

bool CServerSession::IsConnectorUp() const
{
    return m_connected && m_connectionMgr.IsConnected(m_connector);
}

bool CServerSession::CQuerier::Query(CSessionLocator connector, CClientConnectionFunctor& functor)
{
    if (m_session.m_retired)
        throw XRetired();
    return m_session.m_connectionMgr.Query(connector, functor);
}

bool CServerSession::CQuerier::QueryAsync(CSessionLocator connector, CClientConnectionFunctor& functor,
                                          ClientConnection::CQueryObserver* observer)
{
    if (m_session.m_retired)
        throw XRetired();
    return m_session.m_connectionMgr.QueryAsync(connector, functor, observer);
}

bool CServerSession::CQuerier::QueryAsync(CSessionLocator connector, CClientConnectionFunctor& functor)
{
    if (m_session.m_retired)
        throw XRetired();
    return m_session.m_connectionMgr.QueryAsync(connector, functor);
}

bool CServerSession::Connect(const std::wstring& serviceName, const CServerDetails& server, bool atStart,
                             std::unique_ptr<CConnectionProxy> proxy, std::wstring& message)
{
    uint32_t flags = 0;
    CServerLoginResponsePtr response;
    if (!ConnectAndLogIn(serviceName, server, atStart, std::move(proxy), message, flags, response))
        return false;
    m_loginFlags = flags;
    m_loginResponse = response;
    RefreshDescription();
    return true;
}

bool CServerSession::ConnectConnector(const std::wstring& serviceName, const CServerDetails& server, bool atStart,
                                      std::unique_ptr<CConnectionProxy> proxy, std::wstring& message)
{
    uint32_t flags = 0;
    CServerLoginResponsePtr response;
    return ConnectAndLogIn(serviceName, server, atStart, std::move(proxy), message, flags, response);
}

bool CServerSession::ConnectAndLogIn(const std::wstring& serviceName, const CServerDetails& server, bool atStart,
                                     std::unique_ptr<CConnectionProxy> proxy, std::wstring& message,
                                     uint32_t& flags, CServerLoginResponsePtr& response)
{
    if (m_retired)
    {
        message = kDisconnectedText;
        return false;
    }
    if (m_connected.exchange(false))
        m_connectionMgr.RemoveConnector(m_connector);
    std::wstring name = server.host;
    if (!server.extraName.empty())
        name += L" " + server.extraName;
    m_connectionMgr.AddConnector(m_connector, server.connectionType, name, server.port, server.transportMode,
                                 std::move(proxy), server.optionBits);
    m_account.ApplyCredentials(m_connectionMgr, m_connector);
    // In 64 bits: a setting of days must reach the clamp as a long time, not
    // wrap round to a few seconds.
    m_connectionMgr.SetKeepAliveTime(
        m_connector, static_cast<uint32_t>(std::min<uint64_t>(server.keepAliveSeconds * uint64_t{1000}, UINT32_MAX)));

    flags = m_account.HasFlags(IServerSessionAccount::OptionRequested) ? LoginOption : 0;
    if (!atStart)
        flags |= LoginNotAtStart;
    std::wstring error;
    const int32_t result = m_connectionMgr.Connect(m_connector, flags, error, &response);
    const bool connected = result == ClientConnection::ConnectSucceeded;
    m_loginRefused = IsLoginRefusal(result);
    if (connected)
        m_connected = true;
    else
    {
        message = L"Your Login to " + serviceName + L" on " + server.host + L" has failed for account '" +
                  m_account.GetName() + L"'. " + error;
        m_connectionMgr.RemoveConnector(m_connector);
    }

    // The account follows the flags that came back, whether the connect
    // succeeded or not: a failed attempt returns the flags it sent, so an
    // account that asked for the option keeps asking, and a pending change
    // is taken back only when the option was neither asked for nor granted.
    if ((flags & LoginOption) != 0)
        m_account.SetFlags(IServerSessionAccount::OptionRequested);
    else if (m_account.HasFlags(IServerSessionAccount::ChangePending))
    {
        m_account.RestorePendingChanges();
        m_account.ClearFlags(IServerSessionAccount::OptionRequested | IServerSessionAccount::ChangePending);
    }
    return connected;
}

void CServerSession::Disconnect()
{
    if (m_connected.exchange(false))
        m_connectionMgr.RemoveConnector(m_connector);
}

void CServerSession::TakeLogin()
{
    if (m_retired)
        return;
    m_loginFlags = m_connectionMgr.GetSessionFlags(m_connector);
    m_loginResponse = m_connectionMgr.GetLoginResponse(m_connector);
    RefreshDescription();
    // The login's progress may come before the reconnect thread's connect
    // returns.
    m_connected = true;
}

void CServerSession::RefreshDescription()
{
    if (m_retired)
        return;
    std::wstring address;
    uint16_t port = 0;
    m_connectionMgr.GetServerAddress(m_connector, address, port);
    m_description = address;
}

bool CServerSession::IsConnected() const
{
    return !m_retired && IsConnectorUp();
}

bool CServerSession::IsReconnecting() const
{
    return !m_retired && m_connected && m_connectionMgr.IsReconnectPending(m_connector);
}

bool CServerSession::RequestReconnect()
{
    if (m_retired || !m_connected)
        return false;
    m_connectionMgr.Reconnect(m_connector);
    return true;
}

bool CServerSession::CopyLoginBlock(boost::intrusive_ptr<CServerLoginResponse>& destination) const
{
    if (!m_loginResponse)
        return false;
    destination = CorePackageTypes::AdoptPackage(new CServerLoginResponse(*m_loginResponse));
    return true;
}
}
