// Static-data list packages received through the package factory: every kind
// from a hand-built body, counts beyond the body, skipped tails, ownership of
// the records, and the company, server information, image and association
// request packages.

#include "PackageTesting.h"
#include "StaticDataBytes.h"

#include "packages/BPFAssociationCommand.h"
#include "packages/CompanyRecord.h"
#include "packages/ImagePackage.h"
#include "packages/NetPackageFactory.h"
#include "packages/ServerInfoRecord.h"
#include "packages/StaticDataLists.h"
#include "packages/TradingStaticDataLists.h"

#include <gtest/gtest.h>

using namespace staticdatatest;
using namespace CorePackageTypes;

namespace
{
// The factory with the kinds the application module adds at start-up.
const INetPackageFactory& Factory()
{
    static CNetPackageFactory& factory = [] () -> CNetPackageFactory& {
        RegisterTradingStaticDataPackages(GetNetPackageFactory());
        return GetNetPackageFactory();
    }();
    return factory;
}

CPackagePtr MakeList(uint8_t typeId, const Bytes& body, int32_t encoding = 3)
{
    CSerializerContainer serializers;
    CPackagePtr out;
    Factory().Create(out, PackageKey(3, typeId), body.data(), static_cast<uint32_t>(body.size()), serializers,
                     encoding);
    return out;
}

template <typename P> boost::intrusive_ptr<P> Receive(const Bytes& body, int32_t encoding = 3)
{
    CPackagePtr made = MakeList(P::Key().typeId, body, encoding);
    auto* typed = dynamic_cast<P*>(made.get());
    EXPECT_NE(typed, nullptr);
    return boost::intrusive_ptr<P>(typed);
}

Bytes EncodePackage(CPackage& package, int32_t encoding = 3)
{
    CSerializerContainer serializers;
    return packagestest::Encode(package, serializers, encoding);
}

// A plain-form body: the count, then the elements.
Bytes Plain(int32_t count, std::initializer_list<Wire> elements)
{
    Wire body = Wire().I32(count);
    for (const Wire& element : elements)
        body.Append(element.Get());
    return body;
}

// An extended-form body: one section with version 1, the label, the count,
// the extra fields, the elements.
Bytes Extended(const std::wstring& label, int32_t count, std::initializer_list<Wire> elements, const Bytes& tail = {})
{
    Wire inner = Wire().U8(1).Text(label).I32(count).Section(Wire().U8(2).U32(0));
    for (const Wire& element : elements)
        inner.Append(element.Get());
    return Wire().Section(inner.Append(tail));
}

const Wire kEmptyDefinition = [] {
    CDataTypeDefContainer definition;
    definition.SetFormatId(5);
    CBlobField blob(static_cast<uint32_t>(definition.GetSerialisedSize()), nullptr, 3);
    definition.Serialise(blob);
    return Wire().Append(Written(blob));
}();

Wire PriceFormat(const std::wstring& name)
{
    return Wire().Section(Wire().U8(1).I32(5).Text(name).Text(L"").Append(kEmptyDefinition.Get()).U32(0));
}
Wire Credentials(int32_t first)
{
    return Wire().Section(Wire().U8(2).I32(first).I32(0).Section(Wire().U8(1).I32(0)).Text(L"").U32(0));
}
Wire Group(int32_t id, const Bytes& tail = {})
{
    return Wire().Section(Wire().U8(1).Text(L"G").Text(L"").I32(id).Append(tail));
}
Wire Engine(uint32_t id)
{
    return Wire().Section(Wire().U8(4).I32(0).U32(id).Text(L"E").I32(0).I32(0).I32(0));
}
Wire Modification(int32_t companyId, int32_t accountId)
{
    return Wire().Section(Wire()
                              .U8(1)
                              .Section(Wire().U8(1).I32(companyId).U32(1).I32(accountId).Text(L"A"))
                              .U32(1)
                              .I32(accountId)
                              .I32(0));
}
Wire ListAccounts(int32_t companyId, int32_t accountId)
{
    return Wire().Section(Wire().U8(1).Section(Wire().U8(1).I32(companyId).U32(1).I32(accountId).Text(L"A")));
}
Wire Auction(int32_t id)
{
    return Wire().Section(Wire().U8(1).I32(3).I32(id).Text(L"X"));
}
Wire Upgrade(int32_t id)
{
    return Wire().Section(Wire().U8(2).I32(id).Text(L"").Text(L"").Text(L"").I32(0).I32(0).U32(0).I32(0));
}
Wire Bundle(int32_t id)
{
    return Wire().Section(Wire().U8(4).I32(id).Text(L"B").Text(L"").U32(1).U32(0).Text(L"Buy"));
}
Wire Lookup(int32_t key)
{
    return Wire().Section(Wire().U8(1).U32(0).U32(1).I32(key).Section(Wire().U8(1).Text(L"JAN").I32(7).I32(1)));
}
Wire Series(int32_t id)
{
    return Wire().Section(Wire().U8(2).I32(id).Text(L"").Text(L"").Append(Bytes(16, 0)).U32(0).U32(1).I32(2).U32(0));
}

TEST(StaticDataListsTest, EveryKindReadsFromItsBody)
{
    const auto formats = Receive<CPriceFormatListPackage>(Extended(L"from server", 2, {PriceFormat(L"A"), PriceFormat(L"B")}));
    ASSERT_EQ(2u, formats->GetRecords().size());
    EXPECT_EQ(L"B", formats->GetRecords().back()->GetName());
    EXPECT_EQ(5, formats->GetRecords().back()->GetFormatId());
    EXPECT_EQ(L"from server", formats->GetLabel());

    const auto credentials = Receive<CAuthenticatorCredentialsListPackage>(Extended(L"", 1, {Credentials(4)}));
    ASSERT_EQ(1u, credentials->GetRecords().size());
    EXPECT_EQ(4, credentials->GetRecords().front()->GetFirstNumber());

    const auto groups = Receive<CGroupListPackage>(Plain(2, {Group(1), Group(2)}));
    EXPECT_EQ((std::list<CGroupRecord>{CGroupRecord(L"G", L"", 1), CGroupRecord(L"G", L"", 2)}), groups->GetRecords());

    const auto integers = Receive<CIntegerListPackage>(Wire().I32(3).I32(-1).I32(0).I32(7));
    EXPECT_EQ((std::list<int32_t>{-1, 0, 7}), integers->GetRecords());

    const auto engines = Receive<CEngineInstanceListPackage>(Plain(2, {Engine(11), Engine(12)}));
    ASSERT_EQ(2u, engines->GetRecords().size());
    EXPECT_EQ(CEngineId(12), engines->GetRecords().back().GetEngineId());

    const auto changes = Receive<CModifyCompanyAccountsListPackage>(Plain(2, {Modification(1, 10), Modification(2, 20)}));
    ASSERT_EQ(2u, changes->GetRecords().size());
    EXPECT_EQ(2, changes->GetRecords().back()->GetCompanyId());

    const auto accounts = Receive<CCompanyAccountsListPackage>(Plain(1, {ListAccounts(3, 30)}));
    ASSERT_EQ(1u, accounts->GetRecords().size());
    EXPECT_EQ(3, accounts->GetRecords().front()->GetCompanyId());

    const auto auctions = Receive<CAuctionInstanceListPackage>(Plain(1, {Auction(8)}));
    EXPECT_EQ((std::list<CAuctionInstanceRecord>{CAuctionInstanceRecord(3, 8, L"X")}), auctions->GetRecords());

    const auto upgrades = Receive<CUpgradePackageListPackage>(Plain(2, {Upgrade(1), Upgrade(2)}));
    ASSERT_EQ(2u, upgrades->GetRecords().size());
    EXPECT_EQ(2, upgrades->GetRecords().back()->GetId());

    const auto bundles = Receive<CAliasBundleListPackage>(Plain(2, {Bundle(1), Bundle(2)}));
    ASSERT_EQ(2u, bundles->GetRecords().size());
    EXPECT_EQ(L"Buy", bundles->GetRecords().back().GetAlias(0));

    const auto lookups = Receive<COstraStringLookupListPackage>(Extended(L"any", 1, {Lookup(9)}));
    ASSERT_EQ(1u, lookups->GetRecords().size());
    EXPECT_EQ(9, lookups->GetRecords().front()->GetKey());

    const auto series = Receive<CSeriesOfSessionsListPackage>(Plain(1, {Series(4)}));
    ASSERT_EQ(1u, series->GetRecords().size());
    EXPECT_EQ((nsTradingSessions::CSeriesOfSessions::CWeekdays{2}), series->GetRecords().front().GetWeekdays());
}

TEST(StaticDataListsTest, CountsBeyondTheBodyFailCleanly)
{
    struct Case
    {
        uint8_t typeId;
        Bytes oneMore;
    };
    const Case cases[] = {
        {38, Extended(L"", 2, {PriceFormat(L"A")})},
        {44, Extended(L"", 2, {Credentials(1)})},
        {48, Plain(2, {Group(1)})},
        {49, Wire().I32(3).I32(1).I32(2)},
        {50, Plain(2, {Engine(1)})},
        {74, Plain(2, {Modification(1, 10)})},
        {75, Plain(2, {ListAccounts(1, 10)})},
        {87, Plain(2, {Auction(1)})},
        {98, Plain(2, {Upgrade(1)})},
        {56, Plain(2, {Bundle(1)})},
        {60, Extended(L"", 2, {Lookup(1)})},
        {61, Plain(2, {Series(1)})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.typeId));
        EXPECT_THROW(MakeList(c.typeId, c.oneMore), CPackage::XBadPackageData);
        // A count no body could hold is refused before anything is made or
        // reserved for it.
        Bytes huge = c.oneMore;
        const size_t countOffset = c.typeId == 38 || c.typeId == 44 || c.typeId == 60 ? 4 + 1 + 4 : 0;
        huge[countOffset] = 0xFF;
        huge[countOffset + 1] = 0xFF;
        huge[countOffset + 2] = 0xFF;
        huge[countOffset + 3] = 0x7F;
        EXPECT_THROW(MakeList(c.typeId, huge), CPackage::XBadPackageData);
    }
}

