#pragma once
// The maker's account type, the only one the program registers: its
// accounts are CKxAccount objects, and its own settings are the common
// connection defaults of the client (a default server name and, when the
// flag is on, proxy options that every account without its own uses).

#include "app/accounts/AccountType.h"
#include "session/AccountLoginDetails.h"

#include <functional>
#include <memory>
#include <string>

class CClientCore;
class CConnectionSettings;

namespace platform
{
class INameResolver;
}

namespace Zentry::ServerConnection
{
class COrdoSession;
class CServerSession;
class IServerSessionAccount;
}

namespace Accounts
{
class CAccountList;
class IAccountUserInterface;
}

namespace QuintrelServers
{
class CKxAccount;

// The client's common connection defaults.
struct CCommonConnectionDefaults
{
    std::wstring defaultServerName;
    bool hasCommonOptions = false;
    // The proxy part is the common options.
    CAccountLoginDetails options;

    // The server name, and the common options when the flag is on.
    void ApplyTo(CConnectionSettings& settings) const;
    // String, byte flag, and the options block when the flag is on; the
    // proxy password is sealed with the key text (the system's when empty),
    // and a password that cannot be sealed fails the write.
    bool Write(kx::CBitBucket& bucket, const CAccountLoginDetails::KeyTextSource& keyText = {}) const;
    // The same; on failure the common options are switched off.
    bool Read(kx::CBitBucket& bucket, const CAccountLoginDetails::KeyTextSource& keyText = {});
};

// What the accounts of the type work with; none is owned.
struct CKxAccountServices
{
    // The client core whose connection manager the sessions use; null where
    // no account connects.
    CClientCore* core = nullptr;
    Accounts::IAccountUserInterface* userInterface = nullptr;
    // The list the account dialog checks names against; may be null.
    Accounts::CAccountList* accountList = nullptr;
    // Makes the trading session of an account on the core.
    std::function<std::unique_ptr<Zentry::ServerConnection::COrdoSession>(CKxAccount&)> makeSession;
    // Makes the chat session for the account's chat side (its id is the
    // account's key); by default a session on the account's chat connector
    // of the core's connection manager.
    std::function<std::unique_ptr<Zentry::ServerConnection::CServerSession>(
        Zentry::ServerConnection::IServerSessionAccount& chatAccount)>
        makeChatSession;
    // Name resolution of endpoint comparisons; the system's when null.
    platform::INameResolver* resolver = nullptr;
    // The key texts of stored passwords (the stored-password key text, and
    // the machine's alone for the older form); the system's when empty.
    CAccountLoginDetails::KeyTextSource keyText;
    CAccountLoginDetails::KeyTextSource machineKeyText;
};

class CKxAccountType : public Accounts::CAccountType
{
public:
    // The program's own accounts' type (kKxAccountTypeId).
    static const Accounts::CTypeId kTypeId;

    explicit CKxAccountType(CKxAccountServices services);
    ~CKxAccountType() override;

    // Resource string 2021 and " Connection", else "Connection".
    std::wstring GetName() const override;
    Accounts::CTypeId GetTypeId() const override { return kTypeId; }
    // A rejected record shows resource string 288 when a parent is given.
    std::unique_ptr<Accounts::CAccount> LoadAccount(kx::CBitBucket& bucket, void* parent) override;
    // On failure the common options are switched off and resource string
    // 289 is shown.
    void ReadTypeSettings(kx::CBitBucket& bucket, void* parent) override;
    // Failed when the common proxy password cannot be sealed here.
    ETypeSettings WriteTypeSettings(kx::CBitBucket& bucket) const override;
    // A new account, then its Edit; null when not confirmed.
    std::unique_ptr<Accounts::CAccount> CreateAccount(void* parent) override;

    CKxAccountServices& GetServices() noexcept { return m_services; }
    CCommonConnectionDefaults& GetDefaults() noexcept { return m_defaults; }
    const CCommonConnectionDefaults& GetDefaults() const noexcept { return m_defaults; }

private:
    CKxAccountServices m_services;
    CCommonConnectionDefaults m_defaults;
};
}
