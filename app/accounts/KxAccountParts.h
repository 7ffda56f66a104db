#pragma once
// The private parts of CKxAccount, shared by its source files.

#include "app/accounts/KxAccount.h"
#include "app/accounts/TradingDBUserCompanyLookup.h"
#include "session/ClientConnectionMgr.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

#include <functional>

namespace QuintrelServers
{
// The users and companies of the session's trading database.
class CKxAccount::CUserCompanyLookup : public CTradingDBUserCompanyLookup
{
public:
    using CTradingDBUserCompanyLookup::CTradingDBUserCompanyLookup;
};

// The chat session's view of the account: a copy of its name, key and
// credentials taken when the chat session is made, so that the reconnect
// thread never reads the account the window thread changes. The chat login
// changes none of the account's flags.
class CKxAccount::CChatAccount : public Zentry::ServerConnection::IServerSessionAccount
{
public:
    CChatAccount(int32_t id, std::wstring name, const CPasswordHashSet& logins, const CKeyDirectory& keys,
                 int32_t reconnectSeconds, bool allowUnauthenticated, std::function<void()> disconnect = {})
        : m_id(id), m_name(std::move(name)), m_logins(logins), m_keys(keys), m_reconnectSeconds(reconnectSeconds),
          m_allowUnauthenticated(allowUnauthenticated), m_disconnect(std::move(disconnect))
    {
    }
    int32_t GetId() const override { return m_id; }
    std::wstring GetName() const override { return m_name; }
    bool HasFlags(uint32_t) const override { return false; }
    void SetFlags(uint32_t) override {}
    void ClearFlags(uint32_t) override {}
    void RestorePendingChanges() override {}
    bool TakeFirstPendingChange(std::wstring&) override { return false; }
    void SetPassword(const std::wstring& password) override
    {
        const auto entries = m_logins.GetEntries();
        CPasswordHashSet logins;
        logins.RememberPassword(entries.empty() ? std::wstring() : entries.begin()->userName, password);
        m_logins = logins;
    }
    void ApplyCredentials(ClientConnection::IClientConnectionSetup& manager, CSessionLocator connector) override
    {
        ApplyPassword(manager, connector);
        manager.AllowUnauthenticatedServer(connector, m_allowUnauthenticated);
        manager.SetKeyDirectory(connector, m_keys);
    }
    void ApplyPassword(ClientConnection::IClientConnectionSetup& manager, CSessionLocator connector) override
    {
        manager.SetPasswordHash(connector, m_logins);
    }
    int32_t GetReconnectIntervalSeconds() const override { return m_reconnectSeconds; }
    // Disconnects the whole account, which destroys this object: the call is
    // taken out of it first. A failed chat logon does not come here: it ends
    // the chat connection only.
    void Disconnect() override
    {
        const std::function<void()> disconnect = m_disconnect;
        if (disconnect)
            disconnect();
    }
    void CompanyInFocusChanged(const CUserId&) override {}

private:
    int32_t m_id;
    std::wstring m_name;
    CPasswordHashSet m_logins;
    CKeyDirectory m_keys;
    int32_t m_reconnectSeconds;
    bool m_allowUnauthenticated;
    std::function<void()> m_disconnect;
};

}
