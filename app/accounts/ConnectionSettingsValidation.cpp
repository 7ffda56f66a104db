#include "app/accounts/ConnectionSettingsValidation.h"

#include "NetUtils/ConnectionSettings.h"
#include "platform/windowing/Prompter.h"

namespace
{
void TrimSpaces(std::wstring& text)
{
    const size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos)
    {
        text.clear();
        return;
    }
    text = text.substr(first, text.find_last_not_of(L' ') - first + 1);
}
}

bool CheckConnectionSettings(CConnectionSettings& settings, std::wstring& message)
{
    TrimSpaces(settings.PacScriptUrl);
    TrimSpaces(settings.SOCKS4ProxyAddress);
    TrimSpaces(settings.HTTPProxyAddress);
    message.clear();
    if (!settings.UseProxyServer)
        return true;
    switch (settings.ProxyType)
    {
    case CConnectionSettings::kProxyHttp:
        if (settings.HTTPProxyAddress.empty())
            message += L"Attempt to use HTTP Proxy with an empty HTTP Proxy Address.";
        if (settings.HTTPProxyPort == 0)
            message += L"Attempt to use HTTP Proxy with an invalid port number. The default is 80.";
        break;
    case CConnectionSettings::kProxySocks4:
    case CConnectionSettings::kProxySocks4a:
        if (settings.SOCKS4ProxyAddress.empty())
            message += L"Attempt to use SOCKS Proxy with an empty SOCKS Proxy Address.";
        if (settings.SOCKS4ProxyPort == 0)
            message += L"Attempt to use SOCKS Proxy with an invalid port number. The default is 1080.";
        break;
    case CConnectionSettings::kProxyGatewaySsl:
    case CConnectionSettings::kProxyGatewayHttp: break;
    case CConnectionSettings::kProxyAutoConfigured:
        if (!settings.UseWpad && settings.PacScriptUrl.empty())
            message += L"No automatic configuration script URL specified.";
        break;
    default:
        // A kind that only damaged stored settings can hold.
        message += L"Attempt to use an unknown proxy type.";
        break;
    }
    return message.empty();
}

bool ValidateSettings(CConnectionSettings& settings, void* owner)
{
    std::wstring message;
    if (CheckConnectionSettings(settings, message))
        return true;
    if (!message.empty())
        platform::MessageBox(message, L"Connection Setting Error", platform::MB_OK | platform::MB_ICONERROR, owner);
    return false;
}