TEST(StaticDataListsTest, EmptyListsAndSkippedTails)
{
    const auto empty = Receive<CGroupListPackage>(Wire().I32(0));
    EXPECT_TRUE(empty->GetRecords().empty());
    const auto emptyExtended = Receive<CPriceFormatListPackage>(Extended(L"label", 0, {}));
    EXPECT_TRUE(emptyExtended->GetRecords().empty());
    EXPECT_EQ(L"label", emptyExtended->GetLabel());

    // A newer element's extra fields are skipped, and so are bytes after the
    // last element of a plain body or inside an extended body's section.
    Bytes plain = Plain(2, {Group(1, {9, 9, 9}), Group(2)});
    plain.insert(plain.end(), {1, 2, 3});
    EXPECT_EQ(2u, Receive<CGroupListPackage>(plain)->GetRecords().size());
    EXPECT_EQ(1u, Receive<CPriceFormatListPackage>(Extended(L"", 1, {PriceFormat(L"A")}, {7, 7}))->GetRecords().size());

    // Version 0 of an extended body or of an element fails.
    EXPECT_THROW(MakeList(38, Wire().Section(Wire().U8(0).Text(L"").I32(0).Section(Wire().U8(2).U32(0)))),
                 CPackage::XBadPackageData);
    EXPECT_THROW(MakeList(48, Plain(1, {Wire().Section(Wire().U8(0).Text(L"").Text(L"").I32(1))})),
                 CPackage::XBadPackageData);
}

