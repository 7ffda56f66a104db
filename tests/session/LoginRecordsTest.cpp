// The login packages against bytes laid out by hand: the request a client
// sends (and older requests a server still reads), the server's response in
// its versions, and the disconnection notice.

#include "foundation/SystemInfoReport.h"
#include "packages/NetPackageFactory.h"
#include "packages/PasswordHash.h"
#include "records/SerializerContainer.h"
#include "session/ConnectionRecord.h"
#include "session/DisconnectionRecord.h"
#include "session/ServerLoginResponse.h"
#include "tests/packages/PackageTesting.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using packagestest::Bytes;
using packagestest::Encode;
using testsupport::CWireBytes;

namespace
{
template <typename P> boost::intrusive_ptr<P> Decode(const Bytes& body, int32_t encoding)
{
    CSerializerContainer serializers;
    CorePackageTypes::CPackagePtr out;
    CorePackageTypes::CreateNetPackage<P>(out, body.data(), static_cast<uint32_t>(body.size()), serializers,
                                          encoding);
    return boost::intrusive_ptr<P>(static_cast<P*>(out.get()));
}

template <typename P> bool Refused(const Bytes& body, int32_t encoding = 2)
{
    try
    {
        Decode<P>(body, encoding);
        return false;
    }
    catch (const CorePackageTypes::CPackage::XBadPackageData&)
    {
        return true;
    }
}

const std::vector<uint8_t> kHash = {0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87,
                                    0x98, 0xA9, 0xBA, 0xCB, 0xDC, 0xED, 0xFE, 0x0F};

// The password holder's bytes as the request carries them: the set's
// section (version 1, one entry), the name as ANSI, the hash's section.
Bytes PasswordBytes(const std::string& name)
{
    CWireBytes w;
    w.Open().U8(1).U32(1).AnsiText(name).Open().U8(1).U32(16);
    for (uint8_t b : kHash)
        w.U8(b);
    w.Close().Close();
    return w.Get();
}

CWireBytes& MachineDetails(CWireBytes& w)
{
    w.Open().U8(1).U32(13);
    for (int i = 0; i < 13; ++i)
        w.AnsiText(std::string(1, static_cast<char>('a' + i)));
    return w.Close();
}
}

// What the client sends: version 9 with UTF-8 strings, word 4 1, the
// password holder in ANSI and the session flags with 8 added for it.
TEST(ConnectionRecord, WritesVersionNineAsLaidOut)
{
    CConnectionRecord record({1, 0, 0, 0, 0, 0, 0, 0});
    record.m_applicationName = L"Zentry";
    record.m_programPath = L"/opt/z8";
    record.m_computerName = L"DESK\u00e9";
    record.m_clientVersionFirst = 0x000E0000;
    record.m_clientVersionWord = 0x080B0000;
    record.m_clientVersionThird = 8943;
    record.m_password.Remember(L"ann", CPasswordHash(kHash));
    record.m_serviceType = 1;
    record.m_word4 = 1;
    record.m_clientKind = 3;
    record.m_sessionFlags = 0x2;
    for (int i = 0; i < 13; ++i)
        record.m_machineDetails.SetItem(i, std::wstring(1, static_cast<wchar_t>('a' + i)));

    CWireBytes expected;
    expected.Open().U8(9).I32(0).I32(0).AnsiText("Zentry").AnsiText("/opt/z8").U32(0x080B0000);
    expected.AnsiText("DESK\xc3\xa9").Section(PasswordBytes("ann")).I32(1).I32(0).I32(1).I32(3);
    expected.Open().U8(1).U32(0).U32(0).Close();
    expected.U32(0x8 | 0x2).U32(8943).U32(0x000E0000);
    MachineDetails(expected).U32(8).Append({1, 0, 0, 0, 0, 0, 0, 0}).Close();

    CSerializerContainer serializers;
    for (const int32_t encoding : {0, 3})
        EXPECT_EQ(Encode(record, serializers, encoding), expected.Get()) << encoding;

    // And the server reads it back.
    const auto read = Decode<CConnectionRecord>(expected, 2);
    EXPECT_EQ(read->GetVersion(), 9);
    EXPECT_EQ(read->m_applicationName, L"Zentry");
    EXPECT_EQ(read->m_computerName, L"DESK\u00e9");
    EXPECT_EQ(read->m_clientVersionFirst, 0x000E0000u);
    EXPECT_EQ(read->m_sessionFlags, 0xAu);
    EXPECT_TRUE(read->m_password.Contains(L"ann", CPasswordHash(kHash)));
    EXPECT_EQ(read->m_machineDetails.GetItem(12), L"m");
    EXPECT_EQ(read->m_clientManifest, (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));
}

