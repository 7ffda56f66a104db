#pragma once
// Internet options that answer what the test sets, in either version's form.

#include "platform/proxy/InternetOptions.h"

namespace testsupport
{
class FakeInternetOptions : public platform::IInternetOptions
{
public:
    bool versionReadable = true;
    uint32_t major = 1;
    uint32_t minor = 2;
    bool proxyReadable = true;
    platform::InternetProxyInfo proxy;
    bool perConnectionReadable = true;
    platform::InternetPerConnectionOptions perConnection;

    bool QueryVersion(uint32_t& versionMajor, uint32_t& versionMinor) override
    {
        versionMajor = major;
        versionMinor = minor;
        return versionReadable;
    }
    bool QueryProxy(platform::InternetProxyInfo& info) override
    {
        if (proxyReadable)
            info = proxy;
        return proxyReadable;
    }
    bool QueryPerConnectionOptions(platform::InternetPerConnectionOptions& options) override
    {
        if (perConnectionReadable)
            options = perConnection;
        return perConnectionReadable;
    }
};
}
