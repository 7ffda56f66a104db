#include "settings/FavouriteSelectionManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Bytes.h"
#include "tests/support/FakeFavouritesAccount.h"
#include "tests/support/WorkCost.h"
#include "ui/lists/ChoiceList.h"

using testsupport::ByteVector;
using testsupport::FakeFavouritesAccount;

namespace
{
// A combo or list box that records what it was given.
struct RecordingChoiceList : IChoiceList
{
    struct Item
    {
        std::wstring text;
        const void* data;
    };
    void ResetContent() override
    {
        items.clear();
        current = -1;
        selected.clear();
    }
    int AddString(const std::wstring& text, const void* data) override { return InsertString(-1, text, data); }
    int InsertString(int index, const std::wstring& text, const void* data) override
    {
        if (static_cast<int>(items.size()) == capacity)
            return -1;
        if (index < 0 || index > static_cast<int>(items.size()))
            index = static_cast<int>(items.size());
        items.insert(items.begin() + index, {text, data});
        return index;
    }
    int GetCount() const override { return static_cast<int>(items.size()); }
    std::wstring GetText(int index) const override { return items.at(static_cast<size_t>(index)).text; }
    const void* GetItemData(int index) const override { return items.at(static_cast<size_t>(index)).data; }
    int GetCurSel() const override { return current; }
    void SetCurSel(int index) override { current = index; }
    bool HasExtendedSelection() const override { return extended; }
    void SetSel(int index, bool select) override
    {
        if (select)
            selected.push_back(index);
    }
    int GetTextWidth(const std::wstring& text) const override { return static_cast<int>(text.size()) * 7; }
    void SetHorizontalExtent(int width) override { extent = width; }

    std::vector<std::wstring> Texts() const
    {
        std::vector<std::wstring> texts;
        for (const Item& item : items)
            texts.push_back(item.text);
        return texts;
    }

    std::vector<Item> items;
    int current = -1;
    std::vector<int> selected;
    bool extended = false;
    int extent = -1;
    int capacity = -1;
};

CInstLocator Whole(uint32_t instrument)
{
    return CInstLocator(instrument, 0, 0, 0, 0);
}

CInstLocator Period(uint32_t instrument, uint32_t sequence)
{
    return CInstLocator(instrument, CInstLocator::Sequence | CInstLocator::FirstItem | CInstLocator::SinglePeriod,
                        sequence, 31, 0);
}

FakeFavouritesAccount TradingAccount()
{
    FakeFavouritesAccount account;
    auto& lookup = account.lookup.emplace();
    lookup.AddCompany(10, L"ACME", 0x1);
    lookup.AddCompany(20, L"BRKR", 0x2); // a broker company only
    lookup.AddUser(101, L"Ann", 10);
    lookup.AddUser(102, L"Bob", 10);
    lookup.AddUser(103, L"Cyd", 10);
    lookup.AddUser(201, L"Dan", 20);
    return account;
}
}

TEST(UserId, EqualOnBothIds)
{
    EXPECT_EQ(CUserId(), CUserId::Null);
    EXPECT_EQ(CUserId::Null.CompanyId(), 0);
    EXPECT_EQ(CUserId(3, 4), CUserId(3, 4));
    EXPECT_NE(CUserId(3, 4), CUserId(3, 5));
    EXPECT_NE(CUserId(3, 4), CUserId(2, 4));
}

