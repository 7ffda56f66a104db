// Volume workup commands, server interest fields and user settings.
#include "SessionPackageTesting.h"
#include "packages/ServerInterestFields.h"
#include "packages/UserSettings.h"
#include "packages/VolumeWorkupPackage.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

using namespace packagestest;
using CorePackageTypes::CPackage;
using testsupport::CWireBytes;

TEST(VolumeWorkupPackageTest, ProposeIsThirtyThreeBytes)
{
    auto propose = CVolumeWorkupPackage::CreatePropose(17, 4, CVolumeWorkupPackage::CVolume(5, 1));
    const Bytes golden = {29, 0, 0, 0, 1, 17, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0,
                          5,  0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(EncodeBody(*propose), golden);
    EXPECT_EQ(propose->GetSerialisedSize(), 33u);
    EXPECT_EQ(propose->GetKey(), CorePackageTypes::PackageKey(3, 71));

    auto cancel = CVolumeWorkupPackage::CreateCancel(17, 5);
    EXPECT_EQ(cancel->GetCommand(), CVolumeWorkupPackage::Cancel);
    EXPECT_EQ(cancel->GetVolume(), CVolumeWorkupPackage::CVolume(0, 1));
    auto finish = CVolumeWorkupPackage::CreateFinish(17, 6);
    EXPECT_EQ(finish->GetCommand(), CVolumeWorkupPackage::Finish);

    // The client only sends this kind.
    EXPECT_EQ(Receive({3, 71}, golden), nullptr);
}

TEST(VolumeWorkupPackageTest, CommandOutOfRangeFailsToRead)
{
    for (uint32_t command : {0u, 1u, 2u, 3u, 0xFFFFFFFFu})
    {
        CWireBytes body;
        body.Open().U8(1).U32(17).U32(4).U32(command).I64(3).I64(2).Close();
        CVolumeWorkupPackage read;
        EXPECT_EQ(DecodeInto(read, body), command <= 2) << command;
    }
    CWireBytes zeroDenominator;
    zeroDenominator.Open().U8(1).U32(17).U32(4).U32(0).I64(3).I64(0).Close();
    CVolumeWorkupPackage read;
    EXPECT_FALSE(DecodeInto(read, zeroDenominator));
}

TEST(VolumeWorkupPackageTest, CommandAndResultNames)
{
    EXPECT_STREQ(GetWorkupCommandName(0), L"Propose");
    EXPECT_STREQ(GetWorkupCommandName(1), L"Cancel");
    EXPECT_STREQ(GetWorkupCommandName(2), L"Finish");
    EXPECT_STREQ(GetWorkupCommandName(3), L"<Unknown>");
    EXPECT_STREQ(GetWorkupCommandName(-1), L"<Unknown>");
    const wchar_t* results[] = {L"Success",          L"Invalid Negotiation", L"Invalid Party",
                                L"Invalid Phase",    L"Invalid Proposal",    L"Invalid Command"};
    for (int32_t code = 0; code < 6; ++code)
        EXPECT_STREQ(GetWorkupResultName(code), results[code]);
    EXPECT_STREQ(GetWorkupResultName(6), L"<Unknown>");
}

TEST(ServerInterestFieldsTest, IdOffsetsByKind)
{
    EXPECT_EQ(CServerInterestFields(123, 0, L"n", L"v").GetRawFieldId(), 123);
    EXPECT_EQ(CServerInterestFields(123, 1, L"n", L"v").GetRawFieldId(), 500123);
    EXPECT_EQ(CServerInterestFields(123, 2, L"n", L"v").GetRawFieldId(), 600123);
    CServerInterestFields unknownKind(123, 7, L"n", L"v");
    EXPECT_EQ(unknownKind.GetRawFieldId(), 0);
    EXPECT_EQ(unknownKind.GetIdKind(), 7u);

    struct Case
    {
        int32_t plain;
        uint32_t kind;
        bool valid;
        int32_t result;
    };
    const Case cases[] = {
        {123, 2, true, 123},  {123, 1, true, 123}, {123, 0, true, 123}, {-10, 0, true, -10},
        {-11, 1, true, -11},  {-12, 2, false, 0}, {-3, 0, false, 0},   {0, 2, false, 0},
        {-13, 0, false, 0},
    };
    for (const Case& c : cases)
    {
        CServerInterestFields field(c.plain, c.kind, L"n", L"v");
        int32_t plain = 4711;
        EXPECT_EQ(field.GetFieldId(plain), c.valid) << c.plain << " kind " << c.kind;
        EXPECT_EQ(plain, c.valid ? c.result : 4711);
    }

    // An id stored under one kind and read under another.
    CServerInterestFields field(123, 2, L"n", L"v");
    field.SetIdKind(0);
    int32_t plain = 0;
    EXPECT_TRUE(field.GetFieldId(plain));
    EXPECT_EQ(plain, 600123);
    field.SetIdKind(CServerInterestFields::kKindUnset);
    EXPECT_FALSE(field.GetFieldId(plain));
    field.SetFieldId(5, 9);
    EXPECT_EQ(field.GetRawFieldId(), 600123);
    field.SetFieldId(5, 1);
    EXPECT_EQ(field.GetRawFieldId(), 500005);
    EXPECT_EQ(field.GetIdKind(), 1u);
}

TEST(ServerInterestFieldsTest, BodiesOfBothVersions)
{
    CServerInterestFields field(42, 2, L"Upstream", L"Connected", 6);
    CWireBytes golden;
    golden.Open().U8(2).I32(600042).Text(L"Upstream").Text(L"Connected").I32(6).U32(2).Close();
    const Bytes body = EncodeBody(field);
    EXPECT_EQ(body, golden.Get());
    EXPECT_EQ(field.GetSerialisedSize(), 17u + 20u + 22u);
    auto read = ReceiveAs<CServerInterestFields>(body);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetIdKind(), 2u);
    EXPECT_EQ(read->GetValueText(), L"Connected");

    CWireBytes v1;
    v1.Open().U8(1).I32(42).Text(L"n").Text(CServerInterestFields::kNotAvailable).I32(-1).Close();
    read = ReceiveAs<CServerInterestFields>(v1);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetIdKind(), CServerInterestFields::kKindUnset);
    EXPECT_FALSE(read->IsValueAvailable());

    // Version 2 ending before the kind still reads; the kind stays unset.
    CWireBytes v2Short;
    v2Short.Open().U8(2).I32(42).Text(L"n").Text(L"v").I32(-1).Close().U32(1);
    read = ReceiveAs<CServerInterestFields>(v2Short);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetIdKind(), CServerInterestFields::kKindUnset);

    CWireBytes noUser;
    noUser.Open().U8(2).I32(42).Text(L"n").Text(L"v").Close();
    EXPECT_THROW(Receive({3, 54}, noUser), CPackage::XBadPackageData);
}

