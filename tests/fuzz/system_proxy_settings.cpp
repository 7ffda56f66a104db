// The system's proxy settings come from the environment: any proxy list
// text and any variable's value must be taken or ignored, and what is
// taken must name a usable proxy type.
#include "NetUtils/ConnectionSettings.h"
#include "platform/proxy/InternetOptions.h"
#include "platform/text/Text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
// Options that answer the fuzzer's text in the per-connection form.
class TextOptions : public platform::IInternetOptions
{
public:
    explicit TextOptions(std::wstring text) : m_text(std::move(text)) {}
    bool QueryVersion(uint32_t& major, uint32_t& minor) override
    {
        major = 1;
        minor = 2;
        return true;
    }
    bool QueryProxy(platform::InternetProxyInfo&) override { return false; }
    bool QueryPerConnectionOptions(platform::InternetPerConnectionOptions& options) override
    {
        options.flags = platform::kProxyTypeDirect | platform::kProxyTypeProxy;
        options.proxyServer = m_text;
        return true;
    }

private:
    std::wstring m_text;
};

void CheckTaken(const CConnectionSettings& settings)
{
    const int32_t type = settings.ProxyType;
    if (settings.UseProxyServer != 1 || (type != 1 && type != 2 && type != 5))
        __builtin_trap();
    if (settings.ProxyType == 1 && settings.HTTPProxyAddress.empty())
        __builtin_trap();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    TextOptions options(platform::FromUtf8(text));
    CConnectionSettings settings(L"fuzz", nullptr);
    settings.ImportSystemProxySettings(options);
    CheckTaken(settings);

    // The same bytes as each proxy variable (a value ends at its first zero).
    for (const char* name : {"http_proxy", "https_proxy", "all_proxy"})
    {
        ::setenv(name, text.c_str(), 1);
        CConnectionSettings fromEnvironment(L"fuzz", nullptr);
        fromEnvironment.ImportSystemProxySettings();
        if (fromEnvironment.UseProxyServer)
            CheckTaken(fromEnvironment);
        ::unsetenv(name);
    }
    return 0;
}
