#pragma once
// The key the client shares with the gateways in front of the trading
// servers: the gateway proxy header is encrypted with an RC2 key made from
// it. A setting of the process with one default value defined here and
// nowhere else; an installation whose gateways were given another key sets it
// before connecting. Connection threads read it at any time.

#include <cstdint>
#include <string_view>
#include <vector>

namespace GatewayKeySettings
{
// 43 ASCII characters, no zero byte; the material is these bytes without a
// terminator.
inline constexpr std::string_view kDefaultSharedKey = "Y2L1GJXENS9#SI+vSD8%?WiLd5gV-~~XhmO+SGp23nu";
static_assert(kDefaultSharedKey.size() == 43);

std::vector<uint8_t> GetSharedKey();
// An empty key puts the default back.
void SetSharedKey(std::vector<uint8_t> key);
}
