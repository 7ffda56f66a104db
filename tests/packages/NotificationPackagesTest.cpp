#include "PackageTesting.h"

#include "packages/NetPackageBundle.h"
#include "packages/ModulePackageKinds.h"
#include "packages/NetPackageFactory.h"
#include "packages/PromptWorkbookUpdate.h"
#include "packages/SettlementPricePackage.h"
#include "packages/VeskNotification.h"
#include "packages/ZentryDisconnectCommand.h"
#include "packages/ZentryWorkbookUpdateNotification.h"
#include "records/AttribValsCollection.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

using namespace CorePackageTypes;
using packagestest::Bytes;
using packagestest::Encode;
using testsupport::CWireBytes;

namespace
{
template <typename P> void DecodeBody(P& package, const Bytes& body)
{
    CSerializerContainer serializers;
    package.Deserialise(body.data(), static_cast<uint32_t>(body.size()), serializers, 3);
}

CSettlementPricePackage ReadSettlement(const Bytes& body)
{
    CSerializerContainer serializers;
    return CSettlementPricePackage(body.data(), static_cast<uint32_t>(body.size()), serializers, 3);
}

CWireBytes& NotifiedLocator(CWireBytes& bytes, uint32_t id, uint32_t flags, uint32_t sequence, uint32_t first,
                    uint32_t second)
{
    return bytes.Open().U8(1).U32(id).U32(flags).U32(sequence).U32(sequence).U32(first).U32(second).Close();
}

// A 27-byte embedded header with the slot length.
CWireBytes& Header(CWireBytes& bytes, uint32_t slot, uint8_t family, uint8_t typeId)
{
    return bytes.U32(slot).U32(0).U8(0x64).U8(family).U8(typeId).U32(0).U32(0).U32(0).U32(0);
}

// A price format of count plain positions, for value lists.
struct FakeDefinition
{
    bool IsLegacy() const { return false; }
};
struct FakeFormat
{
    size_t count;
    size_t GetDefinitionCount() const { return count; }
    const FakeDefinition* GetDefinition(size_t) const
    {
        static const FakeDefinition definition;
        return &definition;
    }
};
}

TEST(NotificationPackagesTest, NoticesWithoutFieldsCarryOnlyTheirVersion)
{
    CZentryDisconnectCommand disconnect;
    CZentryWorkbookUpdateNotification workbooks;
    EXPECT_TRUE(disconnect.IsType(3, 67));
    EXPECT_TRUE(workbooks.IsType(3, 66));
    CSerializerContainer serializers;
    const Bytes body = CWireBytes().U32(1).U8(1);
    EXPECT_EQ(Encode(disconnect, serializers), body);
    EXPECT_EQ(Encode(workbooks, serializers), body);

    const Bytes newer = CWireBytes().Open().U8(2).U32(0xDEADBEEF).Close();
    EXPECT_NO_THROW(DecodeBody(disconnect, newer));
    EXPECT_NO_THROW(DecodeBody(workbooks, newer));
    const Bytes zero = CWireBytes().U32(1).U8(0);
    EXPECT_THROW(DecodeBody(disconnect, zero), CPackage::XBadPackageData);
    EXPECT_THROW(DecodeBody(workbooks, zero), CPackage::XBadPackageData);
    EXPECT_THROW(DecodeBody(disconnect, Bytes{}), CPackage::XBadPackageData);

    EXPECT_TRUE(GetNetPackageFactory().IsRegistered(PackageKey(3, 67)));
    EXPECT_FALSE(GetNetPackageFactory().IsRegistered(PackageKey(3, 65)));

    // The module registers the notices, the bundle and the settlement price;
    // no one registers the workbook prompt.
    INetPackageFactory module;
    RegisterModulePackageKinds(module);
    for (PackageKey key : {PackageKey(3, 66), PackageKey(3, 69), PackageKey(5, 1), PackageKey(3, 97)})
        EXPECT_TRUE(module.IsRegistered(key)) << int(key.family) << "/" << int(key.typeId);
    EXPECT_FALSE(module.IsRegistered(PackageKey(3, 65)));
}

TEST(NotificationPackagesTest, VeskNoticeWritesZerosAndChecksThemOnlyFromVersion2)
{
    CVeskNotification notice;
    CSerializerContainer serializers;
    EXPECT_EQ(notice.GetSerialisedSize(), 17u);
    EXPECT_EQ(Encode(notice, serializers), CWireBytes().Open().U8(2).I32(0).I32(0).I32(0).Close().Get());

    EXPECT_NO_THROW(DecodeBody(notice, CWireBytes().Open().U8(1).Close()));
    EXPECT_NO_THROW(DecodeBody(notice, CWireBytes().Open().U8(2).I32(1).I32(-4).I32(9).Close()));
    EXPECT_THROW(DecodeBody(notice, CWireBytes().Open().U8(2).I32(0).I32(0).Close()), CPackage::XBadPackageData);
}

