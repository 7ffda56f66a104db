#pragma once
// A name resolver that answers from a table, so tests never ask the network.

#include "platform/network/NameResolver.h"

#include <chrono>
#include <map>
#include <string>
#include <thread>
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
    // How long each look-up takes, as a name server that answers slowly.
    std::chrono::milliseconds delay{0};

    platform::ResolveResult ResolveIPv4(const std::string& name) override
    {
        asked.push_back(name);
        if (delay.count() > 0)
            std::this_thread::sleep_for(delay);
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
