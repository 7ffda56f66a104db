#pragma once
// The maker's account kind: a server name and connection options, a
// remembered user (and, when allowed, the password hash), an optional key
// directory, named data blocks, and while connected its trading session and
// chat session. Its type, CKxAccountType, makes it new or from its record.
//
// The stored record is tagged "Ru8.Account.v4" and written with version 6:
// the save flags, the name, the login settings, the endpoints of the trading
// and the chat server, the key directory, then (save flag 8) the auto-connect,
// chat and start-up workbook settings, (save flag 16) the named data and
// (save flag 8) the extra flag. Versions below 5 hold ANSI text; the older
// tag "Ru8.Account.v3" is still read.
//
// Window thread, except the account's reconnect thread, which reconnects the
// chat session while the trading connection is up.

#include "NetUtils/KeyDirectory.h"
#include "app/accounts/Account.h"
#include "foundation/BitBucket.h"
#include "session/AccountLoginDetails.h"
#include "session/AccountServerAddress.h"
#include "session/ServerSessionAccount.h"
#include "settings/FavouritesAccount.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Zentry::ServerConnection
{
class COrdoSession;
class CServerSession;
}

namespace Accounts
{
class CAccountList;
class IWaitWindow;
}

namespace QuintrelServers
{
// The stored forms of the login settings and of a server endpoint.
using CLoginSettings = CAccountLoginDetails;
using CServerEndpoint = CAccountServerAddress;

class CKxAccountType;

// What the account dialog edits: copies of the account's data.
struct CKxAccountEdit
{
    std::wstring name;
    CLoginSettings loginSettings;
    CServerEndpoint mainEndpoint{kConnectionTypeTradingServer};
    CServerEndpoint chatEndpoint{kConnectionTypeChat};
    CKeyDirectory keyDirectory;
    bool autoConnect = true;
    std::wstring startupWorkbook;
    bool openStartupWorkbook = true;
    bool chatEnabled = false;
    // The user name typed in the dialog and whether it is to be remembered.
    bool rememberUser = false;
};

class CKxAccount : public IKxAccount,
                   public Zentry::ServerConnection::IServerSessionAccount,
                   public IFavouritesAccount
{
public:
    // Connection types and their names.
    static constexpr int32_t kZQProtocol = 0;
    static constexpr int32_t kSsl = 1;
    static constexpr int32_t kSslViaGateway = 2;
    static std::wstring GetConnectionTypeName(int32_t connectionType);

    // Menu commands.
    static constexpr uint32_t kChangePasswordCommand = 24000;
    static constexpr uint32_t kAutoConnectCommand = 307;
    static constexpr uint32_t kInsertBeforeCommand = 32916;

    // A new account with the defaults.
    explicit CKxAccount(CKxAccountType& type);
    // With a name and a server for both endpoints; a user name that is not
    // empty is remembered, without a password.
    CKxAccount(CKxAccountType& type, const std::wstring& name, const std::wstring& serverName,
               const std::wstring& userName);
    // Disconnects first.
    ~CKxAccount() override;

    // Reads a stored record (the type identifier already read): auto-connect
    // and the start-up workbook flag start off. False when the record is
    // rejected.
    bool Read(kx::CBitBucket& bucket);

    // Accounts::CAccount.
    std::wstring GetName() const override { return m_name; }
    bool EditWithSettings(void* parent, CConnectionSettings& settings) override;
    bool Edit(void* parent) override;
    bool Connect(void* parent, bool autoConnect) override;
    // Retires the sessions at once and hands them to the client core's
    // holding list, which frees them once no nested loop runs (without a
    // core they are freed at once).
    void Disconnect() override;
    bool HasSession() const override { return m_session != nullptr; }
    bool IsReconnecting() const override;
    bool Write(kx::CBitBucket& bucket, uint32_t saveFlags) const override;
    bool GetNamedData(const std::wstring& name, kx::CBitBucket& bucket) const override;
    void SetNamedData(const std::wstring& name, const kx::CBitBucket* bucket) override;
    // A window's settings kept with the account under the window's name (its
    // named data): a copy of the stored bucket, or an empty one and false.
    bool GetWindowSettings(const std::wstring& window, kx::CBitBucket& bucket) const
    {
        return GetNamedData(window, bucket);
    }
    // Stores a copy under the name; none removes the entry.
    void SetWindowSettings(const std::wstring& window, const kx::CBitBucket* bucket) { SetNamedData(window, bucket); }
    bool HasDatabaseFlag4() const override;
    bool IsConnecting() const override { return m_connecting; }
    bool IsConnected() const override;
    bool SetTraderInFocus(const CUserId& userId) override;
    int Compare(const Accounts::CAccount& stored, const Accounts::CAccount* best) const override;
    bool IsSameAs(const Accounts::CAccount& other) const override;
    bool FillProperties(Accounts::IAccountPropertyList& list) override;
    void AddMenuItems(platform::Menu& menu) override;
    void OnCommand(uint32_t command, Accounts::IAccountPropertyList& list, int row) override;
    // Disconnects; while sessions of the account wait in the holding list,
    // the account is held after them.
    void OnRemoved(std::unique_ptr<Accounts::CAccount>& self) override;

    // Zentry::ServerConnection::IServerSessionAccount: the option flags are
    // the login settings' flag word.
    int32_t GetId() const override { return key; }
    bool HasFlags(uint32_t flags) const override;
    void SetFlags(uint32_t flags) override;
    void ClearFlags(uint32_t flags) override;
    void RestorePendingChanges() override;
    bool TakeFirstPendingChange(std::wstring& value) override;
    void SetPassword(const std::wstring& password) override;
    void ApplyCredentials(ClientConnection::IClientConnectionSetup& manager, CSessionLocator connector) override;
    void ApplyPassword(ClientConnection::IClientConnectionSetup& manager, CSessionLocator connector) override;
    int32_t GetReconnectIntervalSeconds() const override { return m_mainEndpoint.reconnectInterval; }
    void CompanyInFocusChanged(const CUserId& focus) override;

    // IFavouritesAccount.
    const IUserCompanyLookup* GetUserCompanyLookup() const override;

    // A new password waits to be confirmed by the next login; the password
    // hash remembered now comes back when it is not.
    void AddPendingPasswordChange(const std::wstring& newPassword);

    // The connect's steps.
    bool PrepareSettings(CConnectionSettings& settings, void* parent);
    // A new session's outgoing price inserts and updates get their
    // good-till-date expiry stamped against the server's clock.
    static void AttachExpiryMaintainer(Zentry::ServerConnection::COrdoSession& session);
    bool LogIn(CConnectionSettings& settings, CServerEndpoint& endpoint, Zentry::ServerConnection::CServerSession& session,
               void* parent, Accounts::IWaitWindow* waitWindow);
    bool ConnectToServer(CConnectionSettings& settings, CServerEndpoint& endpoint,
                         Zentry::ServerConnection::CServerSession& session, void* parent,
                         Accounts::IWaitWindow* waitWindow, bool silent);
    void StopReconnectThread();

    // Applies the account dialog's entries (after OK): false when the user
    // declined to disconnect a connected account.
    bool ApplyEdit(const CKxAccountEdit& edit);
    // A copy of the account's data, as the account dialog starts.
    CKxAccountEdit MakeEdit() const;

    // IKxAccount.
    bool GetAutoConnect() const override { return m_autoConnect; }
    bool GetStartupWorkbook(std::wstring& path) const override;
    std::wstring GetServerName() const override { return m_mainEndpoint.host; }
    std::wstring GetStoredUserName() const override
    {
        std::wstring name;
        return GetRememberedUserName(name) ? name : std::wstring();
    }

    // Accessors.
    void SetAutoConnect(bool on) noexcept { m_autoConnect = on; }
    bool GetChatEnabled() const noexcept { return m_chatEnabled; }
    void SetChatEnabled(bool on) noexcept { m_chatEnabled = on; }
    bool GetExtraFlag() const noexcept { return m_extraFlag; }
    void SetExtraFlag(bool on) noexcept { m_extraFlag = on; }
    bool GetRememberedUserName(std::wstring& name) const;
    void SetStartupWorkbook(const std::wstring& path, bool open)
    {
        m_startupWorkbook = path;
        m_openStartupWorkbook = open;
    }
    void SetName(const std::wstring& name) { m_name = name; }
    CLoginSettings& GetLoginSettings() noexcept { return m_loginSettings; }
    const CLoginSettings& GetLoginSettings() const noexcept { return m_loginSettings; }
    CServerEndpoint& GetMainEndpoint() noexcept { return m_mainEndpoint; }
    const CServerEndpoint& GetMainEndpoint() const noexcept { return m_mainEndpoint; }
    CServerEndpoint& GetChatEndpoint() noexcept { return m_chatEndpoint; }
    const CServerEndpoint& GetChatEndpoint() const noexcept { return m_chatEndpoint; }
    CKeyDirectory& GetKeyDirectory() noexcept { return m_keyDirectory; }
    const CKeyDirectory& GetKeyDirectory() const noexcept { return m_keyDirectory; }
    Zentry::ServerConnection::COrdoSession* GetSession() const noexcept { return m_session.get(); }
    Zentry::ServerConnection::CServerSession* GetChatSession() const noexcept { return m_chatSession.get(); }
    bool HasReconnectThread() const noexcept { return m_reconnectThread.joinable(); }
    CKxAccountType& GetType() const noexcept { return m_type; }

private:
    class CUserCompanyLookup;
    class CChatAccount;

    bool ReadVersion4(kx::CBitBucket& bucket);
    bool ReadVersion3(kx::CBitBucket& bucket);
    bool ReadOptions(kx::CBitBucket& bucket);
    void TakeBack(const CConnectionSettings& settings);
    void StartReconnectThread();
    // Waits for the interval on the stop event; true when it was signalled.
    bool WaitForStop(int32_t seconds);
    bool RunChangePassword(void* parent);
    // " (TLS 1.0)" while the session runs over an outdated TLS version, else
    // empty.
    std::wstring OutdatedProtocol() const;

    CKxAccountType& m_type;
    std::wstring m_name;
    CLoginSettings m_loginSettings;
    CServerEndpoint m_mainEndpoint{kConnectionTypeTradingServer};
    std::unique_ptr<Zentry::ServerConnection::COrdoSession> m_session;
    CServerEndpoint m_chatEndpoint{kConnectionTypeChat};
    std::unique_ptr<CChatAccount> m_chatAccount;
    std::unique_ptr<Zentry::ServerConnection::CServerSession> m_chatSession;
    CKeyDirectory m_keyDirectory;
    std::map<std::wstring, kx::CBitBucket> m_namedData;
    std::wstring m_startupWorkbook;
    bool m_openStartupWorkbook = true;
    bool m_autoConnect = true;
    bool m_extraFlag = false;
    bool m_chatEnabled = false;
    // The new passwords waiting for the next login, with the hash each
    // replaced.
    std::vector<std::pair<std::wstring, CPasswordHashSet>> m_pendingChanges;
    std::unique_ptr<CUserCompanyLookup> m_userCompanyLookup;

    std::thread m_reconnectThread;
    std::mutex m_stopLock;
    std::condition_variable m_stopSignal;
    bool m_stopSignalled = false;
    bool m_connecting = false;
    bool m_retiring = false;
};
}
