#pragma once
// The upstream accounts of a gateway account: the accounts the logged-in
// user holds on the servers behind the gateway (foreign servers), listed
// with their state, and the commands that connect, disconnect, reconnect
// them, change their password and add new ones. The window and the add
// dialog keep their logic here; the gateway's records of the upstream
// accounts arrive through the session's subscriber calls.
// Window thread only; each command blocks it for up to 120000 ms.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CClientPasswordChange;
class CServerInterestFields;

namespace Zentry::ServerConnection
{
class COrdoSession;
}

namespace Accounts
{
class IAccountUserInterface;

// An upstream account's state, from its status text (exact comparison).
enum UpstreamState : int32_t
{
    UpstreamConnected = 0,
    UpstreamDisconnected = 1,
    UpstreamOther = 2,
};
int32_t UpstreamStateOf(const std::wstring& statusText);

// What the upstream accounts need of the account's session.
class IUpstreamAccountsSession
{
public:
    virtual ~IUpstreamAccountsSession() = default;
    // The logged-in user's id.
    virtual int32_t GetUserId() const = 0;
    // The user name of an id, which also names a server.
    virtual std::wstring GetDisplayName(int32_t id) const = 0;
    // The trading database's upstream-account records, in order.
    virtual std::vector<const CServerInterestFields*> GetUpstreamAccountRecords() const = 0;
    // The trading database's current server-interest records (servers of
    // the gateway and upstream accounts), in order.
    virtual std::vector<const CServerInterestFields*> GetServerRecords() const = 0;
    // Whether an upstream account is held for the pair.
    virtual bool HasUpstreamAccount(int32_t serverId, int32_t userId) const = 0;
    virtual bool ConnectUpstreamAccount(int32_t upstreamId, std::wstring& error) = 0;
    virtual bool DisconnectUpstreamAccount(int32_t upstreamId, std::wstring& error) = 0;
    // The password change of an upstream account.
    virtual std::unique_ptr<CClientPasswordChange> MakePasswordChange(int32_t upstreamId) = 0;
    // The add query (package 3/101, 120000 ms): false when it could not run
    // or no handshake came back (the text then says why when it knows);
    // else the handshake's type and text.
    virtual bool AddUpstreamAccount(int32_t serverId, const std::wstring& userName, const std::wstring& password,
                                    int32_t& handshakeType, std::wstring& handshakeText) = 0;
    // Whether the session went (its account disconnected): what it lists
    // is stale and it sends nothing more.
    virtual bool HasGone() const = 0;
};

// Over a trading session.
class CSessionUpstreamAccounts : public IUpstreamAccountsSession
{
public:
    explicit CSessionUpstreamAccounts(Zentry::ServerConnection::COrdoSession& session) : m_session(session) {}
    int32_t GetUserId() const override;
    std::wstring GetDisplayName(int32_t id) const override;
    std::vector<const CServerInterestFields*> GetUpstreamAccountRecords() const override;
    std::vector<const CServerInterestFields*> GetServerRecords() const override;
    bool HasUpstreamAccount(int32_t serverId, int32_t userId) const override;
    bool ConnectUpstreamAccount(int32_t upstreamId, std::wstring& error) override;
    bool DisconnectUpstreamAccount(int32_t upstreamId, std::wstring& error) override;
    std::unique_ptr<CClientPasswordChange> MakePasswordChange(int32_t upstreamId) override;
    bool AddUpstreamAccount(int32_t serverId, const std::wstring& userName, const std::wstring& password,
                            int32_t& handshakeType, std::wstring& handshakeText) override;
    bool HasGone() const override;

private:
    Zentry::ServerConnection::COrdoSession& m_session;
};

class CAddUpstreamAccountModel;

// The upstream accounts window of one account.
class CVRXAccountsModel
{
public:
    // Commands (the context menu 279 and the window's menu bar).
    static constexpr uint32_t kConnect = 33062;
    static constexpr uint32_t kDisconnect = 33063;
    static constexpr uint32_t kReconnect = 33059;
    static constexpr uint32_t kChangePassword = 33060;
    static constexpr uint32_t kAddUpstreamAccount = 33064;

