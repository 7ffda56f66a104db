#pragma once
// The two phrases the trading servers' protocol shares with every client:
// - the session key phrase, from which a framed connection makes its first
//   session keys (before the key exchange);
// - the seal pass phrase, from which the key that seals the key exchange's
//   crypto package is made.
// They are settings of the process, each with one default value defined here
// and nowhere else (the scripted trading server of the tests uses the same);
// an installation whose servers were given other phrases sets them before
// connecting. Connection threads read them at any time.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ProtocolPhraseSettings
{
// 20 characters and a terminating zero byte; all 21 bytes are the material.
inline constexpr std::array<uint8_t, 21> kDefaultSessionKeyPhrase = {
    'J', 'U', '9', 'd', 'U', 'u', 'f', 'V', 'r', 'K', 'A', '8', 'F', 'j', 'd', 'y', 'C', '9', 'Y', 'm', 0};
// 16 ASCII characters, without a terminator.
inline constexpr std::string_view kDefaultSealPassPhrase = "K%b@?;Y_{[]]^^%]";

std::vector<uint8_t> GetSessionKeyPhrase();
std::vector<uint8_t> GetSealPassPhrase();
// An empty phrase puts the default back.
void SetSessionKeyPhrase(std::vector<uint8_t> phrase);
void SetSealPassPhrase(std::vector<uint8_t> phrase);
}
