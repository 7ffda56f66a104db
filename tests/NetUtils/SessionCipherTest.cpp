// The session cipher: keys from the built-in phrase, the key exchange with a
// server played by the independent reference, and its context's life.

#include "NetUtils/ProtocolPhraseSettings.h"
#include "NetUtils/SessionCipher.h"
#include "foundation/OsVersion.h"
#include "tests/support/FakeOsVersion.h"
#include "tests/support/LegacyCryptoReference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace crypto = platform::legacy_crypto;
using testsupport::FromHex;
using testsupport::RunCryptoReference;
using testsupport::ToHex;
using Bytes = std::vector<uint8_t>;

namespace
{
Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

bool ContainerExists(const std::wstring& name)
{
    KXCrypto::ProviderHandle context = 0;
    if (!crypto::AcquireContext(context, name.c_str(), crypto::kBaseProviderName, crypto::kProviderTypeRsaFull, 0))
        return false;
    crypto::ReleaseContext(context);
    return true;
}
}

// Both keys come from the same phrase, so what one side sends the other
// reads with its own receive key; the stream runs on across calls.
TEST(SessionCipher, KeysFromThePhraseAreEqualAndRunAsTheReference)
{
    const Bytes phrase = ProtocolPhraseSettings::GetSessionKeyPhrase();
    ASSERT_EQ(phrase.size(), 21u);
    EXPECT_EQ(phrase.back(), 0);
    CSessionCipher client;
    CSessionCipher server;
    ASSERT_TRUE(client.AcquireBase());
    ASSERT_TRUE(server.AcquireBase());
    ASSERT_TRUE(client.DeriveKeys(phrase.data(), phrase.size()));
    ASSERT_TRUE(server.DeriveKeys(phrase.data(), phrase.size()));

    Bytes wire = Text("first package, then more");
    ASSERT_TRUE(client.Encrypt(wire.data(), 14, false));
    ASSERT_TRUE(client.Encrypt(wire.data() + 14, wire.size() - 14, false));
    EXPECT_EQ(ToHex(wire),
              RunCryptoReference({"derive", "rc4", "40", ToHex(phrase), ToHex(Text("first package, then more"))}).at(0));
    ASSERT_TRUE(server.Decrypt(wire.data(), wire.size(), false));
    EXPECT_EQ(wire, Text("first package, then more"));
}

TEST(SessionCipher, ImportsTheSessionKeysTheServerChose)
{
    CSessionCipher cipher;
    ASSERT_TRUE(cipher.AcquireEnhanced());
    ASSERT_TRUE(cipher.GenerateExchangeKeyPair());
    const Bytes publicKey = cipher.ExportPublicKey();
    ASSERT_EQ(publicKey.size(), 148u);

    const std::string sendKey = "00112233445566778899aabbccddeeff";
    const std::string receiveKey = "0f1e2d3c4b";
    const Bytes sendBlob = testsupport::CryptoReferenceBytes({"simpleblob", ToHex(publicKey), "rc4", sendKey});
    const Bytes receiveBlob = testsupport::CryptoReferenceBytes({"simpleblob", ToHex(publicKey), "rc4", receiveKey});
    EXPECT_FALSE(cipher.ImportSessionKey(2, sendBlob.data(), sendBlob.size()));
    ASSERT_TRUE(cipher.ImportSessionKey(CSessionCipher::kSendDirection, sendBlob.data(), sendBlob.size()));
    ASSERT_TRUE(cipher.ImportSessionKey(CSessionCipher::kReceiveDirection, receiveBlob.data(), receiveBlob.size()));
    Bytes garbage = receiveBlob;
    garbage[20] ^= 0xFF;
    EXPECT_FALSE(cipher.ImportSessionKey(CSessionCipher::kReceiveDirection, garbage.data(), garbage.size()));
    cipher.DropExchangeKeyPair();
    EXPECT_FALSE(cipher.HasExchangeKeyPair());
    ASSERT_TRUE(cipher.HasSessionKeys());

    Bytes sent = Text("LOGIN");
    ASSERT_TRUE(cipher.Encrypt(sent.data(), sent.size(), false));
    EXPECT_EQ(ToHex(sent), RunCryptoReference({"raw", "rc4", sendKey, ToHex(Text("LOGIN"))}).at(0));
    Bytes received = testsupport::CryptoReferenceBytes({"raw", "rc4", receiveKey, ToHex(Text("WELCOME"))});
    ASSERT_TRUE(cipher.Decrypt(received.data(), received.size(), false));
    EXPECT_EQ(received, Text("WELCOME"));
}

TEST(SessionCipher, MissingContextOrKeysThrow)
{
    CSessionCipher cipher;
    uint8_t byte = 0;
    const Bytes blob(140, 1);
    EXPECT_THROW(cipher.Encrypt(&byte, 1, false), KXCrypto::XNoKey);
    EXPECT_THROW(cipher.Decrypt(&byte, 1, false), KXCrypto::XNoKey);
    EXPECT_THROW(cipher.GenerateExchangeKeyPair(), KXCrypto::XNoContext);
    EXPECT_THROW(cipher.ExportPublicKey(), KXCrypto::XNoKey);
    EXPECT_THROW(cipher.ImportSessionKey(0, blob.data(), blob.size()), KXCrypto::XNoContext);
    ASSERT_TRUE(cipher.AcquireBase());
    EXPECT_THROW(cipher.ImportSessionKey(0, blob.data(), blob.size()), KXCrypto::XNoKey);
}

TEST(SessionCipher, SwapMovesTheWholeStateAndResetEmptiesIt)
{
    CSessionCipher keyed;
    ASSERT_TRUE(keyed.AcquireBase());
    ASSERT_TRUE(keyed.DeriveKeys(reinterpret_cast<const uint8_t*>("m"), 1));
    CSessionCipher fresh;
    fresh.swap(keyed);
    EXPECT_FALSE(keyed.HasContext());
    EXPECT_TRUE(fresh.HasSessionKeys());
    EXPECT_EQ(fresh.GetProviderName(), crypto::kBaseProviderName);
    ASSERT_TRUE(fresh.Reset());
    EXPECT_FALSE(fresh.HasContext());
    EXPECT_FALSE(fresh.HasSessionKeys());
    EXPECT_TRUE(fresh.Reset());
    uint8_t byte = 0;
    EXPECT_THROW(fresh.Encrypt(&byte, 1, false), KXCrypto::XNoKey);
}

// Before Windows 2000 temporary keys lived in a uniquely named container,
// which the reset deletes again.
TEST(SessionCipher, OlderSystemsKeepTheirKeysInANamedContainer)
{
    testsupport::FakeOsVersion version;
    version.Set(VER_PLATFORM_WIN32_NT, 4, 0);
    ResetOsVersionCache();
    CSessionCipher cipher;
    ASSERT_TRUE(cipher.AcquireBase());
    ASSERT_TRUE(cipher.GetContainerName().has_value());
    const std::wstring name = *cipher.GetContainerName();
    EXPECT_EQ(name.substr(0, 47), KXCrypto::kOwnContainerPrefix);
    EXPECT_TRUE(ContainerExists(name));
    ASSERT_TRUE(cipher.Reset());
    EXPECT_FALSE(ContainerExists(name));
    ResetOsVersionCache();
}
