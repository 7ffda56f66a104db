#pragma once
// The NTLM client messages, NTLMv2 only: the negotiate message, the reading
// of the server's challenge (outside bytes: every field is bounded by the
// message), and the authenticate message computed from explicit credentials
// with MD4 and HMAC-MD5 from OpenSSL. No signing or sealing keys are made:
// the exchange only authenticates a connection to an HTTP proxy.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::ntlm
{
// Negotiation flags.
inline constexpr uint32_t kNegotiateUnicode = 0x00000001;
inline constexpr uint32_t kNegotiateOem = 0x00000002;
inline constexpr uint32_t kRequestTarget = 0x00000004;
inline constexpr uint32_t kNegotiateNtlm = 0x00000200;
inline constexpr uint32_t kNegotiateAlwaysSign = 0x00008000;
inline constexpr uint32_t kNegotiateExtendedSessionSecurity = 0x00080000;
inline constexpr uint32_t kNegotiateTargetInfo = 0x00800000;
inline constexpr uint32_t kNegotiate128 = 0x20000000;
inline constexpr uint32_t kNegotiate56 = 0x80000000;

// What the client offers.
inline constexpr uint32_t kClientFlags = kNegotiateUnicode | kNegotiateOem | kRequestTarget | kNegotiateNtlm |
                                         kNegotiateAlwaysSign | kNegotiateExtendedSessionSecurity |
                                         kNegotiate128 | kNegotiate56;

// Attribute-value pair ids of the target information.
inline constexpr uint16_t kAvEol = 0;
inline constexpr uint16_t kAvTimestamp = 7;

// The 32-byte negotiate message.
std::vector<uint8_t> NegotiateMessage();

struct Challenge
{
    uint32_t flags = 0;
    uint8_t serverChallenge[8] = {};
    std::vector<uint8_t> targetName;
    std::vector<uint8_t> targetInfo;
    // The time stamp pair of the target information, when it has one.
    bool hasTimestamp = false;
    uint64_t timestamp = 0;
};

// False for anything that is not a well-formed challenge message.
bool ParseChallenge(const uint8_t* message, size_t length, Challenge& challenge);

// The NTLMv2 one-way function of the password, user name and domain.
bool NtOwfV2(const std::wstring& user, const std::wstring& domain, const std::wstring& password, uint8_t key[16]);

// The authenticate message for the challenge; the client challenge and the
// time (FILETIME units) are the caller's, so that answers can be checked
// against an independent computation. False when the hashes cannot be made.
bool AuthenticateMessage(const Challenge& challenge, const std::wstring& user, const std::wstring& domain,
                         const std::wstring& password, const uint8_t clientChallenge[8], uint64_t now,
                         std::vector<uint8_t>& message);
}