TEST(NotificationPackagesTest, WorkbookPromptIdsAreASet)
{
    CPromptWorkbookUpdate prompt;
    DecodeBody(prompt, CWireBytes().Open().U8(1).U32(3).I32(7).I32(3).I32(7).Close());
    EXPECT_EQ(prompt.GetIds(), (std::set<int32_t>{3, 7}));
    CSerializerContainer serializers;
    EXPECT_EQ(prompt.GetSerialisedSize(), 17u);
    EXPECT_EQ(Encode(prompt, serializers), CWireBytes().Open().U8(1).U32(2).I32(3).I32(7).Close().Get());

    // A count beyond the bytes fails before reading.
    EXPECT_THROW(DecodeBody(prompt, CWireBytes().Open().U8(1).U32(0x40000000).I32(1).Close()), CPackage::XBadPackageData);
    EXPECT_THROW(DecodeBody(prompt, CWireBytes().Open().U8(0).U32(0).Close()), CPackage::XBadPackageData);
}

TEST(NotificationPackagesTest, SettlementRequestWithoutAttributeValues)
{
    CSettlementPricePackage request(1);
    request.SetInstrument(CInstLocator(12, 0x105, 4, 9, 0));
    request.SetSecondPrice(CSettlementPricePackage::CPrice(1013, 8));
    CSerializerContainer serializers;
    CWireBytes expected;
    expected.Open().U8(1).I32(1);
    NotifiedLocator(expected, 12, 0x105, 4, 9, 0).I64(0).I64(1).I64(1013).I64(8).I32(0).Close();
    EXPECT_EQ(request.GetSerialisedSize(), 74u);
    EXPECT_EQ(Encode(request, serializers), expected.Get());
}

TEST(NotificationPackagesTest, SettlementReplyReadsItsKindPricesAndValues)
{
    // Prices are normalised on reading.
    CWireBytes body;
    body.Open().U8(1).I32(2);
    NotifiedLocator(body, 5, 0, 0, 0, 0).I64(6).I64(4).I64(-10).I64(20).I32(0).Close();
    const CSettlementPricePackage reply = ReadSettlement(body);
    EXPECT_EQ(reply.GetRequestKind(), 2);
    EXPECT_EQ(reply.GetInstrument().GetInstrumentId(), 5u);
    EXPECT_EQ(reply.GetFirstPrice(), CSettlementPricePackage::CPrice(3, 2));
    EXPECT_EQ(reply.GetSecondPrice(), CSettlementPricePackage::CPrice(-1, 2));
    EXPECT_EQ(reply.GetAttribValues(), nullptr);

    // With attribute values, through a copy: they travel and compare equal.
    PrcFmt::CAttribValsCollection values;
    values.GetPrimaryValues().InitFromFormat(FakeFormat{2});
    values.GetPrimaryValues().GetWritableValue(1, PrcFmt::SideCommon).SetInt32(42);
    CSettlementPricePackage request(0);
    request.SetFirstPrice(CSettlementPricePackage::CPrice(7));
    request.SetAttribValues(values);
    CSettlementPricePackage copy(request);
    CSerializerContainer serializers;
    const Bytes written = Encode(copy, serializers);
    EXPECT_EQ(written.size(), request.GetSerialisedSize());
    const CSettlementPricePackage read = ReadSettlement(written);
    ASSERT_NE(read.GetAttribValues(), nullptr);
    EXPECT_EQ(*read.GetAttribValues(), values);
    EXPECT_EQ(read.GetFirstPrice(), CSettlementPricePackage::CPrice(7));
}

TEST(NotificationPackagesTest, SettlementBodiesThatFailToRead)
{
    const auto body = [](int32_t kind, int64_t denominator, uint8_t version) {
        CWireBytes bytes;
        bytes.Open().U8(version).I32(kind);
        NotifiedLocator(bytes, 5, 0, 0, 0, 0).I64(1).I64(denominator).I64(0).I64(1).I32(0).Close();
        return bytes.Get();
    };
    EXPECT_NO_THROW(ReadSettlement(body(0, 1, 1)));
    for (const Bytes& bad : {body(3, 1, 1), body(-1, 1, 1), body(0, 0, 1), body(0, 1, 0)})
        EXPECT_THROW(ReadSettlement(bad), CPackage::XBadPackageData);
    // Values announced but missing.
    CWireBytes missing;
    missing.Open().U8(1).I32(0);
    NotifiedLocator(missing, 5, 0, 0, 0, 0).I64(0).I64(1).I64(0).I64(1).I32(1).Close();
    EXPECT_THROW(ReadSettlement(missing), CPackage::XBadPackageData);
}

