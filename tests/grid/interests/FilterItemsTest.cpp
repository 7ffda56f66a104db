#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/interests/BaseFilterItem.h"
#include "grid/interests/ZqFilter.h"
#include "records/DealRecord.h"
#include "records/ZQRecord.h"
#include "tests/grid/PriceWindowFixture.h"
#include "tests/records/DealRecordTypes.h"
#include "tests/grid/interests/FilterTesting.h"

namespace
{
using namespace filtertest;

constexpr int32_t kOwnCompany = 6;
constexpr int32_t kOwnUser = 7;

// A price record with the fields the items read.
struct PriceFields
{
    uint32_t state = 1;
    uint32_t control = 0;
    int32_t company = 0;
    int32_t broker = 0;
    int32_t owner = 0;
    int32_t actionUser = 0;
    int32_t order = 1;
    uint32_t instrument = 100;
    uint32_t kind = 0;
    uint32_t sequence = 2;
};

CZQRecord MakeFilterRecord(const PriceFields& fields)
{
    CZQRecord record;
    record.SetState(fields.state);
    record.SetControlFlag(fields.control, true);
    record.SetCompanyId(fields.company);
    record.SetBrokerCompanyId(fields.broker);
    record.SetPriceOwnerId(fields.owner);
    record.SetActionUserId(fields.actionUser);
    record.SetPriceLocator(CPriceLocator(CEngineId(1), COrderId(fields.order)));
    record.SetInstLocator(CInstLocator(fields.instrument, fields.kind, fields.sequence, 0, 0));
    return record;
}

class FilterItemsTest : public pricewindowtest::PriceWindowFixture
{
protected:
    FilterItemsTest()
    {
        Database().companyId = kOwnCompany;
        Database().userId = kOwnUser;
    }

