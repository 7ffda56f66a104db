// Account references in workbook data: one description per account and
// save, stored accounts mapped once per load (asking only when nothing
// decides), remembered choices, and the single-account form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/accounts/AccountList.h"
#include "app/accounts/AccountType.h"
#include "app/accounts/AccountTypeRegistrar.h"
#include "app/shell/AccountRelocator.h"
#include "app/shell/WorkbookArchive.h"
#include "app/shell/ZentryDoc.h"
#include "foundation/BitBucket.h"
#include "platform/framework/Archive.h"
#include "settings/WorkbookAccountMapMngr.h"
#include "tests/support/AccountStandIn.h"
#include "tests/support/AnsweringPrompter.h"

namespace
{
struct RelocationJournal
{
    int connects = 0;
    bool connectSucceeds = true;
};

// An account described by its name, server and user.
class RelocTestAccount : public testsupport::AccountStandIn<QuintrelServers::IKxAccount>
{
public:
    RelocTestAccount(RelocationJournal& journal, std::wstring name, std::wstring host, std::wstring user)
        : m_journal(journal), m_name(std::move(name)), m_host(std::move(host)), m_user(std::move(user))
    {
    }
    std::wstring GetName() const override { return m_name; }
    std::wstring GetServerName() const override { return m_host; }
    std::wstring GetStoredUserName() const override { return m_user; }
    bool GetAutoConnect() const override { return false; }
    bool GetStartupWorkbook(std::wstring&) const override { return false; }
    bool Edit(void*) override { return true; }
    bool Connect(void*, bool) override
    {
        ++m_journal.connects;
        return m_journal.connectSucceeds;
    }
    bool Write(kx::CBitBucket& bucket, uint32_t) const override
    {
        return bucket.WriteString(m_name) && bucket.WriteString(m_host) && bucket.WriteString(m_user);
    }
    bool IsSameAs(const Accounts::CAccount& other) const override
    {
        const auto* same = dynamic_cast<const RelocTestAccount*>(&other);
        return same && same->m_name == m_name && same->m_host == m_host && same->m_user == m_user;
    }

private:
    RelocationJournal& m_journal;
    std::wstring m_name;
    std::wstring m_host;
    std::wstring m_user;
};

class RelocTestAccountType : public Accounts::CAccountType
{
public:
    explicit RelocTestAccountType(RelocationJournal& journal) : m_journal(journal) {}
    std::wstring GetName() const override { return L"Test"; }
    Accounts::CTypeId GetTypeId() const override { return QuintrelServers::kKxAccountTypeId; }
    std::unique_ptr<Accounts::CAccount> LoadAccount(kx::CBitBucket& bucket, void*) override
    {
        std::wstring name;
        std::wstring host;
        std::wstring user;
        if (!bucket.ReadString(name) || !bucket.ReadString(host) || !bucket.ReadString(user))
            return nullptr;
        return std::make_unique<RelocTestAccount>(m_journal, name, host, user);
    }
    std::unique_ptr<Accounts::CAccount> CreateAccount(void*) override { return nullptr; }

private:
    RelocationJournal& m_journal;
};

class AccountRelocation : public ::testing::Test
{
protected:
    AccountRelocation()
    {
        registrar.Register(std::make_unique<RelocTestAccountType>(journal));
        map.SetCurrentWorkbook(L"/books/rates.zwb");
        services.accounts = &list;
        services.workbookAccounts = &map;
    }

    int32_t AddAccount(const wchar_t* name, const wchar_t* host, const wchar_t* user)
    {
        list.Insert(std::make_unique<RelocTestAccount>(journal, name, host, user));
        return list.GetAccountMap().rbegin()->first;
    }

    // References to the ids, written by one relocator.
    std::vector<uint8_t> Write(const std::vector<int32_t>& ids, Accounts::CAccountList& from)
    {
        platform::MemoryStream stream;
        platform::Archive archive(stream, platform::Archive::Mode::store);
        CAccountRelocationServices writing = services;
        writing.accounts = &from;
        CWorkbookAccountRelocator relocator(writing, 31);
        for (int32_t id : ids)
            EXPECT_TRUE(SerializeAccountId(archive, relocator, from, id, context));
        return stream.Bytes();
    }

    // The ids the references read as, through one relocator.
    std::vector<int32_t> Read(const std::vector<uint8_t>& bytes, size_t count, bool multiAccounts = true)
    {
        platform::MemoryStream stream(bytes);
        platform::Archive archive(stream, platform::Archive::Mode::load);
        const auto relocator = CreateAccountRelocator(services, 1, multiAccounts);
        std::vector<int32_t> ids;
        for (size_t i = 0; i < count; ++i)
        {
            int32_t id = 12345;
            EXPECT_TRUE(relocator->SerializeAccountId(archive, id, context));
            ids.push_back(id);
        }
        EXPECT_EQ(archive.Remaining(), 0u);
        return ids;
    }

    RelocationJournal journal;
    Accounts::CAccountTypeRegistrar registrar;
    Accounts::CAccountList list{registrar};
    CWorkbookAccountMapMngr map;
    CAccountRelocationServices services;
    CZentryDoc::CExportedSheetSerializationContext context{2};
    testsupport::AnsweringPrompter prompter;
};
}

