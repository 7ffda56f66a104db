#pragma once
// Host name resolution for the proxy auto-configuration layer and the key
// directory, behind an interface so that tests put a resolver of their own in
// its place.

#include <cstdint>
#include <string>
#include <vector>

namespace platform
{
// Windows Sockets codes that a failed resolution reports.
constexpr uint32_t kWsaHostNotFound = 11001;
constexpr uint32_t kWsaTryAgain = 11002;
constexpr uint32_t kWsaNoRecovery = 11003;
constexpr uint32_t kWsaNoData = 11004;

struct ResolveResult
{
    // IPv4 addresses in dotted form, in the order the resolver returned them.
    std::vector<std::string> addresses;
    // A Windows Sockets code when addresses is empty, else 0.
    uint32_t error = 0;
};

class INameResolver
{
public:
    virtual ~INameResolver() = default;
    // The IPv4 addresses of a host name (narrow text).
    virtual ResolveResult ResolveIPv4(const std::string& name) = 0;
    // The name registered for a dotted IPv4 address (a reverse lookup);
    // empty when there is none.
    virtual std::string HostNameOfAddress(const std::string& dotted) = 0;
    // The official (canonical) name of a host; empty when it does not resolve.
    virtual std::string OfficialHostName(const std::string& name) = 0;
    // This computer's own host name.
    virtual std::string LocalHostName() = 0;
    // The DNS search domains of this host, most specific first.
    virtual std::vector<std::string> SearchDomains() = 0;
};

// The system's resolver: getaddrinfo (thread-safe) for names and official
// names, getnameinfo for reverse lookups, gethostname for
// the local name, the search list of /etc/resolv.conf (or the domain of the
// host's canonical name) for the search domains.
INameResolver& SystemNameResolver();

// The search domains named by resolv.conf text: the last "search" or "domain"
// line holds, as the C library's resolver reads it.
std::vector<std::string> ParseResolverSearchDomains(const std::string& resolvConf);
}
