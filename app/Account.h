#pragma once
// What the document manager and the module's services use of the trading
// accounts: an account's key and type, connecting it, the program's own
// accounts' start-up workbook, and the account list with its notification
// sink. The accounts themselves are made by the account types.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Accounts
{
// The 16-byte identifier of an account type.
using CTypeId = std::array<uint8_t, 16>;

class CAccount
{
public:
    CAccount() = default;
    CAccount(const CAccount&) = delete;
    CAccount& operator=(const CAccount&) = delete;
    virtual ~CAccount() = default;

    virtual CTypeId GetTypeId() const = 0;
    virtual std::wstring GetName() const = 0;
    // Connects the account (parent: the window of any question, or null);
    // autoConnect marks a connect the program started by itself.
    virtual bool Connect(void* parent, bool autoConnect) = 0;

    // -1 until the account is in an account list, then its key there.
    int32_t key = -1;
};

// Hears of the accounts' connections: the document manager.
class CNotificationSink
{
public:
    virtual ~CNotificationSink() = default;
    // After every connect; autoConnect 1 opens the account's start-up
    // workbook.
    virtual void OnAccountConnectionChanged(CAccount& account, int32_t autoConnect) = 0;
    // The account's server reports updated workbooks.
    virtual void OnServerWorkbooksUpdated(CAccount& account) = 0;
};

class IAccountList
{
public:
    virtual ~IAccountList() = default;
    // The sink (not owned; null: none).
    virtual void SetNotificationSink(CNotificationSink* sink) = 0;
    // The active accounts, in key order.
    virtual std::vector<CAccount*> GetAccounts() const = 0;
};
}

namespace QuintrelServers
{
// The type identifier of the program's own accounts: eight zero bytes, then
// "QUINTREL".
inline constexpr Accounts::CTypeId kKxAccountTypeId = {0, 0, 0, 0, 0, 0, 0, 0, 'Q', 'U', 'I', 'N', 'T', 'R', 'E', 'L'};

// The program's own accounts, as far as these parts read them.
class IKxAccount : public Accounts::CAccount
{
public:
    Accounts::CTypeId GetTypeId() const override { return kKxAccountTypeId; }
    virtual bool GetAutoConnect() const = 0;
    // The start-up workbook text, when the flag to open it is on (the answer).
    virtual bool GetStartupWorkbook(std::wstring& text) const = 0;
    // The main server's name.
    virtual std::wstring GetServerName() const = 0;
};
}