TEST(FavouriteSelection, LifecycleOfOneAccountsSelection)
{
    FakeFavouritesAccount account;
    // First log-in: nothing stored.
    GetFavouriteSelection(account);
    CFavouriteSelectionManager* selection = FindFavouriteSelection(account);
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->GetBrokers().GetCount(), 0u);
    EXPECT_EQ(selection->GetBrokers().GetDefaultBroker(), 0);
    EXPECT_TRUE(selection->GetCompanies().GetEntries().empty());
    EXPECT_EQ(selection->GetTradingAccounts().GetIds(), std::vector<int32_t>{0});
    EXPECT_EQ(selection->GetCompanyInFocus(), CUserId::Null);
    EXPECT_EQ(account.tradersInFocus, std::vector<CUserId>{CUserId::Null});

    // A second call changes nothing and applies nothing again.
    GetFavouriteSelection(account);
    EXPECT_EQ(FindFavouriteSelection(account), selection);
    EXPECT_EQ(account.tradersInFocus.size(), 1u);

    // Without a session there is none to find.
    account.session = false;
    EXPECT_FALSE(FindFavouriteSelection(account));
    account.session = true;

    selection->SetCompanyInFocus(CUserId(10, 102));
    selection->GetTradingAccounts().Add(77);
    ReleaseFavouriteSelection(account);
    EXPECT_FALSE(FindFavouriteSelection(account));
    EXPECT_EQ(account.blocks.at(L"CompanyInFocus"), ByteVector({10, 0, 0, 0, 102, 0, 0, 0}));
    EXPECT_EQ(account.blocks.at(L"FavouriteTradingAccounts"), ByteVector({2, 0, 0, 0, 0, 0, 0, 0, 77, 0, 0, 0}));
    EXPECT_EQ(account.blocks.at(L"FavouriteTraderCompanies"), ByteVector({0, 0, 0, 0}));
    EXPECT_EQ(account.blocks.at(L"FavouriteBroker"), ByteVector({1, 0, 0, 0, 0, 0, 0, 0, 0}));

    // Reconnected: the company in focus of before is applied again.
    GetFavouriteSelection(account);
    EXPECT_EQ(account.tradersInFocus.back(), CUserId(10, 102));
    EXPECT_EQ(FindFavouriteSelection(account)->GetTradingAccounts().GetIds(), (std::vector<int32_t>{0, 77}));
    ReleaseFavouriteSelection(account);
    ReleaseFavouriteSelection(account);

    // A short block reads as the null pair.
    account.blocks[L"CompanyInFocus"] = ByteVector({10, 0, 0, 0, 102, 0});
    EXPECT_EQ(LoadCompanyInFocus(account), CUserId::Null);
}

TEST(FavouriteBroker, KeysDefaultsAndTheStoredBlock)
{
    CFavouriteBroker brokers;
    EXPECT_TRUE(brokers.SetBroker(Whole(5), 300));
    // Another instrument falls back on the broker set last.
    EXPECT_EQ(brokers.GetBroker(Whole(6)), 300);
    brokers.SetBroker(Whole(6), 700);
    // Every locator of an instrument, periods included, shares the entry of
    // its whole instrument, whatever the default.
    EXPECT_EQ(brokers.GetBroker(Period(5, 2)), 300);
    EXPECT_EQ(brokers.GetBroker(CInstLocator(5, CInstLocator::Sequence, 9, 0, 0)), 300);
    brokers.SetBroker(Period(5, 2), 400);
    EXPECT_EQ(brokers.GetBroker(Whole(5)), 400);
    EXPECT_EQ(brokers.GetBroker(Period(5, 1)), 400);
    EXPECT_EQ(brokers.GetCount(), 2u);

    // Without a whole-instrument entry each period has an entry of its own,
    // and the whole instrument shares the first period's.
    brokers.SetBroker(Period(8, 2), 800);
    brokers.SetBroker(Period(8, 1), 810);
    brokers.SetBroker(Whole(9), 900);
    EXPECT_EQ(brokers.GetBroker(Period(8, 2)), 800);
    EXPECT_EQ(brokers.GetBroker(Period(8, 1)), 810);
    EXPECT_EQ(brokers.GetBroker(Period(8, 3)), 900);
    EXPECT_EQ(brokers.GetBroker(Whole(8)), 810);
    brokers.SetBroker(Whole(8), 820);
    EXPECT_EQ(brokers.GetBroker(Period(8, 1)), 820);
    EXPECT_EQ(brokers.GetBroker(Period(8, 2)), 800);
    brokers.SetBroker(Whole(9), 600);
    EXPECT_EQ(brokers.GetCount(), 5u);
    EXPECT_EQ(brokers.GetDefaultBroker(), 600);

    FakeFavouritesAccount account;
    CFavouriteBroker one;
    one.SetBroker(Period(7, 3), 42);
    ASSERT_TRUE(one.Save(account));
    EXPECT_EQ(account.blocks.at(L"FavouriteBroker"),
              ByteVector({1, 42, 0, 0, 0, 1, 0, 0, 0,
                          7, 0, 0, 0, 0x05, 0x01, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0, 31, 0, 0, 0, 0, 0, 0, 0,
                          42, 0, 0, 0}));

    // Saved in key order and read back.
    ASSERT_TRUE(brokers.Save(account));
    CFavouriteBroker read;
    ASSERT_TRUE(read.Load(account));
    EXPECT_EQ(read.GetCount(), 5u);
    EXPECT_EQ(read.GetDefaultBroker(), 600);
    EXPECT_EQ(read.GetBroker(Period(5, 7)), 400);
    EXPECT_EQ(read.GetBroker(Period(8, 2)), 800);
    EXPECT_EQ(read.GetBroker(Whole(8)), 820);
    EXPECT_EQ(account.blocks.at(L"FavouriteBroker")[9], 5);

    // A period read after its whole instrument's entry shares that entry: the
    // earlier one stays.
    std::vector<uint8_t> both = {1, 0, 0, 0, 0, 2, 0, 0, 0};
    for (const auto& [locator, broker] : {std::pair{Whole(4), 41}, std::pair{Period(4, 3), 43}})
    {
        const auto image = locator.GetRawImage();
        both.insert(both.end(), image.begin(), image.end());
        both.insert(both.end(), {static_cast<uint8_t>(broker), 0, 0, 0});
    }
    account.blocks[L"FavouriteBroker"] = both;
    CFavouriteBroker shared;
    ASSERT_TRUE(shared.Load(account));
    EXPECT_EQ(shared.GetCount(), 1u);
    EXPECT_EQ(shared.GetBroker(Period(4, 3)), 41);
}