TEST(StaticDataListsTest, PriceFormatRequestBody)
{
    CPriceFormatListPackage request(L"GET PRICE FORMAT RECORDS");
    const Bytes expected =
        Wire().Section(Wire().U8(1).Text(L"GET PRICE FORMAT RECORDS").I32(0).Append({5, 0, 0, 0, 2, 0, 0, 0, 0}));
    EXPECT_EQ(expected, EncodePackage(request));
}

TEST(StaticDataListsTest, ConsumersTakeRecordsOutAndClonesAreIndependent)
{
    auto formats = Receive<CPriceFormatListPackage>(Extended(L"", 2, {PriceFormat(L"A"), PriceFormat(L"B")}));
    const CPackagePtr clone = formats->Clone();
    auto& cloned = static_cast<CPriceFormatListPackage&>(*clone);
    ASSERT_EQ(2u, cloned.GetRecords().size());
    EXPECT_NE(cloned.GetRecords().front().get(), formats->GetRecords().front().get());
    EXPECT_TRUE(*cloned.GetRecords().front() == *formats->GetRecords().front());

    // The consumer takes the first record; the package frees only the rest.
    std::unique_ptr<CPriceFormatRecord> kept = std::move(formats->GetRecords().front());
    formats.reset();
    EXPECT_EQ(L"A", kept->GetName());
    EXPECT_EQ(L"B", cloned.GetRecords().back()->GetName());

    // Value lists are swapped out whole.
    auto engines = Receive<CEngineInstanceListPackage>(Plain(1, {Engine(3)}));
    std::list<CEngineInstanceRecord> mine;
    mine.swap(engines->GetRecords());
    EXPECT_EQ(1u, mine.size());
    EXPECT_TRUE(engines->GetRecords().empty());
}

