// The cryptographic provider stand-in: containers, keys, key blobs and the
// block rules of RC2, RC4 and RSA, against the independent reference where
// bytes must agree with other parties.

#include "platform/security/LegacyCrypto.h"
#include "tests/support/LegacyCryptoReference.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace platform::legacy_crypto;
using testsupport::FromHex;
using testsupport::ToHex;

namespace
{
using Bytes = std::vector<uint8_t>;

ProviderHandle Ephemeral(const wchar_t* provider = kBaseProviderName)
{
    ProviderHandle context = 0;
    EXPECT_TRUE(AcquireContext(context, nullptr, provider, kProviderTypeRsaFull, kVerifyContext));
    return context;
}

Bytes Export(KeyHandle key, KeyHandle exchange, uint8_t type)
{
    uint32_t size = 0;
    EXPECT_TRUE(ExportKey(key, exchange, type, 0, nullptr, size));
    Bytes blob(size);
    EXPECT_TRUE(ExportKey(key, exchange, type, 0, blob.data(), size));
    return blob;
}

uint32_t Word(const Bytes& bytes, size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24;
}

// Encrypts in place in a buffer with room to spare; the output.
Bytes EncryptFinal(KeyHandle key, Bytes data, bool final = true)
{
    uint32_t length = static_cast<uint32_t>(data.size());
    data.resize(data.size() + 600);
    EXPECT_TRUE(Encrypt(key, 0, final, 0, data.data(), length, static_cast<uint32_t>(data.size())));
    data.resize(length);
    return data;
}

class LegacyCrypto : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (KeyHandle key : m_keys)
            DestroyKey(key);
        ReleaseContext(m_context);
    }

    KeyHandle Keep(KeyHandle key)
    {
        m_keys.push_back(key);
        return key;
    }

    KeyHandle NewKey(uint32_t algorithm, uint32_t flags)
    {
        KeyHandle key = 0;
        EXPECT_TRUE(GenerateKey(m_context, algorithm, flags, key)) << std::hex << GetLastError();
        return Keep(key);
    }

    KeyHandle Import(const Bytes& blob, KeyHandle exchange = 0, uint32_t flags = 0)
    {
        KeyHandle key = 0;
        if (ImportKey(m_context, blob.data(), static_cast<uint32_t>(blob.size()), exchange, flags, key))
            Keep(key);
        return key;
    }

    ProviderHandle m_context = Ephemeral();
    std::vector<KeyHandle> m_keys;
};
}

TEST(LegacyCryptoContainers, CreatedFoundEnumeratedAndDeleted)
{
    const wchar_t* name = L"containers test";
    ProviderHandle context = 0;
    EXPECT_FALSE(AcquireContext(context, name, kEnhancedProviderName, kProviderTypeRsaFull, 0));
    EXPECT_EQ(GetLastError(), kErrorBadKeyset);
    ASSERT_TRUE(AcquireContext(context, name, kEnhancedProviderName, kProviderTypeRsaFull, kNewKeyset));
    ProviderHandle again = 0;
    EXPECT_FALSE(AcquireContext(again, name, kEnhancedProviderName, kProviderTypeRsaFull, kNewKeyset));
    EXPECT_EQ(GetLastError(), kErrorExists);
    ASSERT_TRUE(AcquireContext(again, name, kEnhancedProviderName, kProviderTypeRsaFull, kSilent));
    EXPECT_TRUE(ReleaseContext(again));
    // Containers are per provider.
    EXPECT_FALSE(AcquireContext(again, name, kBaseProviderName, kProviderTypeRsaFull, 0));

    uint32_t longest = 0;
    ASSERT_TRUE(GetProvParam(context, kProvParamEnumContainers, nullptr, longest, kEnumFirst));
    EXPECT_GE(longest, std::strlen("containers test") + 1);
    std::vector<std::string> names;
    std::vector<char> buffer(longest);
    for (uint32_t flags = kEnumFirst;; flags = 0)
    {
        uint32_t length = longest;
        if (!GetProvParam(context, kProvParamEnumContainers, reinterpret_cast<uint8_t*>(buffer.data()), length, flags))
            break;
        names.emplace_back(buffer.data());
    }
    EXPECT_EQ(GetLastError(), kErrorNoMoreItems);
    EXPECT_EQ(names, std::vector<std::string>{"containers test"});
    EXPECT_TRUE(ReleaseContext(context));

    ProviderHandle none = 7;
    EXPECT_TRUE(AcquireContext(none, name, kEnhancedProviderName, kProviderTypeRsaFull, kDeleteKeyset));
    EXPECT_EQ(none, 0u);
    EXPECT_FALSE(AcquireContext(none, name, kEnhancedProviderName, kProviderTypeRsaFull, kDeleteKeyset));
    EXPECT_EQ(GetLastError(), kErrorBadKeyset);
}

