#pragma once
// The user's accounts under keys from 1 that are never reused while the list
// lives: the active accounts, and the accounts retained only to be written
// back (read from the file while the program runs with one account only).
// It reads and writes the accounts section of the server accounts value, and
// loads and saves that value in the server accounts file.
//
// Server accounts value: a block holding the type-settings section, then a
// block holding the accounts section; the accounts section is one block per
// account: the account type's identifier, then the account's record written
// with the save flags 31.
//
// Window thread only.

#include "app/accounts/Account.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

class CGeneralSettings;

namespace platform
{
class ByteStream;
}

namespace Accounts
{
class CAccountTypeRegistrar;

class CAccountList : public IAccountList
{
public:
    using AccountMap = std::map<int32_t, std::unique_ptr<CAccount>>;

    // Save flags of an account record.
    static constexpr uint32_t kSaveUserName = 2;
    static constexpr uint32_t kSavePassword = 4;
    static constexpr uint32_t kSaveOptions = 8;
    static constexpr uint32_t kSaveNamedData = 16;
    static constexpr uint32_t kSaveAll = 31;

    // The value's name in the file, and the files.
    static constexpr const wchar_t* kValueName = L"ServerAccounts";
    static constexpr const wchar_t* kFileName = L"ServerAccounts.csv";
    static constexpr const wchar_t* kLegacyFileName = L"Default.DAT";
    static constexpr const wchar_t* kFileExtension = L".cfg";

    // Neither is owned; the settings (may be null: several accounts allowed)
    // say whether several accounts may be in use.
    explicit CAccountList(CAccountTypeRegistrar& registrar, const CGeneralSettings* generalSettings = nullptr);
    CAccountList(const CAccountList&) = delete;
    CAccountList& operator=(const CAccountList&) = delete;
    ~CAccountList() override;

    // Stores the account under the next key and sets its key.
    CAccount& Insert(std::unique_ptr<CAccount> account);
    // Destroys the account under the key; an unknown key does nothing.
    void Remove(int32_t key);
    CAccount* Find(int32_t key) const;
    // The active account of exactly this name.
    CAccount* FindByName(const std::wstring& name) const;
    const AccountMap& GetAccountMap() const noexcept { return m_active; }
    std::vector<CAccount*> GetAccounts() const override;
    const AccountMap& GetRetainedAccounts() const noexcept { return m_retained; }
    size_t GetCount() const noexcept { return m_active.size(); }

    // A type identifier and, when that type is registered, the account it
    // loads from the rest (null when rejected). First: whether the type was
    // found.
    std::pair<bool, std::unique_ptr<CAccount>> ReadAccountReference(kx::CBitBucket& bucket, void* parent);

    // Appends the accounts section: the active accounts in key order, then
    // the retained ones not named like an active one. An account whose record
    // cannot be written (a password it remembers cannot be sealed here)
    // fails the write rather than go missing from the file: refused then
    // names it.
    bool Write(kx::CBitBucket& bucket, uint32_t saveFlags, std::wstring* refused = nullptr) const;
    // Builds a list from an accounts section and takes its accounts; the
    // accounts held before are destroyed.
    void Load(kx::CBitBucket& bucket, void* parent);

    // The whole value (type settings, then accounts); false when a type's
    // settings or an account's record cannot be written (refused names it).
    bool WriteValue(kx::CBitBucket& bucket, std::wstring* refused = nullptr) const;
    // Reads the type settings, then the accounts; false when the value's
    // two blocks cannot be read.
    bool LoadValue(kx::CBitBucket& bucket, void* parent);

    // Stores the value in the server accounts file of the folder (readable
    // by the user only), under the root named by the registry key path; the
    // file's other keys and values stay. Answers whether the file was saved.
    // When a password cannot be sealed here the file is left as it was and
    // the user is told (over parent), naming the account or settings.
    bool Save(const std::wstring& registryKeyPath, const std::wstring& configurationFolder,
              void* parent = nullptr) const;
    // At start: the server accounts file's value when it has one, else the
    // legacy file's default server name and accounts (the name is given to
    // the callback when not empty). False when neither was read.
    bool LoadAtStartUp(const std::wstring& registryKeyPath, const std::wstring& configurationFolder,
                       const std::function<void(const std::wstring&)>& defaultServerName);

    void SetNotificationSink(CNotificationSink* sink) override { m_sink = sink; }
    void NotifyConnectionChanged(CAccount& account, int autoConnect);
    void NotifyWorkbooksUpdated(CAccount& account);

    CAccountTypeRegistrar& GetRegistrar() const noexcept { return m_registrar; }

    // The legacy archive: one bucket holding the default server name and an
    // accounts section. A malformed archive shows message 52 and loads
    // nothing.
    bool LoadLegacy(platform::ByteStream& stream, const std::function<void(const std::wstring&)>& defaultServerName);

private:
    void Swap(CAccountList& other) noexcept;
    bool ReadLegacyFile(const std::wstring& path, const std::function<void(const std::wstring&)>& defaultServerName);

    CAccountTypeRegistrar& m_registrar;
    const CGeneralSettings* m_generalSettings;
    CNotificationSink* m_sink = nullptr;
    AccountMap m_active;
    AccountMap m_retained;
    int32_t m_nextKey = 1;
};
}
