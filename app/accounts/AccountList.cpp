#include "app/accounts/AccountList.h"

#include "app/accounts/AccountTexts.h"
#include "app/accounts/AccountTypeRegistrar.h"
#include "foundation/BitBucket.h"
#include "foundation/FileUtility.h"
#include "platform/framework/Archive.h"
#include "platform/files/File.h"
#include "platform/windowing/Prompter.h"
#include "platform/registry/Registry.h"
#include "records/RegistryEx.h"
#include "settings/FileReader.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDispatch.h"
#include "settings/PersistenceWarning.h"

#include <boost/format.hpp>

namespace Accounts
{
namespace
{
// Resource strings of the messages.
constexpr uint32_t kLegacyFileUnreadable = 52;
constexpr uint32_t kUnregisteredType = 291;
constexpr uint32_t kShortTypeId = 292;
constexpr const wchar_t* kUnreadableFileText = L"The file is damaged or is not an accounts file of this program.";

std::wstring UnsealedPasswordMessage(const std::wstring& name)
{
    return (boost::wformat(L"The accounts could not be saved: a password remembered by '%1%' cannot be stored "
                           L"securely on this computer, because the key that protects stored passwords cannot be "
                           L"made here. The accounts file keeps the accounts as they were last saved. Let '%1%' "
                           L"forget its passwords to save the accounts.") %
            name)
        .str();
}

std::wstring SingleAccountWarning(const std::wstring& name)
{
    return (boost::wformat(L"Zentry is in Single Account mode, but multiple accounts were found in your "
                           L"ServerAccounts.csv file. Zentry will only be using the '%1%' account, so any workbooks "
                           L"that rely on other accounts may not work as expected.") %
            name)
        .str();
}
}

CAccountList::CAccountList(CAccountTypeRegistrar& registrar, const CGeneralSettings* generalSettings)
    : m_registrar(registrar), m_generalSettings(generalSettings)
{
}

CAccountList::~CAccountList()
{
    for (AccountMap* accounts : {&m_active, &m_retained})
        for (auto& [key, account] : *accounts)
            if (account)
                account->OnRemoved(account);
}

CAccount& CAccountList::Insert(std::unique_ptr<CAccount> account)
{
    const int32_t key = m_nextKey++;
    account->key = key;
    return *(m_active[key] = std::move(account));
}

void CAccountList::Remove(int32_t key)
{
    const auto found = m_active.find(key);
    if (found == m_active.end())
        return;
    std::unique_ptr<CAccount> account = std::move(found->second);
    m_active.erase(found);
    account->OnRemoved(account);
}

std::vector<CAccount*> CAccountList::GetAccounts() const
{
    std::vector<CAccount*> accounts;
    for (const auto& [key, account] : m_active)
        accounts.push_back(account.get());
    return accounts;
}

CAccount* CAccountList::Find(int32_t key) const
{
    const auto found = m_active.find(key);
    return found == m_active.end() ? nullptr : found->second.get();
}

CAccount* CAccountList::FindByName(const std::wstring& name) const
{
    for (const auto& [key, account] : m_active)
        if (account->GetName() == name)
            return account.get();
    return nullptr;
}

std::pair<bool, std::unique_ptr<CAccount>> CAccountList::ReadAccountReference(kx::CBitBucket& bucket, void* parent)
{
    CTypeId id{};
    if (!ReadAccountTypeId(bucket, id))
        return {false, nullptr};
    CAccountType* type = m_registrar.Find(id);
    if (!type)
        return {false, nullptr};
    return {true, type->LoadAccount(bucket, parent)};
}

bool CAccountList::Write(kx::CBitBucket& bucket, uint32_t saveFlags, std::wstring* refused) const
{
    auto writeOne = [&](const CAccount& account) {
        kx::CBitBucket entry;
        entry.SetCodec(bucket.GetCodec().GetWriteEncoding());
        // Leaving the account out would lose it at the next start.
        if (!WriteAccountTypeId(entry, account.GetTypeId()) || !account.Write(entry, saveFlags))
        {
            if (refused)
                *refused = account.GetName();
            return false;
        }
        return bucket.WriteSizedBytes(entry);
    };
    for (const auto& [key, account] : m_active)
        if (!writeOne(*account))
            return false;
    for (const auto& [key, account] : m_retained)
        if (!FindByName(account->GetName()) && !writeOne(*account))
            return false;
    return true;
}

void CAccountList::Load(kx::CBitBucket& bucket, void* parent)
{
    CAccountList loaded(m_registrar, m_generalSettings);
    loaded.m_sink = m_sink;
    bool unregistered = false;
    while (bucket.GetRemaining() > 0)
    {
        kx::CBitBucket entry;
        if (!bucket.ReadBucket(entry))
            break;
        CTypeId id{};
        if (!ReadAccountTypeId(entry, id))
        {
            platform::MessageBox(LoadAccountText(kShortTypeId), GetApplicationTitle(),
                                 platform::MB_OK | platform::MB_ICONWARNING, parent);
            break;
        }
        CAccountType* type = m_registrar.Find(id);
        if (!type)
        {
            unregistered = true;
            continue;
        }
        if (std::unique_ptr<CAccount> account = type->LoadAccount(entry, parent))
            loaded.Insert(std::move(account));
    }
    if (unregistered)
        platform::MessageBox(LoadAccountText(kUnregisteredType), GetApplicationTitle(),
                             platform::MB_OK | platform::MB_ICONWARNING, parent);

    const bool multiAccounts = !m_generalSettings || m_generalSettings->GetMultiAccounts();
    if (!multiAccounts && loaded.m_active.size() > 1)
    {
        auto next = std::next(loaded.m_active.begin());
        while (next != loaded.m_active.end())
        {
            loaded.m_retained[next->first] = std::move(next->second);
            next = loaded.m_active.erase(next);
        }
        platform::MessageBox(SingleAccountWarning(loaded.m_active.begin()->second->GetName()),
                             L"Multiple Accounts Warning",
                             platform::MB_OK | platform::MB_ICONWARNING | platform::MB_TOPMOST, parent);
    }
    Swap(loaded);
}

bool CAccountList::WriteValue(kx::CBitBucket& bucket, std::wstring* refused) const
{
    kx::CBitBucket typeSettings;
    kx::CBitBucket accounts;
    return m_registrar.WriteTypeSettings(typeSettings, refused) && Write(accounts, kSaveAll, refused) &&
           bucket.WriteSizedBytes(typeSettings) && bucket.WriteSizedBytes(accounts);
}

bool CAccountList::LoadValue(kx::CBitBucket& bucket, void* parent)
{
    kx::CBitBucket typeSettings;
    kx::CBitBucket accounts;
    if (!bucket.ReadBucket(typeSettings) || !bucket.ReadBucket(accounts))
        return false;
    m_registrar.ReadTypeSettings(typeSettings, parent);
    Load(accounts, parent);
    return true;
}

bool CAccountList::Save(const std::wstring& registryKeyPath, const std::wstring& configurationFolder,
                        void* parent) const
{
    kx::CBitBucket value;
    std::wstring refused;
    if (!WriteValue(value, &refused))
    {
        if (!refused.empty())
            platform::MessageBox(UnsealedPasswordMessage(refused), GetApplicationTitle(),
                                 platform::MB_OK | platform::MB_ICONERROR, parent);
        return false;
    }
    const std::wstring path = MakeFilePath(configurationFolder, kFileName, kFileExtension);
    CRegistryEx registry(L"", registryKeyPath, platform::kKeyRead, platform::kHkeyCurrentUser, path);
    registry.SetOwnerOnlyFile(true);
    if (!registry.Load() || !registry.GetRoot())
    {
        // A file that is there but cannot be read is kept, never written over.
        if (kx::file::FileExists(path) && kx::file::KeepUnreadableFile(path).empty())
            return false;
        registry.CreateRoot();
    }
    return registry.SetBinaryValue(kValueName, L"", value.GetData(), static_cast<uint32_t>(value.GetSize())) &&
           registry.Save();
}

bool CAccountList::LoadAtStartUp(const std::wstring& registryKeyPath, const std::wstring& configurationFolder,
                                 const std::function<void(const std::wstring&)>& defaultServerName)
{
    const std::wstring path = MakeFilePath(configurationFolder, kFileName, kFileExtension);
    CRegistryEx registry(L"", registryKeyPath, platform::kKeyRead, platform::kHkeyCurrentUser, path);
    uint32_t size = 0;
    const uint8_t* data = nullptr;
    const bool read = registry.Load();
    if (read && registry.GetBinaryValue(kValueName, L"", size, data))
    {
        kx::CBitBucket value(data, data + size);
        return LoadValue(value, nullptr);
    }
    if (!read && kx::file::FileExists(path))
    {
        // The accounts file is damaged: it is kept aside before anything is
        // saved in its place, and the user is told where.
        const std::wstring kept = kx::file::KeepUnreadableFile(path);
        ShowPersistenceWarning(ReadFailureText(path, kUnreadableFileText, kept));
    }
    const std::wstring legacy = MakeFilePath(configurationFolder, kLegacyFileName, kFileExtension);
    return ReadLegacyFile(legacy, defaultServerName);
}

bool CAccountList::ReadLegacyFile(const std::wstring& path,
                                  const std::function<void(const std::wstring&)>& defaultServerName)
{
    platform::FileHandle file = platform::FileHandle::Open(path, platform::kGenericRead, platform::kFileShareRead,
                                                           nullptr, platform::kOpenExisting, 0);
    if (!file)
        return false;
    platform::FileStream stream(file, 4096);
    return LoadLegacy(stream, defaultServerName);
}

bool CAccountList::LoadLegacy(platform::ByteStream& stream,
                              const std::function<void(const std::wstring&)>& defaultServerName)
{
    try
    {
        platform::Archive archive(stream, platform::Archive::Mode::load);
        kx::CBitBucket bucket;
        bucket.ReadFromArchive(archive);
        std::wstring serverName;
        if (!bucket.ReadString(serverName))
            throw platform::ArchiveError(platform::ArchiveError::Cause::endOfFile);
        if (!serverName.empty() && defaultServerName)
            defaultServerName(serverName);
        Load(bucket, nullptr);
        return true;
    }
    catch (const std::exception&)
    {
        platform::MessageBox(LoadAccountText(kLegacyFileUnreadable), L"Error!",
                             platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
}

void CAccountList::NotifyConnectionChanged(CAccount& account, int autoConnect)
{
    if (m_sink)
        m_sink->OnAccountConnectionChanged(account, autoConnect);
}

void CAccountList::NotifyWorkbooksUpdated(CAccount& account)
{
    if (m_sink)
        m_sink->OnServerWorkbooksUpdated(account);
}

void CAccountList::Swap(CAccountList& other) noexcept
{
    std::swap(m_active, other.m_active);
    std::swap(m_retained, other.m_retained);
    std::swap(m_nextKey, other.m_nextKey);
}
}