TEST(LegacyCryptoContainers, RefusedProvidersTypesAndFlags)
{
    ProviderHandle context = 0;
    EXPECT_FALSE(AcquireContext(context, nullptr, L"Some Other Provider", kProviderTypeRsaFull, kVerifyContext));
    EXPECT_EQ(GetLastError(), kErrorProviderNotDefined);
    EXPECT_FALSE(AcquireContext(context, nullptr, kBaseProviderName, 24, kVerifyContext));
    EXPECT_EQ(GetLastError(), kErrorProviderTypeMismatch);
    EXPECT_FALSE(AcquireContext(context, nullptr, kBaseProviderName, kProviderTypeRsaFull, kVerifyContext | kNewKeyset));
    EXPECT_EQ(GetLastError(), kErrorBadFlags);
    EXPECT_FALSE(ReleaseContext(12345));
    EXPECT_EQ(GetLastError(), kErrorBadHandle);
}

// The documented key derivation sample of the base provider: a 40-bit RC4
// key 73 40 e6 e2 74 with zero salt encrypts 00..1f as below.
TEST_F(LegacyCrypto, FortyBitKeysCarryZeroSalt)
{
    const KeyHandle pair = NewKey(kKeySpecExchange, kExportable);
    const Bytes simple =
        testsupport::CryptoReferenceBytes({"simpleblob", ToHex(Export(pair, 0, kPublicKeyBlob)), "rc4", "7340e6e274"});
    const KeyHandle key = Import(simple, pair);
    ASSERT_NE(key, 0u) << std::hex << GetLastError();
    Bytes plain(32);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(ToHex(EncryptFinal(key, plain)),
              "2659de2444fa369c110cbb9db6a2bd24042ee3ba7276f3278dd5b42f56cff8c9");
}

TEST_F(LegacyCrypto, RsaBlockSizesAndBlobLayouts)
{
    const KeyHandle pair = NewKey(kKeySpecExchange, kExportable);
    uint8_t word[4];
    uint32_t length = 4;
    ASSERT_TRUE(GetKeyParam(pair, kKeyParamBlockLength, word, length));
    EXPECT_EQ(Word(Bytes(word, word + 4), 0), kDefaultRsaKeyBits);

    const Bytes publicBlob = Export(pair, 0, kPublicKeyBlob);
    ASSERT_EQ(publicBlob.size(), 148u);
    EXPECT_EQ(ToHex(Bytes(publicBlob.begin(), publicBlob.begin() + 20)),
              "0602000000a4000052534131" "00040000" "01000100");
    EXPECT_EQ(Export(pair, 0, kPrivateKeyBlob).size(), 20u + 128 + 128 + 5 * 64);

    // At most 117 bytes go into one 128-byte block.
    uint32_t size = 117;
    ASSERT_TRUE(Encrypt(pair, 0, true, 0, nullptr, size, 0));
    EXPECT_EQ(size, 128u);
    size = 118;
    EXPECT_FALSE(Encrypt(pair, 0, true, 0, nullptr, size, 0));
    EXPECT_EQ(GetLastError(), kErrorBadLength);
    Bytes small(117, 0x5A);
    uint32_t n = 117;
    EXPECT_FALSE(Encrypt(pair, 0, true, 0, small.data(), n, 117));
    EXPECT_EQ(GetLastError(), kErrorMoreData);
    EXPECT_EQ(n, 128u);

    // A public key imported elsewhere encrypts; only the pair decrypts.
    const KeyHandle publicOnly = Import(publicBlob);
    ASSERT_NE(publicOnly, 0u);
    Bytes block = EncryptFinal(publicOnly, Bytes{1, 2, 3});
    ASSERT_EQ(block.size(), 128u);
    uint32_t blockLength = 128;
    Bytes copy = block;
    EXPECT_FALSE(Decrypt(publicOnly, 0, true, 0, copy.data(), blockLength));
    EXPECT_EQ(GetLastError(), kErrorBadKey);
    blockLength = 127;
    EXPECT_FALSE(Decrypt(pair, 0, true, 0, block.data(), blockLength));
    EXPECT_EQ(GetLastError(), kErrorBadLength);
    blockLength = 128;
    ASSERT_TRUE(Decrypt(pair, 0, true, 0, block.data(), blockLength));
    EXPECT_EQ(Bytes(block.begin(), block.begin() + blockLength), (Bytes{1, 2, 3}));
}

