#pragma once
// The name-resolution services a proxy auto-configuration script calls back
// into while it runs: resolvable tests, the local address, host resolution and
// the network test, answered through a name resolver.

#include "platform/proxy/AutoProxyScriptEngine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform
{
class INameResolver;
}

// Reads digits and dots from the start: true when exactly three dots came,
// no group was empty before a dot, no group went above 255 and the last group
// has digits. Reading stops at the first other character.
bool IsDottedAddress(const std::wstring& text);

// The address texts of a name: a dotted address gives itself alone; any other
// name is resolved, its IPv4 addresses in the order returned. Empty, with the
// resolver's Windows Sockets code in error, when it cannot be resolved.
std::vector<std::wstring> ResolveAddressTexts(platform::INameResolver& resolver, const std::wstring& name,
                                              uint32_t& error);

class CAutoProxyHelpers : public platform::IAutoProxyHelpers
{
public:
    explicit CAutoProxyHelpers(platform::INameResolver& resolver) : m_resolver(resolver) {}

    bool IsResolvable(const char* host) override;
    uint32_t GetIPAddress(char* buffer, uint32_t* size) override;
    uint32_t ResolveHostName(const char* host, char* buffer, uint32_t* size) override;
    bool IsInNet(const char* address, const char* destination, const char* mask) override;

private:
    uint32_t AnswerFirstAddress(const std::wstring& name, char* buffer, uint32_t* size);

    platform::INameResolver& m_resolver;
};
