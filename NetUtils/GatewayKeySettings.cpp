#include "NetUtils/GatewayKeySettings.h"

#include "platform/security/SecureWipe.h"

#include <mutex>

namespace GatewayKeySettings
{
namespace
{
struct Key
{
    std::mutex lock;
    std::vector<uint8_t> value{kDefaultSharedKey.begin(), kDefaultSharedKey.end()};
};

Key& Current()
{
    static Key key;
    return key;
}
}

std::vector<uint8_t> GetSharedKey()
{
    std::lock_guard<std::mutex> guard(Current().lock);
    return Current().value;
}

void SetSharedKey(std::vector<uint8_t> key)
{
    std::lock_guard<std::mutex> guard(Current().lock);
    platform::SecureWipe(Current().value);
    Current().value = key.empty() ? std::vector<uint8_t>(kDefaultSharedKey.begin(), kDefaultSharedKey.end())
                                  : std::move(key);
}
}