// Key blobs written by the reference import here, and ours there.
TEST_F(LegacyCrypto, KeyBlobsAgreeWithTheReference)
{
    const std::vector<std::string> blobs = testsupport::RunCryptoReference({"keypair", "1024"});
    ASSERT_EQ(blobs.size(), 2u);
    const KeyHandle theirs = Import(FromHex(blobs[1]), 0, kExportable);
    ASSERT_NE(theirs, 0u) << std::hex << GetLastError();
    EXPECT_EQ(Export(theirs, 0, kPublicKeyBlob), FromHex(blobs[0]));
    EXPECT_EQ(Export(theirs, 0, kPrivateKeyBlob), FromHex(blobs[1]));

    const KeyHandle ours = NewKey(kKeySpecExchange, kExportable);
    const KeyHandle session = NewKey(kAlgRc4, kExportable);
    const Bytes simple = Export(session, ours, kSimpleBlob);
    ASSERT_EQ(simple.size(), 12u + 128);
    EXPECT_EQ(ToHex(Bytes(simple.begin(), simple.begin() + 12)), "010200000168000000a40000");
    const Bytes blocks = Bytes(simple.begin() + 12, simple.end());
    const Bytes key = testsupport::CryptoReferenceBytes(
        {"unblocks", ToHex(Export(ours, 0, kPrivateKeyBlob)), "80000000" + ToHex(blocks)});
    ASSERT_EQ(key.size(), 5u);
    EXPECT_EQ(ToHex(EncryptFinal(session, Bytes{'a', 'b', 'c'})),
              testsupport::RunCryptoReference({"raw", "rc4", ToHex(key), "616263"}).at(0));
}