TEST(StaticDataListsTest, PushedAccountChangesApplyToTheCompanies)
{
    TrAcc::CCompanyAccountsMap companies;
    const auto accounts = Receive<CCompanyAccountsListPackage>(Plain(1, {ListAccounts(1, 10)}));
    for (auto& set : accounts->GetRecords())
    {
        const int32_t companyId = set->GetCompanyId();
        companies[companyId] = std::move(set);
    }
    const auto changes = Receive<CModifyCompanyAccountsListPackage>(Plain(2, {Modification(1, 11), Modification(2, 20)}));
    ASSERT_TRUE(TrAcc::ApplyModifications(companies, changes->GetRecords()));
    EXPECT_EQ(2u, companies.at(1)->GetAccounts().size());
    EXPECT_EQ(1u, companies.at(2)->GetAccounts().size());
}

TEST(StaticDataListsTest, AnsiAndUtf16BundlesInOnePackage)
{
    const Wire ansi = Wire().Section(Wire().U8(3).I32(1).AnsiText("Caf\xe9").AnsiText("").U32(0));
    const auto bundles = Receive<CAliasBundleListPackage>(Plain(2, {ansi, Bundle(2)}));
    ASSERT_EQ(2u, bundles->GetRecords().size());
    EXPECT_EQ(L"Caf\u00e9", bundles->GetRecords().front().GetName());
    EXPECT_EQ(L"B", bundles->GetRecords().back().GetName());
    // Sent again, both travel as version 4.
    EXPECT_EQ(Plain(2, {Wire().Section(Wire().U8(4).I32(1).Text(L"Caf\u00e9").Text(L"").U32(0)), Bundle(2)}),
              EncodePackage(*bundles));
}

// ----- company record -----

TEST(CompanyRecordTest, BodyOf35Bytes)
{
    CCompanyRecord record(12, L"A", L"B", L"C", 0);
    record.SetChangeKind(3);
    const Bytes expected = Wire().Section(Wire().U8(1).I32(12).Text(L"A").Text(L"B").Text(L"C").I32(3).U32(0));
    ASSERT_EQ(35u, expected.size());
    EXPECT_EQ(35u, record.GetSerialisedSize());
    EXPECT_EQ(expected, EncodePackage(record));

    const auto read = Receive<CCompanyRecord>(expected);
    EXPECT_EQ(12, read->GetCompanyId());
    EXPECT_EQ(L"B", read->GetName());
    std::wstring name;
    read->GetChangeKindName(name);
    EXPECT_EQ(L"Update", name);
    const CPackagePtr clone = read->Clone();
    EXPECT_EQ(expected, EncodePackage(*clone));
}

TEST(CompanyRecordTest, ChangeKindIsTakenAsSent)
{
    const auto read = Receive<CCompanyRecord>(Wire().Section(Wire().U8(1).I32(1).Text(L"").Text(L"").Text(L"").I32(7).U32(5)));
    EXPECT_EQ(7, read->GetChangeKind());
    std::wstring name;
    read->GetChangeKindName(name);
    EXPECT_EQ(L"Query", name);
    const std::pair<int32_t, std::wstring> names[] = {{0, L"Query"}, {1, L"Insert"}, {2, L"Remove"}, {3, L"Update"}, {-1, L"Query"}};
    for (const auto& [kind, text] : names)
        EXPECT_EQ(text, GetRecordChangeKindName(kind));

    EXPECT_THROW(MakeList(4, Wire().Section(Wire().U8(0).I32(1).Text(L"").Text(L"").Text(L"").I32(0).U32(0))),
                 CPackage::XBadPackageData);
    EXPECT_THROW(MakeList(4, Wire().Section(Wire().U8(1).I32(1).Text(L"").Text(L"").Text(L"").I32(0))),
                 CPackage::XBadPackageData);
}

// ----- server information and images -----

