// The transport packages: handshake, result header and the sealed key
// exchange package (against the independent reference).

#include "NetUtils/HandShakePackage.h"
#include "NetUtils/NetCryptoPackage.h"
#include "NetUtils/ProtocolPhraseSettings.h"
#include "NetUtils/ResultHeaderPackage.h"
#include "NetUtils/TransportPackageKinds.h"
#include "packages/NetPackageFactory.h"
#include "tests/packages/PackageTesting.h"
#include "tests/support/Bytes.h"
#include "tests/support/LegacyCryptoReference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TransportPackages;
using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;
using testsupport::ByteVector;
using testsupport::FromHex;
using testsupport::ToHex;
using Bytes = std::vector<uint8_t>;

namespace
{
CPackagePtr Receive(uint8_t family, uint8_t typeId, const Bytes& body, int32_t encoding = 3)
{
    CorePackageTypes::INetPackageFactory factory;
    RegisterTransportPackageKinds(factory);
    CSerializerContainer serializers;
    CPackagePtr package;
    factory.Create(package, CorePackageTypes::PackageKey(family, typeId), body.data(),
                   static_cast<uint32_t>(body.size()), serializers, encoding);
    return package;
}

bool Refused(uint8_t family, uint8_t typeId, const Bytes& body)
{
    try
    {
        Receive(family, typeId, body);
    }
    catch (const CPackage::XBadPackageData&)
    {
        return true;
    }
    return false;
}

Bytes Encode(CPackage& package, int32_t encoding = 3)
{
    CSerializerContainer serializers;
    return packagestest::Encode(package, serializers, encoding);
}

template <typename P> const P& As(const CPackagePtr& package)
{
    return dynamic_cast<const P&>(*package);
}

Bytes RunOfBytes(size_t length, uint8_t start)
{
    Bytes bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>(start + i);
    return bytes;
}
}

TEST(HandShakePackage, BodyAsTabled)
{
    CHandShakePackage handshake(3, 3, L"ok", 7, 9, true);
    EXPECT_TRUE(handshake.IsQueryReply());
    const Bytes golden = ByteVector({0x21, 0, 0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 9, 0, 0, 0,
                                     4, 0, 0, 0, 'o', 0, 'k', 0, 0, 0, 0, 0, 3, 0, 0, 0});
    EXPECT_EQ(handshake.GetSerialisedSize(), golden.size());
    // The text goes in the package's encoding whatever the session's.
    EXPECT_EQ(Encode(handshake, 2), golden);

    for (const uint8_t id : {1, 2, 3, 5, 10, 11})
    {
        const CPackagePtr package = Receive(1, id, golden);
        ASSERT_TRUE(package) << int(id);
        const auto& read = As<CHandShakePackage>(package);
        EXPECT_EQ(read.GetTypeId(), id);
        EXPECT_EQ(read.IsExecutedOk(), id == 3);
        EXPECT_TRUE(read.IsQueryReply());
        EXPECT_TRUE(read.GetFlag());
        EXPECT_EQ(read.GetFirstValue(), 7u);
        EXPECT_EQ(read.GetSecondValue(), 9u);
        EXPECT_EQ(read.GetReplyText(), L"ok");
    }
    EXPECT_FALSE(Receive(1, 4, golden));
}

// Which encoding the reply text is read with.
TEST(HandShakePackage, TextEncodingOfTheBodyOrOfItsWord)
{
    struct Case
    {
        const char* what;
        Bytes body;
        int32_t sessionEncoding;
        std::wstring text;
        int32_t packageEncoding;
    };
    const Case cases[] = {
        {"version 1: the session's encoding, the package's own kept",
         ByteVector({0x1B, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 0xC3, 0xA9, 0, 0, 0, 0}),
         2, L"\u00e9", 1},
        {"word 3: UTF-16 whatever the session's",
         ByteVector({0x21, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 0xE9, 0, 'x', 0,
                     0, 0, 0, 0, 3, 0, 0, 0}),
         1, L"\u00e9x", 3},
        {"word 0: the session's encoding",
         ByteVector({0x1F, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 0xE9, 'x', 0, 0,
                     0, 0, 0, 0, 0, 0}),
         1, L"\u00e9x", 1},
    };
    for (const Case& c : cases)
    {
        CHandShakePackage handshake(3, 1);
        CSerializerContainer serializers;
        ASSERT_NO_THROW(handshake.Deserialise(c.body.data(), static_cast<uint32_t>(c.body.size()), serializers,
                                              c.sessionEncoding))
            << c.what;
        EXPECT_EQ(handshake.GetReplyText(), c.text) << c.what;
        EXPECT_EQ(handshake.GetTextEncoding(), c.packageEncoding) << c.what;
        EXPECT_EQ(handshake.GetSecondValue(), 2u) << c.what;
    }
    Bytes versionZero = cases[1].body;
    versionZero[4] = 0;
    EXPECT_TRUE(Refused(1, 3, versionZero));
    EXPECT_TRUE(Refused(1, 3, Bytes(cases[1].body.begin(), cases[1].body.end() - 2)));
}