TEST(FavouriteBroker, ReadingVersionsAndCutBlocks)
{
    FakeFavouritesAccount account;
    CFavouriteBroker brokers;
    EXPECT_TRUE(brokers.Load(account)); // no block
    const std::vector<uint8_t> entry = {9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                        77, 0, 0, 0};
    auto block = [&](uint8_t version, uint32_t count, size_t entries) {
        std::vector<uint8_t> bytes = {version, 11, 0, 0, 0, static_cast<uint8_t>(count), 0, 0, 0};
        for (size_t i = 0; i < entries; ++i)
            bytes.insert(bytes.end(), entry.begin(), entry.end());
        return bytes;
    };
    // A version of 2 reads like 1.
    account.blocks[L"FavouriteBroker"] = block(2, 1, 1);
    EXPECT_TRUE(brokers.Load(account));
    EXPECT_EQ(brokers.GetBroker(Whole(9)), 77);
    EXPECT_EQ(brokers.GetDefaultBroker(), 11);

    CFavouriteBroker zero;
    account.blocks[L"FavouriteBroker"] = block(0, 1, 1);
    EXPECT_FALSE(zero.Load(account));
    EXPECT_EQ(zero.GetCount(), 0u);

    // A count beyond the entries: what was read stays.
    CFavouriteBroker cut;
    account.blocks[L"FavouriteBroker"] = block(1, 200, 1);
    EXPECT_FALSE(cut.Load(account));
    EXPECT_EQ(cut.GetBroker(Whole(9)), 77);
}

TEST(FavouriteCompanies, StoredUserIdsAndResolving)
{
    FakeFavouritesAccount account = TradingAccount();
    CFavouriteCompanies companies;
    companies.Append({L"", L"", CUserId(0, 101)});
    companies.Append({L"", L"", CUserId(0, 102)});
    companies.Append({L"", L"", CUserId(0, 103)});
    ASSERT_TRUE(companies.Save(account));
    EXPECT_EQ(account.blocks.at(L"FavouriteTraderCompanies"),
              ByteVector({3, 0, 0, 0, 101, 0, 0, 0, 102, 0, 0, 0, 103, 0, 0, 0}));

    // The second user has gone: its entry goes, the order of the others
    // stays.
    account.lookup->users.erase(102);
    CFavouriteCompanies read;
    EXPECT_TRUE(read.Load(account));
    ASSERT_EQ(read.GetEntries().size(), 2u);
    EXPECT_EQ(read.GetEntries()[0].GetDisplayText(), L"ACME, Ann");
    EXPECT_EQ(read.GetEntries()[0].GetId(), CUserId(10, 101));
    EXPECT_EQ(read.GetEntries()[1].GetDisplayText(), L"ACME, Cyd");

    // A trader whose company is missing stays with its old code; one whose
    // company is no trader company goes.
    account.lookup->AddUser(101, L"Ann", 30);
    account.lookup->AddUser(103, L"Cyd", 20);
    EXPECT_FALSE(read.Resolve(*account.lookup));
    ASSERT_EQ(read.GetEntries().size(), 1u);
    EXPECT_EQ(read.GetEntries()[0].GetCompanyCode(), L"ACME");
    EXPECT_EQ(read.GetEntries()[0].GetId(), CUserId(30, 101));

    // Without a trading database the entries stay unresolved; a cut block
    // keeps what was read.
    FakeFavouritesAccount plain;
    plain.blocks[L"FavouriteTraderCompanies"] = ByteVector({3, 0, 0, 0, 101, 0, 0, 0, 102, 0});
    CFavouriteCompanies unresolved;
    EXPECT_FALSE(unresolved.Load(plain));
    ASSERT_EQ(unresolved.GetEntries().size(), 1u);
    EXPECT_EQ(unresolved.GetEntries()[0].GetId(), CUserId(0, 101));
}