// A name without an ANSI form: the holder goes in UTF-8 and no flag is added.
TEST(ConnectionRecord, PasswordHolderWithoutAnsiFormTravelsAsUtf8)
{
    CConnectionRecord record;
    record.m_password.Remember(L"\u0416", CPasswordHash(kHash));
    CSerializerContainer serializers;
    const auto read = Decode<CConnectionRecord>(Encode(record, serializers, 3), 2);
    EXPECT_EQ(read->m_sessionFlags & CConnectionRecord::kAnsiPasswordFlag, 0u);
    EXPECT_TRUE(read->m_password.Contains(L"\u0416", CPasswordHash(kHash)));
}

// An older client's version 3: ANSI strings, no first word, machine details
// or manifest; the password read as ANSI whatever the flags say.
TEST(ConnectionRecord, ReadsAVersionThreeRequest)
{
    CWireBytes w;
    w.Open().U8(3).I32(7).I32(8).AnsiText("Old\xe9").AnsiText("C:\\old.exe").U32(0x08000000).AnsiText("PC");
    w.Section(PasswordBytes("bob")).I32(64).I32(0).I32(1).I32(3);
    w.Open().U8(1).U32(2).AnsiText("desk").Close();
    w.U32(0).U32(77).Close();
    const auto read = Decode<CConnectionRecord>(w, 2);
    EXPECT_EQ(read->GetVersion(), 3);
    EXPECT_EQ(read->m_word1, 7);
    EXPECT_EQ(read->m_applicationName, L"Old\u00e9");
    EXPECT_EQ(read->m_serviceType, 64);
    EXPECT_EQ(read->m_serverType, 2u);
    EXPECT_EQ(read->m_serverId, L"desk");
    EXPECT_EQ(read->m_clientVersionThird, 77u);
    EXPECT_EQ(read->m_clientVersionFirst, 0u);
    EXPECT_TRUE(read->m_password.Contains(L"bob", CPasswordHash(kHash)));
    EXPECT_TRUE(read->m_clientManifest.empty());
}

TEST(ConnectionRecord, RefusesMalformedRequests)
{
    auto request = [](uint8_t version, uint32_t serverType, const Bytes& password) {
        CWireBytes w;
        w.Open().U8(version).I32(0).I32(0).AnsiText("a").AnsiText("b").U32(0).AnsiText("c").Section(password);
        w.I32(0).I32(0).I32(1).I32(3).Open().U8(1).U32(serverType).AnsiText("").Close().U32(0).Close();
        return w.Get();
    };
    EXPECT_FALSE(Refused<CConnectionRecord>(request(2, 2, {})));
    EXPECT_TRUE(Refused<CConnectionRecord>(request(0, 0, {})));
    EXPECT_TRUE(Refused<CConnectionRecord>(request(2, 3, {})));
    EXPECT_TRUE(Refused<CConnectionRecord>(request(2, 0, {1, 2, 3})));
    Bytes cut = request(2, 0, {});
    cut.resize(cut.size() - 2);
    EXPECT_TRUE(Refused<CConnectionRecord>(cut));
}

