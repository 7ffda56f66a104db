// The per-user order defaults: keys by level, the descent of a lookup,
// sanitising against a session's instrument properties, the stream read
// from hand-written bytes, and the file in a private configuration folder.

#include "tests/support/TempDir.h"
#include "tests/trading/TradingSessionFixture.h"

#include "records/BlobField.h"
#include "trading/priceentry/DefaultsData.h"

#include <gtest/gtest.h>

using namespace tradingtest;
using CQuantity = CZQRecord::CQuantity;
using CPrice = CZQRecord::CPrice;

namespace
{
const CInstLocator kSinglePeriod{10, 0x105, 3, 1, 0};
const CInstLocator kOtherPeriod{10, 0x105, 3, 2, 0};
const CInstLocator kDefaultsSpread{10, 0x20D, 3, 1, 2};
const CInstLocator kSequence{10, 0x1, 3, 0, 0};

bool SameKey(const CDefaultsKey& a, const CDefaultsKey& b) { return !(a < b) && !(b < a); }

// The little-endian stream the store writes, put together by hand.
struct CHandStream
{
    CHandStream& Byte(uint8_t value)
    {
        bytes.push_back(value);
        return *this;
    }
    CHandStream& Int(int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
        return *this;
    }
    CHandStream& Rational(int64_t numerator, int64_t denominator)
    {
        for (int64_t part : {numerator, denominator})
            for (int i = 0; i < 8; ++i)
                bytes.push_back(static_cast<uint8_t>(static_cast<uint64_t>(part) >> (8 * i)));
        return *this;
    }
    // Entry header: version, level, account and the locator's blob form.
    CHandStream& Entry(uint8_t version, int32_t level, int32_t account, const CInstLocator& locator)
    {
        Byte(version).Int(level).Int(account);
        CBlobField blob(CInstLocator::kSerializedSize, nullptr, 3);
        locator.Write(blob);
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        blob.GetBuffer(data, size);
        Int(static_cast<int32_t>(size));
        bytes.insert(bytes.end(), data, data + size);
        return *this;
    }
    // Values of the given version: a quantity of 5 and, from version 2, a
    // manual deal quantity of 3; everything else absent.
    CHandStream& Values(uint8_t version)
    {
        Byte(version).Byte(1).Rational(5, 1);
        for (int absent = 0; absent < 8; ++absent)
            Byte(0);
        if (version >= 2)
            Byte(1).Rational(3, 1);
        return *this;
    }
    std::vector<uint8_t> bytes;
};
}

TEST(DefaultsKeyTest, LevelsOrderAndMatching)
{
    struct Case
    {
        CInstLocator locator;
        int32_t level;
    };
    const Case levels[] = {
        {CInstLocator(0, 0x105, 3, 1, 0), DefaultsAccount}, {CInstLocator(10, 0, 0, 0, 0), DefaultsInstrument},
        {kSequence, DefaultsSequence},                       {kSinglePeriod, DefaultsPeriodKind},
        {kDefaultsSpread, DefaultsPeriodKind},
    };
    for (const Case& c : levels)
        EXPECT_EQ(MakeDefaultsKey(4, c.locator).level, c.level) << sessiontest::Narrow(c.locator.ToString());

    // Single periods of one sequence share a key; a spread has its own; an
    // account key ignores the whole locator.
    EXPECT_TRUE(SameKey(MakeDefaultsKey(4, kSinglePeriod), MakeDefaultsKey(4, kOtherPeriod)));
    EXPECT_FALSE(SameKey(MakeDefaultsKey(4, kSinglePeriod), MakeDefaultsKey(4, kDefaultsSpread)));
    EXPECT_FALSE(SameKey(MakeDefaultsKey(4, kSinglePeriod), MakeDefaultsKey(5, kSinglePeriod)));
    EXPECT_TRUE(SameKey(MakeDefaultsKey(4, CInstLocator(0, 1, 2, 3, 4)), MakeDefaultsKey(4, CInstLocator())));
    // Levels first, then account, instrument, sequence, flags.
    EXPECT_TRUE(MakeDefaultsKey(9, kSequence) < MakeDefaultsKey(1, kSinglePeriod));
    EXPECT_TRUE(MakeDefaultsKey(-1, kSinglePeriod) < MakeDefaultsKey(1, kSinglePeriod));
    EXPECT_TRUE(MakeDefaultsKey(1, CInstLocator(10, 1, 3, 0, 0)) < MakeDefaultsKey(1, CInstLocator(11, 1, 2, 0, 0)));

    EXPECT_TRUE(CDefaultsKey::Matches(MakeDefaultsKey(4, kSinglePeriod), MakeDefaultsKey(4, kOtherPeriod)));
    EXPECT_FALSE(CDefaultsKey::Matches(MakeDefaultsKey(4, kSinglePeriod), MakeDefaultsKey(4, kDefaultsSpread)));
    EXPECT_TRUE(CDefaultsKey::Matches(MakeDefaultsKey(4, kSequence), MakeDefaultsKey(4, kDefaultsSpread)));
    EXPECT_FALSE(CDefaultsKey::Matches(MakeDefaultsKey(4, kSequence), MakeDefaultsKey(5, kDefaultsSpread)));
    EXPECT_EQ(MakeDefaultsKey(4, kSequence).ParentLevel().level, DefaultsInstrument);
    CDefaultsKey global{DefaultsGlobal, 4, kSequence};
    EXPECT_EQ(global.ParentLevel().ParentLevel().level, -1);
}