TEST_F(LegacyCrypto, MalformedBlobsAreRefused)
{
    const KeyHandle pair = NewKey(kKeySpecExchange, kExportable);
    const Bytes good = Export(pair, 0, kPublicKeyBlob);
    const Bytes goodPrivate = Export(pair, 0, kPrivateKeyBlob);
    const KeyHandle session = NewKey(kAlgRc2, kExportable);
    const Bytes goodSimple = Export(session, pair, kSimpleBlob);
    ASSERT_NE(Import(good), 0u);
    ASSERT_NE(Import(goodPrivate), 0u);
    ASSERT_NE(Import(goodSimple, pair), 0u);

    const auto with = [](Bytes blob, size_t at, std::vector<uint8_t> bytes) {
        std::copy(bytes.begin(), bytes.end(), blob.begin() + at);
        return blob;
    };
    const auto cut = [](Bytes blob, size_t size) {
        blob.resize(size);
        return blob;
    };
    struct Case
    {
        const char* what;
        Bytes blob;
        bool session;
        uint32_t error;
    };
    const Case cases[] = {
        {"empty", {}, false, kErrorBadData},
        {"header only", cut(good, 8), false, kErrorBadData},
        {"version 3", with(good, 1, {3}), false, kErrorBadVersion},
        {"unknown type", with(good, 0, {9}), false, kErrorBadType},
        {"public magic on a private blob", with(goodPrivate, 8, {'R', 'S', 'A', '1'}), false, kErrorBadData},
        {"foreign algorithm", with(good, 4, {0x01, 0x66}), false, kErrorBadAlgorithm},
        {"bit length 0", with(good, 12, {0, 0, 0, 0}), false, kErrorBadData},
        {"bit length beyond the blob", with(good, 12, {0, 8, 0, 0}), false, kErrorBadData},
        {"bit length not whole bytes", with(good, 12, {0x04, 0x04, 0, 0}), false, kErrorBadData},
        {"bit length 2^32 - 8", with(good, 12, {0xF8, 0xFF, 0xFF, 0xFF}), false, kErrorBadData},
        {"even exponent", with(good, 16, {2, 0, 1, 0}), false, kErrorBadData},
        {"modulus shorter than its bit length", with(good, 20 + 127, {0}), false, kErrorBadData},
        {"modulus cut", cut(good, 147), false, kErrorBadData},
        {"private parts cut", cut(goodPrivate, goodPrivate.size() - 1), false, kErrorBadData},
        {"session key cut", cut(goodSimple, goodSimple.size() - 1), true, kErrorBadLength},
        {"session key of another exchange algorithm", with(goodSimple, 8, {0x00, 0x24}), true, kErrorBadData},
        {"session key of an unknown cipher", with(goodSimple, 4, {0x03, 0x80}), true, kErrorBadAlgorithm},
        {"session key not decrypting", with(goodSimple, 12, {0xFF, 0xFF, 0xFF}), true, kErrorBadData},
        {"session key blob without its exchange key", goodSimple, false, kErrorNoKey},
    };
    for (const Case& c : cases)
    {
        KeyHandle key = 0;
        EXPECT_FALSE(ImportKey(m_context, c.blob.data(), static_cast<uint32_t>(c.blob.size()), c.session ? pair : 0,
                               0, key))
            << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
        EXPECT_EQ(key, 0u) << c.what;
    }
}

TEST_F(LegacyCrypto, KeysExportOnlyWhenExportable)
{
    const KeyHandle pair = NewKey(kKeySpecExchange, 0);
    const KeyHandle session = NewKey(kAlgRc4, 0);
    uint32_t size = 0;
    EXPECT_TRUE(ExportKey(pair, 0, kPublicKeyBlob, 0, nullptr, size));
    EXPECT_FALSE(ExportKey(pair, 0, kPrivateKeyBlob, 0, nullptr, size));
    EXPECT_EQ(GetLastError(), kErrorBadKeyState);
    EXPECT_FALSE(ExportKey(session, pair, kSimpleBlob, 0, nullptr, size));
    EXPECT_EQ(GetLastError(), kErrorBadKeyState);
    EXPECT_FALSE(ExportKey(session, 0, kSimpleBlob, 0, nullptr, size));
    EXPECT_EQ(GetLastError(), kErrorBadKey);
}

TEST_F(LegacyCrypto, Rc2FillsTheFinalBlock)
{
    const KeyHandle key = NewKey(kAlgRc2, 0);
    for (const size_t length : {0, 1, 7, 8, 9, 100})
    {
        uint32_t needed = static_cast<uint32_t>(length);
        ASSERT_TRUE(Encrypt(key, 0, true, 0, nullptr, needed, 0));
        EXPECT_EQ(needed, (length / 8 + 1) * 8) << length;
        const Bytes plain(length, 0x33);
        Bytes sealed = EncryptFinal(key, plain);
        ASSERT_EQ(sealed.size(), needed);
        uint32_t n = needed;
        ASSERT_TRUE(Decrypt(key, 0, true, 0, sealed.data(), n)) << length;
        EXPECT_EQ(Bytes(sealed.begin(), sealed.begin() + n), plain);
    }
    Bytes odd(12, 0);
    uint32_t n = 12;
    EXPECT_FALSE(Decrypt(key, 0, true, 0, odd.data(), n));
    EXPECT_EQ(GetLastError(), kErrorBadData);
    // A block whose last byte is no fill count.
    Bytes sealed = EncryptFinal(key, Bytes(8, 9));
    sealed.resize(8);
    n = 8;
    EXPECT_FALSE(Decrypt(key, 0, true, 0, sealed.data(), n));
    EXPECT_EQ(GetLastError(), kErrorBadData);
    n = 5;
    EXPECT_FALSE(Encrypt(key, 0, false, 0, odd.data(), n, 12));
    EXPECT_EQ(GetLastError(), kErrorBadData);
}

