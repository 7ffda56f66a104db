// User, active-user, authentication and password packages: bodies against
// hand-written bytes, older versions, and the checks that reject a body.
#include "SessionPackageTesting.h"
#include "packages/ActiveUserRecord.h"
#include "packages/AuthenticationRecord.h"
#include "packages/AuthenticationReplyRecord.h"
#include "packages/PasswordInfo.h"
#include "packages/PasswordProfileCommand.h"
#include "packages/PasswordProfileRecord.h"
#include "packages/UserRecord.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

using namespace packagestest;
using CorePackageTypes::CPackage;
using testsupport::CWireBytes;

namespace
{
CWireBytes& UserTime(CWireBytes& w, uint16_t year, uint16_t month, uint16_t day)
{
    return w.U16(year).U16(month).U16(0).U16(day).U16(10).U16(20).U16(30).U16(400);
}

// 3/9 up to the company id, for every version.
CWireBytes UserBodyStart(uint8_t version)
{
    CWireBytes w;
    w.Open().U8(version).I32(42).Text(L"Ann").Text(L"A. N.").U8(3).U8(2).I32(7);
    return w;
}

Bytes DefaultProfileBody()
{
    CWireBytes w;
    w.Open().U8(1).U32(0x21).I32(7).I32(1).I32(0).I32(1095).I32(0).I32(0).Zeros(32).I32(0).I32(1).I32(0).Close();
    return w;
}
}

TEST(UserRecordTest, WritesVersionFourAndReadsItBack)
{
    CUserRecord user;
    user.SetUserId(42);
    user.SetUserName(L"Ann");
    user.SetSecondName(L"A. N.");
    user.SetChangeKind(3);
    user.SetUserType(UserTypeTrader);
    user.SetCompanyId(7);
    ASSERT_TRUE(user.SetStatusCode(2));
    user.SetTrailingValue(-9);

    CWireBytes golden = UserBodyStart(4);
    golden.U32(0).U32(0).I32(2).I32(-9).Close();
    const Bytes body = EncodeBody(user);
    EXPECT_EQ(body, golden.Get());
    EXPECT_EQ(user.GetSerialisedSize(), body.size());
    EXPECT_EQ(user.GetSerialisedSize(), 31u + 4 + 6 + 4 + 10);

    auto read = ReceiveAs<CUserRecord>(body);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetUserId(), 42);
    EXPECT_EQ(read->GetUserName(), L"Ann");
    EXPECT_EQ(read->GetSecondName(), L"A. N.");
    EXPECT_STREQ(read->GetChangeKindName(), L"Update");
    EXPECT_EQ(read->GetUserType(), UserTypeTrader);
    EXPECT_EQ(read->GetCompanyId(), 7);
    EXPECT_EQ(read->GetStatusCode(), 2);
    EXPECT_EQ(read->GetTrailingValue(), -9);
}

TEST(UserRecordTest, OlderVersionsKeepDefaultsAndStatusIsChecked)
{
    CWireBytes v1 = UserBodyStart(1);
    v1.Close();
    CWireBytes v2 = UserBodyStart(2);
    v2.U32(77).U32(88).Close();
    for (const Bytes& body : {v1.Get(), v2.Get()})
    {
        auto read = ReceiveAs<CUserRecord>(body);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->GetCompanyId(), 7);
        EXPECT_EQ(read->GetStatusCode(), 0);
        EXPECT_EQ(read->GetTrailingValue(), 0);
    }

    CWireBytes v3 = UserBodyStart(3);
    v3.U32(0).U32(0).I32(1).Close();
    auto read = ReceiveAs<CUserRecord>(v3);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetStatusCode(), 1);

    CWireBytes badStatus = UserBodyStart(3);
    badStatus.U32(0).U32(0).I32(3).Close();
    EXPECT_THROW(Receive({3, 9}, badStatus), CPackage::XBadPackageData);

    CWireBytes version0 = UserBodyStart(0);
    version0.Close();
    EXPECT_THROW(Receive({3, 9}, version0), CPackage::XBadPackageData);

    CWireBytes shortBody = UserBodyStart(4);
    shortBody.U32(0).Close();
    EXPECT_THROW(Receive({3, 9}, shortBody), CPackage::XBadPackageData);

    CUserRecord user;
    EXPECT_FALSE(user.SetStatusCode(-1));
    EXPECT_EQ(user.GetUserType(), UserTypeBroker);
    user.SetChangeKind(9);
    EXPECT_STREQ(user.GetChangeKindName(), L"Query");
}