TEST(DefaultsDataTest, LookupDescendsToTheGlobalLevel)
{
    testsupport::TempDir folder;
    CDefaultsMap map;
    CDefaultValues instrument;
    instrument.quantity = CQuantity(5);
    instrument.allOrNone = 1;
    SetLevelValues(map, MakeDefaultsKey(4, CInstLocator(10, 0, 0, 0, 0)), instrument);
    CDefaultValues period;
    period.quantity = CQuantity(7);
    SetLevelValues(map, MakeDefaultsKey(4, kSinglePeriod), period);
    CDefaultValues global;
    global.expiry = 3600;
    SetLevelValues(map, CDefaultsKey{DefaultsGlobal, 9, CInstLocator()}, global);
    CDefaultsData store({folder.Path().wstring(), [](int32_t) { return true; }, nullptr});
    store.ReplaceAll(map);

    CDefaultValues values;
    store.GetEffectiveDefaults(MakeDefaultsKey(4, kOtherPeriod), values);
    EXPECT_EQ(values.quantity, CQuantity(7));
    EXPECT_EQ(values.allOrNone, uint8_t(1));
    EXPECT_EQ(values.expiry, 3600u);
    EXPECT_FALSE(values.timeInForce);
    // The global entry serves every account.
    values.Clear();
    store.GetEffectiveDefaults(MakeDefaultsKey(8, kDefaultsSpread), values);
    EXPECT_FALSE(values.quantity);
    EXPECT_EQ(values.expiry, 3600u);
    // A member the caller holds already is never replaced.
    values.Clear();
    values.quantity = CQuantity(1);
    store.GetEffectiveDefaults(MakeDefaultsKey(4, kSinglePeriod), values);
    EXPECT_EQ(values.quantity, CQuantity(1));
}

TEST(DefaultsDataTest, StreamFromHandWrittenBytes)
{
    const auto all = [](int32_t) { return true; };
    CHandStream good;
    good.Byte(1).Int(2).Entry(1, 2, 7, CInstLocator(10, 0, 0, 0, 0)).Values(2).Entry(1, 4, 8, kSinglePeriod).Values(1);
    CDefaultsMap map;
    ASSERT_TRUE(ReadDefaultsStream(good.bytes, all, map));
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.begin()->second.quantity, CQuantity(5));
    EXPECT_EQ(map.begin()->second.manualDealQuantity, CQuantity(3));
    // Values version 1 has no manual deal quantity.
    EXPECT_FALSE(std::next(map.begin())->second.manualDealQuantity);
    // What the store writes reads back the same.
    CDefaultsMap again;
    ASSERT_TRUE(ReadDefaultsStream(WriteDefaultsStream(map), all, again));
    EXPECT_EQ(again, map);
    // An account that is no longer configured is read and left out.
    ASSERT_TRUE(ReadDefaultsStream(good.bytes, [](int32_t account) { return account == 8; }, again));
    EXPECT_EQ(again.size(), 1u);

    struct Case
    {
        const char* what;
        CHandStream stream;
    };
    Case broken[] = {
        {"stream version 2", CHandStream().Byte(2).Int(0)},
        {"second entry of version 2", CHandStream().Byte(1).Int(2).Entry(1, 2, 7, CInstLocator(10, 0, 0, 0, 0))
                                          .Values(2).Entry(2, 2, 7, CInstLocator(11, 0, 0, 0, 0)).Values(2)},
        {"values version 0", CHandStream().Byte(1).Int(1).Entry(1, 2, 7, CInstLocator(10, 0, 0, 0, 0)).Values(0)},
        {"short data", CHandStream().Byte(1).Int(1).Entry(1, 2, 7, CInstLocator(10, 0, 0, 0, 0))},
        {"count beyond the bytes", CHandStream().Byte(1).Int(0x7FFFFFFF)},
        {"locator beyond the bytes", CHandStream().Byte(1).Int(1).Byte(1).Int(2).Int(7).Int(1 << 30)},
        {"zero denominator", CHandStream().Byte(1).Int(1).Entry(1, 2, 7, kSequence).Byte(2).Byte(1).Rational(1, 0)},
        {"empty", CHandStream()},
    };
    for (Case& c : broken)
    {
        CDefaultsMap kept = map;
        EXPECT_FALSE(ReadDefaultsStream(c.stream.bytes, all, kept)) << c.what;
        EXPECT_EQ(kept, map) << c.what;
    }
    // A count of zero or below is an empty map.
    EXPECT_TRUE(ReadDefaultsStream(CHandStream().Byte(1).Int(-3).bytes, all, again));
    EXPECT_TRUE(again.empty());
}

