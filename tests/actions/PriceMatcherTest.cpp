#include "ActionTesting.h"

#include "actions/MultiActionFactory.h"
#include "actions/PriceMatcherAction.h"
#include "pricefmt/DataTypeDefInteger.h"
#include "records/AttribValsCollection.h"
#include "records/ZQRecord.h"
#include "tests/records/FakeResolutionDB.h"
#include "tests/records/PriceRecordTypes.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

#include <functional>

using actionstest::Bytes;
using actionstest::Load;
using actionstest::Render;
using actionstest::Write;
using testsupport::CWireBytes;

namespace
{
using M = CPriceMatcher;

const CInstLocator kInstrument(100, 0x105, 6, 31, 0);

// The bytes a nested value writes with its own writer.
template <typename T> Bytes Nested(const T& value)
{
    CBlobField blob(nullptr, 3);
    const auto size = static_cast<uint32_t>(value.GetSerialisedSize());
    if (!blob.Allocate(size) || !value.Serialise(blob))
        return {};
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    blob.GetBuffer(data, length);
    return Bytes(data, data + length);
}

// The fields of a stored matcher, written field by field.
struct Stored
{
    uint8_t version = 5;
    uint32_t flags = 0;
    int32_t company = 0, broker = 0, owner = 0, actionUser = 0;
    uint32_t states = 0, requiredFlags = 0;
    uint32_t instrumentId = 0, sequenceId = 0;
    uint8_t side = 0;
    uint32_t denyStates = 0, denyFlags = 0;
    int32_t instId = 0, account = 0;
};

Bytes Build(const Stored& s)
{
    CWireBytes bytes;
    bytes.Open().U8(s.version).U32(s.flags).I32(s.company).I32(s.broker).I32(s.owner).I32(s.actionUser);
    bytes.I32(0).U32(s.states).U32(s.requiredFlags);
    const uint32_t locatorFlags = s.sequenceId ? 0x101 : 0;
    bytes.Open().U8(1).U32(s.instrumentId).U32(locatorFlags).U32(s.sequenceId).U32(s.sequenceId).U32(0).U32(0).Close();
    bytes.U8(s.side).I32(0).Append(Nested(PrcFmt::CAttribValueList())).Append(Nested(CDataTypeDefContainer()));
    if (s.version > 2)
        bytes.U32(s.denyStates).U32(s.denyFlags);
    if (s.version > 3)
        bytes.I32(s.instId);
    if (s.version > 4)
        bytes.I32(s.account);
    return bytes.Close();
}

bool ReadMatcher(CPriceMatcher& matcher, const Bytes& stored)
{
    CBlobField blob(nullptr, 3);
    Load(blob, stored);
    return matcher.Deserialise(blob);
}

CPriceMatcher FromStored(const Stored& stored)
{
    CPriceMatcher matcher;
    EXPECT_TRUE(ReadMatcher(matcher, Build(stored)));
    return matcher;
}

Bytes WriteMatcher(const CPriceMatcher& matcher)
{
    CBlobField blob(nullptr, 3);
    const uint32_t size = matcher.GetSerialisedSize(blob);
    if (!blob.Allocate(size) || !matcher.Serialise(blob) || blob.GetPosition() != size)
        return {};
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    blob.GetBuffer(data, length);
    return Bytes(data, data + length);
}

class PriceMatcherTest : public ::testing::Test
{
protected:
    void SetUp() override { recordstest::EnsurePriceRecordTypes(); }

    // A firm, tradable bid of company 1 (broker 2), owned by user 7 and last
    // changed by user 9, order 40, account 3.
    static CZQRecord Price(const std::function<void(CZQRecord&)>& change = {})
    {
        CZQRecord record(kInstrument, 1);
        record.SetCompanyId(1);
        record.SetBrokerCompanyId(2);
        record.SetPriceOwnerId(7);
        record.SetActionUserId(9);
        record.SetState(ZQS_FIRM);
        record.SetControlFlag(ZQQ_COUNTERPARTY_OK, true);
        record.SetPersistentOrderId(40);
        record.SetAccountId(3);
        if (change)
            change(record);
        return record;
    }
};
}

