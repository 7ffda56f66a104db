// The permissions manager of a session: the instrument permission tree, the
// mask table and its checks, the trade check, the identities a user may see,
// user rights and the manager's wire form.

#include "tests/staticdata/CollectionBuilders.h"

#include "packages/NetPackageFactory.h"
#include "records/BlobField.h"
#include "records/SerializerContainer.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/instruments/InstTypeCombination.h"
#include "staticdata/tradingdb/InstrumentMaskMemo.h"
#include "staticdata/tradingdb/PermissionsMgr.h"
#include "staticdata/tradingdb/StaticDataPackageKinds.h"
#include "staticdata/tradingdb/UserRights.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

using testsupport::CWireBytes;

namespace
{
constexpr uint32_t kAny = 2147483647;
constexpr uint32_t kSingle = CInstLocator::Sequence | CInstLocator::FirstItem | CInstLocator::SinglePeriod;
constexpr uint32_t kRange = CInstLocator::Sequence | CInstLocator::FirstItem | CInstLocator::SecondItem |
                            CInstLocator::PeriodRange;

// Atomic instruments 10 and 11, sequential 20 over sequence 3, combination
// 30, and an instrument of no known kind.
CInstCollection Instruments()
{
    CInstCollection collection(L"ORDO");
    collection.ResetIdCounters();
    testsupport::AddTo(collection, testsupport::MakeSequence(3, L"MONTHS", {{1, L"M1"}, {2, L"M2"}}));
    testsupport::AddTo(collection, std::make_unique<CInstTypeAtomic>(10, L"A10", L"A10"));
    testsupport::AddTo(collection, std::make_unique<CInstTypeAtomic>(11, L"A11", L"A11"));
    testsupport::AddTo(collection, testsupport::MakeSequential(20, L"S20", {{3, 0x300, 0}}));
    testsupport::AddTo(collection, std::make_unique<CInstTypeCombination>(30, L"C30", L"C30"));
    return collection;
}

CInstPermissionRecord Record(const CInstLocator& locator, uint32_t mask)
{
    CInstPermissionRecord record(locator, 0, 0, 0);
    record.SetPermissionMask(mask);
    return record;
}

// A manager over the collection whose tree holds the records.
CPermissionsMgr WithRecords(const CInstCollection& collection, std::initializer_list<CInstPermissionRecord> records)
{
    CPermissionsMgr permissions(&collection);
    for (const CInstPermissionRecord& record : records)
        permissions.AddPendingRecord(record);
    EXPECT_TRUE(permissions.BuildInstrumentTree());
    return permissions;
}

std::vector<uint8_t> Written(const CPermissionsMgr& permissions)
{
    CBlobField measure(nullptr, 3);
    const uint32_t size = permissions.GetSerializedSize(measure);
    CBlobField blob(size, nullptr, 3);
    EXPECT_TRUE(permissions.Write(blob));
    EXPECT_EQ(size, blob.GetPosition());
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    EXPECT_TRUE(blob.GetBuffer(data, length));
    return std::vector<uint8_t>(data, data + blob.GetPosition());
}

bool ReadInto(CPermissionsMgr& permissions, const std::vector<uint8_t>& bytes)
{
    CBlobField blob(nullptr, 3);
    blob.AssignCopy(bytes.data(), static_cast<uint32_t>(bytes.size()), 3);
    return permissions.Read(blob);
}

CWireBytes& Entry(CWireBytes& bytes, int32_t id, uint32_t kind, uint32_t mask)
{
    return bytes.Open().U8(1).I32(id).U32(kind).Close().U32(mask);
}

CWireBytes& RecordBytes(CWireBytes& bytes, const CInstLocator& locator, uint32_t mask)
{
    return bytes.Open()
        .U8(1)
        .Open()
        .U8(1)
        .U32(locator.GetInstrumentId())
        .U32(locator.GetFlags())
        .U32(locator.GetFirstSequenceId())
        .U32(locator.GetSecondSequenceId())
        .U32(locator.GetFirstItemId())
        .U32(locator.GetSecondItemId())
        .Close()
        .I32(0)
        .I32(0)
        .U32(mask)
        .Close();
}

TEST(InstPermissionTreeTest, TheMostSpecificCoveringRecordDecides)
{
    const CInstCollection collection = Instruments();
    const CInstLocator any(kAny, 0, 0, 0, 0);
    struct Case
    {
        const char* name;
        std::vector<CInstPermissionRecord> records;
        CInstLocator asked;
        uint32_t mask;
    };
    const Case cases[] = {
        {"default alone, known", {Record(any, 0x5)}, CInstLocator(10, 0, 0, 0, 0), 0x5},
        {"default alone, unknown", {Record(any, 0x5)}, CInstLocator(99, 0, 0, 0, 0), 0x5},
        {"nothing at all", {}, CInstLocator(10, 0, 0, 0, 0), 0x0},
        {"atomic over default", {Record(any, 0x5), Record(CInstLocator(10, 0, 0, 0, 0), 0x1)},
         CInstLocator(10, 0, 0, 0, 0), 0x1},
        {"other atomic keeps default", {Record(any, 0x5), Record(CInstLocator(10, 0, 0, 0, 0), 0x1)},
         CInstLocator(11, 0, 0, 0, 0), 0x5},
        {"combination over default", {Record(any, 0x5), Record(CInstLocator(30, 0, 0, 0, 0), 0x40)},
         CInstLocator(30, 0, 0, 0, 0), 0x40},
        {"range holds the item",
         {Record(CInstLocator(20, CInstLocator::Sequence, 3, kAny, kAny), 0x2),
          Record(CInstLocator(20, kSingle | CInstLocator::SecondItem, 3, 5, 8), 0x4)},
         CInstLocator(20, kSingle, 3, 6, 0), 0x4},
        {"item outside the range takes the all-items record",
         {Record(CInstLocator(20, CInstLocator::Sequence, 3, kAny, kAny), 0x2),
          Record(CInstLocator(20, kSingle | CInstLocator::SecondItem, 3, 5, 8), 0x4)},
         CInstLocator(20, kSingle, 3, 9, 0), 0x2},
        {"lower first item wins over the narrower range",
         {Record(CInstLocator(20, kRange | CInstLocator::SinglePeriod, 3, 1, 10), 0x8),
          Record(CInstLocator(20, kRange | CInstLocator::SinglePeriod, 3, 5, 6), 0x10)},
         CInstLocator(20, kSingle, 3, 5, 0), 0x8},
        {"a range locator inside a range", {Record(CInstLocator(20, kRange, 3, 1, 10), 0x8)},
         CInstLocator(20, kRange, 3, 4, 9), 0x8},
        {"a range locator reaching outside", {Record(CInstLocator(20, kRange, 3, 5, 10), 0x8)},
         CInstLocator(20, kRange, 3, 4, 9), 0x0},
        {"the wildcard sequence covers every sequence",
         {Record(CInstLocator(20, CInstLocator::Sequence, kAny, kAny, kAny), 0x20)},
         CInstLocator(20, kSingle, 3, 1, 0), 0x20},
        {"a specific node without a match keeps the wildcard path's mask",
         {Record(CInstLocator(20, CInstLocator::Sequence, kAny, kAny, kAny), 0x20),
          Record(CInstLocator(20, kSingle | CInstLocator::SecondItem, 3, 7, 8), 0x1)},
         CInstLocator(20, kSingle, 3, 1, 0), 0x20},
    };
    for (const Case& c : cases)
    {
        CPermissionsMgr permissions(&collection);
        for (const CInstPermissionRecord& record : c.records)
            permissions.AddPendingRecord(record);
        EXPECT_TRUE(permissions.BuildInstrumentTree()) << c.name;
        EXPECT_EQ(c.mask, permissions.GetInstrumentMask(c.asked)) << c.name;
    }
}

TEST(InstPermissionTreeTest, RecordsOfUnknownInstrumentsAreDroppedAndTheRestStand)
{
    const CInstCollection collection = Instruments();
    CPermissionsMgr permissions(&collection);
    permissions.AddPendingRecord(Record(CInstLocator(99, 0, 0, 0, 0), 0x1));
    permissions.AddPendingRecord(Record(CInstLocator(10, 0, 0, 0, 0), 0x2));
    EXPECT_FALSE(permissions.BuildInstrumentTree());
    EXPECT_TRUE(permissions.GetPendingRecords().empty());
    EXPECT_EQ(0x0u, permissions.GetInstrumentMask(CInstLocator(99, 0, 0, 0, 0)));
    EXPECT_EQ(0x2u, permissions.GetInstrumentMask(CInstLocator(10, 0, 0, 0, 0)));
}

TEST(PermissionsMgrTest, MasksFallBackToTheKindsDefault)
{
    CPermissionsMgr permissions;
    permissions.AddMask(CPermissionsMgr::KindCompany, 2147483647, 0x10);
    permissions.AddMask(CPermissionsMgr::KindCompany, 7, 0x4);
    permissions.AddMask(CPermissionsMgr::KindBrokerCompany, 8, 0x8);
    EXPECT_FALSE(permissions.HasCompanyPermission(7, 1, 0x10));
    EXPECT_TRUE(permissions.HasCompanyPermission(8, 1, 0x10));
    // Flag 0x2 asks the broker company, 0x1 the company, 0x3 either.
    EXPECT_TRUE(permissions.HasCompanyPermission(8, 2, 0x8));
    EXPECT_FALSE(permissions.HasCompanyPermission(8, 1, 0x8));
    EXPECT_TRUE(permissions.HasCompanyPermission(8, 3, 0x8));
    EXPECT_TRUE(permissions.HasCompanyPermission(8, 3, 0x10));
    EXPECT_FALSE(permissions.HasCompanyPermission(8, 3, 0x18));
    EXPECT_FALSE(permissions.HasCompanyPermission(8, 0, 0x0));
    // Without a default a kind's mask is 0: asking no bits still passes.
    EXPECT_EQ(0u, permissions.GetMask(CPermissionsMgr::KindUser, 5));
    EXPECT_TRUE(permissions.HasUserPermission(5, 0));
    EXPECT_FALSE(permissions.HasUserPermission(5, 0x4));
}

TEST(PermissionsMgrTest, UserRightsAreHeldPerLevel)
{
    EXPECT_EQ(240002, UserRightKey(24, 2));
    EXPECT_EQ(10001, UserRightKey(1, 1));
    EXPECT_STREQ(L"Trading Accounts", GetUserRightName(UserRightTradingAccounts));

    CPermissionsMgr permissions;
    permissions.AddMask(CPermissionsMgr::KindUserRight, UserRightKey(19, 2), 0x80);
    permissions.AddMask(CPermissionsMgr::KindUserRight, UserRightKey(24, 1), 0x80);
    permissions.AddMask(CPermissionsMgr::KindUserRight, UserRightKey(22, 2), 0x7F);
    EXPECT_TRUE(permissions.HasUserRight(19, 2));
    EXPECT_FALSE(permissions.HasUserRight(19, 1));
    EXPECT_FALSE(permissions.HasUserRight(24, 2));
    EXPECT_FALSE(permissions.HasUserRight(22, 2)) << "only bit 0x80 grants a right";
    permissions.AddMask(CPermissionsMgr::KindUserRight, 2147483647, 0x80);
    EXPECT_TRUE(permissions.HasUserRight(24, 2)) << "the default entry decides an absent right";
    EXPECT_FALSE(permissions.HasUserRight(22, 2));
}

TEST(PermissionsMgrTest, TradeChecksStopAtTheFirstPartyWithoutTheBits)
{
    const CInstCollection collection = Instruments();
    const CInstLocator instrument(10, 0, 0, 0, 0);
    CPermissionsMgr permissions = WithRecords(collection, {Record(instrument, 0x3)});
    permissions.AddMask(CPermissionsMgr::KindBrokerCompany, 5, 0x2);
    permissions.AddMask(CPermissionsMgr::KindCompany, 6, 0x2);
    permissions.AddMask(CPermissionsMgr::KindUser, 7, 0x2);
    struct Case
    {
        uint8_t userType;
        uint32_t mask;
        int32_t broker;
        int32_t company;
        int32_t user;
        int32_t code;
        const wchar_t* text;
    };
    const Case cases[] = {
        {2, 0x0, 0, 0, 0, 0, L"Sufficient Permissions"},
        {1, 0x1, 5, 6, 7, 0, L"Sufficient Permissions"},
        {0, 0x0, 5, 6, 7, 5, L"Insufficient Permissions"},
        {3, 0x1, 5, 6, 7, 5, L"Insufficient Permissions"},
        {6, 0x4, 5, 6, 7, 1, L"Insufficient Instrument Permissions"},
        {5, 0x1 | 0x8, 5, 6, 7, 1, L"Insufficient Instrument Permissions"},
        {2, 0x100000, 5, 6, 7, 3, L"Insufficient Broker Company Permissions"},
        {2, 0x2, 9, 6, 7, 3, L"Insufficient Broker Company Permissions"},
        {2, 0x10000, 5, 6, 7, 2, L"Insufficient Company Permissions"},
        {2, 0x2, 5, 9, 7, 2, L"Insufficient Company Permissions"},
        {2, 0x2, 5, 6, 9, 4, L"Insufficient User Permissions"},
        // Bits no party decides are never asked.
        {2, 0x80000000, 5, 6, 7, 0, L"Sufficient Permissions"},
    };
    for (const Case& c : cases)
    {
        permissions.SetIdentity(1, 1, c.userType);
        int32_t code = -1;
        const bool passed = permissions.CheckTradePermissionsEx(instrument, c.company, c.broker, c.user, c.mask, code);
        EXPECT_EQ(c.code, code) << int(c.userType) << " " << std::hex << c.mask;
        EXPECT_EQ(c.code == 0, passed);
        EXPECT_EQ(passed, permissions.CheckTradePermissions(instrument, c.company, c.broker, c.user, c.mask));
        EXPECT_STREQ(c.text, PermissionCheckResultName(code));
    }
    EXPECT_STREQ(L"Insufficient File Permissions", PermissionCheckResultName(6));
    EXPECT_STREQ(L"Insufficient Trading Accounts Permissions", PermissionCheckResultName(7));
    EXPECT_STREQ(L"Insufficient User Rights", PermissionCheckResultName(8));
    EXPECT_STREQ(L"Insufficient Permissions", PermissionCheckResultName(-1));
}

TEST(PermissionsMgrTest, EffectiveMaskTakesEachBitFromThePartiesThatDecideIt)
{
    const CInstCollection collection = Instruments();
    const CInstLocator instrument(10, 0, 0, 0, 0);
    CPermissionsMgr permissions = WithRecords(collection, {Record(instrument, 0xFFFFFFFF)});
    permissions.AddMask(CPermissionsMgr::KindBrokerCompany, 5, 0xFFFFFFFF);
    permissions.AddMask(CPermissionsMgr::KindCompany, 6, 0xFFFFFFFF);
    permissions.AddMask(CPermissionsMgr::KindUser, 7, 0xFFFFFFFF);
    const int32_t broker = 5, company = 6, user = 7, nobody = 9;
    const uint32_t all = permissions.GetEffectiveMask(instrument, broker, company, user);
    EXPECT_EQ(0x18C1Eu | 0x104061u, all);
    EXPECT_EQ(0u, all & (0x2000u | 0x1000u | 0x100u));
    // A company that holds nothing leaves only the bits it does not decide
    // and the broker company's own.
    EXPECT_EQ(0x104061u, permissions.GetEffectiveMask(instrument, broker, nobody, user));
    // The user decides 0xC3E, the instrument 0x484F.
    EXPECT_EQ(all & ~0xC3Eu, permissions.GetEffectiveMask(instrument, broker, company, nobody));
    EXPECT_EQ(all & ~0x484Fu, permissions.GetEffectiveMask(CInstLocator(11, 0, 0, 0, 0), broker, company, user));
    // The broker company decides every bit outside 0x1C061.
    EXPECT_EQ(all & 0x1C061u, permissions.GetEffectiveMask(instrument, nobody, company, user));
}

struct IdentityCase
{
    const char* name;
    uint32_t broker;
    uint32_t company;
    uint32_t trader;
    uint32_t instrument;
    bool showBroker;
    bool showCompany;
    bool showTrader;
};

TEST(PermissionsMgrTest, MaskIdentitiesHidesWhatTheMasksDoNotShow)
{
    const CInstCollection collection = Instruments();
    const CInstLocator instrument(10, 0, 0, 0, 0);
    const IdentityCase cases[] = {
        {"broker 0x100 only", 0x100, 0x10, 0x10, 0, true, false, false},
        {"both shown, trader shown", 0x110, 0x10, 0x10, 0, true, true, true},
        {"both shown, trader hidden", 0x110, 0x10, 0x0, 0, true, true, false},
        {"broker 0x110, company hidden", 0x110, 0x0, 0x10, 0x2000, false, false, false},
        {"broker nothing", 0x0, 0x10, 0x10, 0, false, false, false},
        {"broker 0x10, company shown", 0x10, 0x10, 0x10, 0, true, true, true},
        {"broker 0x10, company through the instrument", 0x10, 0x1000, 0x10, 0x2000, true, true, false},
        {"broker 0x10, company without the instrument", 0x10, 0x1000, 0x10, 0x0, true, false, false},
        {"broker 0x10, instrument without the company", 0x10, 0x0, 0x10, 0x2000, true, false, false},
    };
    for (const IdentityCase& c : cases)
    {
        CPermissionsMgr permissions = WithRecords(collection, {Record(instrument, c.instrument)});
        permissions.AddMask(CPermissionsMgr::KindBrokerCompany, 5, c.broker);
        permissions.AddMask(CPermissionsMgr::KindCompany, 6, c.company);
        permissions.AddMask(CPermissionsMgr::KindUser, 7, c.trader);
        int32_t broker = 5, company = 6, trader = 7, modifier = 7;
        permissions.MaskIdentities(instrument, broker, company, trader, modifier);
        EXPECT_EQ(c.showBroker ? 5 : 0, broker) << c.name;
        EXPECT_EQ(c.showCompany ? 6 : 0, company) << c.name;
        EXPECT_EQ(c.showTrader ? 7 : 0, trader) << c.name;
        EXPECT_EQ(trader, modifier) << c.name << ": a modifier who is the trader follows the trader";
    }
}

TEST(PermissionsMgrTest, TheLastModifierIsShownByHisOwnAndHisCompanysMasks)
{
    CCompanyStorage companies;
    companies.Add(std::make_unique<CCompanyRecord>(6, L"C6", L"Six", L"", 0));
    companies.Add(std::make_unique<CCompanyRecord>(8, L"C8", L"Eight", L"", 0));
    companies.Add(std::make_unique<CCompanyRecord>(9, L"C9", L"Nine", L"", 0x2));
    CUserStorage users;
    const auto addUser = [&users](int32_t id, int32_t company) {
        auto user = std::make_unique<CUserRecord>();
        user->SetUserId(id);
        user->SetCompanyId(company);
        users.Add(std::move(user));
    };
    addUser(11, 6);
    addUser(12, 8);
    addUser(13, 9);
    addUser(14, 77);

    CPermissionsMgr permissions;
    permissions.AddMask(CPermissionsMgr::KindBrokerCompany, 5, 0x110);
    permissions.AddMask(CPermissionsMgr::KindCompany, 6, 0x10);
    permissions.AddMask(CPermissionsMgr::KindUser, 2147483647, 0x10);
    permissions.AddMask(CPermissionsMgr::KindUser, 15, 0x0);
    permissions.AddMask(CPermissionsMgr::KindBrokerCompany, 9, 0x10);
    struct Case
    {
        int32_t modifier;
        bool withReferences;
        bool shown;
    };
    const Case cases[] = {
        {11, false, false}, // no references: hidden
        {15, true, false},  // not permitted himself
        {16, true, true},   // unknown user
        {11, true, true},   // of the company
        {12, true, false},  // of a company without 0x10
        {13, true, true},   // of a broker company with 0x10 (flag 0x2 asks kind 5)
        {14, true, true},   // of a company without a record
    };
    for (const Case& c : cases)
    {
        if (c.withReferences)
        {
            permissions.SetUsers(&users);
            permissions.SetCompanies(&companies);
        }
        else
        {
            permissions.SetUsers(nullptr);
            permissions.SetCompanies(nullptr);
        }
        int32_t broker = 5, company = 6, trader = 7, modifier = c.modifier;
        permissions.MaskIdentities(CInstLocator(10, 0, 0, 0, 0), broker, company, trader, modifier);
        EXPECT_EQ(c.shown ? c.modifier : 0, modifier) << c.modifier;
    }
}

TEST(PermissionsMgrTest, WireFormCarriesTheTableAndTheSetRecordsOfTheTree)
{
    const CInstCollection collection = Instruments();
    CWireBytes bytes;
    bytes.Open().U8(1).I32(42).I32(6).U8(1).I32(2);
    Entry(bytes, 7, 2, 0x4);
    Entry(bytes, 2147483647, 2, 0x10);
    bytes.I32(3);
    RecordBytes(bytes, CInstLocator(20, kSingle | CInstLocator::SecondItem, 3, 5, 8), 0x4);
    RecordBytes(bytes, CInstLocator(10, 0, 0, 0, 0), 0x1);
    RecordBytes(bytes, CInstLocator(kAny, 0, 0, 0, 0), 0x5);
    bytes.Close();

    CPermissionsMgr permissions(&collection);
    ASSERT_TRUE(ReadInto(permissions, bytes));
    EXPECT_EQ(42 * 1, [&] { int32_t id = 0; permissions.GetUserId(id); return id; }());
    EXPECT_TRUE(permissions.IsBrokerUser());
    EXPECT_EQ(0x4u, permissions.GetMask(2, 7));
    EXPECT_EQ(0x10u, permissions.GetMask(2, 8));
    EXPECT_EQ(3u, permissions.GetPendingRecords().size());

    // Records come from the tree, not from the pending list.
    CPermissionsMgr unbuilt(permissions);
    CWireBytes header;
    header.Open().U8(1).I32(42).I32(6).U8(1).I32(2);
    Entry(header, 7, 2, 0x4);
    Entry(header, 2147483647, 2, 0x10);
    header.I32(0).Close();
    EXPECT_EQ(header.Get(), Written(unbuilt));

    // Built, the tree writes its set records in tree order: the default,
    // instrument 10, then instrument 20.
    ASSERT_TRUE(permissions.BuildInstrumentTree());
    CWireBytes expected;
    expected.Open().U8(1).I32(42).I32(6).U8(1).I32(2);
    Entry(expected, 7, 2, 0x4);
    Entry(expected, 2147483647, 2, 0x10);
    expected.I32(3);
    RecordBytes(expected, CInstLocator(10, 0, 0, 0, 0), 0x1);
    RecordBytes(expected, CInstLocator(20, kSingle | CInstLocator::SecondItem, 3, 5, 8), 0x4);
    RecordBytes(expected, CInstLocator(kAny, 0, 0, 0, 0), 0x5);
    expected.Close();
    EXPECT_EQ(expected.Get(), Written(permissions));
    EXPECT_EQ(18u + 2 * 17 + 4 + 3 * 46, expected.Size());
}

TEST(PermissionsMgrTest, ACutOrMalformedReplyFailsTheRead)
{
    CWireBytes whole;
    whole.Open().U8(1).I32(42).I32(6).U8(2).I32(2);
    Entry(whole, 2147483647, 2, 0x10);
    Entry(whole, 7, 2, 0x0);
    whole.I32(1);
    RecordBytes(whole, CInstLocator(10, 0, 0, 0, 0), 0x1);
    whole.Close();
    {
        CPermissionsMgr permissions;
        EXPECT_TRUE(ReadInto(permissions, whole));
    }

    // The section's length word kept whole: only the content is cut short.
    const auto cutAt = [&whole](size_t length) {
        std::vector<uint8_t> bytes(whole.Get().begin(), whole.Get().begin() + static_cast<long>(length));
        const auto inner = static_cast<uint32_t>(length - 4);
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<uint8_t>(inner >> (8 * i));
        return bytes;
    };
    // Inside the second entry, before the record count, inside the record.
    for (size_t length : {size_t(18 + 17 + 8), size_t(18 + 2 * 17), size_t(18 + 2 * 17 + 4 + 20)})
    {
        CPermissionsMgr permissions;
        EXPECT_FALSE(ReadInto(permissions, cutAt(length))) << length;
    }

    CWireBytes zeroEntryVersion;
    zeroEntryVersion.Open().U8(1).I32(42).I32(6).U8(2).I32(1).Open().U8(0).I32(7).U32(2).Close().U32(1).I32(0).Close();
    CWireBytes tooMany;
    tooMany.Open().U8(1).I32(42).I32(6).U8(2).I32(100000).I32(0).Close();
    CWireBytes negative;
    negative.Open().U8(1).I32(42).I32(6).U8(2).I32(0).I32(-1).Close();
    CWireBytes versionZero;
    versionZero.Open().U8(0).I32(42).I32(6).U8(2).I32(0).I32(0).Close();
    for (const CWireBytes* bytes : {&zeroEntryVersion, &tooMany, &negative, &versionZero})
    {
        CPermissionsMgr permissions;
        EXPECT_FALSE(ReadInto(permissions, *bytes));
    }
}

TEST(PermissionsMgrTest, ThePermissionsListComesThroughTheFactoryWholeOrNotAtAll)
{
    CorePackageTypes::INetPackageFactory factory;
    RegisterStaticDataPackageKinds(factory);
    CWireBytes manager;
    manager.Open().U8(1).I32(42).I32(6).U8(2).I32(1);
    Entry(manager, 2147483647, 2, 0x10);
    manager.I32(1);
    RecordBytes(manager, CInstLocator(10, 0, 0, 0, 0), 0x1);
    manager.Close();
    CWireBytes body;
    body.Open().U8(1).Text(L"").I32(1).Open().U8(2).U32(0).Close().Append(manager.Get()).Close();

    CSerializerContainer serializers;
    CorePackageTypes::CPackagePtr made;
    factory.Create(made, CPermissionsListPackage::Key(), body.Get().data(), static_cast<uint32_t>(body.Size()),
                   serializers, 3);
    const auto* list = dynamic_cast<const CPermissionsListPackage*>(made.get());
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(1u, list->GetRecords().size());
    EXPECT_EQ(0x10u, list->GetRecords().front()->GetMask(2, 3));
    EXPECT_EQ(1u, list->GetRecords().front()->GetPendingRecords().size());

    // A manager cut inside its record fails the whole reply.
    CWireBytes cut;
    std::vector<uint8_t> shortened(manager.Get().begin(), manager.Get().end() - 10);
    const auto inner = static_cast<uint32_t>(shortened.size() - 4);
    for (int i = 0; i < 4; ++i)
        shortened[i] = static_cast<uint8_t>(inner >> (8 * i));
    cut.Open().U8(1).Text(L"").I32(1).Open().U8(2).U32(0).Close().Append(shortened).Close();
    EXPECT_THROW(factory.Create(made, CPermissionsListPackage::Key(), cut.Get().data(),
                                static_cast<uint32_t>(cut.Size()), serializers, 3),
                 CorePackageTypes::CPackage::XBadPackageData);
}

TEST(PermissionsMgrTest, ResolvedMasksAreForgottenWhenThePermissionsChange)
{
    const CInstCollection collection = Instruments();
    const CInstLocator instrument(10, 0, 0, 0, 0);
    CPermissionsMgr permissions = WithRecords(collection, {Record(instrument, 0x1)});
    EXPECT_EQ(0x1u, permissions.GetInstrumentMask(instrument));

    permissions.Clear();
    EXPECT_EQ(0x0u, permissions.GetInstrumentMask(instrument));

    permissions = WithRecords(collection, {Record(instrument, 0x2)});
    EXPECT_EQ(0x2u, permissions.GetInstrumentMask(instrument));

    permissions.AddPendingRecord(Record(instrument, 0x4));
    permissions.BuildInstrumentTree();
    EXPECT_EQ(0x4u, permissions.GetInstrumentMask(instrument));

    // A copy has a tree of its own.
    CPermissionsMgr copy(permissions);
    permissions.Clear();
    EXPECT_EQ(0x4u, copy.GetInstrumentMask(instrument));
}

// A locator of no valid shape (a period without its item flag) is resolved
// by the items the tree reads, whatever was asked before.
TEST(PermissionsMgrTest, LocatorsOfNoValidShapeAreResolvedByEveryIdTheTreeReads)
{
    const CInstCollection collection = Instruments();
    const uint32_t noItemFlag = CInstLocator::Sequence | CInstLocator::SinglePeriod;
    const CInstLocator inside(20, noItemFlag, 3, 6, 0);
    const CInstLocator outside(20, noItemFlag, 3, 9, 0);
    for (const bool insideFirst : {true, false})
    {
        CPermissionsMgr permissions =
            WithRecords(collection, {Record(CInstLocator(20, CInstLocator::Sequence, 3, kAny, kAny), 0x2),
                                     Record(CInstLocator(20, kSingle | CInstLocator::SecondItem, 3, 5, 8), 0x4)});
        const CInstLocator& first = insideFirst ? inside : outside;
        const CInstLocator& second = insideFirst ? outside : inside;
        EXPECT_EQ(insideFirst ? 0x4u : 0x2u, permissions.GetInstrumentMask(first));
        EXPECT_EQ(insideFirst ? 0x2u : 0x4u, permissions.GetInstrumentMask(second));
    }
}

// A server that varies the ids no record reads (an atomic instrument's
// item ids) with every price: the memo stays within its bound and what it
// answers, before and after it starts afresh, is the tree's mask.
TEST(PermissionsMgrTest, TheResolvedMasksStayBoundedWhenTheServerVariesUnusedIds)
{
    const CInstCollection collection = Instruments();
    const CInstLocator a10(10, 0, 0, 0, 0);
    const CInstLocator a11(11, 0, 0, 0, 0);
    CPermissionsMgr permissions = WithRecords(collection, {Record(a10, 0x1), Record(a11, 0x2)});
    CInstrumentMaskMemo memo;
    const uint32_t prices = static_cast<uint32_t>(CInstrumentMaskMemo::kMostEntries) * 2;
    for (uint32_t price = 0; price < prices; ++price)
    {
        const bool ten = price % 2 == 0;
        const CInstLocator varied(ten ? 10 : 11, 0, 0, price, price / 3);
        const uint32_t expected = ten ? 0x1u : 0x2u;
        ASSERT_EQ(expected, permissions.GetInstrumentMask(varied)) << price;
        ASSERT_EQ(memo.Find(varied), nullptr);
        memo.Add(varied, expected);
        ASSERT_LE(memo.Size(), CInstrumentMaskMemo::kMostEntries) << price;
        ASSERT_NE(memo.Find(varied), nullptr);
        ASSERT_EQ(*memo.Find(varied), expected);
    }
    EXPECT_EQ(0x1u, permissions.GetInstrumentMask(a10));
    EXPECT_EQ(0x2u, permissions.GetInstrumentMask(a11));
    // A full memo keeps what it holds when asked to keep one of them again.
    const CInstLocator last(prices % 2 == 1 ? 10 : 11, 0, 0, prices - 1, (prices - 1) / 3);
    ASSERT_EQ(memo.Size(), CInstrumentMaskMemo::kMostEntries);
    memo.Add(last, 0x7);
    EXPECT_EQ(memo.Size(), CInstrumentMaskMemo::kMostEntries);
    EXPECT_EQ(*memo.Find(last), 0x2u);
}

TEST(InstrumentMaskMemoTest, KeepsOneMaskPerKeyThroughGrowthAndClear)
{
    // Locators under every selecting flag, many instruments (the table grows
    // several times), and for each alike locators differing only in ids their
    // flags do not select: each is a key of its own, as the tree reads every
    // id.
    std::vector<CInstLocator> locators;
    for (uint32_t instrument = 1; instrument <= 3000; ++instrument)
    {
        const uint32_t flags = instrument % 4 == 0   ? 0
                               : instrument % 4 == 1 ? kSingle
                               : instrument % 4 == 2 ? kRange
                                                     : CInstLocator::Sequence | CInstLocator::SinglePeriod;
        locators.push_back(CInstLocator(instrument, flags, 3, 1, 2));
        locators.push_back(CInstLocator(instrument, flags, flags ? 4 : 5, 1, flags & CInstLocator::SecondItem ? 7 : 8));
        locators.push_back(CInstLocator(instrument, flags, 3, 1, flags & CInstLocator::SecondItem ? 2 : 9));
    }
    CInstrumentMaskMemo memo;
    const auto fields = [](const CInstLocator& l) {
        return std::tuple(l.GetInstrumentId(), l.GetFlags(), l.GetFirstSequenceId(), l.GetFirstItemId(),
                          l.GetSecondItemId());
    };
    const auto byFields = [&](const CInstLocator& a, const CInstLocator& b) { return fields(a) < fields(b); };
    std::map<CInstLocator, uint32_t, decltype(byFields)> model(byFields);
    for (int round = 0; round < 2; ++round)
    {
        for (size_t index = 0; index < locators.size(); ++index)
        {
            const CInstLocator& locator = locators[index];
            const auto expected = model.find(locator);
            const uint32_t* found = memo.Find(locator);
            ASSERT_EQ(found != nullptr, expected != model.end()) << locator.ToString();
            if (found)
            {
                ASSERT_EQ(*found, expected->second) << locator.ToString();
                continue;
            }
            const uint32_t mask = static_cast<uint32_t>(index * 2654435761u) | 1u;
            memo.Add(locator, mask);
            model.emplace(locator, mask);
            ASSERT_EQ(memo.Size(), model.size());
        }
        EXPECT_EQ(model.size(), 8250u);
        EXPECT_LT(model.size(), locators.size());
        memo.Clear();
        model.clear();
        EXPECT_EQ(memo.Size(), 0u);
        EXPECT_EQ(memo.Find(locators.front()), nullptr);
    }
}
}
