#include "app/shell/AccountRelocator.h"

#include <boost/format.hpp>

#include "app/accounts/AccountList.h"
#include "app/accounts/AccountTypeRegistrar.h"
#include "app/accounts/FindAccount.h"
#include "app/shell/WorkbookArchive.h"
#include "foundation/BitBucket.h"
#include "platform/framework/Archive.h"
#include "platform/files/ResourcePackage.h"
#include "platform/windowing/Prompter.h"
#include "settings/SettingsCommit.h"
#include "settings/WorkbookAccountMapMngr.h"

namespace
{
constexpr uint32_t kLargestDescription = 0x100000;

int32_t KeyOfAccount(const Accounts::CAccountList& accounts, const Accounts::CAccount* account)
{
    for (const auto& [key, held] : accounts.GetAccountMap())
        if (held.get() == account)
            return key;
    return -1;
}
}

bool CAccountRelocator::SerializeAccountId(platform::Archive& archive, int32_t& accountId,
                                           const CSerializationContext& context)
{
    if (!m_services.accounts)
    {
        // Without accounts nothing can be described or mapped: no account.
        if (archive.IsStoring())
        {
            int32_t none = -1;
            return SerializeSessionLocator(archive, none, context);
        }
        int32_t stored = -1;
        if (!SerializeSessionLocator(archive, stored, context))
            return false;
        accountId = -1;
        return stored < 0;
    }
    return ::SerializeAccountId(archive, *this, *m_services.accounts, accountId, context, m_services.parent);
}

void CWorkbookAccountRelocator::Reset()
{
    m_written.clear();
    m_relocations.clear();
}

bool CWorkbookAccountRelocator::WriteAccount(platform::Archive& archive, Accounts::CAccountList& accounts,
                                             int32_t accountId, const CSerializationContext& context)
{
    const Accounts::CAccount* account = nullptr;
    const bool firstTime = accountId >= 0 && m_written.count(accountId) == 0;
    if (firstTime)
    {
        account = accounts.Find(accountId);
        if (!account)
            accountId = -1;
    }
    if (!SerializeSessionLocator(archive, accountId, context))
        return false;
    if (account)
    {
        kx::CBitBucket description;
        if (Accounts::WriteAccountTypeId(description, account->GetTypeId()) &&
            account->Write(description, m_detailMask))
        {
            archive << static_cast<uint32_t>(description.GetSize());
            archive.Write(description.GetData(), description.GetSize());
            m_written.insert(accountId);
        }
    }
    return true;
}

bool CWorkbookAccountRelocator::ReadAccount(platform::Archive& archive, Accounts::CAccountList& accounts,
                                            int32_t& accountId, const CSerializationContext& context, void* parent)
{
    int32_t storedId = -1;
    // A reference that is no session locator leaves the stream at an unknown
    // place: the record is malformed.
    if (!SerializeSessionLocator(archive, storedId, context))
        return false;
    if (storedId < 0)
        return true;
    if (const auto known = m_relocations.find(storedId); known != m_relocations.end())
    {
        accountId = known->second;
        return true;
    }
    uint32_t length = 0;
    archive >> length;
    CheckArchiveCount(archive, length, kLargestDescription);
    const std::string bytes = archive.ReadBounded(length);
    const auto* first = reinterpret_cast<const uint8_t*>(bytes.data());
    kx::CBitBucket description(first, first + bytes.size());
    auto [typeKnown, read] = accounts.ReadAccountReference(description, parent);
    if (!typeKnown || !read)
        return false;
    accountId = Relocate(accounts, storedId, std::move(read), parent);
    return true;
}

int32_t CWorkbookAccountRelocator::Relocate(Accounts::CAccountList& accounts, int32_t storedId,
                                            std::unique_ptr<Accounts::CAccount> read, void* parent)
{
    CWorkbookAccountMapMngr* map = GetServices().workbookAccounts;
    const std::wstring storedName = read->GetName();
    Accounts::CAccount* account = nullptr;
    if (std::wstring localName; map && map->FindLocalAccount(storedName, localName))
    {
        account = accounts.FindByName(localName);
        if (!account)
            map->ForgetLocalAccount(localName);
    }
    if (!account)
        if (Accounts::CAccount* same = accounts.Find(storedId); same && same->IsSameAs(*read))
            account = same;
    if (!account)
    {
        const Accounts::CFoundAccount found = Accounts::FindAccountForStored(
            accounts, std::move(read), GetServices().userInterface, parent,
            [](const Accounts::CAccount& stored, void* owner) {
                return platform::MessageBox(FormatNewAccountQuestion(stored), platform::GetApplicationTitle(),
                                            platform::MB_YESNO | platform::MB_ICONQUESTION, owner) == platform::IDYES;
            });
        account = found.account;
        if (account && found.chosenByUser && map && account->GetName() != storedName)
        {
            map->SetLocalAccount(storedName, account->GetName());
            CommitSettings(ESettingsFile::WorkbookAccountMappings);
        }
    }
    int32_t id = -1;
    if (account && account->Connect(parent, false))
        id = KeyOfAccount(accounts, account);
    m_relocations[storedId] = id;
    return id;
}

std::wstring CWorkbookAccountRelocator::FormatNewAccountQuestion(const Accounts::CAccount& stored)
{
    std::wstring host;
    std::wstring user;
    if (const auto* kx = dynamic_cast<const QuintrelServers::IKxAccount*>(&stored))
    {
        host = kx->GetServerName();
        user = kx->GetStoredUserName();
    }
    if (host.empty())
        host = L"(no server)";
    if (user.empty())
        user = L"(no user name)";
    return (boost::wformat(L"This data uses the account \"%1%\" of user %2% on server %3%, which is not one of your "
                           L"accounts.\n\nDo you want to add this account?") %
            stored.GetName() % user % host)
        .str();
}

bool CSingleAccountRelocator::ReadAccount(platform::Archive& archive, Accounts::CAccountList& accounts,
                                          int32_t& accountId, const CSerializationContext& context, void* parent)
{
    if (!m_inner->ReadAccount(archive, accounts, accountId, context, parent))
        return false;
    accountId = 1;
    return true;
}

std::unique_ptr<CAccountRelocator> CreateAccountRelocator(const CAccountRelocationServices& services,
                                                          uint32_t detailMask, bool multiAccounts)
{
    auto relocator = std::make_unique<CWorkbookAccountRelocator>(services, detailMask);
    if (multiAccounts)
        return relocator;
    return std::make_unique<CSingleAccountRelocator>(std::move(relocator));
}
