// Password hashes: the digest of a password's bytes mixed with the fixed
// constant and the protection of a remembered hash, against the independent
// reference (hashlib, pycryptodome).

#include "foundation/CryptHash.h"
#include "packages/PasswordHash.h"
#include "packages/PasswordHashSet.h"
#include "tests/support/LegacyCryptoReference.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <string>
#include <vector>

using testsupport::ToHex;

namespace
{
std::string Reference(const std::string& passwordBytesHex)
{
    const std::string constant = ToHex(CCryptHash::kConstant.data(), CCryptHash::kConstant.size());
    const std::vector<std::string> lines = testsupport::RunCryptoReference({"md5mix", constant, passwordBytesHex});
    return lines.empty() ? "(no answer)" : lines.front();
}

std::string AsciiHex(const std::string& text)
{
    return ToHex(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}
}

// ASCII and other ANSI passwords are hashed from their ANSI bytes, the rest
// from UTF-8; 86 bytes still leave a tail of the constant, 87 do not.
TEST(PasswordHash, DigestsAsTheReference)
{
    struct Case
    {
        std::wstring password;
        std::string bytes;
    };
    const Case cases[] = {
        {L"secret", AsciiHex("secret")},
        {L"secreu", AsciiHex("secreu")},
        {L"", "-"},
        {std::wstring(86, L'x'), AsciiHex(std::string(86, 'x'))},
        {std::wstring(87, L'x'), AsciiHex(std::string(87, 'x'))},
        {L"p\u00e4ss\u20ac", "70e4737380"},
        {L"pass\u4e2d", "70617373e4b8ad"},
    };
    for (const Case& c : cases)
    {
        CPasswordHash hash;
        ASSERT_TRUE(hash.Compute(c.password));
        ASSERT_EQ(hash.GetBytes().size(), 16u);
        EXPECT_EQ(ToHex(hash.GetBytes()), Reference(c.bytes)) << c.bytes;
        EXPECT_TRUE(hash.Matches(c.password));
        EXPECT_FALSE(hash.Matches(c.password + L"!"));
    }
    CPasswordHash wide;
    CPasswordHash approximation;
    ASSERT_TRUE(wide.Compute(L"pass\u4e2d"));
    ASSERT_TRUE(approximation.Compute(L"pass?"));
    EXPECT_NE(wide, approximation);
}

// The remembered form: RC4 keyed by the digest of the key text's UTF-16
// bytes (40 bits on the base provider). Another machine's key text gives
// other bytes, without an exception.
TEST(PasswordHash, EncryptedWithAKeyText)
{
    CPasswordHash hash;
    ASSERT_TRUE(hash.Compute(L"secret"));
    const std::wstring keyText = L"TRADER-PC3d1219c7c4c5404aaa1f6d2a48adfda4";
    const CPasswordHash sealed = hash.Encrypt(keyText);
    ASSERT_EQ(sealed.GetBytes().size(), 16u);
    std::string keyHex;
    for (const wchar_t c : keyText)
        keyHex += AsciiHex(std::string(1, static_cast<char>(c))) + "00";
    EXPECT_EQ(ToHex(sealed.GetBytes()),
              testsupport::RunCryptoReference({"derive", "rc4", "40", keyHex, ToHex(hash.GetBytes())}).at(0));
    EXPECT_EQ(sealed.Decrypt(keyText), hash);
    const CPasswordHash elsewhere = sealed.Decrypt(L"OTHER-PC00000000000000000000000000000000");
    EXPECT_EQ(elsewhere.GetBytes().size(), 16u);
    EXPECT_NE(elsewhere, hash);
    EXPECT_TRUE(CPasswordHash().Encrypt(keyText).IsEmpty());
    EXPECT_TRUE(CPasswordHash().Decrypt(keyText).IsEmpty());
}

TEST(PasswordHash, MachineKeyTextIsTheComputerNameAndTheMachineId)
{
    std::wstring first;
    std::wstring second;
    ASSERT_TRUE(MachineKeyText(first));
    ASSERT_TRUE(MachineKeyText(second));
    EXPECT_EQ(first, second);
    ASSERT_GT(first.size(), 32u);
    for (const wchar_t c : first.substr(first.size() - 32))
        EXPECT_TRUE(std::iswxdigit(c)) << first;
}

TEST(PasswordHashSetTest, RemembersAndChecksPasswords)
{
    CPasswordHashSet set;
    ASSERT_TRUE(set.RememberPassword(L"ann", L"first"));
    ASSERT_TRUE(set.RememberPassword(L"ann", L"first"));
    ASSERT_TRUE(set.RememberPassword(L"ann", L"second"));
    EXPECT_EQ(set.GetEntries().size(), 2u);
    EXPECT_TRUE(set.Check(L"ann", L"first"));
    EXPECT_TRUE(set.Check(L"ann", L"second"));
    EXPECT_FALSE(set.Check(L"ann", L"third"));
    EXPECT_FALSE(set.Check(L"Ann", L"first"));
    CPasswordHash hash;
    ASSERT_TRUE(hash.Compute(L"first"));
    EXPECT_TRUE(set.Contains(L"ann", hash));
}
