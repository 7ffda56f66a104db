// Block encryption with a server's public key and the server's decryption,
// against the independent reference's RSA and key blobs.

#include "NetUtils/TempKeyPairEncryption.h"
#include "foundation/OsVersion.h"
#include "tests/support/FakeOsVersion.h"
#include "tests/support/LegacyCryptoReference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::FromHex;
using testsupport::ToHex;
using Bytes = std::vector<uint8_t>;

namespace
{
struct KeyPair
{
    Bytes publicBlob;
    Bytes privateBlob;
};

const KeyPair& ReferenceKeyPair()
{
    static const KeyPair pair = [] {
        const std::vector<std::string> lines = testsupport::RunCryptoReference({"keypair", "1024"});
        return lines.size() == 2 ? KeyPair{FromHex(lines[0]), FromHex(lines[1])} : KeyPair{};
    }();
    return pair;
}

Bytes PlainBytes(size_t length)
{
    Bytes bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>(i * 13 + 5);
    return bytes;
}

uint32_t BlobWord(const Bytes& bytes, size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24;
}
}

// With a 1024-bit key the chunks are 64 bytes and the blocks 128: 100 bytes
// become blocks of 36 and 64 bytes, 128 bytes three blocks, the first empty.
TEST(TempKeyPairEncryption, BlockSequencesAsTheReferenceReadsThem)
{
    const KeyPair& pair = ReferenceKeyPair();
    ASSERT_FALSE(pair.publicBlob.empty());
    CTempKeyPairEncryption encryption;
    ASSERT_TRUE(encryption.OpenTemporary(false));
    ASSERT_TRUE(encryption.ImportKey(pair.publicBlob.data(), pair.publicBlob.size()));
    struct Case
    {
        size_t length;
        size_t encrypted;
    };
    for (const Case& c : {Case{100, 264}, Case{128, 396}, Case{0, 132}, Case{64, 264}})
    {
        const Bytes plain = PlainBytes(c.length);
        Bytes buffer = plain;
        ASSERT_TRUE(encryption.EncryptBlocks(buffer));
        ASSERT_EQ(buffer.size(), c.encrypted) << c.length;
        for (size_t at = 0; at < buffer.size(); at += 132)
            EXPECT_EQ(BlobWord(buffer, at), 128u);
        EXPECT_EQ(ToHex(plain),
                  testsupport::RunCryptoReference({"unblocks", ToHex(pair.privateBlob), ToHex(buffer)}).at(0))
            << c.length;
    }
    encryption.Close();
    EXPECT_FALSE(encryption.IsOpen());
}

TEST(TempKeyPairEncryption, TheKeyPairDecryptsBlockSequences)
{
    const KeyPair& pair = ReferenceKeyPair();
    ASSERT_FALSE(pair.privateBlob.empty());
    const Bytes plain = PlainBytes(150);
    const Bytes blocks = testsupport::CryptoReferenceBytes({"blocks", ToHex(pair.publicBlob), ToHex(plain)});
    ASSERT_EQ(blocks.size(), 3u * 132);

    CTempKeyPairEncryption server;
    ASSERT_TRUE(server.OpenTemporary(true));
    ASSERT_TRUE(server.ImportKey(pair.privateBlob.data(), pair.privateBlob.size()));
    Bytes buffer = blocks;
    ASSERT_TRUE(server.DecryptBlocks(buffer));
    EXPECT_EQ(buffer, plain);

    // A length that does not fit is stepped over 4 bytes at a time, so a
    // block sequence behind a stray word still reads to the end.
    buffer = Bytes{0xE8, 0x03, 0, 0};
    buffer.insert(buffer.end(), blocks.begin(), blocks.end());
    ASSERT_TRUE(server.DecryptBlocks(buffer));
    EXPECT_EQ(buffer, plain);

    struct Case
    {
        const char* what;
        Bytes buffer;
        bool walkedToTheEnd;
        size_t gathered;
    };
    Bytes zeroAfter = blocks;
    zeroAfter.insert(zeroAfter.end(), {0, 0, 0, 0, 9});
    Bytes tail = blocks;
    tail.insert(tail.end(), {1, 2, 3});
    Bytes spoilt = blocks;
    spoilt[4 + 132 + 10] ^= 0x55;
    const Case cases[] = {
        {"a zero length ends the walk before the end", zeroAfter, false, plain.size()},
        {"three bytes after the last block", tail, false, plain.size()},
        {"a block that does not decrypt is stepped over, and fails the whole", spoilt, false, plain.size() - 64},
        {"nothing but a length", Bytes{0x80, 0, 0, 0, 1}, false, 0},
    };
    for (const Case& c : cases)
    {
        Bytes walked = c.buffer;
        EXPECT_EQ(server.DecryptBlocks(walked), c.walkedToTheEnd) << c.what;
        EXPECT_EQ(walked.size(), c.gathered) << c.what;
    }
}

TEST(TempKeyPairEncryption, MissingContextOrKeyThrow)
{
    CTempKeyPairEncryption encryption;
    const Bytes blob(148, 0);
    Bytes buffer(10, 1);
    EXPECT_THROW(encryption.ImportKey(blob.data(), blob.size()), KXCrypto::XNoContext);
    EXPECT_THROW(encryption.EncryptBlocks(buffer), KXCrypto::XNoKey);
    EXPECT_THROW(encryption.DecryptBlocks(buffer), KXCrypto::XNoKey);
    ASSERT_TRUE(encryption.OpenTemporary(false));
    EXPECT_FALSE(encryption.ImportKey(blob.data(), blob.size()));
    EXPECT_THROW(encryption.EncryptBlocks(buffer), KXCrypto::XNoKey);
    EXPECT_EQ(buffer, Bytes(10, 1));
}

TEST(TempKeyPairEncryption, OlderSystemsUseAContainerTheyDeleteOnClose)
{
    testsupport::FakeOsVersion version;
    version.Set(VER_PLATFORM_WIN32_WINDOWS, 4, 10);
    ResetOsVersionCache();
    CTempKeyPairEncryption encryption;
    ASSERT_TRUE(encryption.OpenTemporary(false));
    EXPECT_TRUE(encryption.CreatedContainer());
    ASSERT_TRUE(encryption.GetContainerName().has_value());
    const std::wstring name = *encryption.GetContainerName();
    KXCrypto::ProviderHandle context = 0;
    namespace crypto = platform::legacy_crypto;
    ASSERT_TRUE(crypto::AcquireContext(context, name.c_str(), crypto::kBaseProviderName, crypto::kProviderTypeRsaFull, 0));
    crypto::ReleaseContext(context);
    encryption.Close();
    EXPECT_FALSE(crypto::AcquireContext(context, name.c_str(), crypto::kBaseProviderName, crypto::kProviderTypeRsaFull, 0));
    ResetOsVersionCache();
}
