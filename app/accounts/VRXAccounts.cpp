#include "app/accounts/VRXAccounts.h"

#include "NetUtils/HandShakePackage.h"
#include "app/accounts/AccountUserInterface.h"
#include "packages/ServerInterestFields.h"
#include "packages/VRGatewayPackage.h"
#include "platform/windowing/Prompter.h"
#include "session/ClientConnectionMgr.h"
#include "session/ClientPasswordChange.h"
#include "session/OrdoSession.h"
#include "session/PureORDOQuery.h"
#include "settings/PersistenceWarning.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

#include <algorithm>
#include <map>

namespace Accounts
{
namespace
{
constexpr uint32_t kQueryTimeout = 120000;
constexpr const wchar_t* kCommunicationFailure =
    L"The connection is down or the query failed due to a communication problem.";

bool IsUpstreamAccount(const CServerInterestFields& record)
{
    return record.GetIdKind() == CServerInterestFields::kKindForeignServer;
}

int32_t PlainId(const CServerInterestFields& record)
{
    int32_t id = 0;
    record.GetFieldId(id);
    return id;
}
}

int32_t UpstreamStateOf(const std::wstring& statusText)
{
    if (statusText == L"Connected")
        return UpstreamConnected;
    if (statusText == L"Disconnected")
        return UpstreamDisconnected;
    return UpstreamOther;
}

// Over a trading session.

int32_t CSessionUpstreamAccounts::GetUserId() const
{
    return m_session.GetUserId();
}

std::wstring CSessionUpstreamAccounts::GetDisplayName(int32_t id) const
{
    return m_session.GetTradingDB().GetUserName(id);
}

std::vector<const CServerInterestFields*> CSessionUpstreamAccounts::GetUpstreamAccountRecords() const
{
    std::vector<const CServerInterestFields*> records;
    for (const auto& [key, record] : m_session.GetTradingDB().GetUpstreamStatuses())
        records.push_back(record.get());
    return records;
}

std::vector<const CServerInterestFields*> CSessionUpstreamAccounts::GetServerRecords() const
{
    std::vector<const CServerInterestFields*> records;
    for (const auto& [key, record] : m_session.GetTradingDB().GetServerInterestFields())
        records.push_back(record.get());
    return records;
}

bool CSessionUpstreamAccounts::HasUpstreamAccount(int32_t serverId, int32_t userId) const
{
    return m_session.GetTradingDB().GetUpstreamStatuses().contains({serverId, userId});
}

bool CSessionUpstreamAccounts::ConnectUpstreamAccount(int32_t upstreamId, std::wstring& error)
{
    return m_session.ConnectUpstreamAccount(upstreamId, error);
}

bool CSessionUpstreamAccounts::DisconnectUpstreamAccount(int32_t upstreamId, std::wstring& error)
{
    return m_session.DisconnectUpstreamAccount(upstreamId, error);
}

std::unique_ptr<CClientPasswordChange> CSessionUpstreamAccounts::MakePasswordChange(int32_t upstreamId)
{
    return std::make_unique<CVRXPasswordChange>(m_session.GetQuerier(), m_session.GetConnectorId(), upstreamId,
                                                m_session.GetUserId());
}

bool CSessionUpstreamAccounts::AddUpstreamAccount(int32_t serverId, const std::wstring& userName,
                                                  const std::wstring& password, int32_t& handshakeType,
                                                  std::wstring& handshakeText)
{
    if (m_session.IsRetired())
    {
        handshakeText = m_session.kDisconnectedText;
        return false;
    }
    auto package = CorePackageTypes::AdoptPackage(
        new CVRAddUpstreamAccountPackage(serverId, m_session.GetUserId(), userName, password));
    CPureORDOQuery query(kQueryTimeout);
    query.SetPackage(package.get());
    try
    {
        m_session.GetQuerier().Query(m_session.GetConnectorId(), query);
    }
    catch (const ClientConnection::XBadConnector&)
    {
    }
    // A refusal may end the run as failed; its handshake still tells why.
    const TransportPackages::CHandShakePackage* handshake = query.GetHandshake();
    if (!handshake)
        return false;
    handshakeType = handshake->GetTypeId();
    handshakeText = handshake->GetReplyText();
    return true;
}

bool CSessionUpstreamAccounts::HasGone() const { return m_session.IsRetired(); }

// The window.

CVRXAccountsModel::CVRXAccountsModel(IUpstreamAccountsSession& session, IAccountUserInterface* userInterface)
    : m_session(session), m_userInterface(userInterface)
{
}

void CVRXAccountsModel::Refresh()
{
    const int32_t selectedId = m_selected >= 0 && m_selected < static_cast<int>(m_rows.size())
                                   ? m_rows[static_cast<size_t>(m_selected)].rawId
                                   : 0;
    const bool hadSelection = m_selected >= 0 && m_selected < static_cast<int>(m_rows.size());
    m_rows.clear();
    m_selected = -1;
    for (const CServerInterestFields* record : m_session.GetUpstreamAccountRecords())
        if (IsUpstreamAccount(*record))
            AddRow(*record);
    if (hadSelection)
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].rawId == selectedId)
                m_selected = static_cast<int>(i);
}