TEST_F(AccountRelocation, OneDescriptionPerAccountAndTheTopBitsDropped)
{
    Accounts::CAccountTypeRegistrar otherRegistrar;
    Accounts::CAccountList other(otherRegistrar);
    other.Insert(std::make_unique<RelocTestAccount>(journal, L"Desk", L"desk.host", L"ann"));
    const int32_t desk = other.GetAccountMap().begin()->first;
    // The same account twice, with its top bits set once, then no account.
    const auto bytes = Write({desk, desk | 0x40000000, -1}, other);
    // Locator record: 3 + 1 + 30 (wide "CSessionLocator") + 4 + 4 bytes.
    constexpr size_t kLocator = 42;
    const size_t description = bytes.size() - 3 * kLocator;
    EXPECT_GT(description, 20u);
    // The second reference is its locator alone, with the id unmasked.
    const size_t second = kLocator + description;
    EXPECT_EQ(bytes[second + kLocator - 4], static_cast<uint8_t>(desk));
    EXPECT_EQ(bytes[second + kLocator - 1], 0);
    EXPECT_EQ(bytes.back(), 0xFF);

    // No account here matches: one question names the server and user; yes
    // adds it, connects it, and the second reference maps silently.
    prompter.answers = {platform::IDYES};
    const auto ids = Read(bytes, 3);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_NE(prompter.asked[0].text.find(L"desk.host"), std::wstring::npos);
    EXPECT_NE(prompter.asked[0].text.find(L"ann"), std::wstring::npos);
    ASSERT_EQ(list.GetCount(), 1u);
    const int32_t added = list.GetAccountMap().begin()->first;
    EXPECT_EQ(ids, (std::vector<int32_t>{added, added, -1}));
    EXPECT_EQ(journal.connects, 1);
}

TEST_F(AccountRelocation, DeclinedAccountConnectsNothingAndMapsToNone)
{
    Accounts::CAccountTypeRegistrar otherRegistrar;
    Accounts::CAccountList other(otherRegistrar);
    other.Insert(std::make_unique<RelocTestAccount>(journal, L"Desk", L"desk.host", L"ann"));
    const int32_t desk = other.GetAccountMap().begin()->first;
    prompter.answers = {platform::IDNO};
    EXPECT_EQ(Read(Write({desk, desk}, other), 2), (std::vector<int32_t>{-1, -1}));
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(journal.connects, 0);
}

TEST_F(AccountRelocation, ChosenAccountIsRememberedForTheNextLoad)
{
    // An earlier load remembered which account stands for the stored one:
    // it is taken without asking.
    const int32_t first = AddAccount(L"First", L"a.host", L"amy");
    AddAccount(L"Second", L"b.host", L"bob");
    Accounts::CAccountTypeRegistrar otherRegistrar;
    Accounts::CAccountList other(otherRegistrar);
    other.Insert(std::make_unique<RelocTestAccount>(journal, L"Old name", L"old.host", L"amy"));
    const auto bytes = Write({other.GetAccountMap().begin()->first}, other);

    map.SetLocalAccount(L"Old name", L"First");
    EXPECT_EQ(Read(bytes, 1), (std::vector<int32_t>{first}));
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(journal.connects, 1);

    // A remembered account that is gone is forgotten.
    map.SetLocalAccount(L"Old name", L"Gone");
    Read(bytes, 1);
    std::wstring local;
    EXPECT_FALSE(map.FindLocalAccount(L"Old name", local));
}

TEST_F(AccountRelocation, SingleAccountFormLoadsEveryReferenceAsAccountOne)
{
    Accounts::CAccountTypeRegistrar otherRegistrar;
    Accounts::CAccountList other(otherRegistrar);
    const auto bytes = Write({-1}, other);
    EXPECT_EQ(Read(bytes, 1, false), (std::vector<int32_t>{1}));
    EXPECT_EQ(Read(bytes, 1, true), (std::vector<int32_t>{-1}));
}

TEST_F(AccountRelocation, UnknownAccountTypeAndShortDescriptionsFail)
{
    platform::MemoryStream stream;
    {
        platform::Archive archive(stream, platform::Archive::Mode::store);
        int32_t id = 3;
        SerializeSessionLocator(archive, id, context);
        archive << uint32_t(16);
        const std::vector<uint8_t> unknownType(16, 0xAB);
        archive.Write(unknownType.data(), unknownType.size());
    }
    {
        platform::MemoryStream in(stream.Bytes());
        platform::Archive archive(in, platform::Archive::Mode::load);
        CWorkbookAccountRelocator relocator(services, 1);
        int32_t id = -1;
        EXPECT_FALSE(relocator.ReadAccount(archive, list, id, context, nullptr));
    }
    // A description longer than the bytes left is refused before reading.
    auto bytes = stream.Bytes();
    bytes[42] = 0xFF;
    bytes[43] = 0xFF;
    platform::MemoryStream in(bytes);
    platform::Archive archive(in, platform::Archive::Mode::load);
    CWorkbookAccountRelocator relocator(services, 1);
    int32_t id = -1;
    EXPECT_THROW(relocator.ReadAccount(archive, list, id, context, nullptr), platform::ArchiveError);
}