// The response as a server writes it, version 6: the time record sits in
// the middle as an embedded body (a length that counts itself).
TEST(ServerLoginResponse, WritesVersionSixAsLaidOut)
{
    CServerLoginResponse response(6);
    const GUID identifier{0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
    response.SetServerDetails(2, L"LIM", identifier);
    response.SetServerVersion({0x000E0000, 0x080B0000, 12});
    response.SetSessionFlags(6);
    response.SetServerText(L"Hello");
    response.SetServerManifest({1, 0, 0, 0, 0, 0, 0, 0});

    CWireBytes head;
    head.Open().U8(6).U32(2).AnsiText("LIM").U32(0x11223344).U16(0x5566).U16(0x7788).Append({1, 2, 3, 4, 5, 6, 7, 8});
    head.U32(0x080B0000).U32(6);
    CWireBytes tail;
    tail.I32(0).U32(12).U32(0x000E0000).AnsiText("Hello").U32(8).Append({1, 0, 0, 0, 0, 0, 0, 0});

    CSerializerContainer serializers;
    const Bytes written = Encode(response, serializers, 3);
    const size_t timeStart = head.Size() - 4 + 4;
    ASSERT_EQ(written.size(), head.Size() + 205 + tail.Size());
    EXPECT_EQ(Bytes(written.begin() + 4, written.begin() + static_cast<long>(head.Size())),
              Bytes(head.Get().begin() + 4, head.Get().end()));
    // Embedded length 205, the time record's section of 197, version 2, value 0.
    EXPECT_EQ(Bytes(written.begin() + static_cast<long>(timeStart), written.begin() + static_cast<long>(timeStart) + 13),
              (Bytes{205, 0, 0, 0, 197, 0, 0, 0, 2, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes(written.end() - static_cast<long>(tail.Size()), written.end()), tail.Get());
    EXPECT_EQ(written[0] | written[1] << 8 | written[2] << 16, static_cast<int>(written.size() - 4));

    const auto read = Decode<CServerLoginResponse>(written, 2);
    EXPECT_EQ(read->GetServerType(), 2u);
    EXPECT_EQ(read->GetServerId(), L"LIM");
    EXPECT_EQ(read->GetServerIdentifier(), identifier);
    EXPECT_EQ(read->GetServerVersion(), (CVersionTriple{0x000E0000, 0x080B0000, 12}));
    EXPECT_EQ(read->GetServerText(), L"Hello");
    EXPECT_FALSE(read->GetPreviousLogin().has_value());
}

// Hand-built responses of older versions, and what a reader makes of them.
TEST(ServerLoginResponse, ReadsOlderVersionsAndOddServerTypes)
{
    CWireBytes time;
    time.Open().U8(1).U32(0).U16(2024).U16(3).U16(0).U16(4).U16(5).U16(6).U16(7).U16(8).Close();
    auto response = [&](uint8_t version, uint32_t serverType, bool previous) {
        CWireBytes w;
        w.Open().U8(version).U32(serverType).AnsiText("\xe9").Zeros(16).U32(0x08040000).U32(4);
        w.U32(static_cast<uint32_t>(time.Size() + 4)).Append(time.Get());
        if (version >= 2)
            w.I32(previous ? 1 : 0);
        if (previous)
            w.U32(3).U8(1);
        return w.Close().Get();
    };
    const auto v1 = Decode<CServerLoginResponse>(response(1, 5, false), 2);
    EXPECT_EQ(v1->GetVersion(), 1);
    EXPECT_EQ(v1->GetServerType(), 0u);
    EXPECT_EQ(v1->GetServerId(), L"\u00e9");
    EXPECT_EQ(v1->GetServerVersion(), (CVersionTriple{0, 0x08040000, 0xFFFFFFFF}));
    EXPECT_EQ(v1->GetSessionFlags(), 4u);
    EXPECT_TRUE(v1->GetServerManifest().empty());
    EXPECT_EQ(v1->GetServerTime().GetServerSystemTime().wYear, 2024);

    const auto v2 = Decode<CServerLoginResponse>(response(2, 1, false), 2);
    EXPECT_EQ(v2->GetServerType(), 1u);
    EXPECT_TRUE(Refused<CServerLoginResponse>(response(2, 1, true)));
    EXPECT_TRUE(Refused<CServerLoginResponse>(response(0, 1, false)));
}

TEST(ServerLoginResponse, ServerTimeAdvancesInFileTimeUnits)
{
    CServerLoginResponse response;
    response.GetServerTime().SetServerTime(100, 0);
    response.AdvanceServerTime(3);
    EXPECT_EQ(response.GetServerFileTime(), 30100u);
}

TEST(DisconnectionRecord, LaidOutAndReadBack)
{
    CDisconnectionRecord notice(L"bye");
    CWireBytes expected;
    expected.Open().U8(1).Text(L"bye").Close();
    CSerializerContainer serializers;
    EXPECT_EQ(Encode(notice, serializers, 3), expected.Get());
    EXPECT_EQ(Decode<CDisconnectionRecord>(expected, 3)->GetReason(), L"bye");
    EXPECT_TRUE(Refused<CDisconnectionRecord>(CWireBytes().Open().U8(0).Text(L"x").Close(), 3));
}

// Characters beyond U+FFFF take four bytes in UTF-8 and in UTF-16: texts made
// of them are written whole in every encoding that holds them (ANSI cannot)
// and read back unchanged.
TEST(LoginRecords, TextsBeyondTheBasicPlaneAreSentInEveryEncoding)
{
    const std::wstring emoji = L"a\U0001F600\U0001F600";
    const std::wstring reason(3, L'\U000A8B00');
    CSerializerContainer serializers;
    for (const int32_t encoding : {0, 2, 3})
    {
        CDisconnectionRecord notice(reason);
        const Bytes noticeBytes = Encode(notice, serializers, encoding);
        ASSERT_FALSE(noticeBytes.empty()) << encoding;
        EXPECT_EQ(Decode<CDisconnectionRecord>(noticeBytes, encoding)->GetReason(), reason) << encoding;

        CConnectionRecord login;
        login.m_password.Remember(emoji, CPasswordHash(kHash));
        login.m_computerName = emoji;
        for (int i = 0; i < 13; ++i)
            login.m_machineDetails.SetItem(i, emoji);
        const Bytes loginBytes = Encode(login, serializers, encoding);
        ASSERT_FALSE(loginBytes.empty()) << encoding;
        const auto read = Decode<CConnectionRecord>(loginBytes, 2);
        EXPECT_TRUE(read->m_password.Contains(emoji, CPasswordHash(kHash))) << encoding;
        EXPECT_EQ(read->m_computerName, emoji) << encoding;
        EXPECT_EQ(read->m_machineDetails.GetItem(12), emoji) << encoding;

        CServerLoginResponse response;
        response.SetServerDetails(1, emoji, GUID{});
        response.SetServerText(emoji);
        const Bytes responseBytes = Encode(response, serializers, encoding);
        ASSERT_FALSE(responseBytes.empty()) << encoding;
        const auto answer = Decode<CServerLoginResponse>(responseBytes, encoding);
        EXPECT_EQ(answer->GetServerId(), emoji) << encoding;
        EXPECT_EQ(answer->GetServerText(), emoji) << encoding;
    }
}

namespace
{
// The current versions store their texts in UTF-8, so that is how they are
// written whatever encoding the blob came with (an ANSI blob included): the
// reader takes them back unchanged.
TEST(LoginRecords, TheCurrentVersionsAreWrittenInUtf8FromEveryBlob)
{
    const std::wstring name = L"DESK\u00e9";
    CSerializerContainer serializers;
    for (const int32_t encoding : {0, 1, 2, 3})
    {
        CConnectionRecord login;
        login.m_computerName = name;
        const auto read = Decode<CConnectionRecord>(Encode(login, serializers, encoding), encoding);
        EXPECT_EQ(read->m_computerName, name) << encoding;

        CServerLoginResponse response;
        response.SetServerText(name);
        EXPECT_EQ(Decode<CServerLoginResponse>(Encode(response, serializers, encoding), encoding)->GetServerText(),
                  name)
            << encoding;
    }
}
}
