// Login history, gateway account requests and the upgrade notice.
#include "SessionPackageTesting.h"
#include "packages/GetLoginHistoryPackage.h"
#include "packages/LoginHistoryRecord.h"
#include "packages/UpgradeNotifyPackage.h"
#include "packages/UpgradePackageAction.h"
#include "packages/VRGatewayPackage.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

using namespace packagestest;
using CorePackageTypes::CPackage;
using testsupport::CWireBytes;

TEST(LoginHistoryTest, RequestIsAVersionOnlySection)
{
    CGetLoginHistoryPackage request;
    const Bytes body = EncodeBody(request);
    EXPECT_EQ(body, (Bytes{1, 0, 0, 0, 1}));

    CWireBytes v3;
    v3.Open().U8(3).U32(0xDEADBEEF).Close().U8(9);
    EXPECT_NE(Receive({3, 109}, v3), nullptr);
    CWireBytes v0;
    v0.Open().U8(0).Close();
    EXPECT_THROW(Receive({3, 109}, v0), CPackage::XBadPackageData);
    EXPECT_THROW(Receive({3, 109}, Bytes{1, 0, 0}), CPackage::XBadPackageData);
}

TEST(LoginHistoryTest, EntryBodyAndShortSecondText)
{
    const CSystemTime when(2023, 12, 0, 31, 23, 59, 58, 999);
    CLoginHistoryRecord entry(3, when, L"10.0.0.1", L"ok");
    CWireBytes golden;
    golden.Open().U8(1).I32(3).U16(2023).U16(12).U16(0).U16(31).U16(23).U16(59).U16(58).U16(999);
    golden.Text(L"10.0.0.1").Text(L"ok").Close();
    const Bytes body = EncodeBody(entry);
    EXPECT_EQ(body, golden.Get());
    EXPECT_EQ(body.size(), 25u + 20u + 8u);

    auto read = ReceiveAs<CLoginHistoryRecord>(body);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetEntryId(), 3);
    EXPECT_EQ(read->GetTime(), when);
    EXPECT_EQ(read->GetSecondText(), L"ok");

    // The second text announces 4 bytes but the section holds 2.
    CWireBytes cut;
    cut.Open().U8(1).I32(3).Zeros(16).Text(L"a").U32(4).U16('o').Close();
    EXPECT_THROW(Receive({3, 108}, cut), CPackage::XBadPackageData);
}

TEST(GatewayPackagesTest, ServerIdFirstAndEmptyTexts)
{
    CVRAddUpstreamAccountPackage add(21, 7, L"", L"");
    const Bytes body = EncodeBody(add);
    CWireBytes golden;
    golden.Open().U8(1).I32(21).I32(7).U32(0).U32(0).Close();
    EXPECT_EQ(body, golden.Get());
    EXPECT_EQ(body.size(), 21u);
    EXPECT_EQ(add.GetKey(), CorePackageTypes::PackageKey(3, 101));

    CVRChangePasswordPackage change(21, 7, L"old", L"n\u00e9w");
    CWireBytes changeGolden;
    changeGolden.Open().U8(1).I32(21).I32(7).Text(L"old").Text(L"n\u00e9w").Close();
    EXPECT_EQ(EncodeBody(change), changeGolden.Get());
    EXPECT_EQ(change.GetKey(), CorePackageTypes::PackageKey(3, 100));

    // In UTF-8 the size follows the encoded bytes.
    CWireBytes utf8;
    utf8.Open().U8(1).I32(21).I32(7).U32(3).U8('o').U8('l').U8('d').U32(4).U8('n').U8(0xC3).U8(0xA9).U8('w').Close();
    EXPECT_EQ(EncodeBody(change, 2), utf8.Get());

    // The client registers neither kind; their reading constructors decode.
    EXPECT_EQ(Receive({3, 101}, body), nullptr);
    EXPECT_EQ(Receive({3, 100}, changeGolden), nullptr);
    CSerializerContainer serializers;
    const int32_t encoding = 3;
    const Bytes& changeBytes = changeGolden;
    CVRChangePasswordPackage read(changeBytes.data(), static_cast<uint32_t>(changeBytes.size()), serializers,
                                  encoding);
    EXPECT_EQ(read.GetUpstreamServerId(), 21);
    EXPECT_EQ(read.GetUserId(), 7);
    EXPECT_EQ(read.GetOldPassword(), L"old");
    EXPECT_EQ(read.GetNewPassword(), L"n\u00e9w");

    const Bytes shortBody(changeBytes.begin(), changeBytes.end() - 2);
    EXPECT_THROW(
        CVRAddUpstreamAccountPackage(shortBody.data(), static_cast<uint32_t>(shortBody.size()), serializers, encoding),
        CPackage::XBadPackageData);

    auto copy = boost::static_pointer_cast<CVRAddUpstreamAccountPackage>(
        CVRAddUpstreamAccountPackage(4, 5, L"me", L"secret").Clone());
    EXPECT_EQ(copy->GetLoginName(), L"me");
    EXPECT_EQ(copy->GetPassword(), L"secret");
}

