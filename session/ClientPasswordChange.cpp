#include "session/ClientPasswordChange.h"

#include "NetUtils/HandShakePackage.h"
#include "packages/TSCommand.h"
#include "packages/VRGatewayPackage.h"
#include "session/ClientConnectionMgr.h"
#include "session/PureORDOQuery.h"
#include "session/ServerSession.h"

namespace nsPackageSenders
{
bool CSessionSender::Send(CorePackageTypes::CPackage& package, std::wstring& errorText)
{
    CPureORDOQuery query(kTimeout);
    query.SetPackage(&package);
    m_sessionWent = false;
    try
    {
        m_querier.Query(m_connector, query);
    }
    catch (const Zentry::ServerConnection::CServerSession::XRetired&)
    {
        errorText = Zentry::ServerConnection::CServerSession::kDisconnectedText;
        m_sessionWent = true;
        return false;
    }
    catch (const ClientConnection::XBadConnector&)
    {
        // The connection is gone.
    }
    // A refusal may end the run as failed; its handshake still tells why.
    const TransportPackages::CHandShakePackage* handshake = query.GetHandshake();
    if (!handshake)
    {
        errorText = L"The connection is down or the query failed due to a communication problem.";
        return false;
    }
    if (handshake->IsExecutedOk())
        return true;
    errorText = handshake->GetReplyText().empty()
                    ? L"Unable to change password; no diagnostic information available."
                    : handshake->GetReplyText();
    return false;
}
}

bool CClientPasswordChange::Change(const std::wstring& oldPassword, const std::wstring& newPassword,
                                   std::wstring& errorText)
{
    CorePackageTypes::CPackagePtr package = CreatePackage(oldPassword, newPassword);
    const bool changed = package && m_sender->Send(*package, errorText);
    package.reset();
    if (changed)
        OnChanged(newPassword);
    return changed;
}

void CClientPasswordChange::OnChanged(const std::wstring&)
{
}

CLocalPasswordChange::CLocalPasswordChange(ClientConnection::IServerQuerier& querier, CSessionLocator connector)
    : CClientPasswordChange(std::make_unique<nsPackageSenders::CSessionSender>(querier, connector))
{
}

CorePackageTypes::CPackagePtr CLocalPasswordChange::CreatePackage(const std::wstring& oldPassword,
                                                                  const std::wstring& newPassword)
{
    auto command = CorePackageTypes::AdoptPackage(new CorePackageTypes::CTSCommand(L"CHANGE PASSWORD"));
    command->StringArgs[0] = oldPassword;
    command->StringArgs[1] = newPassword;
    return command;
}

CVRXPasswordChange::CVRXPasswordChange(ClientConnection::IServerQuerier& querier, CSessionLocator connector,
                                       int32_t firstId, int32_t secondId)
    : CClientPasswordChange(std::make_unique<nsPackageSenders::CSessionSender>(querier, connector)),
      m_firstId(firstId), m_secondId(secondId)
{
}

CorePackageTypes::CPackagePtr CVRXPasswordChange::CreatePackage(const std::wstring& oldPassword,
                                                                const std::wstring& newPassword)
{
    return CorePackageTypes::AdoptPackage(new CVRChangePasswordPackage(m_firstId, m_secondId, oldPassword, newPassword));
}