    struct CRow
    {
        // The record's raw id (the row's item data).
        int32_t rawId = 0;
        // "Foreign Server" and "Status".
        std::wstring server;
        std::wstring status;
    };
    struct CButton
    {
        bool enabled = false;
        std::wstring text;
    };

    // Neither is owned.
    CVRXAccountsModel(IUpstreamAccountsSession& session, IAccountUserInterface* userInterface);

    void SetAccountName(const std::wstring& name) { m_accountName = name; }
    // "Foreign Servers: " and the account's name.
    std::wstring GetTitle() const { return L"Foreign Servers: " + m_accountName; }
    // "VRXAccountDlg: " and the account's name.
    std::wstring GetPersistenceName() const { return L"VRXAccountDlg: " + m_accountName; }

    // Lists the upstream accounts again, keeping the selected one selected.
    void Refresh();
    // A row at the top unless the record's raw id is listed already.
    bool AddRow(const CServerInterestFields& record);
    // Rewrites the listed row of the record; false when it is not listed.
    bool UpdateRow(const CServerInterestFields& record);
    // A record the gateway sent: only upstream accounts of the session's
    // user change the list; true when it changed.
    bool OnServerInterestFields(const CServerInterestFields& record);

    const std::vector<CRow>& GetRows() const noexcept { return m_rows; }
    // -1 for none.
    void Select(int row) noexcept { m_selected = row; }
    int GetSelected() const noexcept { return m_selected; }
    // The selected upstream account as the session knows it now.
    bool GetSelectedState(int32_t& plainId, int32_t& state) const;

    // The Connect/Disconnect button.
    CButton GetConnectButton() const;
    // The popup of the context menu: 1 with a selected upstream account,
    // else 0.
    int GetContextPopup() const;
    // Whether a menu command is available now.
    bool IsCommandEnabled(uint32_t command) const;
    // Runs a command; messages go to the owner window.
    void OnCommand(uint32_t command, void* owner);

private:
    void ShowError(const std::wstring& error, void* owner) const;

    IUpstreamAccountsSession& m_session;
    IAccountUserInterface* m_userInterface;
    std::wstring m_accountName;
    std::vector<CRow> m_rows;
    int m_selected = -1;
};

// The dialog that adds an upstream account.
class CAddUpstreamAccountModel
{
public:
    struct CServer
    {
        int32_t id = 0;
        std::wstring name;
    };
    enum class Outcome
    {
        // Nothing was sent (no user name).
        Ignored,
        // The dialog stays open for another try.
        StayOpen,
        // The dialog closes with OK.
        Close,
        // The dialog closes with Cancel: the session went meanwhile.
        SessionGone
    };

    // The server to preselect; 0 for none.
    CAddUpstreamAccountModel(IUpstreamAccountsSession& session, int32_t preselectedServer = 0)
        : m_session(session), m_preselected(preselectedServer)
    {
    }

    // Every connected server of the gateway without an upstream account of
    // the user; the preselected one (else the first) is selected. Answers
    // the count.
    size_t FillServers();
    // At opening: false, after showing the notice, when there is no server
    // left to add an account on (the dialog then closes with OK).
    bool Open(void* owner);
    const std::vector<CServer>& GetServers() const noexcept { return m_servers; }
    int GetSelected() const noexcept { return m_selected; }
    void Select(int index) noexcept { m_selected = index; }

    // OK with the entries: sends the request, shows what came back and
    // refills the servers; ends the dialog when the session went while the
    // answer was shown.
    Outcome OnOk(const std::wstring& userName, const std::wstring& password, void* owner);

private:
    IUpstreamAccountsSession& m_session;
    int32_t m_preselected;
    std::vector<CServer> m_servers;
    int m_selected = -1;
};
}
