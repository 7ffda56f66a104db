#pragma once
// A name resolver that finds no host, so no look-up leaves the process.
#include "platform/network/NameResolver.h"

#include <string>
#include <vector>

namespace fuzzsupport
{
class NoResolver : public platform::INameResolver
{
public:
    platform::ResolveResult ResolveIPv4(const std::string&) override { return {{}, platform::kWsaHostNotFound}; }
    std::string HostNameOfAddress(const std::string&) override { return {}; }
    std::string OfficialHostName(const std::string&) override { return {}; }
    std::string LocalHostName() override { return "fuzz"; }
    std::vector<std::string> SearchDomains() override { return {}; }
};
}
