// RC2 and RC4 keys made from key material, against the independent reference.

#include "foundation/SymmetricKey.h"
#include "tests/support/FakeRandomSource.h"
#include "tests/support/LegacyCryptoReference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::ToHex;
using Bytes = std::vector<uint8_t>;

namespace
{
Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}
}

// Keys of the base provider are 40 bits long (with zero salt), those of the
// enhanced provider 128 bits; RC2 runs in cipher-block chaining from a zero
// vector with PKCS #5 fill.
TEST(SymmetricKey, EncryptsAsTheReference)
{
    struct Case
    {
        int cipher;
        bool enhanced;
        const char* name;
        const char* bits;
    };
    const Bytes material = Text("K%b@?;Y_{[]]^^%]");
    for (const Case& c : {Case{CSymmetricKey::kRc2, false, "rc2", "40"}, Case{CSymmetricKey::kRc4, false, "rc4", "40"},
                          Case{CSymmetricKey::kRc2, true, "rc2", "128"}, Case{CSymmetricKey::kRc4, true, "rc4", "128"}})
    {
        for (const size_t length : {1, 8, 77})
        {
            Bytes data(length);
            for (size_t i = 0; i < length; ++i)
                data[i] = static_cast<uint8_t>(i + 0x41);
            const std::string plain = ToHex(data);
            CSymmetricKey key;
            ASSERT_TRUE(key.Open(material, c.cipher, c.enhanced));
            ASSERT_TRUE(key.EncryptBytes(data));
            EXPECT_EQ(ToHex(data),
                      testsupport::RunCryptoReference({"derive", c.name, c.bits, ToHex(material), plain}).at(0))
                << c.name << " " << c.bits << " " << length;
            ASSERT_TRUE(key.DecryptBytes(data));
            EXPECT_EQ(ToHex(data), plain);
        }
    }
}

TEST(SymmetricKey, Rc2LengthensToWholeBlocksRc4KeepsTheLength)
{
    CSymmetricKey rc2;
    CSymmetricKey rc4;
    ASSERT_TRUE(rc2.Open(Text("phrase"), CSymmetricKey::kRc2, false));
    ASSERT_TRUE(rc4.Open(Text("phrase"), CSymmetricKey::kRc4, false));
    for (const size_t length : {0, 7, 8, 100})
    {
        Bytes a(length, 1);
        Bytes b(length, 1);
        ASSERT_TRUE(rc2.EncryptBytes(a));
        ASSERT_TRUE(rc4.EncryptBytes(b));
        EXPECT_EQ(a.size(), (length / 8 + 1) * 8);
        EXPECT_EQ(b.size(), length);
    }
    Bytes notSealed(13, 0);
    EXPECT_FALSE(rc2.DecryptBytes(notSealed));
}

TEST(SymmetricKey, AnUnknownCipherLeavesTheKeyAsItWas)
{
    CSymmetricKey key;
    ASSERT_TRUE(key.Open(Text("first"), CSymmetricKey::kRc4, false));
    Bytes before = Text("same");
    ASSERT_TRUE(key.EncryptBytes(before));
    EXPECT_FALSE(key.Open(Text("second"), 2, false));
    ASSERT_TRUE(key.IsOpen());
    Bytes after = Text("same");
    ASSERT_TRUE(key.EncryptBytes(after));
    EXPECT_EQ(after, before);
}

TEST(SymmetricKey, EmptyMaterialMakesARandomKey)
{
    CSymmetricKey one;
    CSymmetricKey two;
    ASSERT_TRUE(one.Open(Bytes{}, CSymmetricKey::kRc4, true));
    ASSERT_TRUE(two.Open(Bytes{}, CSymmetricKey::kRc4, true));
    Bytes a = Text("the same plaintext");
    Bytes b = a;
    ASSERT_TRUE(one.EncryptBytes(a));
    ASSERT_TRUE(two.EncryptBytes(b));
    EXPECT_NE(a, b);
}

TEST(SymmetricKey, FillRandomGrowsAndFillsItsRange)
{
    testsupport::FakeRandomSource source;
    source.Repeat({0xAB});
    CSymmetricKey key;
    Bytes bytes = {1, 2};
    EXPECT_THROW(key.FillRandom(bytes, 4, 1), KXCrypto::XNoContext);
    EXPECT_THROW(key.EncryptBytes(bytes), KXCrypto::XNoKey);
    EXPECT_THROW(key.DecryptBytes(bytes), KXCrypto::XNoKey);
    ASSERT_TRUE(key.Open(Text("x"), CSymmetricKey::kRc2, false));
    ASSERT_TRUE(key.FillRandom(bytes, 4, 1));
    EXPECT_EQ(bytes, (Bytes{1, 0xAB, 0xAB, 0xAB, 0xAB}));
    ASSERT_TRUE(key.FillRandom(bytes, 2, 0));
    EXPECT_EQ(bytes, (Bytes{0xAB, 0xAB, 0xAB, 0xAB, 0xAB}));
    source.Fail();
    EXPECT_FALSE(key.FillRandom(bytes, 1, 0));
    key.Close();
    EXPECT_FALSE(key.IsOpen());
}
