#include "NetUtils/ServerRegistryDetails.h"
#include "NetUtils/SessionDetails.h"
#include "records/BlobField.h"
#include "records/StringSerializer.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using testsupport::CWireBytes;
using Kind = CServerRegistryDetails::EKind;

namespace
{
CBlobField BlobOf(const std::vector<uint8_t>& bytes)
{
    auto* buffer = new uint8_t[bytes.size()];
    std::memcpy(buffer, bytes.data(), bytes.size());
    return CBlobField(buffer, static_cast<uint32_t>(bytes.size()), nullptr, StringEncodingUtf16);
}

// The rows every version has, with recognisable values.
CWireBytes& VersionOneRows(CWireBytes& w)
{
    return w.U32(11).Text(L"host").Text(L"10.0.0.1").U32(22).Text(L"app").Text(L"proc").U32(44).U32(55).U32(66)
        .U32(77).U32(88).U8(0x5A).Text(L"login").Text(L"user").Text(L"CC").Text(L"Company").U32(99).U32(100);
}

void ExpectVersionOneRows(const CSessionDetails& d)
{
    EXPECT_EQ(d.m_number1, 11u);
    EXPECT_EQ(d.m_hostName, L"host");
    EXPECT_EQ(d.m_ipAddress, L"10.0.0.1");
    EXPECT_EQ(d.m_number2, 22u);
    EXPECT_EQ(d.m_application, L"app");
    EXPECT_EQ(d.m_process, L"proc");
    EXPECT_EQ(d.m_number4, 44u);
    EXPECT_EQ(d.m_number8, 88u);
    EXPECT_EQ(d.m_flags, 0x5A);
    EXPECT_EQ(d.m_login, L"login");
    EXPECT_EQ(d.m_userName, L"user");
    EXPECT_EQ(d.m_companyCode, L"CC");
    EXPECT_EQ(d.m_companyName, L"Company");
    EXPECT_EQ(d.m_number9, 99u);
    EXPECT_EQ(d.m_number10, 100u);
}
}

TEST(ServerRegistryDetails, KindTextsAndValidity)
{
    const struct
    {
        const wchar_t* kind;
        const wchar_t* name;
        bool valid;
    } cases[] = {
        {L"limited", L"", false}, {L"limited", L"desk", true}, {L"generic", L"", true},
        {L"Generic", L"", false}, {L"undefined", L"", true},  {L"", L"x", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CServerRegistryDetails::IsValid(c.kind, c.name), c.valid) << c.kind << " " << c.name;
        if (c.valid)
            EXPECT_EQ(CServerRegistryDetails(c.kind, c.name).GetName(), c.name);
        else
            EXPECT_THROW(CServerRegistryDetails(std::wstring(c.kind), c.name),
                         CServerRegistryDetails::XInvalidServerDetails);
    }
    EXPECT_EQ(CServerRegistryDetails::ParseKind(L"limited"), Kind::Limited);
    EXPECT_THROW(CServerRegistryDetails::ParseKind(L"LIMITED"), CServerRegistryDetails::XInvalidServerDetails);
    EXPECT_EQ(CServerRegistryDetails::KindName(Kind::Undefined), L"undefined");
    EXPECT_EQ(CServerRegistryDetails::KindName(Kind::Generic), L"generic");
    EXPECT_EQ(CServerRegistryDetails::KindName(Kind::Limited), L"limited");
}

TEST(ServerRegistryDetails, Compatibility)
{
    const CServerRegistryDetails undefined;
    const CServerRegistryDetails generic(Kind::Generic, L"");
    const CServerRegistryDetails deskA(Kind::Limited, L"A");
    const CServerRegistryDetails deskA2(Kind::Limited, L"A");
    const CServerRegistryDetails deskB(Kind::Limited, L"B");
    const struct
    {
        const CServerRegistryDetails& a;
        const CServerRegistryDetails& b;
        bool compatible;
    } cases[] = {
        {undefined, deskA, true}, {generic, undefined, true}, {deskA, deskB, false},
        {deskA, deskA2, true},    {generic, deskA, false},    {generic, generic, true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.a.IsCompatible(c.b), c.compatible) << c.a.GetName() << " " << c.b.GetName();
        EXPECT_EQ(c.b.IsCompatible(c.a), c.compatible);
    }
}

