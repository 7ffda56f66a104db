#include "platform/security/Ntlm.h"

#include "platform/security/SecureWipe.h"
#include "platform/text/Text.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstring>
#include <cwctype>
#include <mutex>

namespace platform::ntlm
{
namespace
{
constexpr uint8_t kSignature[8] = {'N', 'T', 'L', 'M', 'S', 'S', 'P', 0};
constexpr size_t kChallengeMinimum = 32;
constexpr size_t kChallengeWithTargetInfo = 48;
constexpr size_t kAuthenticateHeader = 64;

uint16_t Get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t Get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void Put16(std::vector<uint8_t>& out, size_t at, uint16_t value)
{
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A field of a message: length, room and offset, bounded by the message.
bool ReadField(const uint8_t* message, size_t length, size_t at, std::vector<uint8_t>& value)
{
    const uint16_t size = Get16(message + at);
    const uint32_t offset = Get32(message + at + 4);
    if (offset > length || size > length - offset)
        return false;
    value.assign(message + offset, message + offset + size);
    return true;
}

// Appends the bytes to the payload and writes their field at the position.
void AddField(std::vector<uint8_t>& out, size_t at, const std::vector<uint8_t>& bytes)
{
    Put16(out, at, static_cast<uint16_t>(bytes.size()));
    Put16(out, at + 2, static_cast<uint16_t>(bytes.size()));
    Put32(out, at + 4, static_cast<uint32_t>(out.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

std::vector<uint8_t> Utf16Bytes(const std::wstring& text)
{
    const std::string bytes = ToUtf16LE(text);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<uint8_t> Encoded(const std::wstring& text, bool unicode)
{
    if (unicode)
        return Utf16Bytes(text);
    const std::string bytes = ToAnsi(text);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::wstring UpperCase(const std::wstring& text)
{
    std::wstring upper = text;
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return upper;
}

// MD4 lives in OpenSSL's legacy provider, loaded here into a library context
// of its own.
EVP_MD* Md4()
{
    static std::once_flag once;
    static EVP_MD* md4 = nullptr;
    std::call_once(once, [] {
        OSSL_LIB_CTX* context = OSSL_LIB_CTX_new();
        if (!context || !OSSL_PROVIDER_load(context, "legacy") || !OSSL_PROVIDER_load(context, "default"))
            return;
        md4 = EVP_MD_fetch(context, "MD4", nullptr);
    });
    return md4;
}

bool Digest(EVP_MD* md, const std::vector<uint8_t>& data, uint8_t* out)
{
    unsigned int length = 0;
    return md && EVP_Digest(data.data(), data.size(), out, &length, md, nullptr) == 1 && length == 16;
}

bool HmacMd5(const uint8_t key[16], const std::vector<uint8_t>& data, uint8_t out[16])
{
    size_t length = 0;
    return EVP_Q_mac(nullptr, "HMAC", nullptr, "MD5", nullptr, key, 16, data.data(), data.size(), out, 16,
                     &length) != nullptr &&
           length == 16;
}
}

std::vector<uint8_t> NegotiateMessage()
{
    std::vector<uint8_t> message(32, 0);
    std::memcpy(message.data(), kSignature, sizeof kSignature);
    Put32(message, 8, 1);
    Put32(message, 12, kClientFlags);
    // Empty domain and workstation fields, pointing at the message's end.
    Put32(message, 20, 32);
    Put32(message, 28, 32);
    return message;
}

bool ParseChallenge(const uint8_t* message, size_t length, Challenge& challenge)
{
    challenge = Challenge();
    if (!message || length < kChallengeMinimum || std::memcmp(message, kSignature, sizeof kSignature) != 0 ||
        Get32(message + 8) != 2)
        return false;
    // The target name is not used: a field that points outside the message
    // (some servers leave it unset) leaves it empty.
    if (!ReadField(message, length, 12, challenge.targetName))
        challenge.targetName.clear();
    challenge.flags = Get32(message + 20);
    std::memcpy(challenge.serverChallenge, message + 24, 8);
    if ((challenge.flags & kNegotiateTargetInfo) == 0 || length < kChallengeWithTargetInfo)
        return true;
    if (!ReadField(message, length, 40, challenge.targetInfo))
        return false;
    // The pairs must run whole to their end marker.
    const std::vector<uint8_t>& info = challenge.targetInfo;
    size_t at = 0;
    for (;;)
    {
        if (info.size() - at < 4)
            return false;
        const uint16_t id = Get16(info.data() + at);
        const uint16_t size = Get16(info.data() + at + 2);
        at += 4;
        if (size > info.size() - at)
            return false;
        if (id == kAvEol)
            break;
        if (id == kAvTimestamp && size == 8)
        {
            challenge.hasTimestamp = true;
            challenge.timestamp = static_cast<uint64_t>(Get32(info.data() + at)) |
                                  static_cast<uint64_t>(Get32(info.data() + at + 4)) << 32;
        }
        at += size;
    }
    return true;
}

bool NtOwfV2(const std::wstring& user, const std::wstring& domain, const std::wstring& password, uint8_t key[16])
{
    std::vector<uint8_t> secret = Utf16Bytes(password);
    uint8_t hash[16];
    const bool hashed = Digest(Md4(), secret, hash);
    SecureWipe(secret);
    if (!hashed)
        return false;
    const bool made = HmacMd5(hash, Utf16Bytes(UpperCase(user) + domain), key);
    SecureWipe(hash, sizeof hash);
    return made;
}

bool AuthenticateMessage(const Challenge& challenge, const std::wstring& user, const std::wstring& domain,
                         const std::wstring& password, const uint8_t clientChallenge[8], uint64_t now,
                         std::vector<uint8_t>& message)
{
    message.clear();
    uint8_t key[16];
    if (!NtOwfV2(user, domain, password, key))
        return false;

    const uint64_t time = challenge.hasTimestamp ? challenge.timestamp : now;
    std::vector<uint8_t> blob = {1, 1, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
        blob.push_back(static_cast<uint8_t>(time >> (8 * i)));
    blob.insert(blob.end(), clientChallenge, clientChallenge + 8);
    blob.insert(blob.end(), 4, 0);
    blob.insert(blob.end(), challenge.targetInfo.begin(), challenge.targetInfo.end());
    blob.insert(blob.end(), 4, 0);

    std::vector<uint8_t> input(challenge.serverChallenge, challenge.serverChallenge + 8);
    input.insert(input.end(), blob.begin(), blob.end());
    uint8_t proof[16];
    std::vector<uint8_t> lmInput(challenge.serverChallenge, challenge.serverChallenge + 8);
    lmInput.insert(lmInput.end(), clientChallenge, clientChallenge + 8);
    uint8_t lmProof[16];
    const bool made = HmacMd5(key, input, proof) && HmacMd5(key, lmInput, lmProof);
    SecureWipe(key, sizeof key);
    if (!made)
        return false;

    std::vector<uint8_t> nt(proof, proof + 16);
    nt.insert(nt.end(), blob.begin(), blob.end());
    // With a time stamp from the server the LMv2 answer is left empty (zeros).
    std::vector<uint8_t> lm(24, 0);
    if (!challenge.hasTimestamp)
    {
        std::memcpy(lm.data(), lmProof, 16);
        std::memcpy(lm.data() + 16, clientChallenge, 8);
    }

    const bool unicode = (challenge.flags & kNegotiateUnicode) != 0;
    const uint32_t flags =
        (challenge.flags & kClientFlags & ~(kNegotiateUnicode | kNegotiateOem)) |
        (unicode ? kNegotiateUnicode : kNegotiateOem) | (challenge.flags & kNegotiateTargetInfo);
    const std::vector<uint8_t> domainBytes = Encoded(domain, unicode);
    const std::vector<uint8_t> userBytes = Encoded(user, unicode);
    if (nt.size() > 0xFFFF || domainBytes.size() > 0xFFFF || userBytes.size() > 0xFFFF)
        return false;

    message.assign(kAuthenticateHeader, 0);
    std::memcpy(message.data(), kSignature, sizeof kSignature);
    Put32(message, 8, 3);
    AddField(message, 12, lm);
    AddField(message, 20, nt);
    AddField(message, 28, domainBytes);
    AddField(message, 36, userBytes);
    AddField(message, 44, {});
    AddField(message, 52, {});
    Put32(message, 60, flags);
    return true;
}
}
