// Static-data records: price formats, authenticator credentials, permission
// groups, engine instances, auction instances and upgrade packages.

#include "StaticDataBytes.h"

#include "packages/AuctionInstanceRecord.h"
#include "packages/AuthenticatorCredentialsRecord.h"
#include "packages/EngineInstanceRecord.h"
#include "packages/GroupRecord.h"
#include "packages/PriceFormatRecord.h"
#include "packages/UpgradePackageRecord.h"
#include "pricefmt/DataTypeDefInteger.h"

#include <gtest/gtest.h>

using namespace staticdatatest;

namespace
{
CDataTypeDefContainer MakeDefinition(int32_t formatId)
{
    CDataTypeDefContainer definition;
    definition.SetFormatId(formatId);
    auto attribute = std::make_unique<CDataTypeDefInteger>();
    attribute->Label = L"Lots";
    definition.AddDefinition(std::move(attribute));
    return definition;
}

Bytes DefinitionSection(const CDataTypeDefContainer& definition)
{
    CBlobField blob(static_cast<uint32_t>(definition.GetSerialisedSize()), nullptr, 3);
    EXPECT_TRUE(definition.Serialise(blob));
    return Written(blob);
}

TEST(PriceFormatRecordTest, FormatIdComesFromTheDefinition)
{
    const CDataTypeDefContainer definition = MakeDefinition(42);
    const Bytes body = Wire().Section(
        Wire().U8(1).I32(7).Text(L"Decimal").Text(L"Two places").Append(DefinitionSection(definition)).U32(0x11));

    CPriceFormatRecord record;
    ASSERT_TRUE(Decode(body, record));
    EXPECT_EQ(42, record.GetFormatId());
    EXPECT_EQ(L"Decimal", record.GetName());
    EXPECT_EQ(L"Two places", record.GetDescription());
    EXPECT_TRUE(record.GetDefinition() == definition);
    EXPECT_EQ(0x11u, record.GetValue());

    // Written back, the id field carries the definition's id.
    const Bytes expected = Wire().Section(
        Wire().U8(1).I32(42).Text(L"Decimal").Text(L"Two places").Append(DefinitionSection(definition)).U32(0x11));
    EXPECT_EQ(expected, Encode(record));
}

TEST(PriceFormatRecordTest, EqualityAndCopies)
{
    CPriceFormatRecord record;
    record.SetName(L"Decimal");
    record.GetDefinition() = MakeDefinition(3);
    const auto clone = record.Clone();
    EXPECT_TRUE(*clone == record);
    clone->SetName(L"decimal");
    EXPECT_FALSE(*clone == record);
    CPriceFormatRecord other(record);
    other.SetValue(1);
    EXPECT_FALSE(other == record);
}

TEST(PriceFormatRecordTest, FailsOnABadDefinitionOrVersionZero)
{
    CPriceFormatRecord record;
    EXPECT_FALSE(Decode(Wire().Section(Wire().U8(1).I32(1).Text(L"a").Text(L"b").Append({1, 0, 0, 0, 0})), record));
    EXPECT_FALSE(Decode(Wire().Section(Wire().U8(0).I32(1).Text(L"a").Text(L"b")), record));
}

Wire CredentialsBody(int version, bool withLastValue)
{
    Wire hashes = Wire().U8(1).I32(1).Text(L"ann").Section(Wire().U8(1).U32(2).Append({0xAB, 0xCD}));
    Wire inner = Wire().U8(version).I32(5).I32(-6).Section(hashes).Text(L"token");
    if (withLastValue)
        inner.U32(99);
    return Wire().Section(inner);
}

TEST(AuthenticatorCredentialsRecordTest, LastValueFromVersionTwo)
{
    CAuthenticatorCredentialsRecord old;
    ASSERT_TRUE(Decode(CredentialsBody(1, false), old));
    EXPECT_EQ(5, old.GetFirstNumber());
    EXPECT_EQ(-6, old.GetSecondNumber());
    EXPECT_EQ(L"token", old.GetText());
    EXPECT_EQ(0u, old.GetLastValue());
    EXPECT_TRUE(old.GetPasswordHashes().Contains(L"ann", CPasswordHash({0xAB, 0xCD})));

    CAuthenticatorCredentialsRecord current;
    ASSERT_TRUE(Decode(CredentialsBody(2, true), current));
    EXPECT_EQ(99u, current.GetLastValue());
    EXPECT_EQ(CredentialsBody(2, true).Get(), Encode(current));

    const auto clone = current.Clone();
    EXPECT_EQ(Encode(current), Encode(*clone));
}

TEST(AuthenticatorCredentialsRecordTest, DefaultsAndShortBodies)
{
    CAuthenticatorCredentialsRecord record;
    EXPECT_EQ(1, record.GetFirstNumber());
    EXPECT_FALSE(Decode(CredentialsBody(2, false), record));
}

TEST(GroupRecordTest, NewGroupHasIdMinusOneUntilRead)
{
    CGroupRecord group;
    EXPECT_EQ(-1, group.GetGroupId());
    const Bytes body = Wire().Section(Wire().U8(1).Text(L"Brokers").Text(L"").I32(12));
    ASSERT_TRUE(Decode(body, group));
    EXPECT_EQ(CGroupRecord(L"Brokers", L"", 12), group);
    EXPECT_EQ(body, Encode(group));
}

Wire EngineBody(int version, bool numberPresent = true)
{
    Wire inner = Wire().U8(version).I32(6).U32(0x80000001u).Text(L"FIFO");
    if (version >= 2)
        inner.I32(1);
    if (version >= 3 && numberPresent)
        inner.I32(17);
    if (version >= 4)
        inner.I32(2);
    return Wire().Section(inner);
}

TEST(EngineInstanceRecordTest, FieldsByVersion)
{
    struct Case
    {
        int version;
        bool firstFlag;
        int32_t number;
        bool secondFlag;
    };
    for (const Case& c : {Case{1, false, 0, false}, Case{2, true, 0, false}, Case{3, true, 17, false},
                          Case{4, true, 17, true}, Case{5, true, 17, true}})
    {
        SCOPED_TRACE(c.version);
        CEngineInstanceRecord record;
        ASSERT_TRUE(Decode(EngineBody(c.version), record));
        EXPECT_EQ(6, record.GetEngineType());
        EXPECT_EQ(CEngineId(0x80000001u), record.GetEngineId());
        EXPECT_EQ(L"FIFO", record.GetName());
        EXPECT_EQ(c.firstFlag, record.GetFirstFlag());
        EXPECT_EQ(c.number, record.GetNumber());
        EXPECT_EQ(c.secondFlag, record.GetSecondFlag());
    }
}

TEST(EngineInstanceRecordTest, MissingNumberFailsAndZeroSecondFlagKeepsTheFlag)
{
    CEngineInstanceRecord record;
    EXPECT_FALSE(Decode(EngineBody(3, false), record));
    EXPECT_EQ(L"FIFO", record.GetName());

    CEngineInstanceRecord flagged(0, CEngineId(1), L"x");
    flagged.SetSecondFlag(true);
    ASSERT_TRUE(Decode(Wire().Section(Wire().U8(4).I32(0).U32(1).Text(L"x").I32(0).I32(0).I32(0)), flagged));
    EXPECT_TRUE(flagged.GetSecondFlag());

    CEngineInstanceRecord written(3, CEngineId(9), L"Auto");
    written.SetFirstFlag(true);
    written.SetNumber(-4);
    const Bytes expected = Wire().Section(Wire().U8(4).I32(3).U32(9).Text(L"Auto").I32(1).I32(-4).I32(0));
    EXPECT_EQ(expected, Encode(written));
    CEngineInstanceRecord back;
    ASSERT_TRUE(Decode(expected, back));
    EXPECT_EQ(written, back);
}

TEST(AuctionInstanceRecordTest, ReadsAndWrites)
{
    CAuctionInstanceRecord record;
    EXPECT_EQ(2, record.GetAuctionType());
    const Bytes body = Wire().Section(Wire().U8(1).I32(4).I32(31).Text(L"Close"));
    ASSERT_TRUE(Decode(body, record));
    EXPECT_EQ(CAuctionInstanceRecord(4, 31, L"Close"), record);
    EXPECT_EQ(body, Encode(record));

    // The type is taken only once id and name were read.
    CAuctionInstanceRecord cut;
    EXPECT_FALSE(Decode(Wire().Section(Wire().U8(1).I32(5).I32(31)), cut));
    EXPECT_EQ(2, cut.GetAuctionType());
}

TEST(StaticDataNamesTest, EngineTypesAndAuctionTypes)
{
    const std::pair<int32_t, std::wstring> engines[] = {
        {-2, L"Test Engine 2"},
        {-1, L"Test Engine 1"},
        {0, L"Standard Transaction Engine"},
        {1, L"Unknown Engine Type"},
        {2, L"Varnex Transaction Engine"},
        {3, L"Auto-Matching Transaction Engine"},
        {4, L"Unknown Engine Type"},
        {5, L"Price Feed Engine"},
        {6, L"Price Priority FIFO Engine"},
        {7, L"Calculation Engine"},
        {8, L"Unknown Engine Type"},
        {-3, L"Unknown Engine Type"},
    };
    for (const auto& [code, name] : engines)
        EXPECT_EQ(name, EngineTypeName(code)) << code;

    const std::pair<int32_t, std::wstring> auctions[] = {
        {1, L"Unknown Auction Type"}, {2, L"MEV: Minimum Surplus"}, {3, L"Put Through"},
        {4, L"MEV: Maximum Price"},   {5, L"MEV: Minimum Price"},   {6, L"Unknown Auction Type"},
    };
    for (const auto& [code, name] : auctions)
        EXPECT_EQ(name, AuctionTypeName(code)) << code;
}

Wire ItemSection(int32_t first, const std::wstring& a, const std::wstring& b, int32_t second)
{
    return Wire().Section(Wire().U8(1).I32(first).Text(a).Text(b).I32(second));
}

Wire UpgradeBody(int version, uint32_t count, std::initializer_list<Wire> items)
{
    Wire inner = Wire().U8(version).I32(8).Text(L"Client").Text(L"8.1").Text(L"notes").I32(1).I32(2).U32(count);
    for (const Wire& item : items)
        inner.Append(item.Get());
    if (version >= 2)
        inner.I32(3);
    return Wire().Section(inner);
}

TEST(UpgradePackageRecordTest, ReadsItemsAndTheThirdNumberByVersion)
{
    CUpgradePackageRecord record;
    record.GetItems().push_back(std::make_unique<CUpgradePackageItem>(9, L"old", L"", 9));
    const Bytes body = UpgradeBody(2, 2, {ItemSection(1, L"a.dll", L"x", 10), ItemSection(2, L"b.dll", L"", 20)});
    ASSERT_TRUE(Decode(body, record));
    EXPECT_EQ(8, record.GetId());
    EXPECT_EQ(L"notes", record.GetThirdText());
    EXPECT_EQ(3, record.GetThirdNumber());
    ASSERT_EQ(2u, record.GetItems().size());
    EXPECT_EQ(CUpgradePackageItem(1, L"a.dll", L"x", 10), *record.GetItems().front());
    EXPECT_EQ(CUpgradePackageItem(2, L"b.dll", L"", 20), *record.GetItems().back());
    EXPECT_EQ(body, Encode(record));

    CUpgradePackageRecord old;
    ASSERT_TRUE(Decode(UpgradeBody(1, 1, {ItemSection(1, L"a.dll", L"x", 10)}), old));
    EXPECT_EQ(0, old.GetThirdNumber());

    // A copy holds items of its own.
    CUpgradePackageRecord copy(record);
    record.GetItems().clear();
    ASSERT_EQ(2u, copy.GetItems().size());
    EXPECT_EQ(20, copy.GetItems().back()->GetSecondNumber());
}

TEST(UpgradePackageRecordTest, CountBeyondTheItemsFails)
{
    CUpgradePackageRecord record;
    EXPECT_FALSE(Decode(UpgradeBody(2, 3, {ItemSection(1, L"a", L"", 1)}), record));
    EXPECT_FALSE(Decode(UpgradeBody(2, 0xFFFFFFFFu, {}), record));
    EXPECT_TRUE(record.GetItems().empty());
}

TEST(UpgradePackageItemTest, SecondNumberOnlyFromAWholeItem)
{
    CUpgradePackageItem item(0, L"", L"kept?", 5);
    EXPECT_FALSE(Decode(Wire().Section(Wire().U8(1).I32(1).Text(L"a").Text(L"b")), item));
    EXPECT_EQ(5, item.GetSecondNumber());
    EXPECT_EQ(L"b", item.GetSecondText());
}

// With UTF-16 texts every record measures exactly what it writes.
TEST(StaticDataRecordsTest, SizesMatchTheBytesWritten)
{
    CPriceFormatRecord format;
    format.SetName(L"Fraction");
    format.GetDefinition() = MakeDefinition(4);
    CAuthenticatorCredentialsRecord credentials;
    credentials.SetText(L"abc");
    credentials.GetPasswordHashes().Remember(L"bob", CPasswordHash({1, 2, 3}));
    CUpgradePackageRecord upgrade;
    upgrade.SetFirstText(L"t");
    upgrade.GetItems().push_back(std::make_unique<CUpgradePackageItem>(1, L"one", L"two", 2));

    EXPECT_EQ(13u + 4 + 4 + CDataTypeDefContainer().GetSerialisedSize(), Encode(CPriceFormatRecord()).size());
    EXPECT_FALSE(Encode(format).empty());
    EXPECT_FALSE(Encode(CAuthenticatorCredentialsRecord()).empty());
    EXPECT_FALSE(Encode(credentials).empty());
    EXPECT_EQ(9u + 4 + 4, Encode(CGroupRecord()).size());
    EXPECT_EQ(9u + 4 + 8, Encode(CGroupRecord(L"ab", L"", 1)).size());
    EXPECT_EQ(25u + 4, Encode(CEngineInstanceRecord()).size());
    EXPECT_EQ(25u + 10, Encode(CEngineInstanceRecord(0, CEngineId(1), L"abc")).size());
    EXPECT_EQ(13u + 4, Encode(CAuctionInstanceRecord()).size());
    EXPECT_EQ(25u + 12, Encode(CUpgradePackageRecord()).size());
    EXPECT_FALSE(Encode(upgrade).empty());
}
}