TEST(GatewayPackagesTest, NothingIsSentWhenTheBodyDoesNotFit)
{
    CVRAddUpstreamAccountPackage add(1, 2, L"me", L"secret");
    CTestAllocator refusing(false);
    CSerializerContainer serializers;
    uint32_t length = 99;
    EXPECT_FALSE(add.Serialise(refusing, length, serializers, 3));
    EXPECT_EQ(length, 0u);
}

TEST(UpgradeNotifyPackageTest, ExtraBytesAreSkipped)
{
    CUpgradeNotifyPackage notice;
    notice.SetFirstValue(4);
    EXPECT_EQ(EncodeBody(notice), (Bytes{1, 0, 0, 0, 1}));
    EXPECT_EQ(boost::static_pointer_cast<CUpgradeNotifyPackage>(notice.Clone())->GetFirstValue(), 4);

    CWireBytes extra;
    extra.Open().U8(2).U32(77).Text(L"later").Close();
    EXPECT_NE(Receive({3, 99}, extra), nullptr);
    EXPECT_THROW(Receive({3, 99}, Bytes{1, 0, 0, 0, 0}), CPackage::XBadPackageData);
    EXPECT_THROW(Receive({3, 99}, Bytes{5, 0, 0, 0, 1}), CPackage::XBadPackageData);
}

namespace
{
// An upgrade package body: version 1, then the record (version 2, id 8, three
// texts, numbers 1 and 2, the announced item count, the items, number 3).
CWireBytes UpgradeActionBody(uint32_t announcedItems)
{
    CWireBytes body;
    body.Open().U8(1);
    body.Open().U8(2).I32(8).Text(L"Client").Text(L"8.1").Text(L"notes").I32(1).I32(2).U32(announcedItems);
    body.Open().U8(1).I32(1).Text(L"a.dll").Text(L"x").I32(10).Close();
    body.I32(3).Close();
    return body.Close();
}
}

TEST(UpgradePackageActionTest, RecordInsideAVersionSection)
{
    const auto received = ReceiveAs<CUpgradePackageAction>(UpgradeActionBody(1));
    ASSERT_NE(received, nullptr);
    const CUpgradePackageRecord& record = received->GetRecord();
    EXPECT_EQ(record.GetId(), 8);
    EXPECT_EQ(record.GetThirdText(), L"notes");
    EXPECT_EQ(record.GetThirdNumber(), 3);
    ASSERT_EQ(record.GetItems().size(), 1u);
    EXPECT_EQ(*record.GetItems().front(), CUpgradePackageItem(1, L"a.dll", L"x", 10));

    // The clone holds its own items and writes the same body.
    auto copy = boost::static_pointer_cast<CUpgradePackageAction>(received->Clone());
    received->GetRecord().GetItems().clear();
    EXPECT_EQ(copy->GetRecord().GetItems().size(), 1u);
    EXPECT_EQ(EncodeBody(*copy), UpgradeActionBody(1).Get());
}

TEST(UpgradePackageActionTest, BadBodiesAreRejected)
{
    CWireBytes versionZero;
    versionZero.Open().U8(0).Close();
    CWireBytes noRecord;
    noRecord.Open().U8(1).Close();
    for (const Bytes& bad : {Bytes(UpgradeActionBody(2)), Bytes(versionZero), Bytes(noRecord), Bytes{9, 0, 0, 0, 1}})
        EXPECT_THROW(Receive({3, 105}, bad), CPackage::XBadPackageData);
}