TEST(ServerRegistryDetails, RegistrationsAreCountedAndTheLastReleaseForgets)
{
    CServerRegistryDetails shared;
    shared.Register(Kind::Limited, L"desk");
    // A defined registry keeps its kind and name.
    shared.Register(Kind::Generic, L"other");
    EXPECT_EQ(shared.GetKind(), Kind::Limited);
    EXPECT_EQ(shared.GetUseCount(), 2);
    shared.Release();
    EXPECT_EQ(shared.GetKind(), Kind::Limited);
    EXPECT_EQ(shared.GetName(), L"desk");
    shared.Release();
    EXPECT_EQ(shared.GetKind(), Kind::Undefined);
    EXPECT_EQ(shared.GetName(), L"");
    EXPECT_EQ(shared.GetUseCount(), 0);
    // A release too many changes nothing.
    shared.Release();
    EXPECT_EQ(shared.GetUseCount(), 0);
}

TEST(SessionDetails, DefaultsWriteAndReadBackAtTheirEstimatedSize)
{
    CSessionDetails written;
    written.m_extraTexts[12] = L"last";
    written.m_switch2 = true;
    written.m_number12 = 0xABCDEF01;
    const uint32_t size = written.GetSize();
    CBlobField blob(size, nullptr, StringEncodingUtf16);
    ASSERT_TRUE(written.Write(blob));
    EXPECT_EQ(blob.GetPosition(), size);

    blob.SeekToBegin();
    CSessionDetails read;
    read.m_hostName.clear();
    ASSERT_TRUE(read.Read(blob));
    EXPECT_EQ(read.m_hostName, L"<Hostname Unknown>");
    EXPECT_EQ(read.m_companyName, L"<Company Name Unknown>");
    EXPECT_EQ(read.m_number1, 0xFFFFFFFFu);
    EXPECT_EQ(read.m_number5, 0xFFFFFFFFu);
    EXPECT_EQ(read.m_extraTexts[12], L"last");
    EXPECT_EQ(read.m_number12, 0xABCDEF01u);
    EXPECT_FALSE(read.m_switch1);
    EXPECT_TRUE(read.m_switch2);
}

TEST(SessionDetails, OlderVersionsStopAtTheirLastRow)
{
    // Version 2: the rows of version 1 only; later rows keep their defaults.
    CWireBytes v2;
    v2.Open().U8(2);
    VersionOneRows(v2).U32(0xDEAD).Close().U32(0x77777777);
    CBlobField blob2 = BlobOf(v2);
    CSessionDetails d2;
    ASSERT_TRUE(d2.Read(blob2));
    ExpectVersionOneRows(d2);
    EXPECT_EQ(d2.m_number3, 0u);
    EXPECT_EQ(d2.m_extraTexts[0], L"");
    EXPECT_EQ(d2.m_number11, 0u);
    EXPECT_FALSE(d2.m_switch1);
    // The unread tail is skipped with the section.
    EXPECT_EQ(blob2.GetRemaining(), 4u);

    // Version 6: number 3 and the extra texts (the fourteenth skipped), not
    // rows 22 to 25.
    CWireBytes v6;
    v6.Open().U8(6);
    VersionOneRows(v6).U32(33).Open().U8(1).U32(14);
    for (int i = 0; i < 14; ++i)
        v6.Text(std::wstring(1, static_cast<wchar_t>(L'a' + i)));
    v6.Close().U32(111).U32(112).I32(1).I32(1).Close();
    CBlobField blob6 = BlobOf(v6);
    CSessionDetails d6;
    ASSERT_TRUE(d6.Read(blob6));
    ExpectVersionOneRows(d6);
    EXPECT_EQ(d6.m_number3, 33u);
    EXPECT_EQ(d6.m_extraTexts[0], L"a");
    EXPECT_EQ(d6.m_extraTexts[12], L"m");
    EXPECT_EQ(d6.m_number11, 0u);
    EXPECT_EQ(d6.m_number12, 0u);
    EXPECT_FALSE(d6.m_switch1);
    EXPECT_EQ(blob6.GetRemaining(), 0u);
}

TEST(SessionDetails, RefusedBodies)
{
    CWireBytes version0;
    version0.Open().U8(0);
    VersionOneRows(version0).Close();
    CWireBytes extrasVersion0;
    extrasVersion0.Open().U8(6);
    VersionOneRows(extrasVersion0).U32(3).Open().U8(0).U32(0).Close().Close();
    CWireBytes truncated;
    truncated.Open().U8(7);
    VersionOneRows(truncated).U32(3).Close();
    CWireBytes shortSection;
    shortSection.U32(100).U8(1);
    for (const auto* bytes : {&version0, &extrasVersion0, &truncated, &shortSection})
    {
        CBlobField blob = BlobOf(*bytes);
        CSessionDetails details;
        EXPECT_FALSE(details.Read(blob)) << bytes->Size();
    }
}
