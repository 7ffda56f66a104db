#pragma once
// How the connection test goes on after an attempt failed, decided from the
// state of the proxy that the attempt used: ask for HTTP proxy credentials
// (3: none configured, 4: the configured ones were refused), move on to the
// next proxy that auto-discovery found (5), or report a plain failure (0, 1,
// 2). Reading the proxy changes nothing.

#include <cstdint>
#include <string>

class CConnectionProxy;

// The first proxy that auto-discovery found, as the failure codes need it.
struct CDiscoveredProxy
{
    // 1 for an HTTP proxy; 0 for none.
    int32_t kind = 0;
    std::wstring host;
    uint16_t port = 0;
};

// What the connection test hands over: a word it does not read here, and
// the proxy the failed attempt used, or null.
struct CTestedProxy
{
    int32_t word = 0;
    const CConnectionProxy* proxy = nullptr;
};

// The first discovered proxy of a proxy found by auto-configuration (kind
// 6); an empty description for any other proxy and an empty list.
CDiscoveredProxy GetDiscoveredProxy(const CConnectionProxy& proxy);
// The failure code of the proxy's state; 0 for none.
int32_t ClassifyConnectionFailure(const CConnectionProxy* proxy);
int32_t ClassifyTestedProxy(const CTestedProxy& tested);