// Loading at log-in lists each stored user once and drops the users the
// trading database no longer has, in time in proportion to the block.
TEST(FavouriteCompanies, ALongBlockLoadsAndResolvesInTimeInProportionToItsLength)
{
    // A user stored twice is listed once.
    FakeFavouritesAccount twice = TradingAccount();
    twice.blocks[L"FavouriteTraderCompanies"] = ByteVector({3, 0, 0, 0, 103, 0, 0, 0, 101, 0, 0, 0, 103, 0, 0, 0});
    CFavouriteCompanies listed;
    EXPECT_TRUE(listed.Load(twice));
    ASSERT_EQ(listed.GetEntries().size(), 2u);
    EXPECT_EQ(listed.GetEntries()[0].GetDisplayText(), L"ACME, Cyd");
    EXPECT_EQ(listed.GetEntries()[1].GetDisplayText(), L"ACME, Ann");

    // Every other stored user is unknown to the trading database.
    const auto account = [](int32_t count) {
        auto made = std::make_shared<FakeFavouritesAccount>(TradingAccount());
        std::vector<uint8_t> block(4 + 4 * static_cast<size_t>(count));
        block[0] = static_cast<uint8_t>(count);
        block[1] = static_cast<uint8_t>(count >> 8);
        block[2] = static_cast<uint8_t>(count >> 16);
        for (int32_t index = 0; index < count; ++index)
        {
            const int32_t user = 1000 + index;
            for (int shift = 0; shift < 32; shift += 8)
                block[4 + 4 * static_cast<size_t>(index) + static_cast<size_t>(shift / 8)] =
                    static_cast<uint8_t>(user >> shift);
            if (index % 2 == 0)
                made->lookup->AddUser(user, L"T" + std::to_wstring(user), 10);
        }
        made->blocks[L"FavouriteTraderCompanies"] = block;
        return made;
    };
    const auto loading = [&account](int32_t count) {
        return [made = account(count), count] {
            CFavouriteCompanies companies;
            EXPECT_TRUE(companies.Load(*made));
            ASSERT_EQ(companies.GetEntries().size(), static_cast<size_t>(count / 2));
        };
    };
    constexpr int32_t kSmall = 4000;
    const double ratio = testsupport::CostRatio(loading(kSmall), loading(4 * kSmall));
    EXPECT_LT(ratio, 8.0) << "four times the users cost " << ratio << " times as much";
}

TEST(FavouriteCompanies, EditingTheList)
{
    FakeFavouritesAccount account = TradingAccount();
    const auto& lookup = *account.lookup;
    CFavouriteCompanies companies;
    EXPECT_TRUE(companies.AddTrader(*lookup.FindCompany(10), *lookup.FindUser(102)));
    EXPECT_FALSE(companies.AddTrader(*lookup.FindCompany(10), *lookup.FindUser(102)));
    EXPECT_FALSE(companies.AddTrader(*lookup.FindCompany(10), *lookup.FindUser(201)));
    const CFavouriteCompanyEntry bob = companies.GetEntries()[0];
    EXPECT_TRUE(companies.AddTrader(*lookup.FindCompany(10), *lookup.FindUser(103), &bob));
    EXPECT_TRUE(companies.Append({L"ACME", L"Ann", CUserId(10, 101)}));
    auto texts = [&companies] {
        std::vector<std::wstring> texts;
        for (const auto& entry : companies.GetEntries())
            texts.push_back(entry.GetTraderName());
        return texts;
    };
    EXPECT_EQ(texts(), (std::vector<std::wstring>{L"Cyd", L"Bob", L"Ann"}));
    EXPECT_TRUE(companies.ContainsUser(*lookup.FindUser(103)));
    EXPECT_FALSE(companies.ContainsUser(*lookup.FindUser(201)));

    const CFavouriteCompanyEntry cyd = companies.GetEntries()[0];
    EXPECT_FALSE(companies.MoveUp(cyd));
    EXPECT_TRUE(companies.MoveDown(cyd));
    EXPECT_TRUE(companies.MoveDown(cyd));
    EXPECT_FALSE(companies.MoveDown(cyd));
    EXPECT_EQ(texts(), (std::vector<std::wstring>{L"Bob", L"Ann", L"Cyd"}));
    EXPECT_TRUE(companies.Remove(bob));
    EXPECT_FALSE(companies.Remove(bob));

    // Sorting by display text, only while switched on.
    companies.Sort();
    EXPECT_EQ(texts(), (std::vector<std::wstring>{L"Ann", L"Cyd"}));
    companies.Append({L"AAA", L"Zed", CUserId(9, 9)});
    companies.SetSorted(true);
    companies.Append({L"ACME", L"Bea", CUserId(10, 104)});
    EXPECT_EQ(texts(), (std::vector<std::wstring>{L"Zed", L"Ann", L"Bea", L"Cyd"}));
}