TEST(ResultHeaderPackage, OneVersionByte)
{
    CResultHeaderPackage header;
    EXPECT_TRUE(header.IsQueryReply());
    EXPECT_EQ(Encode(header), ByteVector({1, 0, 0, 0, 1}));
    const CPackagePtr read = Receive(1, 51, ByteVector({2, 0, 0, 0, 3, 9}));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->IsQueryReply());
    EXPECT_TRUE(Refused(1, 51, ByteVector({1, 0, 0, 0, 0})));
}

// A 148-byte blob seals 76 + 148 = 224 bytes into 232 and pads with 272.
TEST(NetCryptoPackage, SealedBodyAsTheReferenceOpensIt)
{
    const Bytes first = RunOfBytes(148, 1);
    CNetCryptoPackage package;
    package.SetBlobs(first, {});
    const Bytes body = Encode(package);
    ASSERT_EQ(body.size(), 513u);
    EXPECT_EQ(Bytes(body.begin(), body.begin() + 4), ByteVector({0xE8, 0, 0, 0}));
    EXPECT_EQ(body[4 + 232], 0);
    EXPECT_EQ(Bytes(body.begin() + 237, body.begin() + 241), ByteVector({0x10, 0x01, 0, 0}));
    const std::string phrase = ToHex(Bytes(ProtocolPhraseSettings::kDefaultSealPassPhrase.begin(),
                                           ProtocolPhraseSettings::kDefaultSealPassPhrase.end()));
    const std::vector<std::string> opened = testsupport::RunCryptoReference({"unseal", phrase, ToHex(body)});
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], "00");
    EXPECT_EQ(opened[1], ToHex(first));
    EXPECT_EQ(opened[2], "-");

    // Flags 3 read as both flags; 2 (provider without encryption) is refused.
    const Bytes second = RunOfBytes(30, 200);
    const Bytes sealed =
        testsupport::CryptoReferenceBytes({"seal", phrase, "3", ToHex(RunOfBytes(100, 9)), ToHex(second)});
    const CPackagePtr read = Receive(1, 200, sealed);
    ASSERT_TRUE(read);
    const auto& crypto = As<CNetCryptoPackage>(read);
    EXPECT_TRUE(crypto.IsEncrypted());
    EXPECT_TRUE(crypto.GetProviderFlag());
    EXPECT_EQ(crypto.GetFirstBlob(), RunOfBytes(100, 9));
    EXPECT_EQ(crypto.GetSecondBlob(), second);
    EXPECT_TRUE(Refused(1, 200, testsupport::CryptoReferenceBytes({"seal", phrase, "2", "00", "-"})));
}

TEST(NetCryptoPackage, ReadingRefusesBrokenSeals)
{
    CNetCryptoPackage package;
    package.SetBlobs(RunOfBytes(40, 3), RunOfBytes(12, 90));
    const Bytes body = Encode(package);
    ASSERT_EQ(body.size(), 513u);
    const uint32_t sealed = body[0] | body[1] << 8;

    // Without its flags byte and padding the body still reads, flags 0.
    const CPackagePtr cut = Receive(1, 200, Bytes(body.begin(), body.begin() + 4 + sealed));
    ASSERT_TRUE(cut);
    EXPECT_EQ(As<CNetCryptoPackage>(cut).GetSecondBlob(), RunOfBytes(12, 90));
    EXPECT_FALSE(As<CNetCryptoPackage>(cut).IsEncrypted());

    Bytes lastBlock = body;
    lastBlock[4 + sealed - 1] ^= 0x40;
    Bytes tooLong = body;
    tooLong[0] = 0xFF;
    tooLong[1] = 0x01;
    EXPECT_TRUE(Refused(1, 200, lastBlock));
    EXPECT_TRUE(Refused(1, 200, tooLong));
    EXPECT_TRUE(Refused(1, 200, Bytes(body.begin(), body.begin() + 3 + sealed)));
    EXPECT_TRUE(Refused(1, 200, ByteVector({8, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8})));

    // A seal made with another pass phrase does not open.
    ProtocolPhraseSettings::SetSealPassPhrase({'o', 't', 'h', 'e', 'r'});
    const Bytes other = Encode(package);
    EXPECT_EQ(testsupport::RunCryptoReference({"unseal", ToHex(Bytes{'o', 't', 'h', 'e', 'r'}), ToHex(other)}).size(),
              3u);
    ProtocolPhraseSettings::SetSealPassPhrase({});
    EXPECT_TRUE(Refused(1, 200, other));
}