TEST_F(LegacyCrypto, Rc4RunsOnUntilAFinalCall)
{
    const KeyHandle key = NewKey(kAlgRc4, kExportable);
    const Bytes whole = EncryptFinal(key, Bytes{'a', 'b', 'c', 'd'});
    const Bytes first = EncryptFinal(key, Bytes{'a', 'b'}, false);
    const Bytes second = EncryptFinal(key, Bytes{'c', 'd'}, true);
    EXPECT_EQ(first, Bytes(whole.begin(), whole.begin() + 2));
    EXPECT_EQ(second, Bytes(whole.begin() + 2, whole.end()));
    // The final call started the stream again.
    EXPECT_EQ(EncryptFinal(key, Bytes{'a', 'b', 'c', 'd'}), whole);
}

TEST_F(LegacyCrypto, KeyLengthsByProvider)
{
    ProviderHandle enhanced = Ephemeral(kEnhancedProviderName);
    struct Case
    {
        ProviderHandle context;
        uint32_t algorithm;
        uint32_t flags;
        uint32_t bits;
    };
    for (const Case& c : {Case{m_context, kAlgRc4, 0, 40}, Case{m_context, kAlgRc2, 0, 40},
                          Case{enhanced, kAlgRc4, 0, 128}, Case{enhanced, kAlgRc2, 56u << 16, 56}})
    {
        KeyHandle key = 0;
        ASSERT_TRUE(GenerateKey(c.context, c.algorithm, c.flags, key));
        uint8_t word[4];
        uint32_t length = 4;
        ASSERT_TRUE(GetKeyParam(key, kKeyParamKeyLength, word, length));
        EXPECT_EQ(Word(Bytes(word, word + 4), 0), c.bits);
        DestroyKey(key);
    }
    KeyHandle key = 0;
    EXPECT_FALSE(GenerateKey(m_context, kAlgRc4, 32u << 16, key));
    EXPECT_EQ(GetLastError(), kErrorBadFlags);
    EXPECT_FALSE(GenerateKey(m_context, kAlgMd5, 0, key));
    EXPECT_EQ(GetLastError(), kErrorBadAlgorithm);
    ReleaseContext(enhanced);
}

TEST_F(LegacyCrypto, HashesAnswerUntilFinished)
{
    HashHandle hash = 0;
    ASSERT_TRUE(CreateHash(m_context, kAlgMd5, 0, 0, hash));
    ASSERT_TRUE(HashData(hash, reinterpret_cast<const uint8_t*>("abc"), 3));
    uint8_t value[16];
    uint32_t length = 8;
    EXPECT_FALSE(GetHashParam(hash, kHashParamValue, value, length));
    EXPECT_EQ(GetLastError(), kErrorMoreData);
    EXPECT_EQ(length, 16u);
    ASSERT_TRUE(GetHashParam(hash, kHashParamValue, value, length));
    EXPECT_EQ(ToHex(value, 16), "900150983cd24fb0d6963f7d28e17f72"); // MD5("abc")
    EXPECT_FALSE(HashData(hash, value, 1));
    EXPECT_EQ(GetLastError(), kErrorBadHashState);
    EXPECT_TRUE(DestroyHash(hash));
    EXPECT_FALSE(DestroyHash(hash));
    HashHandle other = 0;
    EXPECT_FALSE(CreateHash(m_context, kAlgRc4, 0, 0, other));
    EXPECT_EQ(GetLastError(), kErrorBadAlgorithm);
}
