#pragma once
// The account framework: an account is the user's named way into one server,
// made by its account type and kept in the account list. The framework, the
// document manager and the windows speak only to these interfaces; the
// maker's kind (QuintrelServers::CKxAccount) is the one implementation.
// Window thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CConnectionSettings;
class CUserId;

namespace kx
{
class CBitBucket;
}
namespace platform
{
class Menu;
}

namespace Accounts
{
// The 16-byte identifier of an account type; ordered byte by byte as
// unsigned bytes.
using CTypeId = std::array<uint8_t, 16>;

class CAccount;

// The rows of an accounts list as the accounts fill them: columns are named
// by their heading and made, with the width given, when first written.
class IAccountPropertyList
{
public:
    virtual ~IAccountPropertyList() = default;
    // A new row whose item text is the text, in the column of the heading;
    // -1 when it could not be added.
    virtual int InsertItem(const std::wstring& text, CAccount* account, const std::wstring& heading, int width) = 0;
    virtual bool SetItemInColumn(int row, const std::wstring& text, const std::wstring& heading, int width) = 0;
    // The top-level window of the list, parent of the dialogs its menu opens.
    virtual void* GetTopLevelParent() const = 0;
};

class CAccount
{
public:
    CAccount() = default;
    CAccount(const CAccount&) = delete;
    CAccount& operator=(const CAccount&) = delete;
    virtual ~CAccount() = default;

    virtual CTypeId GetTypeId() const = 0;
    virtual std::wstring GetName() const = 0;
    // The account dialog seeded with the settings; on OK the result is
    // applied and written back into the settings.
    virtual bool EditWithSettings(void* parent, CConnectionSettings& settings) = 0;
    // True when the user confirmed and the changes were applied.
    virtual bool Edit(void* parent) = 0;
    // True when the account is connected afterwards (parent: the window of
    // any question, or null); autoConnect goes on to the notification sink,
    // which then opens the account's start-up workbook.
    virtual bool Connect(void* parent, bool autoConnect) = 0;
    // Safe when not connected.
    virtual void Disconnect() = 0;
    virtual bool HasSession() const = 0;
    virtual bool IsReconnecting() const = 0;
    // The stored record with the save flags (see CAccountList).
    virtual bool Write(kx::CBitBucket& bucket, uint32_t saveFlags) const = 0;
    // A copy of the block stored under the name; false, with the bucket
    // emptied, when there is none.
    virtual bool GetNamedData(const std::wstring& name, kx::CBitBucket& bucket) const = 0;
    // Stores a copy; null removes the name.
    virtual void SetNamedData(const std::wstring& name, const kx::CBitBucket* bucket) = 0;
    virtual bool HasDatabaseFlag4() const = 0;
    virtual bool IsConnecting() const = 0;
    virtual bool IsConnected() const = 0;
    // False without a session.
    virtual bool SetTraderInFocus(const CUserId& userId) = 0;
    // The match score against a stored account (see FindAccountForStored);
    // best is the best account so far or null.
    virtual int Compare(const CAccount& stored, const CAccount* best) const = 0;
    virtual bool IsSameAs(const CAccount& other) const = 0;
    // Adds the account's row; true when its last cell was filled.
    virtual bool FillProperties(IAccountPropertyList& list) = 0;
    virtual void AddMenuItems(platform::Menu&) {}
    virtual void OnCommand(uint32_t, IAccountPropertyList&, int) {}
    // The account leaves its list for good (removed, replaced or the list
    // goes): by default it is destroyed with its entry. An account whose
    // sessions went and still wait to be freed takes itself out of self and
    // goes after them, as they refer to it.
    virtual void OnRemoved(std::unique_ptr<CAccount>& self) { (void)self; }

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

// The account list as the document manager and the module's services see it.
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

// The program's own accounts, as the document manager reads them.
class IKxAccount : public Accounts::CAccount
{
public:
    Accounts::CTypeId GetTypeId() const override { return kKxAccountTypeId; }
    virtual bool GetAutoConnect() const = 0;
    // The start-up workbook text, when the flag to open it is on (the answer).
    virtual bool GetStartupWorkbook(std::wstring& text) const = 0;
    // The main server's name.
    virtual std::wstring GetServerName() const = 0;
    // The user name the account logs in with, when it keeps one.
    virtual std::wstring GetStoredUserName() const { return {}; }
};
}