TEST(ServerInfoRecordTest, FieldsByVersion)
{
    const auto v1 = Receive<ServerInfoPackages::CServerInfoRecord>(
        Wire().Section(Wire().U8(1).Text(L"a").Text(L"b").Text(L"c").U32(4)));
    EXPECT_EQ(0u, v1->GetVersionPart1());
    EXPECT_EQ(0u, v1->GetServerVersion());
    EXPECT_EQ(0xFFFFFFFFu, v1->GetVersionPart3());
    EXPECT_TRUE(v1->HasUpstreamGateways());
    EXPECT_EQ(L"c", v1->GetText3());

    const auto v3 = Receive<ServerInfoPackages::CServerInfoRecord>(
        Wire().Section(Wire().U8(3).Text(L"").Text(L"").Text(L"").U32(0).U32(812).U32(5).U32(8)));
    EXPECT_EQ(812u, v3->GetServerVersion());
    EXPECT_EQ(5u, v3->GetVersionPart3());
    EXPECT_EQ(8u, v3->GetVersionPart1());
    EXPECT_TRUE(v3->GetText4().empty());

    // The version words travel as server version, part 3, part 1.
    ServerInfoPackages::CServerInfoRecord record;
    record.SetText4(L"d");
    record.SetVersionPart1(8);
    record.SetServerVersion(812);
    record.SetVersionPart3(5);
    const Bytes v4 = Wire().Section(Wire().U8(4).Text(L"").Text(L"").Text(L"").U32(0).U32(812).U32(5).U32(8).Text(L"d"));
    EXPECT_EQ(39u, record.GetSerialisedSize());
    EXPECT_EQ(v4, EncodePackage(record));
    EXPECT_EQ(L"d", Receive<ServerInfoPackages::CServerInfoRecord>(v4)->GetText4());

    EXPECT_THROW(MakeList(34, Wire().Section(Wire().U8(0).Text(L"").Text(L"").Text(L"").U32(0))), CPackage::XBadPackageData);
    EXPECT_THROW(MakeList(34, Wire().Section(Wire().U8(2).Text(L"").Text(L"").Text(L"").U32(0).U32(1))),
                 CPackage::XBadPackageData);
}

TEST(ImagePackageTest, BodiesAndCounts)
{
    const Bytes body = Wire().Section(Wire().U8(1).U8(2).Text(L"logo").U32(3).Append({0x89, 0x50, 0x4E}));
    const auto image = Receive<ServerInfoPackages::CImagePackage>(body);
    EXPECT_EQ(2, image->GetImageKind());
    EXPECT_EQ(L"logo", image->GetImageName());
    EXPECT_EQ((std::vector<uint8_t>{0x89, 0x50, 0x4E}), image->GetImageBytes());
    EXPECT_EQ(body, EncodePackage(*image->Clone()));

    EXPECT_TRUE(Receive<ServerInfoPackages::CImagePackage>(Wire().Section(Wire().U8(1).U8(0).Text(L"").U32(0)))
                    ->GetImageBytes()
                    .empty());
    EXPECT_THROW(MakeList(36, Wire().Section(Wire().U8(1).U8(0).Text(L"").U32(4).Append({1, 2, 3}))), CPackage::XBadPackageData);
}

// ----- broker price-format association request -----

TEST(BPFAssociationCommandTest, FiveByteBody)
{
    CBPFAssociationCommand command;
    EXPECT_TRUE(command.IsType(3, 106));
    EXPECT_EQ((Bytes{1, 0, 0, 0, 1}), EncodePackage(command));
    EXPECT_EQ((Bytes{1, 0, 0, 0, 1}), EncodePackage(*command.Clone()));

    CSerializerContainer serializers;
    const Bytes longer{3, 0, 0, 0, 2, 9, 9};
    EXPECT_NO_THROW(CBPFAssociationCommand(longer.data(), 7, serializers, 3));
    const Bytes zero{1, 0, 0, 0, 0};
    EXPECT_THROW(CBPFAssociationCommand(zero.data(), 5, serializers, 3), CPackage::XBadPackageData);
    EXPECT_THROW(CBPFAssociationCommand(zero.data(), 3, serializers, 3), CPackage::XBadPackageData);
    // The client only sends it: the factory makes none.
    EXPECT_EQ(nullptr, MakeList(106, Bytes{1, 0, 0, 0, 1}));
}
}

TEST(EngineIdListTest, FourBytesAnIdAndCountsBeyondTheBody)
{
    CEngineIdListPackage ids;
    ids.GetRecords() = {CEngineId(7), CEngineId(0xFFFFFFFF)};
    CBlobField measure(nullptr, 3);
    EXPECT_EQ(ids.GetSerialisedSize(measure), 12u);
    const Bytes body = EncodePackage(ids);
    EXPECT_EQ(body, Wire().I32(2).U32(7).U32(0xFFFFFFFF).Get());

    CSerializerContainer serializers;
    const CEngineIdListPackage read(body.data(), static_cast<uint32_t>(body.size()), serializers, 3);
    EXPECT_EQ(read.GetRecords(), ids.GetRecords());
    const Bytes beyond = Wire().I32(3).U32(7).U32(8).Get();
    EXPECT_THROW(CEngineIdListPackage(beyond.data(), static_cast<uint32_t>(beyond.size()), serializers, 3),
                 CEngineIdListPackage::XBadPackageData);
}