TEST(NetCryptoPackage, BlobsUpToTheSealsCapacity)
{
    CNetCryptoPackage package;
    package.SetBlobs(RunOfBytes(400, 0), RunOfBytes(27, 0));
    const Bytes full = Encode(package);
    ASSERT_EQ(full.size(), 513u);
    EXPECT_EQ(Bytes(full.begin(), full.begin() + 4), ByteVector({0xF8, 0x01, 0, 0}));
    const CPackagePtr read = Receive(1, 200, full);
    ASSERT_TRUE(read);
    EXPECT_EQ(As<CNetCryptoPackage>(read).GetFirstBlob().size(), 400u);
    package.SetBlobs(RunOfBytes(400, 0), RunOfBytes(28, 0));
    EXPECT_TRUE(Encode(package).empty());
}

TEST(NetCryptoPackage, KeyBlobsEncryptedForTheServersKey)
{
    const std::vector<std::string> server = testsupport::RunCryptoReference({"keypair", "1024"});
    ASSERT_EQ(server.size(), 2u);
    const Bytes publicKey = FromHex(server[0]);
    const Bytes keyPair = FromHex(server[1]);
    const Bytes clientKey = RunOfBytes(148, 7);

    CNetCryptoPackage package;
    package.SetBlobs(clientKey, {});
    EXPECT_FALSE(package.DecryptKeyBlobs(keyPair.data(), keyPair.size(), false));
    const Bytes junk(148, 6);
    EXPECT_FALSE(package.EncryptKeyBlobs(junk.data(), junk.size(), true));
    EXPECT_FALSE(package.IsEncrypted());
    EXPECT_EQ(package.GetFirstBlob(), clientKey);
    ASSERT_TRUE(package.EncryptKeyBlobs(publicKey.data(), publicKey.size(), true));
    EXPECT_TRUE(package.IsEncrypted());
    EXPECT_TRUE(package.GetProviderFlag());
    EXPECT_EQ(package.GetFirstBlob().size(), 396u);
    EXPECT_TRUE(package.GetSecondBlob().empty());
    EXPECT_FALSE(package.EncryptKeyBlobs(publicKey.data(), publicKey.size(), true));

    const Bytes body = Encode(package);
    const std::string phrase = ToHex(Bytes(ProtocolPhraseSettings::kDefaultSealPassPhrase.begin(),
                                           ProtocolPhraseSettings::kDefaultSealPassPhrase.end()));
    const std::vector<std::string> opened = testsupport::RunCryptoReference({"unseal", phrase, ToHex(body)});
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], "03");
    EXPECT_EQ(testsupport::RunCryptoReference({"unblocks", server[1], opened[1]}).at(0), ToHex(clientKey));

    // The server's side: read, then decrypt with its key pair.
    const CPackagePtr read = Receive(1, 200, body);
    ASSERT_TRUE(read);
    auto& received = const_cast<CNetCryptoPackage&>(As<CNetCryptoPackage>(read));
    CNetCryptoPackage wrongKey(received);
    const Bytes otherPair = FromHex(testsupport::RunCryptoReference({"keypair", "1024"}).at(1));
    EXPECT_FALSE(wrongKey.DecryptKeyBlobs(otherPair.data(), otherPair.size(), true));
    EXPECT_FALSE(wrongKey.IsEncrypted());
    EXPECT_EQ(wrongKey.GetFirstBlob(), received.GetFirstBlob());
    ASSERT_TRUE(received.DecryptKeyBlobs(keyPair.data(), keyPair.size(), true));
    EXPECT_FALSE(received.IsEncrypted());
    EXPECT_FALSE(received.GetProviderFlag());
    EXPECT_EQ(received.GetFirstBlob(), clientKey);
}
