#include "app/accounts/KxAccount.h"
#include "app/accounts/KxAccountParts.h"

#include "NetUtils/ConnectionSettings.h"
#include "app/accounts/AccountList.h"
#include "app/accounts/AccountTexts.h"
#include "app/accounts/AccountUserInterface.h"
#include "app/accounts/KxAccountType.h"
#include "foundation/StringBitBucketCodec.h"
#include "platform/windowing/Menu.h"
#include "platform/network/NameResolver.h"
#include "platform/windowing/Prompter.h"
#include "records/UserId.h"
#include "session/ClientConnectionMgr.h"
#include "session/OrdoSession.h"
#include "settings/PersistableDispatch.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

#include <typeinfo>

namespace QuintrelServers
{
using Accounts::LoadAccountText;
namespace
{
const std::vector<uint8_t> kRecordTag = {'R', 'u', '8', '.', 'A', 'c', 'c', 'o', 'u', 'n', 't', '.', 'v', '4'};
const std::vector<uint8_t> kOlderRecordTag = {'R', 'u', '8', '.', 'A', 'c', 'c', 'o', 'u', 'n', 't', '.', 'v', '3'};
constexpr uint8_t kRecordVersion = 6;
constexpr uint8_t kFirstUtf16Version = 5;
constexpr uint8_t kFirstExtraFlagVersion = 6;
constexpr uint8_t kFirstNamedDataVersion = 2;
constexpr uint8_t kScriptBlockVersion = 3;

// Resource strings.
constexpr uint32_t kChangePasswordText = 302;
constexpr uint32_t kAutoConnectText = 307;
constexpr uint32_t kDisconnectToApplyText = 287;

std::wstring FirstUserName(const CLoginSettings& settings)
{
    const auto entries = settings.RememberedLogins().GetEntries();
    return entries.empty() ? std::wstring() : entries.begin()->userName;
}

platform::INameResolver& ResolverOf(const CKxAccountServices& services)
{
    return services.resolver ? *services.resolver : platform::SystemNameResolver();
}

// The three-way test of one criterion: 0 when the best so far equals this
// account on it, 1 when this account equals the stored one, -1 when the
// best so far does, else 0.
template <typename Equal>
int ThreeWay(const CKxAccount& self, const CKxAccount& stored, const CKxAccount* best, Equal equal)
{
    if (best && equal(*best, self))
        return 0;
    if (equal(self, stored))
        return 1;
    if (best && equal(*best, stored))
        return -1;
    return 0;
}
}

std::wstring CKxAccount::GetConnectionTypeName(int32_t connectionType)
{
    switch (connectionType)
    {
    case kZQProtocol: return L"ZQ protocol";
    case kSsl: return L"SSL";
    case kSslViaGateway: return L"SSL via ZQGateway";
    default: return L"";
    }
}

namespace
{
// Key hosts are made canonical through the type's resolver.
CKeyDirectory KeyDirectoryOf(const CKxAccountType& type)
{
    platform::INameResolver* resolver = const_cast<CKxAccountType&>(type).GetServices().resolver;
    return resolver ? CKeyDirectory(*resolver) : CKeyDirectory();
}
}

CKxAccount::CKxAccount(CKxAccountType& type) : m_type(type), m_keyDirectory(KeyDirectoryOf(type))
{
}

CKxAccount::CKxAccount(CKxAccountType& type, const std::wstring& name, const std::wstring& serverName,
                       const std::wstring& userName)
    : m_type(type), m_name(name), m_keyDirectory(KeyDirectoryOf(type))
{
    m_mainEndpoint.host = serverName;
    m_chatEndpoint.host = serverName;
    if (!userName.empty())
    {
        m_loginSettings.RememberedLogins().Remember(userName, CPasswordHash());
        m_loginSettings.SetFlags(m_loginSettings.GetFlags() | CLoginSettings::kLoginRemembered);
    }
}

CKxAccount::~CKxAccount()
{
    Disconnect();
    StopReconnectThread();
}

// The stored record.

bool CKxAccount::Write(kx::CBitBucket& bucket, uint32_t saveFlags) const
{
    const CKxAccountServices& services = m_type.GetServices();
    kx::CBitBucket keys;
    if (!m_keyDirectory.Write(keys))
        return false;
    const uint8_t version = kRecordVersion;
    if (!bucket.WriteSizedBytes(kRecordTag) || !bucket.Write(&version, 1) || !bucket.WriteUInt32(saveFlags) ||
        !bucket.WriteString(m_name))
        return false;
    const bool login = services.keyText ? m_loginSettings.Write(bucket, saveFlags, services.keyText)
                                        : m_loginSettings.Write(bucket, saveFlags);
    if (!login || !m_mainEndpoint.Write(bucket) || !m_chatEndpoint.Write(bucket) || !bucket.WriteSizedBytes(keys))
        return false;
    if ((saveFlags & Accounts::CAccountList::kSaveOptions) &&
        (!bucket.WriteBool(m_autoConnect) || !bucket.WriteBool(m_chatEnabled) ||
         !bucket.WriteBool(m_openStartupWorkbook) || !bucket.WriteString(m_startupWorkbook)))
        return false;
    if (saveFlags & Accounts::CAccountList::kSaveNamedData)
    {
        if (!bucket.WriteUInt32(static_cast<uint32_t>(m_namedData.size())))
            return false;
        for (const auto& [name, data] : m_namedData)
            if (!bucket.WriteString(name) || !bucket.WriteSizedBytes(data))
                return false;
    }
    return !(saveFlags & Accounts::CAccountList::kSaveOptions) || bucket.WriteBool(m_extraFlag);
}

bool CKxAccount::Read(kx::CBitBucket& bucket)
{
    m_autoConnect = false;
    m_openStartupWorkbook = false;
    std::vector<uint8_t> tag;
    if (!bucket.ReadBlob(tag))
        return false;
    // Read through a copy of the bytes, whose text codec may change with the
    // record's version without touching the caller's.
    kx::CBitBucket record = bucket;
    record.SetCodec(kx::kStringEncodingUtf16);
    bool read = false;
    if (tag == kRecordTag)
        read = ReadVersion4(record);
    else if (tag == kOlderRecordTag)
        read = ReadVersion3(record);
    if (read)
        bucket.SetReadPosition(record.GetReadPosition());
    return read;
}

bool CKxAccount::ReadOptions(kx::CBitBucket& bucket)
{
    return bucket.ReadBool(m_autoConnect) && bucket.ReadBool(m_chatEnabled) &&
           bucket.ReadBool(m_openStartupWorkbook) && bucket.ReadString(m_startupWorkbook);
}

namespace
{
bool ReadLoginSettings(const CKxAccountServices& services, CLoginSettings& settings, kx::CBitBucket& bucket)
{
    if (!services.keyText)
        return settings.Read(bucket);
    return settings.Read(bucket, services.keyText, services.machineKeyText ? services.machineKeyText : services.keyText);
}
}

bool CKxAccount::ReadVersion4(kx::CBitBucket& bucket)
{
    uint8_t version = 0;
    if (!bucket.Read(&version, 1) || version == 0)
        return false;
    if (version < kFirstUtf16Version)
        bucket.SetCodec(kx::kStringEncodingAnsi);
    uint32_t saveFlags = 0;
    kx::CBitBucket keys;
    if (!bucket.ReadUInt32(saveFlags) || !bucket.ReadString(m_name) ||
        !ReadLoginSettings(m_type.GetServices(), m_loginSettings, bucket) || !m_mainEndpoint.Read(bucket) ||
        !m_chatEndpoint.Read(bucket) || bucket.GetRemaining() < 4 || !bucket.ReadBucket(keys))
        return false;
    m_keyDirectory.Clear();
    if (keys.GetSize() > 0 && !m_keyDirectory.Read(keys, true))
        return false;
    if ((saveFlags & Accounts::CAccountList::kSaveOptions) && !ReadOptions(bucket))
        return false;
    if ((saveFlags & Accounts::CAccountList::kSaveNamedData) && version >= kFirstNamedDataVersion)
    {
        const uint32_t position = bucket.GetReadPosition();
        uint32_t count = 0;
        std::map<std::wstring, kx::CBitBucket> named;
        bool read = bucket.ReadUInt32(count);
        // Each entry takes at least its two counts.
        read = read && count <= bucket.GetRemaining() / 8;
        for (uint32_t i = 0; read && i < count; ++i)
        {
            std::wstring name;
            std::vector<uint8_t> bytes;
            read = bucket.ReadString(name) && bucket.ReadBlob(bytes);
            if (read)
                named[name] = kx::CBitBucket(bytes.data(), bytes.data() + bytes.size());
        }
        if (!read)
        {
            bucket.SetReadPosition(position);
            return false;
        }
        m_namedData = std::move(named);
    }
    if (version == kScriptBlockVersion)
    {
        kx::CBitBucket script;
        uint8_t ignored = 0;
        bool useWpad = false;
        std::wstring scriptAddress;
        if (!bucket.ReadBucket(script) || !script.Read(&ignored, 1) || !script.ReadBool(useWpad) ||
            !script.ReadStdString(scriptAddress))
            return false;
        m_loginSettings.Proxy().UseWpad = useWpad;
        m_loginSettings.Proxy().PacScriptUrl = scriptAddress;
    }
    if ((saveFlags & Accounts::CAccountList::kSaveOptions) && version >= kFirstExtraFlagVersion &&
        !bucket.ReadBool(m_extraFlag))
        return false;
    return true;
}

bool CKxAccount::ReadVersion3(kx::CBitBucket& bucket)
{
    bucket.SetCodec(kx::kStringEncodingAnsi);
    uint32_t saveFlags = 0;
    if (!bucket.ReadUInt32(saveFlags) || !bucket.ReadString(m_name) ||
        !ReadLoginSettings(m_type.GetServices(), m_loginSettings, bucket) || !m_mainEndpoint.Read(bucket) ||
        !m_chatEndpoint.Read(bucket))
        return false;
    return !(saveFlags & Accounts::CAccountList::kSaveOptions) || ReadOptions(bucket);
}

// Named data.

bool CKxAccount::GetNamedData(const std::wstring& name, kx::CBitBucket& bucket) const
{
    const auto found = m_namedData.find(name);
    if (found == m_namedData.end())
    {
        bucket = kx::CBitBucket();
        return false;
    }
    bucket = kx::CBitBucket(found->second.GetData(), found->second.GetData() + found->second.GetSize());
    return true;
}

void CKxAccount::SetNamedData(const std::wstring& name, const kx::CBitBucket* bucket)
{
    if (!bucket)
        m_namedData.erase(name);
    else
        m_namedData[name] = kx::CBitBucket(bucket->GetData(), bucket->GetData() + bucket->GetSize());
}

// State.

bool CKxAccount::IsConnected() const
{
    return m_session && m_session->IsConnected();
}

bool CKxAccount::IsReconnecting() const
{
    return m_session && m_session->IsReconnecting();
}

bool CKxAccount::HasDatabaseFlag4() const
{
    return m_session && m_session->GetTradingDB().GetServerInfo().HasUpstreamGateways();
}

bool CKxAccount::SetTraderInFocus(const CUserId& userId)
{
    if (!m_session)
        return false;
    std::wstring error;
    return m_session->SetFocus(userId, error);
}

const IUserCompanyLookup* CKxAccount::GetUserCompanyLookup() const
{
    if (!m_session)
        return nullptr;
    if (!m_userCompanyLookup)
        const_cast<CKxAccount*>(this)->m_userCompanyLookup =
            std::make_unique<CUserCompanyLookup>(m_session->GetTradingDB());
    return m_userCompanyLookup.get();
}

bool CKxAccount::GetRememberedUserName(std::wstring& name) const
{
    const auto entries = m_loginSettings.RememberedLogins().GetEntries();
    if (entries.empty())
        return false;
    name = entries.begin()->userName;
    return true;
}

bool CKxAccount::GetStartupWorkbook(std::wstring& path) const
{
    if (m_openStartupWorkbook)
        path = m_startupWorkbook;
    return m_openStartupWorkbook;
}

// Matching.

int CKxAccount::Compare(const Accounts::CAccount& stored, const Accounts::CAccount* best) const
{
    if (typeid(*this) != typeid(stored) || (best && typeid(*best) != typeid(stored)))
        return -1;
    const auto& other = static_cast<const CKxAccount&>(stored);
    const auto* bestSoFar = static_cast<const CKxAccount*>(best);
    platform::INameResolver& resolver = ResolverOf(m_type.GetServices());
    if (!other.m_mainEndpoint.host.empty())
    {
        const int server = ThreeWay(*this, other, bestSoFar, [&](const CKxAccount& a, const CKxAccount& b) {
            return a.m_mainEndpoint.IsSameServer(b.m_mainEndpoint, resolver);
        });
        if (server != 0)
            return server;
    }
    const int user = ThreeWay(*this, other, bestSoFar, [](const CKxAccount& a, const CKxAccount& b) {
        return a.m_loginSettings.IsSameLogin(b.m_loginSettings);
    });
    const int name =
        ThreeWay(*this, other, bestSoFar, [](const CKxAccount& a, const CKxAccount& b) { return a.m_name == b.m_name; });
    return user + name;
}

bool CKxAccount::IsSameAs(const Accounts::CAccount& other) const
{
    if (typeid(*this) != typeid(other))
        return false;
    const auto& account = static_cast<const CKxAccount&>(other);
    return m_mainEndpoint.host == account.m_mainEndpoint.host && m_name == account.m_name &&
           m_loginSettings.IsSameLogin(account.m_loginSettings);
}

// The accounts list.

std::wstring CKxAccount::OutdatedProtocol() const
{
    try
    {
        const std::wstring protocol = m_session->GetConnectionMgr().GetSecurityProtocol(m_session->GetConnectorId());
        if (protocol == L"TLS 1.0" || protocol == L"TLS 1.1")
            return L" (" + protocol + L")";
    }
    catch (const ClientConnection::XBadConnector&)
    {
    }
    return {};
}

bool CKxAccount::FillProperties(Accounts::IAccountPropertyList& list)
{
    const int row = list.InsertItem(m_name, this, L"Account", 150);
    if (row < 0 || !list.SetItemInColumn(row, m_mainEndpoint.host, L"Server", 120))
        return false;
    std::wstring user;
    if (!(m_loginSettings.GetFlags() & CLoginSettings::kLoginRemembered) || !GetRememberedUserName(user) ||
        user.empty())
        user = L"Not Set";
    if (!list.SetItemInColumn(row, user, L"User Name", 80))
        return false;
    std::wstring status = L"Not Connected";
    if (m_session)
        status = m_session->IsConnected() ? L"Connected: " + m_session->GetDescription() + OutdatedProtocol()
                                          : L"Connecting...";
    if (!list.SetItemInColumn(row, status, L"Status", 100))
        return false;
    return list.SetItemInColumn(row, m_autoConnect ? L"Yes" : L"No", L"Auto Connect", 100);
}

void CKxAccount::AddMenuItems(platform::Menu& menu)
{
    int position = menu.GetItemCount();
    for (int i = 0; i < menu.GetItemCount(); ++i)
        if (menu.GetItem(i).id == kInsertBeforeCommand)
        {
            position = i;
            break;
        }
    platform::MenuItem changePassword;
    changePassword.id = kChangePasswordCommand;
    changePassword.text = LoadAccountText(kChangePasswordText);
    changePassword.grayed = !m_session || (m_session->IsConnected() && m_session->GetUserId() == 1);
    platform::MenuItem autoConnect;
    autoConnect.id = kAutoConnectCommand;
    autoConnect.text = LoadAccountText(kAutoConnectText);
    autoConnect.checked = m_autoConnect;
    menu.InsertItem(position, std::move(changePassword));
    menu.InsertItem(position + 1, std::move(autoConnect));
}

void CKxAccount::OnCommand(uint32_t command, Accounts::IAccountPropertyList& list, int row)
{
    if (command == kAutoConnectCommand)
    {
        m_autoConnect = !m_autoConnect;
        list.SetItemInColumn(row, m_autoConnect ? L"Yes" : L"No", L"Auto Connect", 120);
    }
    else if (command == kChangePasswordCommand)
        RunChangePassword(list.GetTopLevelParent());
}

bool CKxAccount::RunChangePassword(void* parent)
{
    Accounts::IAccountUserInterface* ui = m_type.GetServices().userInterface;
    if (!m_session || !ui)
        return false;
    Zentry::ServerConnection::COrdoSession::COrdoPasswordChange change(*m_session);
    ui->RunChangePasswordDialog(parent, change, std::wstring(), false);
    return true;
}

// Editing.

CKxAccountEdit CKxAccount::MakeEdit() const
{
    CKxAccountEdit edit;
    edit.name = m_name;
    edit.loginSettings = m_loginSettings;
    edit.mainEndpoint = m_mainEndpoint;
    edit.chatEndpoint = m_chatEndpoint;
    edit.keyDirectory = m_keyDirectory;
    edit.autoConnect = m_autoConnect;
    edit.startupWorkbook = m_startupWorkbook;
    edit.openStartupWorkbook = m_openStartupWorkbook;
    edit.chatEnabled = m_chatEnabled;
    edit.rememberUser = (m_loginSettings.GetFlags() & CLoginSettings::kLoginRemembered) != 0;
    return edit;
}

bool CKxAccount::ApplyEdit(const CKxAccountEdit& edit)
{
    const bool sameUser = m_loginSettings.IsSameLogin(edit.loginSettings) ||
                          (edit.rememberUser && FirstUserName(m_loginSettings) == FirstUserName(edit.loginSettings));
    if (IsConnected())
    {
        platform::INameResolver& resolver = ResolverOf(m_type.GetServices());
        if (!sameUser || !m_mainEndpoint.IsSameServer(edit.mainEndpoint, resolver) ||
            !m_chatEndpoint.IsSameServer(edit.chatEndpoint, resolver))
        {
            if (platform::MessageBox(LoadAccountText(kDisconnectToApplyText), GetName(),
                                     platform::MB_OKCANCEL | platform::MB_ICONWARNING | platform::MB_TASKMODAL) !=
                platform::IDOK)
                return false;
            Disconnect();
        }
    }
    m_name = edit.name;
    m_loginSettings.Proxy() = edit.loginSettings.Proxy();
    m_loginSettings.RememberedLogins() = edit.loginSettings.RememberedLogins();
    m_loginSettings.SetFlags(edit.loginSettings.GetFlags());
    m_keyDirectory = edit.keyDirectory;
    m_mainEndpoint = edit.mainEndpoint;
    m_chatEndpoint = edit.chatEndpoint;
    m_autoConnect = edit.autoConnect;
    m_startupWorkbook = edit.startupWorkbook;
    m_openStartupWorkbook = edit.openStartupWorkbook;
    m_chatEnabled = edit.chatEnabled;
    return true;
}

bool CKxAccount::Edit(void* parent)
{
    const CKxAccountServices& services = m_type.GetServices();
    if (!services.userInterface)
        return false;
    CKxAccountEdit edit = MakeEdit();
    return services.userInterface->RunAccountDialog(services.accountList, *this, nullptr, edit, parent) &&
           ApplyEdit(edit);
}

bool CKxAccount::EditWithSettings(void* parent, CConnectionSettings& settings)
{
    const CKxAccountServices& services = m_type.GetServices();
    if (!services.userInterface)
        return false;
    CKxAccountEdit edit = MakeEdit();
    if (!services.userInterface->RunAccountDialog(services.accountList, *this, &settings, edit, parent) ||
        !ApplyEdit(edit))
        return false;
    m_loginSettings.ApplyTo(settings);
    m_mainEndpoint.ApplyTo(settings);
    settings.SetName(m_name);
    return true;
}

// As the sessions see the account.

bool CKxAccount::HasFlags(uint32_t flags) const
{
    return (m_loginSettings.GetFlags() & flags) == flags;
}

void CKxAccount::SetFlags(uint32_t flags)
{
    m_loginSettings.SetFlags(m_loginSettings.GetFlags() | flags);
}

void CKxAccount::ClearFlags(uint32_t flags)
{
    m_loginSettings.SetFlags(m_loginSettings.GetFlags() & ~flags);
}

void CKxAccount::AddPendingPasswordChange(const std::wstring& newPassword)
{
    m_pendingChanges.emplace_back(newPassword, m_loginSettings.RememberedLogins());
}

void CKxAccount::RestorePendingChanges()
{
    // The first entry holds the hashes as they were before any change.
    if (!m_pendingChanges.empty())
        m_loginSettings.RememberedLogins() = m_pendingChanges.front().second;
    m_pendingChanges.clear();
}

bool CKxAccount::TakeFirstPendingChange(std::wstring& value)
{
    if (m_pendingChanges.empty())
        return false;
    value = m_pendingChanges.front().first;
    m_pendingChanges.clear();
    return true;
}

void CKxAccount::SetPassword(const std::wstring& password)
{
    const std::wstring user = FirstUserName(m_loginSettings);
    CPasswordHashSet logins;
    logins.RememberPassword(user, password);
    m_loginSettings.RememberedLogins() = logins;
}

void CKxAccount::ApplyCredentials(ClientConnection::IClientConnectionSetup& manager, CSessionLocator connector)
{
    ApplyPassword(manager, connector);
    manager.AllowUnauthenticatedServer(connector, m_loginSettings.IsUnauthenticatedServerAllowed());
    manager.SetKeyDirectory(connector, m_keyDirectory);
}

void CKxAccount::ApplyPassword(ClientConnection::IClientConnectionSetup& manager, CSessionLocator connector)
{
    manager.SetPasswordHash(connector, m_loginSettings.RememberedLogins());
}

void CKxAccount::CompanyInFocusChanged(const CUserId&)
{
    // The account keeps no instrument links of its own; the workbooks' links
    // follow the session's notification.
}
}
