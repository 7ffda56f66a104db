#include "NetUtils/Base64Codec.h"
#include "NetUtils/SSPIAuthenticator.h"
#include "platform/security/Ntlm.h"

#include <gtest/gtest.h>

#include <cstring>

using Bytes = std::vector<uint8_t>;

namespace
{
void PutLe16(Bytes& b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void PutLe32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A challenge message written by hand: target name "DOM" (UTF-16) and the
// target information given.
Bytes Challenge(const Bytes& info, uint32_t flags = 0x00800201)
{
    Bytes message(48, 0);
    std::memcpy(message.data(), "NTLMSSP\0", 8);
    PutLe32(message, 8, 2);
    const Bytes name = {'D', 0, 'O', 0, 'M', 0};
    PutLe16(message, 12, 6);
    PutLe16(message, 14, 6);
    PutLe32(message, 16, 48);
    PutLe32(message, 20, flags);
    for (int i = 0; i < 8; ++i)
        message[24 + i] = static_cast<uint8_t>(0x10 + i);
    PutLe16(message, 40, static_cast<uint16_t>(info.size()));
    PutLe16(message, 42, static_cast<uint16_t>(info.size()));
    PutLe32(message, 44, 54);
    message.insert(message.end(), name.begin(), name.end());
    message.insert(message.end(), info.begin(), info.end());
    return message;
}

std::string Base64(const Bytes& bytes)
{
    CBase64Codec codec;
    codec.Encode(bytes.data(), bytes.size());
    size_t length = 0;
    const char* text = codec.GetEncoded(length);
    return std::string(text, length);
}
}

TEST(NtlmMessageTest, NtOwfV2OfTheKnownCredentials)
{
    uint8_t key[16];
    ASSERT_TRUE(platform::ntlm::NtOwfV2(L"User", L"Domain", L"Password", key));
    const Bytes expected = {0x0c, 0x86, 0x8a, 0x40, 0x3b, 0xfd, 0x7a, 0x93,
                            0xa3, 0x00, 0x1e, 0xf2, 0x2e, 0xf0, 0x2e, 0x3f};
    EXPECT_EQ(Bytes(key, key + 16), expected);
}

TEST(NtlmMessageTest, ChallengesAreReadWithinTheirBounds)
{
    const Bytes stamp = {7, 0, 8, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    const Bytes end = {0, 0, 0, 0};
    Bytes info = stamp;
    info.insert(info.end(), end.begin(), end.end());

    platform::ntlm::Challenge challenge;
    ASSERT_TRUE(platform::ntlm::ParseChallenge(Challenge(info).data(), Challenge(info).size(), challenge));
    EXPECT_EQ(challenge.targetName, (Bytes{'D', 0, 'O', 0, 'M', 0}));
    EXPECT_EQ(challenge.targetInfo, info);
    EXPECT_EQ(challenge.serverChallenge[7], 0x17);
    EXPECT_TRUE(challenge.hasTimestamp);
    EXPECT_EQ(challenge.timestamp, 0x0807060504030201u);

    Bytes pastEnd = Challenge(info);
    PutLe32(pastEnd, 44, 60);
    Bytes nameTooLong = Challenge(info);
    PutLe16(nameTooLong, 12, 200);
    Bytes wrongType = Challenge(info);
    PutLe32(wrongType, 8, 3);
    Bytes signature = Challenge(info);
    signature[0] = 'X';
    const Bytes noEnd = Challenge(stamp);
    const Bytes pairTooLong = Challenge({7, 0, 0x40, 0, 1, 2});
    for (const Bytes& bad : {pastEnd, wrongType, signature, noEnd, pairTooLong, Bytes(31, 0)})
        EXPECT_FALSE(platform::ntlm::ParseChallenge(bad.data(), bad.size(), challenge));
    // The target name is not needed: one that lies outside is left empty.
    ASSERT_TRUE(platform::ntlm::ParseChallenge(nameTooLong.data(), nameTooLong.size(), challenge));
    EXPECT_TRUE(challenge.targetName.empty());
    EXPECT_EQ(challenge.targetInfo, info);

    // Without the target-information flag only the first 32 bytes count.
    Bytes old = Challenge(info, 0x201);
    PutLe32(old, 44, 0xFFFFFFFF);
    EXPECT_TRUE(platform::ntlm::ParseChallenge(old.data(), old.size(), challenge));
    EXPECT_TRUE(challenge.targetInfo.empty());
}

TEST(NtlmAuthenticatorTest, TokensOnlyWithCredentials)
{
    {
        CSSPIAuthenticator authenticator;
        EXPECT_FALSE(authenticator.Initialize(1, L"alice", L"x")) << "mode 0 only";
        EXPECT_FALSE(authenticator.Initialize(0, L"", L"")) << "no logged-on user's credentials";
        EXPECT_FALSE(authenticator.FirstToken());
        EXPECT_STREQ(authenticator.GetToken(), "");
    }
    CSSPIAuthenticator authenticator;
    ASSERT_TRUE(authenticator.Initialize(0, L"DOM\\alice", L"Secret-1"));
    EXPECT_FALSE(authenticator.NextToken(4, "TlRM")) << "no context before the first token";
    ASSERT_TRUE(authenticator.FirstToken());
    const std::string first = authenticator.GetToken();
    EXPECT_EQ(first.find_first_of("\r\n"), std::string::npos);
    CBase64Codec codec;
    ASSERT_TRUE(codec.Decode(first.data(), first.size()));
    size_t length = 0;
    const uint8_t* negotiate = codec.GetDecoded(length);
    ASSERT_EQ(length, 32u);
    EXPECT_EQ(Bytes(negotiate, negotiate + 12), (Bytes{'N', 'T', 'L', 'M', 'S', 'S', 'P', 0, 1, 0, 0, 0}));

    EXPECT_FALSE(authenticator.NextToken(11, "not base64!"));
    const std::string garbage = Base64({'N', 'T', 'L', 'M', 'S', 'S', 'P', 0, 2, 0, 0, 0});
    EXPECT_FALSE(authenticator.NextToken(garbage.size(), garbage.c_str()));

    const std::string challenge = Base64(Challenge({0, 0, 0, 0}));
    ASSERT_TRUE(authenticator.NextToken(challenge.size(), challenge.c_str()));
    const std::string answer = authenticator.GetToken();
    EXPECT_EQ(answer.find_first_of("\r\n"), std::string::npos);
    ASSERT_TRUE(codec.Decode(answer.data(), answer.size()));
    const uint8_t* authenticate = codec.GetDecoded(length);
    ASSERT_GT(length, 64u);
    EXPECT_EQ(authenticate[8], 3);
}
