#include "NetUtils/ProtocolPhraseSettings.h"

#include "platform/security/SecureWipe.h"

#include <mutex>

namespace ProtocolPhraseSettings
{
namespace
{
struct Phrases
{
    std::mutex lock;
    std::vector<uint8_t> sessionKey{kDefaultSessionKeyPhrase.begin(), kDefaultSessionKeyPhrase.end()};
    std::vector<uint8_t> sealPass{kDefaultSealPassPhrase.begin(), kDefaultSealPassPhrase.end()};
};

Phrases& Current()
{
    static Phrases phrases;
    return phrases;
}

std::vector<uint8_t> Get(std::vector<uint8_t>& phrase)
{
    std::lock_guard<std::mutex> guard(Current().lock);
    return phrase;
}

void Set(std::vector<uint8_t>& slot, std::vector<uint8_t> phrase, std::vector<uint8_t> fallback)
{
    std::lock_guard<std::mutex> guard(Current().lock);
    platform::SecureWipe(slot);
    slot = phrase.empty() ? std::move(fallback) : std::move(phrase);
}
}

std::vector<uint8_t> GetSessionKeyPhrase()
{
    return Get(Current().sessionKey);
}

std::vector<uint8_t> GetSealPassPhrase()
{
    return Get(Current().sealPass);
}

void SetSessionKeyPhrase(std::vector<uint8_t> phrase)
{
    Set(Current().sessionKey, std::move(phrase), {kDefaultSessionKeyPhrase.begin(), kDefaultSessionKeyPhrase.end()});
}

void SetSealPassPhrase(std::vector<uint8_t> phrase)
{
    Set(Current().sealPass, std::move(phrase), {kDefaultSealPassPhrase.begin(), kDefaultSealPassPhrase.end()});
}
}