TEST(ActiveUserRecordTest, BodyAndShownCompanyName)
{
    CActiveUserRecord active(5, L"Bo", 8, L"Acme Ltd", L"", UserTypeBroker, 4);
    CWireBytes golden;
    golden.Open().U8(1).I32(5).Text(L"Bo").I32(8).Text(L"Acme Ltd").Text(L"").U8(1).U8(4).Close();
    const Bytes body = EncodeBody(active);
    EXPECT_EQ(body, golden.Get());
    EXPECT_EQ(active.GetSerialisedSize(), body.size());

    auto read = ReceiveAs<CActiveUserRecord>(body);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetKey(), CorePackageTypes::PackageKey(2, 4));
    EXPECT_EQ(read->GetShownCompanyName(), L"Acme Ltd");
    read->SetCompanyDisplayName(L"Acme");
    EXPECT_EQ(read->GetShownCompanyName(), L"Acme");
    EXPECT_EQ(read->GetEventCode(), 4);
}

TEST(PasswordProfileRecordTest, AlwaysSeventySevenBytesAndEntriesStayInMemory)
{
    CPasswordProfileRecord profile;
    profile.GetEntries().push_back({1, 2, 3});
    const Bytes body = EncodeBody(profile);
    EXPECT_EQ(body, DefaultProfileBody());
    EXPECT_EQ(body.size(), 77u);
    EXPECT_EQ(profile.GetSerialisedSize(), 77u);

    auto read = ReceiveAs<CPasswordProfileRecord>(body);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->GetEntries().empty());
    EXPECT_EQ(read->GetProfileFlags(), 0x21u);
    EXPECT_EQ(read->GetValue4(), 1095);
    EXPECT_TRUE(read->IsEnabled());

    auto copy = boost::static_pointer_cast<CPasswordProfileRecord>(profile.Clone());
    ASSERT_EQ(copy->GetEntries().size(), 1u);
    EXPECT_EQ(copy->GetEntries().front()[2], 3);
}

TEST(PasswordProfileRecordTest, FlagsAndReset)
{
    CPasswordProfileRecord profile;
    EXPECT_TRUE(profile.TestFlags(0x20, 0));
    EXPECT_FALSE(profile.TestFlags(0x02, 0));
    // With a mask the profile flags are not looked at.
    EXPECT_TRUE(profile.TestFlags(0x02, 0x02));
    EXPECT_FALSE(profile.TestFlags(0x20, 0x01));

    EXPECT_TRUE(profile.SetFlag04(true));
    EXPECT_TRUE(profile.SetFlag20(false));
    EXPECT_EQ(profile.GetProfileFlags(), 0x05u);
    EXPECT_TRUE(profile.SetFlags(0x300));
    EXPECT_TRUE(profile.ClearFlags(0x101));
    EXPECT_EQ(profile.GetProfileFlags(), 0x204u);

    profile.SetValue1(1);
    profile.SetValue6(2);
    profile.SetValue7(3);
    profile.SetEnabled(false);
    EXPECT_TRUE(profile.ResetProfile());
    EXPECT_EQ(profile.GetProfileFlags(), 0u);
    EXPECT_EQ(profile.GetValue1(), 7);
    EXPECT_EQ(profile.GetValue2(), 1);
    EXPECT_EQ(profile.GetValue4(), 1095);
    EXPECT_EQ(profile.GetValue6(), 100000);
    EXPECT_EQ(profile.GetValue7(), 3);
    EXPECT_FALSE(profile.IsEnabled());
}

TEST(AuthenticationRecordTest, VersionTwoBodyWithEmbeddedProfile)
{
    CAuthenticationRecord auth;
    auth.SetId(5);
    auth.SetFlag1(false);
    auth.SetText1(L"one");
    auth.SetValue1(11);
    auth.SetValue2(12);
    auth.SetText2(L"two");
    auth.SetValue3(13);
    auth.SetText3(L"three");
    auth.SetText4(L"four");
    auth.SetFlag2(true);
    auth.SetValue4(14);
    auth.SetFlag3(true);

    CWireBytes golden;
    golden.Open().U8(2).I32(5).I32(5).Text(L"two").Text(L"one").I32(0).I32(11).I32(12).I32(13);
    golden.Text(L"three").Text(L"four").U32(81).Append(DefaultProfileBody()).I32(1).I32(14).I32(1).Close();
    const Bytes body = EncodeBody(auth);
    EXPECT_EQ(body, golden.Get());
    EXPECT_EQ(auth.GetSerialisedSize(), body.size());

    auto read = ReceiveAs<CAuthenticationRecord>(body);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetText1(), L"one");
    EXPECT_EQ(read->GetText2(), L"two");
    EXPECT_FALSE(read->GetFlag1());
    EXPECT_TRUE(read->GetFlag2());
    EXPECT_TRUE(read->GetFlag3());
    EXPECT_EQ(read->GetProfile().GetValue4(), 1095);
}

