// Company trading accounts: their sections, modifications applied in order
// (removals, name updates, additions) and rolled back on failure, and
// modifications of many companies applied as one transaction.

#include "StaticDataBytes.h"

#include "foundation/Exception.h"
#include "packages/ModifyCompanyAccounts.h"

#include <gtest/gtest.h>

using namespace staticdatatest;
using namespace TrAcc;

namespace
{
using CChange = CModifyCompanyAccounts::CChange;

CAccountSet Accounts(std::initializer_list<std::pair<int32_t, std::wstring>> entries)
{
    CAccountSet accounts;
    for (const auto& [id, name] : entries)
        accounts.insert(CAccountEntry(CAccountId(id), name));
    return accounts;
}

std::vector<std::pair<int32_t, std::wstring>> Contents(const CAccountSet& accounts)
{
    std::vector<std::pair<int32_t, std::wstring>> contents;
    for (const CAccountEntry& entry : accounts)
        contents.emplace_back(entry.accountId.Get(), entry.name);
    return contents;
}

using Contents_t = std::vector<std::pair<int32_t, std::wstring>>;

Wire AccountSetSection(int32_t companyId, std::initializer_list<std::pair<int32_t, std::wstring>> accounts)
{
    Wire inner = Wire().U8(1).I32(companyId).U32(static_cast<uint32_t>(accounts.size()));
    for (const auto& [id, name] : accounts)
        inner.I32(id).Text(name);
    return Wire().Section(inner);
}

TEST(CompanyAccountsTest, SectionReadAndWritten)
{
    const Bytes body = Wire().Section(Wire().U8(1).Append(AccountSetSection(12, {{3, L"Main"}, {7, L"Hedge"}})));
    CCompanyAccounts accounts;
    ASSERT_TRUE(Decode(body, accounts));
    EXPECT_EQ(12, accounts.GetCompanyId());
    EXPECT_EQ((Contents_t{{3, L"Main"}, {7, L"Hedge"}}), Contents(accounts.GetAccounts()));
    EXPECT_EQ(body, Encode(accounts));
    EXPECT_EQ(5u + 13 + (4 + 12) + (4 + 14), body.size());
}

TEST(CompanyAccountsTest, BadSectionsFail)
{
    const Bytes cases[] = {
        // The same account id twice.
        Wire().Section(Wire().U8(1).Append(AccountSetSection(12, {{3, L"a"}, {3, L"b"}}))),
        // Version 0, outside and inside.
        Wire().Section(Wire().U8(0).Append(AccountSetSection(12, {}))),
        Wire().Section(Wire().U8(1).Section(Wire().U8(0).I32(12).U32(0))),
        // More accounts counted than present.
        Wire().Section(Wire().U8(1).Section(Wire().U8(1).I32(12).U32(0xFFFFFFFFu).I32(1).Text(L"a"))),
    };
    for (const Bytes& body : cases)
    {
        CCompanyAccounts accounts;
        EXPECT_FALSE(Decode(body, accounts));
    }
}

TEST(ModifyCompanyAccountsTest, SectionAndItsChecks)
{
    const auto body = [](std::initializer_list<std::pair<int32_t, int32_t>> changes) {
        Wire inner = Wire().U8(1).Append(AccountSetSection(12, {{5, L"New"}})).U32(static_cast<uint32_t>(changes.size()));
        for (const auto& [id, kind] : changes)
            inner.I32(id).I32(kind);
        return Wire().Section(inner).Get();
    };

    CModifyCompanyAccounts modification;
    ASSERT_TRUE(Decode(body({{5, 0}, {5, 2}, {4, 1}}), modification));
    EXPECT_EQ(12, modification.GetCompanyId());
    // Removals, then updates, then additions.
    EXPECT_EQ((std::vector<CChange>{{5, 2}, {4, 1}, {5, 0}}),
              std::vector<CChange>(modification.GetChanges().begin(), modification.GetChanges().end()));
    EXPECT_EQ(body({{5, 2}, {4, 1}, {5, 0}}), Encode(modification));

    CModifyCompanyAccounts bad;
    EXPECT_FALSE(Decode(body({{5, 3}}), bad));
    CModifyCompanyAccounts twice;
    EXPECT_FALSE(Decode(body({{5, 0}, {5, 0}}), twice));
}

TEST(ModifyCompanyAccountsTest, RemovalRunsBeforeAdditionOfTheSameAccount)
{
    CCompanyAccounts target(12, Accounts({{5, L"Old"}, {6, L"Six"}}));
    const CModifyCompanyAccounts modification(12, Accounts({{5, L"New"}, {6, L"Renamed"}}),
                                              {{5, CModifyCompanyAccounts::AddAccount},
                                               {6, CModifyCompanyAccounts::UpdateAccountName},
                                               {5, CModifyCompanyAccounts::RemoveAccount}});
    ASSERT_TRUE(modification.ApplyTo(target));
    EXPECT_EQ((Contents_t{{5, L"New"}, {6, L"Renamed"}}), Contents(target.GetAccounts()));
}

TEST(ModifyCompanyAccountsTest, AddingAHeldAccountKeepsItsName)
{
    CCompanyAccounts target(12, Accounts({{5, L"Held"}}));
    const CModifyCompanyAccounts modification(12, Accounts({{5, L"Other"}}), {{5, CModifyCompanyAccounts::AddAccount}});
    ASSERT_TRUE(modification.ApplyTo(target));
    EXPECT_EQ((Contents_t{{5, L"Held"}}), Contents(target.GetAccounts()));
}

TEST(ModifyCompanyAccountsTest, FailedChangeLeavesTheTargetAsItWas)
{
    const Contents_t before{{1, L"One"}, {2, L"Two"}};
    struct Case
    {
        const char* what;
        CModifyCompanyAccounts modification;
    };
    const Case cases[] = {
        // Removing 1 succeeds before removing the missing 9 fails.
        {"missing removal",
         CModifyCompanyAccounts(12, {}, {{1, CModifyCompanyAccounts::RemoveAccount},
                                         {9, CModifyCompanyAccounts::RemoveAccount}})},
        {"update not carried", CModifyCompanyAccounts(12, {}, {{2, CModifyCompanyAccounts::UpdateAccountName}})},
        {"update of a missing account",
         CModifyCompanyAccounts(12, Accounts({{8, L"x"}}), {{8, CModifyCompanyAccounts::UpdateAccountName}})},
        {"addition not carried",
         CModifyCompanyAccounts(12, {}, {{1, CModifyCompanyAccounts::RemoveAccount},
                                         {4, CModifyCompanyAccounts::AddAccount}})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CCompanyAccounts target(12, Accounts({{1, L"One"}, {2, L"Two"}}));
        EXPECT_FALSE(c.modification.ApplyTo(target));
        EXPECT_EQ(before, Contents(target.GetAccounts()));
        EXPECT_EQ(12, target.GetCompanyId());
    }
}

TEST(ModifyCompanyAccountsTest, CreatingASetFromAModification)
{
    const CModifyCompanyAccounts empty(31, {}, {});
    const auto created = empty.CreateCompanyAccounts();
    EXPECT_EQ(31, created->GetCompanyId());
    EXPECT_TRUE(created->GetAccounts().empty());

    const CModifyCompanyAccounts additions(31, Accounts({{1, L"A"}}), {{1, CModifyCompanyAccounts::AddAccount}});
    EXPECT_EQ((Contents_t{{1, L"A"}}), Contents(additions.CreateCompanyAccounts()->GetAccounts()));

    const CModifyCompanyAccounts update(31, Accounts({{1, L"A"}}), {{1, CModifyCompanyAccounts::UpdateAccountName}});
    try
    {
        update.CreateCompanyAccounts();
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_EQ(L"Could not create new Account from an Update.", GetExceptionMessage(error));
    }
}

TEST(CompanyAccountsTest, FindAccountName)
{
    CCompanyAccountsMap companies;
    companies[12] = std::make_unique<CCompanyAccounts>(12, Accounts({{5, L"Main"}}));
    companies[13] = nullptr;
    std::wstring name = L"unchanged";
    EXPECT_TRUE(FindAccountName(companies, 12, CAccountId(5), name));
    EXPECT_EQ(L"Main", name);
    name = L"unchanged";
    EXPECT_FALSE(FindAccountName(companies, 11, CAccountId(5), name));
    EXPECT_FALSE(FindAccountName(companies, 13, CAccountId(5), name));
    EXPECT_FALSE(FindAccountName(companies, 12, CAccountId(6), name));
    EXPECT_EQ(L"unchanged", name);
}

CModifyCompanyAccountsList Modifications(std::initializer_list<CModifyCompanyAccounts> modifications)
{
    CModifyCompanyAccountsList list;
    for (const CModifyCompanyAccounts& modification : modifications)
        list.push_back(std::make_unique<CModifyCompanyAccounts>(modification));
    return list;
}

TEST(ApplyModificationsTest, CreatesModifiesAndDropsCompanies)
{
    CCompanyAccountsMap companies;
    companies[1] = std::make_unique<CCompanyAccounts>(1, Accounts({{10, L"Ten"}}));
    companies[2] = std::make_unique<CCompanyAccounts>(2, Accounts({{20, L"Twenty"}}));
    const auto list = Modifications({
        CModifyCompanyAccounts(1, Accounts({{11, L"Eleven"}}), {{11, CModifyCompanyAccounts::AddAccount}}),
        CModifyCompanyAccounts(2, {}, {{20, CModifyCompanyAccounts::RemoveAccount}}),
        CModifyCompanyAccounts(3, Accounts({{30, L"Thirty"}}), {{30, CModifyCompanyAccounts::AddAccount}}),
        // A second change of a company in the same list sees the first.
        CModifyCompanyAccounts(3, Accounts({{30, L"Renamed"}}), {{30, CModifyCompanyAccounts::UpdateAccountName}}),
    });
    ASSERT_TRUE(ApplyModifications(companies, list));
    ASSERT_EQ(2u, companies.size());
    EXPECT_EQ((Contents_t{{10, L"Ten"}, {11, L"Eleven"}}), Contents(companies.at(1)->GetAccounts()));
    EXPECT_EQ(0u, companies.count(2));
    EXPECT_EQ((Contents_t{{30, L"Renamed"}}), Contents(companies.at(3)->GetAccounts()));
}

TEST(ApplyModificationsTest, AnyFailureLeavesEveryCompanyAsItWas)
{
    CCompanyAccountsMap companies;
    companies[1] = std::make_unique<CCompanyAccounts>(1, Accounts({{10, L"Ten"}}));
    companies[2] = std::make_unique<CCompanyAccounts>(2, Accounts({{20, L"Twenty"}}));
    const CCompanyAccounts* first = companies[1].get();
    const struct
    {
        const char* what;
        CModifyCompanyAccountsList list;
    } cases[] = {
        {"last modification fails",
         Modifications({CModifyCompanyAccounts(1, {}, {{10, CModifyCompanyAccounts::RemoveAccount}}),
                        CModifyCompanyAccounts(2, {}, {{99, CModifyCompanyAccounts::RemoveAccount}})})},
        {"new company cannot be created",
         Modifications({CModifyCompanyAccounts(2, {}, {{20, CModifyCompanyAccounts::RemoveAccount}}),
                        CModifyCompanyAccounts(4, {}, {{40, CModifyCompanyAccounts::UpdateAccountName}})})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ApplyModifications(companies, c.list));
        ASSERT_EQ(2u, companies.size());
        EXPECT_EQ(first, companies.at(1).get());
        EXPECT_EQ((Contents_t{{10, L"Ten"}}), Contents(companies.at(1)->GetAccounts()));
        EXPECT_EQ((Contents_t{{20, L"Twenty"}}), Contents(companies.at(2)->GetAccounts()));
    }
}
}