TEST(FavouriteCompanies, FillingCombosAndListBoxes)
{
    CFavouriteCompanies companies;
    companies.Append({L"ACME", L"Ann", CUserId(10, 101)});
    companies.Append({L"ACME", L"Robert Long-Name", CUserId(10, 102)});
    const CFavouriteCompanyEntry second = companies.GetEntries()[1];

    RecordingChoiceList combo;
    EXPECT_TRUE(companies.FillCombo(combo, &second, true, true, true));
    EXPECT_EQ(combo.Texts(), (std::vector<std::wstring>{L"<None>", L"ACME, Ann", L"ACME, Robert Long-Name",
                                                        L"<My Prices>", L"<Other>"}));
    EXPECT_EQ(combo.current, 2);
    EXPECT_EQ(combo.items[0].data, &CFavouriteCompanies::None());
    EXPECT_EQ(combo.items[1].data, &companies.GetEntries()[0]);
    EXPECT_EQ(combo.items[4].data, &CFavouriteCompanies::Other());
    EXPECT_EQ(CFavouriteCompanies::Other().GetId(), CUserId(-1, -1));

    EXPECT_TRUE(companies.FillCombo(combo, &CFavouriteCompanies::MyPrices(), false, false, true));
    EXPECT_EQ(combo.Texts(), (std::vector<std::wstring>{L"ACME, Ann", L"ACME, Robert Long-Name", L"<My Prices>"}));
    EXPECT_EQ(combo.current, 2);

    // An entry that cannot be added stops the filling.
    combo.capacity = 2;
    EXPECT_FALSE(companies.FillCombo(combo, nullptr, true, true, false));
    EXPECT_EQ(combo.Texts(), (std::vector<std::wstring>{L"<None>", L"ACME, Ann"}));

    RecordingChoiceList list;
    EXPECT_TRUE(companies.FillListBox(list, &second, true));
    EXPECT_EQ(list.Texts(), (std::vector<std::wstring>{L"ACME, Ann", L"ACME, Robert Long-Name", L"<Other>"}));
    EXPECT_EQ(list.current, 1);
    EXPECT_EQ(list.extent, 22 * 7);
    list.extended = true;
    EXPECT_TRUE(companies.FillListBox(list, &second, false));
    EXPECT_EQ(list.selected, std::vector<int>{1});
    EXPECT_EQ(list.current, -1);
}

TEST(FavouriteTradingAccounts, NoneStaysAndBlocksReadWhole)
{
    CFavouriteTradingAccounts accounts;
    EXPECT_FALSE(accounts.Remove(0));
    EXPECT_TRUE(accounts.Add(5));
    EXPECT_FALSE(accounts.Add(5));
    EXPECT_TRUE(accounts.Add(6));
    EXPECT_FALSE(accounts.Remove(-3));
    EXPECT_FALSE(accounts.MoveUp(0));
    EXPECT_TRUE(accounts.MoveUp(6));
    EXPECT_FALSE(accounts.MoveDown(5));
    EXPECT_EQ(accounts.GetIds(), (std::vector<int32_t>{0, 6, 5}));
    EXPECT_TRUE(accounts.Remove(6));
    EXPECT_FALSE(accounts.Remove(6));

    FakeFavouritesAccount account;
    CFavouriteTradingAccounts read;
    EXPECT_FALSE(read.Load(account)); // no block: the default stays
    EXPECT_EQ(read.GetIds(), std::vector<int32_t>{0});
    account.blocks[L"FavouriteTradingAccounts"] = ByteVector({2, 0, 0, 0, 4, 0, 0, 0, 5, 0});
    EXPECT_FALSE(read.Load(account));
    EXPECT_EQ(read.GetIds(), std::vector<int32_t>{0});
    // A count of 0 leaves the list empty, without "<None>".
    account.blocks[L"FavouriteTradingAccounts"] = ByteVector({0, 0, 0, 0});
    EXPECT_TRUE(read.Load(account));
    EXPECT_TRUE(read.GetIds().empty());

    accounts.Assign(read);
    EXPECT_TRUE(accounts.GetIds().empty());
}
