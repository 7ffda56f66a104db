#pragma once
// Auto-detection of the proxy auto-configuration script's address, in place of
// the platform's detection: the DNS form of proxy auto-discovery only (there is
// no DHCP query here). For each search domain the host names "wpad." plus the
// domain are tried, the domain shortened a label at a time while at least two
// labels remain (so "wpad.com" is never asked); the first that resolves gives
// "http://wpad.<domain>/wpad.dat".

#include <cstdint>
#include <string>
#include <vector>

namespace platform
{
class INameResolver;

// The error code of a detection that found nothing (auto-detection failed).
constexpr uint32_t kErrorAutoDetectionFailed = 12180;

// The candidate host names for the given search domains, in the order tried.
std::vector<std::string> AutoDiscoveryCandidates(const std::vector<std::string>& searchDomains);

// True with the address, or false with an error code.
bool DetectAutoProxyUrl(INameResolver& resolver, std::string& url, uint32_t& error);
}