TEST(AuthenticationRecordTest, VersionOneHasNoThirdFlagAndTheSecondIdIsIgnored)
{
    CWireBytes v1;
    v1.Open().U8(1).I32(5).I32(99).Text(L"").Text(L"").I32(1).I32(1).I32(0).I32(0).Text(L"").Text(L"");
    v1.U32(81).Append(DefaultProfileBody()).I32(0).I32(0).Close();
    auto read = ReceiveAs<CAuthenticationRecord>(v1);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetId(), 5);
    EXPECT_FALSE(read->GetFlag3());

    // An embedded profile whose length word runs past the body.
    CWireBytes bad;
    bad.Open().U8(2).I32(5).I32(5).Text(L"").Text(L"").I32(1).I32(1).I32(0).I32(0).Text(L"").Text(L"");
    bad.U32(500).Append(DefaultProfileBody()).I32(0).I32(0).I32(0).Close();
    EXPECT_THROW(Receive({3, 27}, bad), CPackage::XBadPackageData);
}

TEST(AuthenticationReplyRecordTest, VersionsOneAndTwo)
{
    CAuthenticationReplyRecord reply;
    reply.SetReplyText1(L"ok");
    reply.SetValue1(3);
    reply.SetFlags(0x80000001);
    reply.SetReplyText2(L"fine");
    reply.SetValue2(-4);
    CWireBytes golden;
    golden.Open().U8(2).Text(L"ok").I32(3).U32(0x80000001).Text(L"fine").I32(-4).Close();
    EXPECT_EQ(EncodeBody(reply), golden.Get());
    EXPECT_EQ(reply.GetSerialisedSize(), golden.Size());

    CWireBytes v1;
    v1.Open().U8(1).Text(L"ok").I32(3).U32(1).Text(L"fine").Close();
    auto read = ReceiveAs<CAuthenticationReplyRecord>(v1);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetReplyText2(), L"fine");
    EXPECT_EQ(read->GetValue2(), 0);
}

TEST(PasswordProfileCommandTest, NoProfileNeedsATarget)
{
    CPasswordProfileCommand empty;
    CWireBytes golden;
    golden.Open().U8(1).I32(0).I32(1).Close();
    const Bytes body = EncodeBody(empty);
    EXPECT_EQ(body, golden.Get());
    CPasswordProfileCommand read;
    EXPECT_FALSE(DecodeInto(read, body));

    CWireBytes targeted;
    targeted.Open().U8(1).I32(3).I32(1).Close();
    EXPECT_TRUE(DecodeInto(read, targeted));
    EXPECT_EQ(read.GetTargetId(), 3);

    CPasswordProfileRecord profile;
    profile.SetValue5(55);
    CPasswordProfileCommand withProfile(8, profile);
    const Bytes withBody = EncodeBody(withProfile);
    EXPECT_EQ(withBody.size(), withProfile.GetSerialisedSize());
    EXPECT_EQ(withBody.size(), 13u + 81u);
    CPasswordProfileCommand back;
    ASSERT_TRUE(DecodeInto(back, withBody));
    EXPECT_FALSE(back.HasNoProfile());
    EXPECT_EQ(back.GetProfile().GetValue5(), 55);
    // The client does not accept this kind.
    EXPECT_EQ(Receive({3, 72}, withBody), nullptr);
}

TEST(PasswordInfoTest, KeepsTheVersionItCameIn)
{
    CWireBytes body;
    body.Open().U8(5).U32(7);
    UserTime(body, 2024, 2, 29).Close();
    CSerializerContainer serializers;
    const int32_t encoding = 3;
    CPasswordInfo info(body.Get().data(), static_cast<uint32_t>(body.Size()), serializers, encoding);
    EXPECT_EQ(info.GetBodyVersion(), 5);
    EXPECT_EQ(info.GetInfoValue(), 7u);
    EXPECT_EQ(info.GetDateTime().wDay, 29);

    // Written back as version 1, always 25 bytes.
    CWireBytes golden;
    golden.Open().U8(1).U32(7);
    UserTime(golden, 2024, 2, 29).Close();
    EXPECT_EQ(EncodeBody(info), golden.Get());
    EXPECT_EQ(golden.Size(), 25u);

    CWireBytes version0;
    version0.Open().U8(0).U32(7);
    UserTime(version0, 2024, 2, 29).Close();
    EXPECT_THROW(CPasswordInfo(version0.Get().data(), static_cast<uint32_t>(version0.Size()), serializers, encoding),
                 CPackage::XBadPackageData);
}