bool CVRXAccountsModel::AddRow(const CServerInterestFields& record)
{
    const auto listed = std::find_if(m_rows.begin(), m_rows.end(),
                                     [&](const CRow& row) { return row.rawId == record.GetRawFieldId(); });
    if (listed != m_rows.end())
        return false;
    m_rows.insert(m_rows.begin(),
                  CRow{record.GetRawFieldId(), m_session.GetDisplayName(PlainId(record)), record.GetValueText()});
    if (m_selected >= 0)
        ++m_selected;
    return true;
}

bool CVRXAccountsModel::UpdateRow(const CServerInterestFields& record)
{
    for (CRow& row : m_rows)
        if (row.rawId == record.GetRawFieldId())
        {
            row.server = m_session.GetDisplayName(PlainId(record));
            row.status = record.GetValueText();
            return true;
        }
    return false;
}

bool CVRXAccountsModel::OnServerInterestFields(const CServerInterestFields& record)
{
    if (!IsUpstreamAccount(record) || record.GetUserId() != m_session.GetUserId())
        return false;
    if (!UpdateRow(record))
        AddRow(record);
    return true;
}

bool CVRXAccountsModel::GetSelectedState(int32_t& plainId, int32_t& state) const
{
    if (m_selected < 0 || m_selected >= static_cast<int>(m_rows.size()))
        return false;
    std::map<int32_t, const CServerInterestFields*> current;
    for (const CServerInterestFields* record : m_session.GetServerRecords())
        current[record->GetRawFieldId()] = record;
    const auto found = current.find(m_rows[static_cast<size_t>(m_selected)].rawId);
    if (found == current.end())
        return false;
    plainId = PlainId(*found->second);
    state = UpstreamStateOf(found->second->GetValueText());
    return true;
}

CVRXAccountsModel::CButton CVRXAccountsModel::GetConnectButton() const
{
    int32_t id = 0;
    int32_t state = 0;
    if (!GetSelectedState(id, state) || state == UpstreamOther)
        return {false, L"Connect"};
    return {true, state == UpstreamConnected ? L"Disconnect" : L"Connect"};
}

int CVRXAccountsModel::GetContextPopup() const
{
    int32_t id = 0;
    int32_t state = 0;
    return GetSelectedState(id, state) ? 1 : 0;
}

bool CVRXAccountsModel::IsCommandEnabled(uint32_t command) const
{
    if (command == kAddUpstreamAccount)
        return true;
    int32_t id = 0;
    int32_t state = 0;
    if (!GetSelectedState(id, state))
        return false;
    switch (command)
    {
    // Connect only where it does something: an account in neither state
    // offers neither command.
    case kConnect: return state == UpstreamDisconnected;
    case kDisconnect:
    case kReconnect: return state == UpstreamConnected;
    case kChangePassword: return true;
    default: return false;
    }
}

void CVRXAccountsModel::ShowError(const std::wstring& error, void* owner) const
{
    if (!error.empty())
        platform::MessageBox(error, GetApplicationTitle(), platform::MB_OK, owner);
}

