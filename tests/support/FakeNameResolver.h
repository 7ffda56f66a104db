#pragma once
// A name resolver that answers from a table, so tests never ask the network.

#include "platform/NameResolver.h"

#include <map>
#include <string>
#include <vector>

namespace testsupport
{
class FakeNameResolver : public platform::INameResolver
{
public:
    std::map<std::string, std::vector<std::string>> hosts;
    // Reverse lookups (dotted address to name) and official names.
    std::map<std::string, std::string> namesOfAddresses;
    std::map<std::string, std::string> officialNames;
    std::string localHostName = "trader-pc";
    std::vector<std::string> searchDomains;
    // Every name asked for, in order.
    std::vector<std::string> asked;

    platform::ResolveResult ResolveIPv4(const std::string& name) override
    {
        asked.push_back(name);
        platform::ResolveResult result;
        const auto found = hosts.find(name);
        if (found != hosts.end())
            result.addresses = found->second;
        if (result.addresses.empty())
            result.error = platform::kWsaHostNotFound;
        return result;
    }
    std::string HostNameOfAddress(const std::string& dotted) override
    {
        asked.push_back("reverse " + dotted);
        const auto found = namesOfAddresses.find(dotted);
        return found == namesOfAddresses.end() ? std::string() : found->second;
    }
    std::string OfficialHostName(const std::string& name) override
    {
        asked.push_back("official " + name);
        const auto found = officialNames.find(name);
        return found == officialNames.end() ? std::string() : found->second;
    }
    std::string LocalHostName() override { return localHostName; }
    std::vector<std::string> SearchDomains() override { return searchDomains; }
};
}