TEST(ServerInterestFieldsTest, UsersAndDerivedKinds)
{
    CServerInterestFields everyone(1, 0, L"n", L"v");
    EXPECT_TRUE(everyone.AppliesTo(4));
    EXPECT_TRUE(everyone.AppliesTo(-1));
    CServerInterestFields one(1, 0, L"n", L"v", 4);
    EXPECT_TRUE(one.AppliesTo(4));
    EXPECT_FALSE(one.AppliesTo(5));

    EXPECT_EQ(CServerInterestFields::DeriveIdKind(7, false), 2u);
    EXPECT_EQ(CServerInterestFields::DeriveIdKind(-12, true), 2u);
    EXPECT_EQ(CServerInterestFields::DeriveIdKind(-1, true), 0u);
    EXPECT_EQ(CServerInterestFields::DeriveIdKind(-1, false), 1u);
    EXPECT_EQ(CServerInterestFields::DeriveIdKind(0, false), 1u);
}

TEST(UserSettingsTest, BodyAndStatusCode)
{
    CUserSettings settings(9, true);
    CWireBytes golden;
    golden.Open().U8(1).I32(9).I32(1).Close();
    const Bytes body = EncodeBody(settings);
    EXPECT_EQ(body, golden.Get());
    EXPECT_EQ(body.size(), 13u);
    EXPECT_EQ(settings.GetStatusCode(), 2);

    CWireBytes nonZero;
    nonZero.Open().U8(3).I32(9).I32(-5).U8(0xEE).Close();
    auto read = ReceiveAs<CUserSettings>(nonZero);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->GetFlag());
    read->SetFlag(false);
    EXPECT_EQ(read->GetStatusCode(), 1);

    CWireBytes noFlag;
    noFlag.Open().U8(1).I32(9).Close();
    EXPECT_THROW(Receive({3, 73}, noFlag), CPackage::XBadPackageData);
}