void CVRXAccountsModel::OnCommand(uint32_t command, void* owner)
{
    if (command == kAddUpstreamAccount)
    {
        CAddUpstreamAccountModel add(m_session);
        if (m_userInterface)
            m_userInterface->RunAddUpstreamAccountDialog(owner, add);
        return;
    }
    int32_t id = 0;
    int32_t state = 0;
    if (!GetSelectedState(id, state))
        return;
    std::wstring error;
    switch (command)
    {
    case kConnect:
    case kDisconnect:
        if (state == UpstreamConnected)
            m_session.DisconnectUpstreamAccount(id, error);
        else if (state == UpstreamDisconnected)
            m_session.ConnectUpstreamAccount(id, error);
        ShowError(error, owner);
        break;
    case kReconnect:
        m_session.DisconnectUpstreamAccount(id, error);
        if (!error.empty())
        {
            ShowError(error, owner);
            break;
        }
        m_session.ConnectUpstreamAccount(id, error);
        ShowError(error, owner);
        break;
    case kChangePassword:
        if (m_userInterface)
        {
            std::unique_ptr<CClientPasswordChange> change = m_session.MakePasswordChange(id);
            m_userInterface->RunChangePasswordDialog(owner, *change, std::wstring(), false);
        }
        break;
    default: break;
    }
}

// The add dialog.

size_t CAddUpstreamAccountModel::FillServers()
{
    m_servers.clear();
    m_selected = -1;
    int preselected = -1;
    const int32_t user = m_session.GetUserId();
    for (const CServerInterestFields* record : m_session.GetServerRecords())
    {
        if (record->GetIdKind() != CServerInterestFields::kKindPlain || record->GetValueText() != L"Connected")
            continue;
        const int32_t id = PlainId(*record);
        if (m_session.HasUpstreamAccount(id, user))
            continue;
        if (id == m_preselected && m_preselected != 0)
            preselected = static_cast<int>(m_servers.size());
        m_servers.push_back({id, m_session.GetDisplayName(id)});
    }
    if (!m_servers.empty())
        m_selected = preselected >= 0 ? preselected : 0;
    return m_servers.size();
}

bool CAddUpstreamAccountModel::Open(void* owner)
{
    if (FillServers() > 0)
        return true;
    platform::MessageBox(L"Upstream accounts have been setup for all available servers", GetApplicationTitle(),
                         platform::MB_OK, owner);
    return false;
}

CAddUpstreamAccountModel::Outcome CAddUpstreamAccountModel::OnOk(const std::wstring& userName,
                                                                 const std::wstring& password, void* owner)
{
    if (userName.empty() || m_selected < 0 || m_selected >= static_cast<int>(m_servers.size()))
        return Outcome::Ignored;
    const int32_t server = m_servers[static_cast<size_t>(m_selected)].id;
    int32_t type = 0;
    std::wstring text;
    bool succeeded = false;
    if (!m_session.AddUpstreamAccount(server, userName, password, type, text))
    {
        if (text.empty())
            text = kCommunicationFailure;
    }
    else if (type != TransportPackages::CHandShakePackage::kExecutedOk)
    {
        if (text.empty())
            text = L"Unable to add upstream account; no diagnostic information available.";
    }
    else
        succeeded = true;
    if (!text.empty())
        platform::MessageBox(text, GetApplicationTitle(), platform::MB_OK | platform::MB_ICONERROR, owner);
    // The account may have disconnected while the box was up.
    if (m_session.HasGone())
        return Outcome::SessionGone;
    FillServers();
    const bool stillListed = std::any_of(m_servers.begin(), m_servers.end(),
                                         [server](const CServer& entry) { return entry.id == server; });
    if (succeeded || m_servers.empty() || !stillListed)
        return Outcome::Close;
    // The chosen server stays selected for the next try.
    for (size_t i = 0; i < m_servers.size(); ++i)
        if (m_servers[i].id == server)
            m_selected = static_cast<int>(i);
    return Outcome::StayOpen;
}
}
