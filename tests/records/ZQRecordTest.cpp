#include "records/ZQRecord.h"

#include "records/AttribValsCollection.h"
#include "records/DynamicExceptions.h"
#include "records/GoodForSessionFlag.h"
#include "records/LastServerSideAction.h"
#include "records/PriceInfoElement.h"
#include "records/TotalOrderQuantity.h"

#include "FakeResolutionDB.h"
#include "PriceRecordTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace
{
using CPrice = CZQRecord::CPrice;
using CQuantity = CZQRecord::CQuantity;

const CInstLocator kInstrument(1234, 0x105, 7, 31, 0);

class ZQRecord : public ::testing::Test
{
protected:
    void SetUp() override { recordstest::EnsurePriceRecordTypes(); }

    static CGoodForSessionFlag& Flag(CZQRecord& record)
    {
        return *static_cast<CGoodForSessionFlag*>(record.GetMember(ZQRecordMemberTypes::GoodForSessionFlag));
    }
    static TotalOrderQuantity::CTotalOrderQuantity& TotalQuantity(CZQRecord& record)
    {
        return *static_cast<TotalOrderQuantity::CTotalOrderQuantity*>(
            record.GetMember(ZQRecordMemberTypes::TotalOrderQuantity));
    }
};

TEST(ZQRecordStartUp, ConstructionNeedsTheStartUpFirst)
{
    if (ZQRecordOperations::GetFactory().IsFinalised())
        GTEST_SKIP() << "the start-up already ran in this process";
    EXPECT_EQ(ZQRecordOperations::GetFactory().GetName(), L"CZQRecord");
    try
    {
        CZQRecord record;
        FAIL() << "made before the start-up";
    }
    catch (const DynamicStructures::XFactoryNotFinalised& e)
    {
        EXPECT_STREQ(e.GetMessage(), L"Factory has not yet been finalised: CZQRecord");
    }
    recordstest::EnsurePriceRecordTypes();
    EXPECT_NO_THROW(CZQRecord());
}

TEST_F(ZQRecord, NewRecordHasTheDefaults)
{
    const CSystemTime before = CSystemTime::Now();
    CZQRecord record;
    const CSystemTime after = CSystemTime::Now();

    EXPECT_EQ(record.GetPresence(), 0u);
    EXPECT_EQ(record.GetState(), 0u);
    EXPECT_EQ(record.GetPermittedActions(), 0xFFFFFFFFu);
    EXPECT_FALSE(record.GetDateTime() < before);
    EXPECT_FALSE(record.GetDateTime() > after);
    EXPECT_EQ(record.GetExpiryTime(), CSystemTime());
    EXPECT_EQ(record.GetReceiptTime(), CSystemTime());
    EXPECT_EQ(record.GetTimeInForce(), TIF_GoodTillCancelled);
    EXPECT_EQ(record.GetPrice(), CPrice(0, 1));
    EXPECT_EQ(record.GetInstLocator(), CInstLocator());
    EXPECT_EQ(record.GetAttributeValues(), PrcFmt::CAttribValsCollection());
    ASSERT_EQ(record.size(), 3u);
    EXPECT_EQ(TotalQuantity(record).Value, CQuantity(0, 1));
    EXPECT_EQ(static_cast<LastServerSideAction::CLastServerSideAction*>(record.GetMember(2))->Value, 1);
    EXPECT_FALSE(Flag(record).GetValue());

    const CZQRecord forInstrument(kInstrument, kAskSide);
    EXPECT_EQ(forInstrument.GetInstLocator(), kInstrument);
    EXPECT_EQ(forInstrument.GetSide(), kAskSide);
    EXPECT_EQ(forInstrument.GetPresence(), static_cast<uint32_t>(ZQP_SIDE));
}

TEST_F(ZQRecord, ResetRestoresEveryField)
{
    CZQRecord record(kInstrument, kBidSide);
    record.SetBidAskPrice(kBidSide, CPrice(101));
    record.SetFreeText(L"note");
    record.GetAttributeValuesForChange().GetPrimaryValues();
    record.SetPermittedActions(0);
    record.SetExpiryTime(CSystemTime(2030, 1, 0, 2, 3, 4, 5, 6));
    Flag(record).SetValue(true);
    TotalQuantity(record).Value = CQuantity(5);
    record.Reset();
    const CZQRecord fresh;
    EXPECT_TRUE(record.EqualsExceptAll(fresh, 0));
    EXPECT_EQ(record.GetFreeText(), L"");
    EXPECT_EQ(TotalQuantity(record).Value, CQuantity(0, 1));
    EXPECT_FALSE(Flag(record).GetValue());
}

TEST_F(ZQRecord, BidPricesAreStoredWithTheirSignReversed)
{
    CZQRecord record;
    record.SetBidAskPrice(kBidSide, CPrice(101));
    EXPECT_EQ(record.GetPrice(), CPrice(-101));
    EXPECT_EQ(record.GetPriceValue(), CPrice(101));
    EXPECT_EQ(record.GetPresence(), static_cast<uint32_t>(ZQP_SIDE | ZQP_PRICE));

    record.SetBidAskPrice(kAskSide, CPrice(101));
    EXPECT_EQ(record.GetPrice(), CPrice(101));
    EXPECT_EQ(record.GetPriceValue(), CPrice(101));

    // Another side keeps the stored price.
    record.SetBidAskPrice(3, CPrice(7));
    EXPECT_EQ(record.GetPrice(), CPrice(101));
    EXPECT_EQ(record.GetSide(), 3);

    record.SetStopActivationPrice(kBidSide, CPrice(99));
    EXPECT_EQ(record.GetActivationPrice(), CPrice(-99));
    EXPECT_EQ(record.GetActivationPriceValue(), CPrice(99));
    EXPECT_TRUE(record.HasStopActivationPrice());
    record.SetTakeProfitActivationPrice(CPrice(-98));
    EXPECT_TRUE(record.IsTakeProfit());
    EXPECT_FALSE(record.HasStopActivationPrice());
    EXPECT_EQ(record.GetActivationPriceValue(), CPrice(98));
    record.SetStopActivationPrice(kAskSide, CPrice(97));
    EXPECT_FALSE(record.IsTakeProfit());
    EXPECT_EQ(record.GetActivationPrice(), CPrice(97));
    record.ClearActivationPrice();
    EXPECT_FALSE(record.HasActivationPrice());
    EXPECT_EQ(record.GetActivationPrice(), CPrice(0));
}

TEST_F(ZQRecord, HiddenQuantityNeedsAPositiveValue)
{
    for (const CQuantity& none : {CQuantity(0), CQuantity(-5), CQuantity(1, 20000000)})
    {
        CZQRecord record;
        record.SetHiddenQuantity(CQuantity(1), CQuantity(2), CPrice(3));
        record.SetControlFlag(ZQQ_HIDDEN_QTY_WITHDRAWN, true);
        record.SetHiddenQuantity(CQuantity(9), none, CPrice(9));
        EXPECT_FALSE(record.HasPresence(ZQP_HIDDEN_QUANTITY));
        EXPECT_EQ(record.GetHiddenQuantity(), CQuantity(0));
        EXPECT_EQ(record.GetHiddenOrderQuantity(), CQuantity(0));
        EXPECT_EQ(record.GetHiddenPriceDelta(), CPrice(0));
        EXPECT_EQ(record.GetControlFlags(), 0u);
    }
    CZQRecord record;
    record.ClearHiddenQuantityMarked();
    EXPECT_EQ(record.GetControlFlags(), static_cast<uint32_t>(ZQQ_HIDDEN_QTY_WITHDRAWN));
    record.SetHiddenQuantity(CQuantity(10), CQuantity(4), CPrice(1, 2));
    EXPECT_TRUE(record.HasPresence(ZQP_HIDDEN_QUANTITY));
    EXPECT_EQ(record.GetControlFlags(), 0u);
    EXPECT_EQ(record.GetHiddenOrderQuantity(), CQuantity(10));
    record.SetHiddenQuantityValue(CQuantity(6));
    EXPECT_EQ(record.GetHiddenQuantity(), CQuantity(6));
    EXPECT_EQ(record.GetHiddenOrderQuantity(), CQuantity(10));
    record.SetHiddenQuantityValue(CQuantity(0));
    EXPECT_FALSE(record.HasPresence(ZQP_HIDDEN_QUANTITY));
}

TEST_F(ZQRecord, StatesTimesAndPresenceSetters)
{
    CZQRecord record;
    record.SetPriceState(ZQS_FIRM);
    EXPECT_EQ(record.GetState(), static_cast<uint32_t>(ZQS_FIRM));
    record.SetStopActivationPrice(kAskSide, CPrice(5));
    record.SetPriceState(ZQS_FIRM);
    EXPECT_EQ(record.GetState(), 16u);
    record.SetTakeProfitActivationPrice(CPrice(5));
    record.SetPriceState(ZQS_FIRM);
    EXPECT_EQ(record.GetState(), 32u);
    record.SetPriceState(ZQS_WITHHELD);
    EXPECT_EQ(record.GetState(), static_cast<uint32_t>(ZQS_WITHHELD));

    const CSystemTime expiry(2031, 5, 0, 6, 12, 0, 0, 0);
    record.SetExpiryTime(expiry);
    record.SetTimeInForce(TIF_GoodTillDate);
    EXPECT_EQ(record.GetExpiryTime(), expiry);
    record.UpdateDuration(CSystemTime(2031, 5, 0, 6, 11, 58, 29, 500));
    EXPECT_EQ(record.GetDuration(), 91u); // 90.5 s rounds up
    record.UpdateDuration(CSystemTime(2031, 5, 0, 6, 11, 0, 0, 0));
    EXPECT_EQ(record.GetDuration(), 91u); // already set
    EXPECT_TRUE(record.HasValidDuration());
    record.SetTimeInForce(TIF_FillOrKill);
    EXPECT_EQ(record.GetExpiryTime(), CSystemTime());
    EXPECT_FALSE(record.IsPersistentTimeInForce());

    record.SetSettlementPrice(CPrice(3));
    record.ClearSettlementPrice();
    EXPECT_FALSE(record.HasPresence(ZQP_SETTLEMENT_PRICE));
    EXPECT_EQ(record.GetSettlementPrice(), CPrice(3));
    record.SetExtraValue(-7);
    EXPECT_TRUE(record.HasExtraValue());
    record.ClearExtraValue();
    EXPECT_FALSE(record.HasExtraValue());
    record.SetQuantityValid(false);
    record.SetPriceValid(false);
    EXPECT_EQ(record.GetControlFlags(), static_cast<uint32_t>(ZQQ_QTY_NOT_VALID | ZQQ_PRICE_NOT_VALID));
    record.SetPriceValid(true);
    EXPECT_TRUE(record.IsPriceValid());
    EXPECT_FALSE(record.IsQuantityValid());
}

TEST_F(ZQRecord, SecondsBetween)
{
    const CSystemTime start(2020, 2, 0, 28, 23, 59, 59, 0);
    EXPECT_EQ(SecondsBetween(CSystemTime(2020, 2, 0, 29, 0, 0, 0, 499), start), 1u);
    EXPECT_EQ(SecondsBetween(CSystemTime(2020, 2, 0, 29, 0, 0, 0, 500), start), 2u);
    EXPECT_EQ(SecondsBetween(start, start), 0u);
    EXPECT_EQ(SecondsBetween(start, CSystemTime(2020, 3, 0, 1, 0, 0, 0, 0)), 0u);
    EXPECT_EQ(SecondsBetween(start, CSystemTime()), 0u); // not a time
}

TEST_F(ZQRecord, TradingTests)
{
    CZQRecord record;
    record.SetState(ZQS_FIRM);
    record.SetControlFlag(ZQQ_COUNTERPARTY_OK, true);
    EXPECT_TRUE(record.IsTradable(0));
    EXPECT_TRUE(record.IsTradableByRights());
    EXPECT_TRUE(record.HasPermittedActions());

    record.SetPermittedActions(~CZQRecord::kPermitTrade);
    EXPECT_FALSE(record.IsTradable(0));
    EXPECT_TRUE(record.IsTradable(0x1));
    EXPECT_FALSE(record.CanTrade());
    record.SetPermittedActions(0xFFFFFFFF);
    record.SetState(ZQS_FIRM | ZQS_DELETE_PENDING);
    EXPECT_FALSE(record.IsTradable(0));
    EXPECT_TRUE(record.IsTradable(0x2));
    record.SetState(ZQS_FIRM);
    record.SetControlFlag(ZQQ_COUNTERPARTY_OK, false);
    EXPECT_FALSE(record.IsTradable(0));
    EXPECT_TRUE(record.IsTradable(0x4));
    EXPECT_TRUE(record.CanTrade());
    EXPECT_FALSE(record.IsTradableByRights());
    record.SetQuantityValid(false);
    EXPECT_FALSE(record.IsTradable(0x7));

    record.SetPermittedActions(0x2);
    EXPECT_FALSE(record.HasPermittedActions());
    record.SetState(ZQS_INDICATIVE);
    EXPECT_TRUE(record.HasPermittedActions());
}

TEST_F(ZQRecord, ContentComparisonHonoursTheMask)
{
    const CZQRecord base(kInstrument, kAskSide);
    const struct
    {
        uint32_t mask;
        std::function<void(CZQRecord&)> change;
    } cases[] = {
        {CZQRecord::CMP_COMPANY_ID, [](CZQRecord& r) { r.SetCompanyId(3); }},
        {CZQRecord::CMP_BROKER_COMPANY_ID, [](CZQRecord& r) { r.SetBrokerCompanyId(3); }},
        {CZQRecord::CMP_SIDE, [](CZQRecord& r) { r.SetSide(kBidSide); }},
        {CZQRecord::CMP_PRICE_OWNER_ID, [](CZQRecord& r) { r.SetPriceOwnerId(3); }},
        {CZQRecord::CMP_STATE, [](CZQRecord& r) { r.SetState(ZQS_FIRM); }},
        {CZQRecord::CMP_TIME_IN_FORCE, [](CZQRecord& r) { r.SetTimeInForce(TIF_FillAndKill); }},
        {CZQRecord::CMP_ATTRIBUTE_VALUES,
         [](CZQRecord& r) { r.GetAttributeValuesForChange().GetEntry(1).formatId = 9; }},
        {CZQRecord::CMP_PRICE, [](CZQRecord& r) { r.SetBidAskPrice(kAskSide, CPrice(5)); }},
        {CZQRecord::CMP_SECOND_PRICE, [](CZQRecord& r) { r.SetSecondPrice(CPrice(5)); }},
        {CZQRecord::CMP_QUANTITY, [](CZQRecord& r) { r.SetQuantity(CQuantity(5)); }},
        {CZQRecord::CMP_HIDDEN_QUANTITY, [](CZQRecord& r) { r.SetHiddenQuantityValue(CQuantity(5)); }},
        {CZQRecord::CMP_HIDDEN_ORDER_QUANTITY | CZQRecord::CMP_HIDDEN_QUANTITY | CZQRecord::CMP_HIDDEN_PRICE_DELTA,
         [](CZQRecord& r) { r.SetHiddenQuantity(CQuantity(1), CQuantity(2), CPrice(3)); }},
        {CZQRecord::CMP_ACCOUNT_ID, [](CZQRecord& r) { r.SetAccountId(3); }},
        {CZQRecord::CMP_SETTLEMENT_PRICE, [](CZQRecord& r) { r.SetSettlementPrice(CPrice(3)); }},
        {CZQRecord::CMP_FREE_TEXT, [](CZQRecord& r) { r.SetFreeText(L"x"); }},
    };
    for (const auto& c : cases)
    {
        CZQRecord changed(base);
        c.change(changed);
        EXPECT_FALSE(changed.EqualsExcept(base, 0)) << std::hex << c.mask;
        EXPECT_TRUE(changed.EqualsExcept(base, c.mask)) << std::hex << c.mask;
        EXPECT_TRUE(base.EqualsExcept(changed, c.mask)) << std::hex << c.mask;
    }

    // The instrument is never masked; the copy of its sequence id not compared.
    CZQRecord other(CInstLocator(1234, 0x105, 7, 31, 1), kAskSide);
    EXPECT_FALSE(other.EqualsExcept(base, 0xFFFFFFFF));
    other.SetInstLocator(kInstrument);
    EXPECT_TRUE(other.EqualsExcept(base, 0));

    // Of the dynamic members only the good-for-session flag counts.
    TotalQuantity(other).Value = CQuantity(9);
    EXPECT_TRUE(other.EqualsExcept(base, 0));
    Flag(other).SetValue(true);
    EXPECT_FALSE(other.EqualsExcept(base, 0));
    EXPECT_FALSE(other.EqualsExcept(base, 0xFFFFFFFF));
}

TEST_F(ZQRecord, FullComparisonAddsPresenceAndBookkeeping)
{
    const CZQRecord base(kInstrument, kAskSide);
    const struct
    {
        uint32_t mask;
        std::function<void(CZQRecord&)> change;
    } cases[] = {
        {CZQRecord::CMP_PERSISTENT_ORDER_ID, [](CZQRecord& r) { r.SetPersistentOrderId(4); }},
        {CZQRecord::CMP_ACTION_USER_ID, [](CZQRecord& r) {
             r.SetActionUserId(4);
             r.ClearPresence(ZQP_ACTION_USER_ID);
         }},
        {CZQRecord::CMP_PERMITTED_ACTIONS, [](CZQRecord& r) { r.SetPermittedActions(1); }},
        {CZQRecord::CMP_EXPIRY_TIME, [](CZQRecord& r) { r.SetExpiryTime(CSystemTime(2030, 1, 0, 1, 0, 0, 0, 0)); }},
        {CZQRecord::CMP_DURATION, [](CZQRecord& r) { r.SetDuration(4); }},
        {CZQRecord::CMP_CONTROL_FLAGS, [](CZQRecord& r) { r.SetControlFlag(ZQQ_DARK, true); }},
        {CZQRecord::CMP_STOP_ACTIVATION_PRICE | CZQRecord::CMP_TAKE_PROFIT_ACTIVATION_PRICE,
         [](CZQRecord& r) {
             r.SetStopActivationPrice(kAskSide, CPrice(4));
             r.ClearPresence(ZQP_STOP_ACTIVATION_PRICE);
         }},
        {ZQP_EXTRA_VALUE, [](CZQRecord& r) { r.SetPresence(ZQP_EXTRA_VALUE); }},
    };
    for (const auto& c : cases)
    {
        CZQRecord changed(base);
        c.change(changed);
        EXPECT_TRUE(changed.EqualsExcept(base, 0)) << std::hex << c.mask;
        EXPECT_FALSE(changed.EqualsExceptAll(base, 0)) << std::hex << c.mask;
        EXPECT_TRUE(changed.EqualsExceptAll(base, c.mask)) << std::hex << c.mask;
    }
    // One of the two activation bits still compares the activation price.
    CZQRecord activation(base);
    activation.SetStopActivationPrice(kAskSide, CPrice(4));
    activation.ClearActivationPrice();
    activation.SetTakeProfitActivationPrice(CPrice(4));
    activation.ClearPresence(ZQP_TAKE_PROFIT_ACTIVATION_PRICE);
    EXPECT_FALSE(activation.EqualsExceptAll(base, CZQRecord::CMP_STOP_ACTIVATION_PRICE));
}

TEST_F(ZQRecord, IdentityComparisons)
{
    CZQRecord record(kInstrument, kBidSide);
    record.SetBidAskPrice(kBidSide, CPrice(5));
    record.GetAttributeValuesForChange();
    CZQRecord copy(record);
    EXPECT_TRUE(copy == record);
    EXPECT_TRUE(copy.IsIdenticalTo(record));
    EXPECT_TRUE(record.Clone()->IsIdenticalTo(record));

    for (const auto& change : std::initializer_list<std::function<void(CZQRecord&)>>{
             [](CZQRecord& r) { r.SetServerWord(1); },
             [](CZQRecord& r) { r.SetSystemRank(1); },
             [](CZQRecord& r) { r.SetPriceLocator(CPriceLocator(CEngineId(2), COrderId(3))); },
             [](CZQRecord& r) { r.SetDateTime(CSystemTime(2001, 1, 0, 1, 0, 0, 0, 0)); },
         })
    {
        CZQRecord changed(record);
        change(changed);
        EXPECT_FALSE(changed == record);
    }
    // The identity also compares the receipt time, and ignores the server word and rank.
    CZQRecord ranked(record);
    ranked.SetSystemRank(9);
    EXPECT_TRUE(ranked.IsIdenticalTo(record));

    // Copies are deep.
    copy.GetAttributeValuesForChange().GetEntry(0).formatId = 5;
    EXPECT_EQ(record.GetAttributeValues().GetFirstFormatId(), 1);
    record = copy;
    EXPECT_EQ(record.GetAttributeValues().GetFirstFormatId(), 5);
    EXPECT_TRUE(record.HasPresence(ZQP_ATTRIBUTE_VALUES));

    // A move takes the heap parts (attribute values, dynamic members) whole.
    static_assert(std::is_nothrow_move_constructible_v<CZQRecord>);
    Flag(copy).SetValue(true);
    const CZQRecord before(copy);
    const PrcFmt::CAttribValsCollection* values = &copy.GetAttributeValues();
    CZQRecord moved(std::move(copy));
    EXPECT_TRUE(moved.IsIdenticalTo(before));
    EXPECT_EQ(&moved.GetAttributeValues(), values);
    EXPECT_TRUE(Flag(moved).GetValue());
    record = std::move(moved);
    EXPECT_EQ(&record.GetAttributeValues(), values);
}

namespace
{
// A derived record of another size, and one of the record's own size.
struct CTaggedRecord : CZQRecord
{
    using CZQRecord::CZQRecord;
    std::unique_ptr<CZQRecord> Clone() const override { return std::make_unique<CTaggedRecord>(*this); }
    int64_t tag[4] = {1, 2, 3, 4};
};
struct CSameSizeRecord : CZQRecord
{
    using CZQRecord::CZQRecord;
    std::unique_ptr<CZQRecord> Clone() const override { return std::make_unique<CSameSizeRecord>(*this); }
};
}

TEST_F(ZQRecord, DynamicMembersLiveInTheRecord)
{
    // Making, copying and freeing a record is one block: its members are in it.
    EXPECT_TRUE(ZQRecordOperations::GetFactory().IsBlockInline());
    const auto membersInside = [](const CZQRecord& record) {
        const char* begin = reinterpret_cast<const char*>(&record);
        size_t count = 0;
        for (const auto slot : record)
        {
            const char* at = reinterpret_cast<const char*>(slot.member);
            EXPECT_TRUE(at >= begin && at < begin + sizeof(CZQRecord)) << slot.number;
            ++count;
        }
        return count;
    };
    CZQRecord record(kInstrument, kAskSide);
    record.SetBidAskPrice(kAskSide, CPrice(7));
    Flag(record).SetValue(true);
    TotalQuantity(record).Value = CQuantity(12);
    static_cast<LastServerSideAction::CLastServerSideAction*>(
        record.GetMember(ZQRecordMemberTypes::LastServerSideAction))
        ->Value = 3;
    EXPECT_EQ(membersInside(record), 3u);

    std::vector<std::unique_ptr<CZQRecord>> records;
    records.push_back(record.Clone());
    records.push_back(std::make_unique<CTaggedRecord>(kInstrument, kAskSide));
    records.push_back(std::make_unique<CSameSizeRecord>(kInstrument, kAskSide));
    for (size_t i = 1; i < records.size(); ++i)
        static_cast<CZQRecord&>(*records[i]) = record;
    for (const auto& held : records)
    {
        EXPECT_EQ(membersInside(*held), 3u);
        EXPECT_TRUE(held->EqualsExceptAll(record, 0));
        const std::unique_ptr<CZQRecord> clone = held->Clone();
        const CZQRecord& cloned = *clone;
        const CZQRecord& original = *held;
        EXPECT_EQ(typeid(cloned), typeid(original));
        EXPECT_TRUE(clone->EqualsExceptAll(record, 0));
        CZQRecord moved(std::move(static_cast<CZQRecord&>(*clone)));
        EXPECT_EQ(membersInside(moved), 3u);
        EXPECT_TRUE(moved.IsExactCopyOf(record));
    }
    EXPECT_TRUE(records[0]->IsExactCopyOf(record));
    EXPECT_FALSE(records[1]->IsExactCopyOf(record));

    // The members still count in the comparisons.
    Flag(*records[0]).SetValue(false);
    EXPECT_FALSE(records[0]->EqualsExcept(record, 0));
    CZQRecord assigned;
    assigned = *records[0];
    EXPECT_TRUE(assigned == *records[0]);
    EXPECT_FALSE(assigned == record);
}

TEST_F(ZQRecord, FlagAndStateTexts)
{
    EXPECT_EQ(FormatZQRecordStateFlags(0x9), L"FIRM|WITHHELD");
    EXPECT_EQ(FormatZQRecordStateFlags(0), L"NONE");
    EXPECT_EQ(FormatZQRecordStateFlags(0x7000030), L"STOP_ORDER|TAKE_PROFIT_ORDER|DELETE_PENDING|IMPLIED|ORDER_DEALT");
    EXPECT_EQ(FormatZQRecordStateFlags(0x40), L"NONE");
    EXPECT_EQ(FormatZQRecordQualifierFlags(0x80), L"NONE");
    EXPECT_EQ(FormatZQRecordQualifierFlags(0x20F), L"ALLORNONE|COUNTERPARTY_OK|QTY_NOT_VALID|DARK");

    const struct
    {
        uint32_t state;
        const wchar_t* name;
    } states[] = {{0x2000001, L"Firm"},         {2, L"Indicative"}, {4, L"Reference"},   {0x1000008, L"Withheld"},
                  {16, L"Stop Order"},          {32, L"Take Profit"}, {3, L"No Order State"}, {0, L"No Order State"}};
    for (const auto& s : states)
        EXPECT_STREQ(GetPriceStateName(s.state), s.name) << s.state;

    const wchar_t* const types[] = {L"GoodTillCancelled", L"FillOrKill",  L"FillAndKill", L"GoodForDay",
                                    L"GoodTillDate",      L"MarketOrder", L"Unknown"};
    for (int32_t type = 0; type < 7; ++type)
        EXPECT_STREQ(GetTimeInForceName(type), types[type]);
    EXPECT_STREQ(GetTimeInForceName(-1), L"Unknown");

    CZQRecord record;
    record.SetState(ZQS_WITHHELD);
    EXPECT_STREQ(GetPriceStateDisplayName(record), L"Withheld");
    record.SetTakeProfitActivationPrice(CPrice(1));
    EXPECT_STREQ(GetPriceStateDisplayName(record), L"Withheld Take Profit");
    record.SetStopActivationPrice(kAskSide, CPrice(1));
    EXPECT_STREQ(GetPriceStateDisplayName(record), L"Withheld Stop Order");
    record.SetState(ZQS_STOP_ORDER);
    EXPECT_STREQ(GetPriceStateDisplayName(record), L"Stop Order");

    EXPECT_EQ(FormatControlFlagsText(record), L"No Trading Agreement");
    record.SetControlFlag(ZQQ_ALLORNONE | ZQQ_COUNTERPARTY_OK, true);
    EXPECT_EQ(FormatControlFlagsText(record), L"All or None, Trading Approved");
}

TEST_F(ZQRecord, PriceInfoLogElement)
{
    CZQRecord record(kInstrument, kBidSide);
    record.SetBidAskPrice(kBidSide, CPrice(101, 2));
    record.SetStopActivationPrice(kBidSide, CPrice(50));
    record.SetQuantity(CQuantity(10));
    record.SetCompanyId(11);
    record.SetBrokerCompanyId(44);
    record.SetPriceOwnerId(22);
    record.SetActionUserId(33);
    record.SetAccountId(55);
    record.SetState(ZQS_STOP_ORDER);
    record.SetControlFlag(ZQQ_ALLORNONE, true);
    record.SetExpiryTime(CSystemTime(2031, 3, 0, 7, 8, 5, 9, 45));
    record.SetTimeInForce(TIF_GoodTillDate);
    record.SetPriceLocator(CPriceLocator(CEngineId(3000000000u), COrderId(8)));
    record.SetSystemRank(-12345678901);

    const recordstest::CFakeResolutionDB resolver;
    std::wstring text;
    WritePriceInfo(record, resolver)->Render(text);
    EXPECT_EQ(text, L"<PRICEINFO Type=\"GoodTillDate\" ExpiryTime=\"2031-03-07T08:05:09.045\" State=\"Stop Order\" "
                    L"BidAsk=\"Bid\" PriceValue=\"p101/2@1234\" ActivationPrice=\"p50/1@1234\" "
                    L"Quantity=\"q10/1@1234\" AllOrNone=\"true\" HiddenQuantity=\"q0/1@1234\" "
                    L"HiddenPriceDelta=\"p0/1@1234\" EngineID=\"3000000000\" SystemRank=\"-12345678901\">"
                    L"<INSTRUCTEDBY BrokerCompanyID=\"44\" CompanyID=\"11\" UserID=\"22\" AccountID=\"55\" "
                    L"PerformedByUserID=\"33\"/>"
                    L"<INSTRUMENT ID=\"1234\" FirstSeqID=\"7\" FirstSeqItemID=\"31\" SecondSeqID=\"7\" "
                    L"SecondSeqItemID=\"0\">Instrument &lt;1234&gt;</INSTRUMENT><ATTRIBUTES/></PRICEINFO>");

    // No account without its presence bit; no expiry or activation price
    // unless the order has them.
    record.ClearPresence(ZQP_ACCOUNT_ID);
    record.ClearActivationPrice();
    record.SetTimeInForce(TIF_GoodTillCancelled);
    text.clear();
    WritePriceInfo(record, resolver)->Render(text);
    EXPECT_EQ(text.find(L"AccountID"), std::wstring::npos);
    EXPECT_EQ(text.find(L"ExpiryTime"), std::wstring::npos);
    EXPECT_EQ(text.find(L"ActivationPrice"), std::wstring::npos);
}
}
