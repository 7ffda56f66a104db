#pragma once
// The in-process road of the proxy auto-configuration client through the HTTP
// auto-proxy service. Here that service evaluates through the proxy discovery
// program as well (platform/proxy/HttpAutoProxy.h), so its answers carry only HTTP
// proxies and a direct connection.

#include "NetUtils/ProxyList.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace platform
{
class HttpAutoProxySession;
}

namespace WinHttpWpad
{
inline constexpr const wchar_t* kDefaultAgent = L"WinHttpWpad/2004.05.11.0";

// One attempt's session and log, shared by its steps.
class CState
{
public:
    CState(std::wostream* log, std::unique_ptr<platform::HttpAutoProxySession> session);
    ~CState();
    CState(const CState&) = delete;
    CState& operator=(const CState&) = delete;

    std::wostream* Log() const noexcept { return m_log; }
    platform::HttpAutoProxySession& Session() const noexcept { return *m_session; }

private:
    std::wostream* m_log;
    std::unique_ptr<platform::HttpAutoProxySession> m_session;
};

// Opens the service; empty when it cannot be had. The program is the proxy
// discovery program beside this one unless given.
std::shared_ptr<CState> OpenState(std::wostream* log, const std::optional<std::wstring>& agent = std::nullopt);
std::shared_ptr<CState> OpenState(std::wostream* log, const std::optional<std::wstring>& agent,
                                  const std::string& programPath);

void GetProxyFromScript(const std::shared_ptr<CState>& state, ProxyList& list, const std::wstring& scriptAddress,
                        const std::wstring& target);
void GetProxyByDetection(const std::shared_ptr<CState>& state, ProxyList& list, const std::wstring& target);
}