TEST(DefaultsDataTest, FileKeepsConfiguredAccountsOnly)
{
    testsupport::TempDir folder;
    CDefaultsMap map;
    CDefaultValues values;
    values.timeInForce = TIF_GoodForDay;
    SetLevelValues(map, MakeDefaultsKey(7, kSequence), values);
    SetLevelValues(map, MakeDefaultsKey(8, kSequence), values);
    {
        CDefaultsData store({folder.Path().wstring(), [](int32_t) { return true; }, nullptr});
        store.ReplaceAll(map);
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "UserDefaults.cfg"));
    // Account 8 was deleted: dropped at load and from the next save.
    CDefaultsMap read;
    {
        CDefaultsData store({folder.Path().wstring(), [](int32_t account) { return account == 7; }, nullptr});
        store.GetAll(read);
        EXPECT_EQ(read.size(), 1u);
        store.ReplaceAll(read);
    }
    CDefaultsData store({folder.Path().wstring(), [](int32_t) { return true; }, nullptr});
    store.GetAll(read);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read.begin()->first.accountId, 7);
    // A damaged file leaves the store empty.
    testsupport::WriteFileBytes(folder / "UserDefaults.cfg", "garbage");
    CDefaultsData damaged({folder.Path().wstring(), [](int32_t) { return true; }, nullptr});
    damaged.GetAll(read);
    EXPECT_TRUE(read.empty());
}

namespace
{
class DefaultsSanitisingTest : public TradingSessionFixture
{
};
}

TEST_F(DefaultsSanitisingTest, DropsWhatTheInstrumentDoesNotAllow)
{
    namespace Flags = InstrumentProperties::Flags;
    const int32_t account = m_account.GetId();
    CDefaultValues full;
    full.quantity = CQuantity(5);
    full.allOrNone = 1;
    full.priceState = ZQS_FIRM;
    full.timeInForce = TIF_GoodTillDate;
    full.expiry = 600;
    full.hiddenQuantity = CQuantity(2);
    full.hiddenPriceDelta = CPrice(1, 4);
    full.manualDealQuantity = CQuantity(3);
    struct Case
    {
        uint64_t flags;
        bool manualBlock;
        int32_t timeInForce;
        const char* kept; // q a s t e h d m
    };
    const uint64_t everything = Flags::ENABLE_AON | Flags::ALLOW_GOOD_TILL_DATE | Flags::ALLOW_GOOD_FOR_DAY |
                                Flags::ENABLE_HIDDENQTY | Flags::ENABLE_FOK | Flags::ALLOW_MARKET_ORDER;
    const Case cases[] = {
        {everything, true, TIF_GoodTillDate, "qastehdm"},
        {0, false, TIF_GoodTillDate, "qs"},
        {Flags::ALLOW_GOOD_FOR_DAY, true, TIF_GoodForDay, "qstm"},
        {everything & ~Flags::ENABLE_FOK, true, TIF_FillOrKill, "qasehdm"},
        {everything, true, TIF_FillOrKill, "qastehdm"},
        {everything & ~Flags::ALLOW_MARKET_ORDER, true, TIF_MarketOrder, "qasehdm"},
        {everything, true, TIF_MarketOrder, "qastehdm"},
    };
    for (const Case& c : cases)
    {
        SetProperties([&c](InstrumentProperties::CRecord& record) {
            record.PropertyFlags = c.flags;
            if (c.manualBlock)
                record.SectionMask |= InstrumentProperties::ManualDealQuantities;
        });
        CDefaultValues values = full;
        values.timeInForce = c.timeInForce;
        CDefaultsMap map;
        SetLevelValues(map, MakeDefaultsKey(account, kInstrument), values);
        // Another account's entry and the account-wide entry are left alone.
        SetLevelValues(map, MakeDefaultsKey(account + 1, kInstrument), values);
        SetLevelValues(map, MakeDefaultsKey(account, CInstLocator()), values);
        CDefaultsData::Sanitise(map, Session());
        const CDefaultValues& got = map.at(MakeDefaultsKey(account, kInstrument));
        std::string kept;
        kept += got.quantity ? "q" : "";
        kept += got.allOrNone ? "a" : "";
        kept += got.priceState ? "s" : "";
        kept += got.timeInForce ? "t" : "";
        kept += got.expiry ? "e" : "";
        kept += got.hiddenQuantity ? "h" : "";
        kept += got.hiddenPriceDelta ? "d" : "";
        kept += got.manualDealQuantity ? "m" : "";
        EXPECT_EQ(kept, c.kept) << c.flags << " " << c.timeInForce;
        EXPECT_EQ(map.at(MakeDefaultsKey(account + 1, kInstrument)), values);
        EXPECT_EQ(map.at(MakeDefaultsKey(account, CInstLocator())), values);
    }
}