TEST(NotificationPackagesTest, BundleWritesEachPackageInItsSlot)
{
    CNetPackageBundle bundle;
    ASSERT_TRUE(bundle.Add(AdoptPackage(new CZentryDisconnectCommand())));
    ASSERT_TRUE(bundle.Add(AdoptPackage(new CZentryDisconnectCommand())));
    EXPECT_FALSE(bundle.Add(AdoptPackage(new CZentryWorkbookUpdateNotification())));
    EXPECT_EQ(bundle.GetPackages().size(), 2u);
    EXPECT_EQ(bundle.GetSerialisedSize(), 17u + 2 * 32);

    CWireBytes expected;
    expected.Open().U8(1).I32(3).I32(67).I32(2);
    for (int i = 0; i < 2; ++i)
        Header(expected, 32, 3, 67).U32(1).U8(1);
    expected.Close();
    CSerializerContainer serializers;
    EXPECT_EQ(Encode(bundle, serializers), expected.Get());

    const CNetPackageBundle copy(bundle);
    EXPECT_EQ(copy.GetPackages().size(), 2u);
    EXPECT_NE(copy.GetPackages().front(), bundle.GetPackages().front());

    // Taking the packages out one by one unsets the kind at the end.
    auto& packages = bundle.GetPackages();
    for (auto position = packages.begin(); position != packages.end();)
    {
        const CNetPackageBundle::CNetPackagePtr taken = *position;
        position = bundle.Erase(position);
        EXPECT_TRUE(taken->IsType(3, 67));
    }
    EXPECT_EQ(bundle.GetInnerFamily(), 0);
    EXPECT_TRUE(bundle.SetInnerKind(3, 66));
    EXPECT_FALSE(bundle.SetInnerKind(3, 67));
    EXPECT_FALSE(bundle.Add(AdoptPackage(new CZentryDisconnectCommand())));
}

TEST(NotificationPackagesTest, BundleReadsThroughTheFactory)
{
    // The module registers the workbook notice at start-up; the prompt is
    // never registered.
    GetNetPackageFactory().Register(PackageKey(3, 66), &CreateNetPackage<CZentryWorkbookUpdateNotification>);
    const auto bundle = [](uint8_t typeId, std::initializer_list<uint8_t> versions) {
        CWireBytes bytes;
        bytes.Open().U8(1).I32(3).I32(typeId).I32(static_cast<int32_t>(versions.size()));
        for (uint8_t version : versions)
            Header(bytes, 34, 9, 9).U32(1).U8(version).U16(0); // header kind not consulted
        return bytes.Close().Get();
    };
    CNetPackageBundle read;
    DecodeBody(read, bundle(66, {1, 2}));
    EXPECT_EQ(read.GetPackages().size(), 2u);
    EXPECT_EQ(read.GetInnerTypeId(), 66);
    for (const auto& package : read.GetPackages())
        EXPECT_TRUE(package->IsType(3, 66));

    DecodeBody(read, bundle(65, {1, 1}));
    EXPECT_TRUE(read.GetPackages().empty());
    DecodeBody(read, CWireBytes().Open().U8(1).I32(3).I32(66).I32(0).Close());
    EXPECT_TRUE(read.GetPackages().empty());

    EXPECT_THROW(DecodeBody(read, bundle(66, {1, 0})), CPackage::XBadPackageData);
}

TEST(NotificationPackagesTest, BundleSlotsAndCountsStayWithinTheBody)
{
    const auto bundle = [](int32_t count, uint32_t slot) {
        CWireBytes bytes;
        bytes.Open().U8(1).I32(3).I32(66).I32(count);
        Header(bytes, slot, 3, 66).U32(1).U8(1);
        return bytes.Close().Get();
    };
    CNetPackageBundle read;
    EXPECT_NO_THROW(DecodeBody(read, bundle(1, 32)));
    for (const Bytes& bad : {bundle(1, 26), bundle(1, 33), bundle(2, 32), bundle(-1, 32), bundle(0x7FFFFFFF, 32)})
        EXPECT_THROW(DecodeBody(read, bad), CPackage::XBadPackageData);
    EXPECT_THROW(DecodeBody(read, CWireBytes().Open().U8(0).I32(3).I32(66).I32(0).Close()), CPackage::XBadPackageData);

    // Bundles of bundles would nest without limit.
    CWireBytes nested;
    nested.Open().U8(1).I32(5).I32(1).I32(1);
    Header(nested, 27 + 17, 5, 1).Open().U8(1).I32(3).I32(66).I32(0).Close();
    EXPECT_THROW(DecodeBody(read, nested.Close()), CPackage::XBadPackageData);
}