    // Whether a filter holding only the item passes the record.
    bool Passes(const CBaseFilterItem& item, const PriceFields& fields, int32_t groupKey = 0)
    {
        ZqFilter filter;
        filter.SetItem(item.GetType(), item.Clone());
        return filter.MatchesIn(&Session(), groupKey, MakeFilterRecord(fields));
    }
};

template <typename T> std::unique_ptr<CBaseFilterItem> MakeIds(std::vector<int32_t> ids)
{
    auto item = std::make_unique<T>();
    for (const int32_t id : ids)
        item->AddId(id);
    return item;
}

std::unique_ptr<CBaseFilterItem> MakeInst(int32_t level)
{
    auto item = std::make_unique<CInstFilterItem>();
    item->Set(level, 7, 100, 2);
    return item;
}

std::unique_ptr<CBaseFilterItem> MakeFirmOnly()
{
    auto item = std::make_unique<CPriceStatusFilterItem>();
    item->AddStatus(1);
    item->AddExcludedStatus(0x2000000);
    return item;
}

template <typename T> std::unique_ptr<CBaseFilterItem> MakeChoice(bool with, bool without)
{
    auto item = std::make_unique<T>();
    if (with)
        item->Set(true);
    if (without)
        item->Set(false);
    return item;
}

TEST_F(FilterItemsTest, EachItemPassesWhatItsChoicesAccept)
{
    struct Case
    {
        const char* what;
        std::function<std::unique_ptr<CBaseFilterItem>()> item;
        PriceFields record;
        int32_t groupKey;
        bool passes;
    };
    const std::vector<Case> cases = {
        {"firm passes", MakeFirmOnly, {.state = 1}, 0, true},
        {"firm with a refused bit", MakeFirmOnly, {.state = 1 | 0x2000000}, 0, false},
        {"indicative", MakeFirmOnly, {.state = 2}, 0, false},
        {"default status item", [] { return ZqFilter::CreateItem(0); }, {.state = 1}, 0, false},
        {"my company as company", [] { return MakeIds<CCompanyFilterItem>({-1}); }, {.company = kOwnCompany}, 0, true},
        {"my company as broker", [] { return MakeIds<CCompanyFilterItem>({-1}); }, {.broker = kOwnCompany}, 0, true},
        {"my company, neither", [] { return MakeIds<CCompanyFilterItem>({-1}); }, {.company = 3, .broker = 4}, 0, false},
        {"other companies, neither", [] { return MakeIds<CCompanyFilterItem>({-2}); }, {.company = 3}, 0, true},
        {"other companies, mine", [] { return MakeIds<CCompanyFilterItem>({-2}); }, {.broker = kOwnCompany}, 0, false},
        {"both choices", [] { return MakeIds<CCompanyFilterItem>({-1, -2}); }, {.company = 3}, 0, true},
        {"id 42 as company", [] { return MakeIds<CCompanyFilterItem>({42}); }, {.company = 42}, 0, true},
        {"id 42 as broker", [] { return MakeIds<CCompanyFilterItem>({42}); }, {.broker = 42}, 0, true},
        {"id 42, other ids", [] { return MakeIds<CCompanyFilterItem>({42}); }, {.company = 43}, 0, false},
        {"me as action user", [] { return MakeIds<CUserFilterItem>({-1}); }, {.actionUser = kOwnUser}, 0, true},
        {"me, someone else", [] { return MakeIds<CUserFilterItem>({-1}); }, {.owner = 8}, 0, false},
        {"order 5", [] { return MakeIds<COrderFilterItem>({5}); }, {.order = 5}, 0, true},
        {"order 5, order 6", [] { return MakeIds<COrderFilterItem>({5}); }, {.order = 6}, 0, false},
        {"own order choice, id 0", [] { return MakeIds<COrderFilterItem>({-1}); }, {.order = 0}, 0, true},
        {"own order choice, id 3", [] { return MakeIds<COrderFilterItem>({-1}); }, {.order = 3}, 0, false},
        {"instrument level 3", [] { return MakeInst(3); }, {}, 7, true},
        {"level 3, other key", [] { return MakeInst(3); }, {}, 8, false},
        {"level 3, other sequence", [] { return MakeInst(3); }, {.sequence = 3}, 7, false},
        {"level 3, other instrument", [] { return MakeInst(3); }, {.instrument = 101}, 7, false},
        {"level 4 without kind 0x100", [] { return MakeInst(4); }, {}, 7, false},
        {"level 4 with kind 0x100", [] { return MakeInst(4); }, {.kind = 0x100}, 7, true},
        {"level 9", [] { return MakeInst(9); }, {}, 7, false},
        {"default instrument item", [] { return ZqFilter::CreateItem(5); }, {.instrument = 5}, 3, true},
        {"good agreement, with", [] { return MakeChoice<CCreditFilterItem>(true, false); }, {.control = 0x2}, 0, true},
        {"good agreement, without", [] { return MakeChoice<CCreditFilterItem>(true, false); }, {}, 0, false},
        {"non all-or-none, plain", [] { return MakeChoice<CAllOrNoneFilterItem>(false, true); }, {}, 0, true},
        {"non all-or-none, aon", [] { return MakeChoice<CAllOrNoneFilterItem>(false, true); }, {.control = 0x1}, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Passes(*c.item(), c.record, c.groupKey), c.passes) << c.what;
}

TEST_F(FilterItemsTest, AFilterNeedsItsAccountsSessionAndEveryItem)
{
    ZqFilter filter(3);
    EXPECT_TRUE(filter.MatchesIn(&Session(), 0, MakeFilterRecord({})));
    EXPECT_FALSE(filter.MatchesIn(nullptr, 0, MakeFilterRecord({})));
    // No session runs for the account here.
    EXPECT_FALSE(filter.Matches(0, MakeFilterRecord({})));

    filter.SetItem(6, MakeIds<COrderFilterItem>({-2}));
    filter.SetItem(5, MakeInst(2));
    EXPECT_TRUE(filter.MatchesIn(&Session(), 7, MakeFilterRecord({})));
    EXPECT_FALSE(filter.MatchesIn(&Session(), 7, MakeFilterRecord({.order = 0})));
    EXPECT_FALSE(filter.MatchesIn(&Session(), 7, MakeFilterRecord({.instrument = 9})));
    filter.RemoveItem(5);
    EXPECT_TRUE(filter.MatchesIn(&Session(), 7, MakeFilterRecord({.instrument = 9})));
    EXPECT_EQ(filter.GetSlotCount(), 7u);
}

TEST_F(FilterItemsTest, DealsAreTestedOnBothPartiesCompaniesAndUsers)
{
    recordstest::EnsureDealRecordTypes();
    CDealRecord deal;
    deal.SetInitiatorCompany(3, L"C");
    deal.SetAggressorBroker(kOwnCompany, L"B");
    deal.SetAggressorTrader(9, L"T");
    EXPECT_TRUE(MakeIds<CCompanyFilterItem>({-1})->MatchesDeal(Session(), deal));
    EXPECT_FALSE(MakeIds<CCompanyFilterItem>({-2})->MatchesDeal(Session(), deal));
    EXPECT_TRUE(MakeIds<CUserFilterItem>({9})->MatchesDeal(Session(), deal));
    EXPECT_FALSE(MakeIds<CUserFilterItem>({-1})->MatchesDeal(Session(), deal));
    EXPECT_TRUE(MakeIds<COrderFilterItem>({})->MatchesDeal(Session(), deal));
}

TEST_F(FilterItemsTest, RecordsMatchTheirStoredFormAndRefusedStatesAreNotKept)
{
    auto status = MakeFirmOnly();
    const std::vector<uint8_t> statusBytes =
        FilterBytes().Tag("CPriceStatusFilterItem").Tag("CBaseFilterItem").I32(0).I32(1).bytes;
    EXPECT_EQ(StoreFilterPart(*status), statusBytes);
    CPriceStatusFilterItem loaded;
    LoadFilterPart(loaded, statusBytes);
    EXPECT_TRUE(Passes(loaded, {.state = 1 | 0x2000000}));
    EXPECT_FALSE(Passes(loaded, {.state = 2}));

    auto company = MakeIds<CCompanyFilterItem>({-2, 42, 12});
    const std::vector<uint8_t> companyBytes = FilterBytes()
                                                  .Tag("CCompanyFilterItem")
                                                  .Tag("CIDFilterItem")
                                                  .Tag("CBaseFilterItem")
                                                  .I32(1)
                                                  .Byte(0)
                                                  .Byte(1)
                                                  .I32(2)
                                                  .I32(12)
                                                  .I32(42)
                                                  .bytes;
    EXPECT_EQ(StoreFilterPart(*company), companyBytes);

    // An untagged stream holds the fields only; a stored byte other than 0
    // reads as true.
    CCreditFilterItem credit;
    FileLengthStream stream(FilterBytes().I32(3).Byte(7).Byte(0).bytes, 0);
    platform::Archive archive(stream, platform::Archive::Mode::load);
    credit.Serialize(archive, CFixedRangeSerializationContext<0, 1, 1>(1));
    EXPECT_TRUE(credit.Get(true));
    EXPECT_FALSE(credit.Get(false));

    // A foreign tag, or a version other than 1, is a bad record.
    std::vector<uint8_t> secondVersion = FilterBytes().Tag("CCompanyFilterItem").bytes;
    secondVersion[secondVersion.size() - 4] = 2;
    for (const auto& bytes : {FilterBytes().Tag("CUserFilterItem").bytes,
                              FilterBytes().Tag("CCompanyFilterItem").Tag("CBaseFilterItem").bytes, secondVersion})
    {
        CCompanyFilterItem item;
        ExpectBadSchema([&] { LoadFilterPart(item, bytes); });
    }
}

TEST_F(FilterItemsTest, IdCountsAreBoundedByTheFileLengthOr800Bytes)
{
    std::vector<int32_t> ids;
    for (int32_t id = 1; id <= 250; ++id)
        ids.push_back(id);
    auto company = MakeIds<CCompanyFilterItem>(ids);
    const std::vector<uint8_t> bytes = StoreFilterPart(*company);

    CCompanyFilterItem unknownLength;
    ExpectBadSchema([&] { LoadFilterPart(unknownLength, bytes); }, "1000 bytes of ids without a file length");

    CCompanyFilterItem fromFile;
    LoadFilterPart(fromFile, bytes, 4096);
    EXPECT_TRUE(fromFile.HasId(250));
    EXPECT_TRUE(Passes(fromFile, {.company = 250}));

    // A count beyond the bytes that remain is refused even within the limit.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size()) - 8);
    CCompanyFilterItem truncated;
    EXPECT_THROW(LoadFilterPart(truncated, cut, 4096), platform::ArchiveError);
}
}
