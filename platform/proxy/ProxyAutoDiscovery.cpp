#include "platform/proxy/ProxyAutoDiscovery.h"

#include "platform/network/NameResolver.h"

#include <algorithm>

namespace platform
{
std::vector<std::string> AutoDiscoveryCandidates(const std::vector<std::string>& searchDomains)
{
    std::vector<std::string> candidates;
    for (std::string domain : searchDomains)
    {
        while (!domain.empty() && domain.back() == '.')
            domain.pop_back();
        while (std::count(domain.begin(), domain.end(), '.') >= 1)
        {
            std::string host = "wpad." + domain;
            if (std::find(candidates.begin(), candidates.end(), host) == candidates.end())
                candidates.push_back(std::move(host));
            domain.erase(0, domain.find('.') + 1);
        }
    }
    return candidates;
}

bool DetectAutoProxyUrl(INameResolver& resolver, std::string& url, uint32_t& error)
{
    for (const auto& host : AutoDiscoveryCandidates(resolver.SearchDomains()))
    {
        if (!resolver.ResolveIPv4(host).addresses.empty())
        {
            url = "http://" + host + "/wpad.dat";
            error = 0;
            return true;
        }
    }
    url.clear();
    error = kErrorAutoDetectionFailed;
    return false;
}
}