TEST(PriceMatcherText, CriteriaTexts)
{
    const struct
    {
        uint32_t flags;
        const wchar_t* text;
    } cases[] = {
        {0, L"NONE"},
        {0x200000, L"NONE"},
        {0x3000, L"NONE"},
        {0x41, L"COMPANY|INSTRUMENT"},
        {0x81, L"COMPANY|ALLPRICES"},
        {0x480000, L"INST_ID|SEQUENCE_ID"},
        {0x500000, L"SEQUENCE_ID|ACCOUNT_ID"},
        {0xFFFFFFFF,
         L"COMPANY|BROKER|PRICEOWNER|ACTIONUSER|HAS_PRICESTATES|HAS_CONTROLFLAGS|INSTRUMENT|ALLPRICES|BIDASK|"
         L"ATTRIBUTES|EXCLUDE_COMPANY|ISTRADEABLE|OWNER_OR_UPDATER|HAS_DENYPRICESTATES|HAS_DENYCONTROLFLAGS|"
         L"INCLUDE_ORDERID|EXCLUDE_ORDERID|INST_ID|SEQUENCE_ID|ACCOUNT_ID"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPriceMatcherCriteriaText(c.flags), c.text) << std::hex << c.flags;

    const struct
    {
        uint32_t kind;
        const wchar_t* name;
    } kinds[] = {{0, L"DEL"}, {1, L"UPD"}, {2, L"QUERY"}, {3, L"UNKNOWN"}, {4, L"<Unknown>"}, {0xFFFFFFFF, L"<Unknown>"}};
    for (const auto& k : kinds)
        EXPECT_STREQ(GetPriceMatcherKindName(k.kind), k.name) << k.kind;
}

TEST_F(PriceMatcherTest, SettersStoreTheirValuesAndMoveTheFlags)
{
    // Setters that narrow the selection clear ALLPRICES; SetCompany also
    // clears EXCLUDE_COMPANY.
    const struct
    {
        std::function<void(CPriceMatcher&)> set;
        uint32_t flags;
    } cases[] = {
        {[](M& m) { m.SetCompany(5); }, M::COMPANY},
        {[](M& m) { m.SetPriceOwner(5); }, M::EXCLUDE_COMPANY | M::PRICEOWNER},
        {[](M& m) { m.SetActionUser(5); }, M::EXCLUDE_COMPANY | M::ACTIONUSER},
        {[](M& m) { m.SetPriceStates(ZQS_FIRM); }, M::EXCLUDE_COMPANY | M::HAS_PRICESTATES},
        {[](M& m) { m.SetDenyPriceStates(ZQS_FIRM); }, M::EXCLUDE_COMPANY | M::HAS_DENYPRICESTATES},
        {[](M& m) { m.SetDenyControlFlags(ZQQ_DARK); }, M::EXCLUDE_COMPANY | M::HAS_DENYCONTROLFLAGS},
        {[](M& m) { m.SetInstrument(kInstrument); }, M::EXCLUDE_COMPANY | M::INSTRUMENT},
        {[](M& m) { m.SetBidAsk(2); }, M::EXCLUDE_COMPANY | M::BIDASK},
        // These keep ALLPRICES.
        {[](M& m) { m.SetOwnerOrUpdater(5); }, M::ALLPRICES | M::EXCLUDE_COMPANY | M::OWNER_OR_UPDATER},
        {[](M& m) { m.SetTradeableOnly(); }, M::ALLPRICES | M::EXCLUDE_COMPANY | M::ISTRADEABLE},
        {[](M& m) { m.SetIncludedOrderIds({1}); }, M::ALLPRICES | M::EXCLUDE_COMPANY | M::INCLUDE_ORDERID},
        {[](M& m) { m.SetExcludedOrderIds({1}); }, M::ALLPRICES | M::EXCLUDE_COMPANY | M::EXCLUDE_ORDERID},
        {[](M& m) { m.SetInstrumentId(5); }, M::ALLPRICES | M::EXCLUDE_COMPANY | M::INST_ID},
        {[](M& m) { m.SetAccountId(5); }, M::ALLPRICES | M::EXCLUDE_COMPANY | M::ACCOUNT_ID},
        {[](M& m) { m.SetAttributes(CDataTypeDefContainer(), {}); }, M::ALLPRICES | M::EXCLUDE_COMPANY | M::ATTRIBUTES},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        CPriceMatcher matcher = FromStored({.flags = M::ALLPRICES | M::EXCLUDE_COMPANY});
        cases[i].set(matcher);
        EXPECT_EQ(matcher.GetFlags(), cases[i].flags) << i;
    }

    CPriceMatcher matcher;
    matcher.SetOwnerOrUpdater(11);
    EXPECT_EQ(matcher.GetOwner(), 11);
    EXPECT_EQ(matcher.GetActionUser(), 11);
    matcher.SetPriceOwner(12);
    matcher.SetPriceStates(ZQS_FIRM);
    matcher.ClearPriceOwner();
    matcher.ClearPriceStates();
    EXPECT_EQ(matcher.GetOwner(), 0);
    EXPECT_EQ(matcher.GetPriceStates(), 0u);
    EXPECT_EQ(matcher.GetFlags(), M::OWNER_OR_UPDATER);

    // Included and excluded ids share one set.
    matcher.SetIncludedOrderIds({1, 2});
    matcher.SetExcludedOrderIds({3});
    EXPECT_EQ(matcher.GetOrderIds(), (CPriceMatcher::COrderIdSet{3}));
}

TEST_F(PriceMatcherTest, TruthTable)
{
    using Set = std::function<void(CPriceMatcher&)>;
    using Change = std::function<void(CZQRecord&)>;
    const struct
    {
        const char* name;
        Set set;
        Change change;
        bool matches;
    } cases[] = {
        {"new matcher", [](M&) {}, {}, false},
        {"all prices alone", [](M& m) { m = FromStored({.flags = M::ALLPRICES}); }, [](CZQRecord& r) { r.SetState(0); },
         true},
        {"all prices is no wildcard", [](M& m) { m = FromStored({.flags = M::ALLPRICES | M::COMPANY, .company = 1}); },
         {}, true},
        {"all prices with another company",
         [](M& m) { m = FromStored({.flags = M::ALLPRICES | M::COMPANY, .company = 2}); }, {}, false},
        {"company", [](M& m) { m.SetCompany(1); }, {}, true},
        {"other company", [](M& m) { m.SetCompany(2); }, {}, false},
        {"company wins over its exclusion",
         [](M& m) { m = FromStored({.flags = M::COMPANY | M::EXCLUDE_COMPANY, .company = 1}); }, {}, true},
        {"excluded company", [](M& m) { m = FromStored({.flags = M::EXCLUDE_COMPANY, .company = 1}); }, {}, false},
        {"company not excluded", [](M& m) { m = FromStored({.flags = M::EXCLUDE_COMPANY, .company = 4}); }, {}, true},
        {"owner", [](M& m) { m.SetPriceOwner(7); }, {}, true},
        {"owner and action user", [](M& m) {
             m.SetPriceOwner(7);
             m.SetActionUser(8);
         }, {}, false},
        {"owned by 7", [](M& m) { m.SetOwnerOrUpdater(7); }, {}, true},
        {"changed by 7", [](M& m) { m.SetOwnerOrUpdater(7); },
         [](CZQRecord& r) {
             r.SetPriceOwnerId(9);
             r.SetActionUserId(7);
         }, true},
        {"neither owned nor changed by 7", [](M& m) { m.SetOwnerOrUpdater(7); },
         [](CZQRecord& r) { r.SetPriceOwnerId(9); }, false},
        {"owner-or-updater replaces the owner test",
         [](M& m) { m = FromStored({.flags = M::OWNER_OR_UPDATER | M::PRICEOWNER, .owner = 5, .actionUser = 9}); },
         {}, true},
        {"broker", [](M& m) { m = FromStored({.flags = M::BROKER, .broker = 2}); }, {}, true},
        {"other broker", [](M& m) { m = FromStored({.flags = M::BROKER, .broker = 5}); }, {}, false},
        {"some accepted state", [](M& m) { m.SetPriceStates(ZQS_FIRM | ZQS_INDICATIVE); }, {}, true},
        {"no accepted state", [](M& m) { m.SetPriceStates(ZQS_WITHHELD); }, {}, false},
        {"refused state", [](M& m) { m.SetDenyPriceStates(ZQS_FIRM | ZQS_WITHHELD); }, {}, false},
        {"no refused state", [](M& m) { m.SetDenyPriceStates(ZQS_WITHHELD); }, {}, true},
        {"required flags all held",
         [](M& m) { m = FromStored({.flags = M::HAS_CONTROLFLAGS, .requiredFlags = 0x3}); },
         [](CZQRecord& r) { r.SetControlFlag(0x1, true); }, true},
        {"required flags partly held",
         [](M& m) { m = FromStored({.flags = M::HAS_CONTROLFLAGS, .requiredFlags = 0x3}); },
         [](CZQRecord& r) {
             r.SetControlFlag(0x2, false);
             r.SetControlFlag(0x1, true);
         },
         false},
        {"refused flag", [](M& m) { m.SetDenyControlFlags(ZQQ_DARK | ZQQ_ALLORNONE); },
         [](CZQRecord& r) { r.SetControlFlag(ZQQ_DARK, true); }, false},
        {"instrument", [](M& m) { m.SetInstrument(kInstrument); }, {}, true},
        {"other instrument", [](M& m) { m.SetInstrument(CInstLocator(100, 0x105, 6, 32, 0)); }, {}, false},
        {"side", [](M& m) { m.SetBidAsk(1); }, {}, true},
        {"both sides is a value of its own", [](M& m) { m.SetBidAsk(3); }, {}, false},
        {"tradable", [](M& m) { m.SetTradeableOnly(); }, {}, true},
        {"not tradable while delete pending", [](M& m) { m.SetTradeableOnly(); },
         [](CZQRecord& r) { r.SetState(ZQS_FIRM | ZQS_DELETE_PENDING); }, false},
        {"included order", [](M& m) { m.SetIncludedOrderIds({39, 40}); }, {}, true},
        {"order not included", [](M& m) { m.SetIncludedOrderIds({41}); }, {}, false},
        {"excluded order", [](M& m) { m.SetExcludedOrderIds({40}); }, {}, false},
        {"order not excluded", [](M& m) { m.SetExcludedOrderIds({}); }, {}, true},
        {"instrument id", [](M& m) { m.SetInstrumentId(100); }, {}, true},
        {"other instrument id", [](M& m) { m.SetInstrumentId(101); }, {}, false},
        {"sequence id", [](M& m) { m = FromStored({.flags = M::SEQUENCE_ID}); },
         [](CZQRecord& r) { r.SetInstLocator(CInstLocator(100, 0, 0, 0, 0)); }, true},
        {"other sequence id", [](M& m) { m = FromStored({.flags = M::SEQUENCE_ID}); }, {}, false},
        {"account", [](M& m) { m.SetAccountId(3); }, {}, true},
        {"other account", [](M& m) { m.SetAccountId(4); }, {}, false},
        {"unnamed bits only", [](M& m) { m = FromStored({.flags = 0x200000}); }, {}, true},
    };
    for (const auto& c : cases)
    {
        CPriceMatcher matcher;
        c.set(matcher);
        EXPECT_EQ(matcher.Matches(Price(c.change)), c.matches) << c.name;
    }
}

TEST_F(PriceMatcherTest, AttributesCompareOnlyTheSlotsUsedInMatching)
{
    // Position 0 takes part in matching, position 1 does not.
    CDataTypeDefContainer format;
    for (uint32_t flags : {CDataTypeDef::FlagUseInMatching, 0u})
    {
        auto definition = std::make_unique<CDataTypeDefInteger>();
        definition->Flags = flags;
        format.AddDefinition(std::move(definition));
    }
    const auto list = [&format](int32_t first, int32_t second) {
        PrcFmt::CAttribValueList values;
        values.InitFromFormat(format);
        values.GetWritableValue(0, PrcFmt::SideCommon).SetInt32(first);
        values.GetWritableValue(1, PrcFmt::SideCommon).SetInt32(second);
        return values;
    };
    CPriceMatcher matcher;
    matcher.SetAttributes(format, list(5, 9));
    const auto withValues = [](const PrcFmt::CAttribValueList& values) {
        return Price([&values](CZQRecord& r) { r.GetAttributeValuesForChange().GetPrimaryValues() = values; });
    };

    EXPECT_TRUE(matcher.Matches(withValues(list(5, 7))));
    EXPECT_FALSE(matcher.Matches(withValues(list(6, 9))));
    EXPECT_FALSE(matcher.Matches(Price()));

    // The record's list must have one slot per position of the format.
    CDataTypeDefContainer plain;
    plain.AddDefinition(std::make_unique<CDataTypeDefInteger>());
    PrcFmt::CAttribValueList oneSlot;
    oneSlot.InitFromFormat(plain);
    oneSlot.GetWritableValue(0, PrcFmt::SideCommon).SetInt32(5);
    EXPECT_FALSE(matcher.Matches(withValues(oneSlot)));

    // Without a definition used in matching every record passes.
    CPriceMatcher unused;
    unused.SetAttributes(plain, {});
    EXPECT_TRUE(unused.Matches(Price()));
}

TEST_F(PriceMatcherTest, BlobOfVersion5)
{
    CPriceMatcher matcher;
    matcher.SetCompany(-5);
    matcher.SetOwnerOrUpdater(7);
    matcher.SetPriceStates(ZQS_FIRM | ZQS_WITHHELD);
    matcher.SetDenyPriceStates(ZQS_STOP_ORDER);
    matcher.SetDenyControlFlags(ZQQ_DARK);
    matcher.SetInstrument(CInstLocator(100, 0x101, 6, 0, 0));
    matcher.SetBidAsk(3);
    matcher.SetInstrumentId(100);
    matcher.SetAccountId(-2);
    const uint32_t flags = M::COMPANY | M::OWNER_OR_UPDATER | M::HAS_PRICESTATES | M::HAS_DENYPRICESTATES |
                           M::HAS_DENYCONTROLFLAGS | M::INSTRUMENT | M::BIDASK | M::INST_ID | M::ACCOUNT_ID;
    const Bytes expected = Build({.flags = flags, .company = -5, .owner = 7, .actionUser = 7,
                                  .states = ZQS_FIRM | ZQS_WITHHELD, .instrumentId = 100, .sequenceId = 6,
                                  .side = 3, .denyStates = ZQS_STOP_ORDER, .denyFlags = ZQQ_DARK, .instId = 100,
                                  .account = -2});
    const Bytes written = WriteMatcher(matcher);
    EXPECT_EQ(written, expected);
    CBlobField sizing(nullptr, 3);
    EXPECT_EQ(matcher.GetSerialisedSize(sizing), 58u + 29u + Nested(PrcFmt::CAttribValueList()).size() +
                                                    Nested(CDataTypeDefContainer()).size());

    // Both sides read back as both sides.
    CPriceMatcher read;
    ASSERT_TRUE(ReadMatcher(read, written));
    EXPECT_EQ(read.GetFlags(), flags);
    EXPECT_EQ(read.GetBidAsk(), 3);
    EXPECT_EQ(read.GetCompanyId(), -5);
    EXPECT_EQ(read.GetInstrument(), matcher.GetInstrument());
    EXPECT_EQ(read.GetDenyControlFlags(), static_cast<uint32_t>(ZQQ_DARK));
    EXPECT_EQ(read.GetAccountId(), -2);
    EXPECT_EQ(WriteMatcher(read), written);
}

TEST_F(PriceMatcherTest, SideByteOnReading)
{
    const struct
    {
        uint8_t stored;
        int32_t read;
    } cases[] = {{0, 2}, {1, 1}, {2, 2}, {3, 3}, {4, 2}, {0xFF, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(FromStored({.flags = M::BIDASK, .side = c.stored}).GetBidAsk(), c.read) << int(c.stored);
}

TEST_F(PriceMatcherTest, OlderVersionsKeepTheFieldsTheyLack)
{
    const Stored full{.flags = M::COMPANY, .company = 4, .denyStates = 0x8, .denyFlags = 0x200, .instId = 12,
                      .account = 13};
    const struct
    {
        uint8_t version;
        uint32_t denyStates, denyFlags;
        int32_t instId, account;
    } cases[] = {
        {1, 0x77, 0x77, 77, 77}, {2, 0x77, 0x77, 77, 77}, {3, 0x8, 0x200, 77, 77},
        {4, 0x8, 0x200, 12, 77}, {5, 0x8, 0x200, 12, 13},
    };
    for (const auto& c : cases)
    {
        // The values held before the read.
        CPriceMatcher matcher;
        ASSERT_TRUE(ReadMatcher(matcher, Build({.denyStates = 0x77, .denyFlags = 0x77, .instId = 77, .account = 77})));
        Stored stored = full;
        stored.version = c.version;
        ASSERT_TRUE(ReadMatcher(matcher, Build(stored))) << int(c.version);
        EXPECT_EQ(matcher.GetCompanyId(), 4);
        EXPECT_EQ(matcher.GetDenyPriceStates(), c.denyStates) << int(c.version);
        EXPECT_EQ(matcher.GetDenyControlFlags(), c.denyFlags) << int(c.version);
        EXPECT_EQ(matcher.GetInstrumentId(), c.instId) << int(c.version);
        EXPECT_EQ(matcher.GetAccountId(), c.account) << int(c.version);
    }
}

TEST_F(PriceMatcherTest, BlobsThatFailToRead)
{
    Bytes versionZero = Build({});
    versionZero[4] = 0;
    Bytes truncated = Build({});
    truncated.resize(truncated.size() - 2);
    Bytes longSection = Build({});
    longSection[0] += 1;
    for (const Bytes& bad : {versionZero, truncated, longSection, Bytes{}})
    {
        CPriceMatcher matcher;
        EXPECT_FALSE(ReadMatcher(matcher, bad));
    }
}

TEST_F(PriceMatcherTest, OrderIdsAndSequenceIdAreNeverWrittenWithoutTheirValues)
{
    // The blob has no room for the order-id set or the sequence id: a matcher
    // that selects by them is refused instead of reaching the server with an
    // empty exclusion list.
    const std::function<void(CPriceMatcher&)> refused[] = {
        [](M& m) { m.SetIncludedOrderIds({40}); },
        [](M& m) { m.SetExcludedOrderIds({40}); },
        [](M& m) { m = FromStored({.flags = M::SEQUENCE_ID}); },
    };
    for (const auto& set : refused)
    {
        CPriceMatcher matcher;
        matcher.SetPriceOwner(7);
        set(matcher);
        EXPECT_TRUE(WriteMatcher(matcher).empty());
        const CPriceMatcherAction action(matcher, CPriceMatcherAction::DEL);
        EXPECT_TRUE(Write(action).empty());
    }
}

TEST_F(PriceMatcherTest, ActionDefaultsAndKinds)
{
    const CPriceMatcherAction fresh;
    EXPECT_EQ(fresh.GetTypeCode(), 6u);
    EXPECT_STREQ(fresh.GetName(), L"Price Matcher");
    EXPECT_EQ(fresh.GetKind(), static_cast<uint32_t>(CPriceMatcherAction::UNKNOWN));
    EXPECT_EQ(fresh.GetEngineId(), CEngineId(0));
    EXPECT_EQ(fresh.GetMatcher().GetFlags(), 0u);

    CPriceMatcher matcher;
    matcher.SetCompany(3);
    CPriceMatcherAction action(matcher, CPriceMatcherAction::DEL);
    EXPECT_EQ(action.GetMatcher().GetCompanyId(), 3);
    EXPECT_EQ(action.GetNewPriceState(), 0u);
    action.SetUpdate(ZQS_WITHHELD);
    EXPECT_EQ(action.GetKind(), static_cast<uint32_t>(CPriceMatcherAction::UPD));
    EXPECT_EQ(action.GetNewPriceState(), static_cast<uint32_t>(ZQS_WITHHELD));

    const struct
    {
        uint32_t kind;
        bool modifying;
    } kinds[] = {{0, true}, {1, true}, {2, false}, {3, true}, {9, true}};
    for (const auto& k : kinds)
        EXPECT_EQ(CPriceMatcherAction(matcher, k.kind).IsModifying(), k.modifying) << k.kind;
}

TEST_F(PriceMatcherTest, ActionBlob)
{
    CPriceMatcher matcher;
    matcher.SetPriceOwner(7);
    CPriceMatcherAction action(matcher, CPriceMatcherAction::DEL);
    action.SetUpdate(ZQS_WITHHELD);
    const Bytes matcherBytes = Build({.flags = M::PRICEOWNER, .owner = 7});
    const Bytes expected = CWireBytes()
                               .Open()
                               .U8(1)
                               .U32(1)
                               .U8(0)
                               .U32(0)
                               .Append(matcherBytes)
                               .U32(1)
                               .U32(ZQS_WITHHELD)
                               .Close();
    const Bytes written = Write(action);
    EXPECT_EQ(written, expected);
    CBlobField sizing(nullptr, 3);
    EXPECT_EQ(action.GetSerialisedSize(sizing), 22u + matcherBytes.size());

    // Any kind and engine id read back; the factory makes the kind from code 6.
    const Bytes storedMatcher = Build({.flags = M::PRICEOWNER, .owner = 7, .side = 2});
    const Bytes stored =
        CWireBytes().Open().U8(1).U32(1).U8(0).U32(42).Append(storedMatcher).U32(17).U32(0).Close();
    CoreActionTypes::CMultiActionFactory factory;
    factory.Register(CPriceMatcherAction::kTypeCode, &CoreActionTypes::CreateAction<CPriceMatcherAction>);
    CBlobField blob(nullptr, 3);
    Load(blob, stored);
    const auto created = factory.Create(6, blob);
    const auto* read = dynamic_cast<const CPriceMatcherAction*>(created.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetEngineId(), CEngineId(42));
    EXPECT_EQ(read->GetKind(), 17u);
    EXPECT_EQ(read->GetMatcher().GetOwner(), 7);
    const auto clone = read->Clone();
    EXPECT_EQ(Write(*clone), stored);

    for (const Bytes& bad :
         {Bytes(CWireBytes().Open().U8(0).U32(1).U8(0).U32(0).Append(matcherBytes).U32(1).U32(0).Close()),
          Bytes(CWireBytes().Open().U8(1).U32(1).U8(0).U32(0).Append(matcherBytes).U32(1).Close())})
    {
        CPriceMatcherAction failed;
        Load(blob, bad);
        EXPECT_FALSE(failed.Deserialise(blob));
    }
}

TEST_F(PriceMatcherTest, ActionLogElement)
{
    const recordstest::CFakeResolutionDB naming;

    CPriceMatcher matcher;
    matcher.SetOwnerOrUpdater(7);
    matcher.SetInstrument(CInstLocator(100, 0x101, 6, 0, 0));
    matcher.SetBidAsk(3);
    matcher.SetPriceStates(ZQS_FIRM);
    CPriceMatcherAction update(matcher, CPriceMatcherAction::DEL);
    update.SetUpdate(ZQS_WITHHELD);
    EXPECT_EQ(Render(*update.CreateLogElement(naming)),
              L"<PRICEMATCH EngineID=\"0\"><ACTION Type=\"UPD\" NewState=\"Withheld\"/>"
              L"<MATCH Type=\"HAS_PRICESTATES|INSTRUMENT|BIDASK|OWNER_OR_UPDATER\">"
              L"<OWNER Value=\"7\"/><MODIFIER Value=\"7\"/><BIDASK Value=\"Bid|Ask\"/>"
              L"<INSTRUMENT ID=\"100\" FirstSeqID=\"6\" FirstSeqItemID=\"0\" SecondSeqID=\"6\" "
              L"SecondSeqItemID=\"0\">Instrument &lt;100&gt;</INSTRUMENT></MATCH></PRICEMATCH>");

    // ReadMatcher with engine 9: the company (also when only excluded) and broker
    // elements; a query has no new state.
    CPriceMatcher excluding = FromStored({.flags = M::EXCLUDE_COMPANY | M::BROKER | M::PRICEOWNER, .company = -4,
                                          .broker = 8, .owner = 5, .actionUser = 6});
    const Bytes stored =
        CWireBytes().Open().U8(1).U32(1).U8(0).U32(9).Append(WriteMatcher(excluding)).U32(2).U32(1).Close();
    CPriceMatcherAction query;
    CBlobField blob(nullptr, 3);
    Load(blob, stored);
    ASSERT_TRUE(query.Deserialise(blob));
    EXPECT_EQ(Render(*query.CreateLogElement(naming)),
              L"<PRICEMATCH EngineID=\"9\"><ACTION Type=\"QUERY\"/>"
              L"<MATCH Type=\"BROKER|PRICEOWNER|EXCLUDE_COMPANY\">"
              L"<COMPANY Value=\"-4\"/><OWNER Value=\"5\"/><BROKER Value=\"8\"/></MATCH></PRICEMATCH>");
}
