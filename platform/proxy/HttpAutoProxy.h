#pragma once
// In place of the platform's HTTP auto-proxy service (sessions that find the
// proxy for an address from a script address or by auto-detection). There is
// no such service here: a session evaluates through the proxy discovery
// program, so no downloaded script ever runs inside the calling program, and
// no stored credentials are sent to the hosts a script names (the automatic
// log-on option is not honoured). The answer comes in the service's own form:
// "host:port" for HTTP proxies and "socks=host:port" for SOCKS proxies,
// separated by ';', absent when the script says only DIRECT.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace platform
{
constexpr uint32_t kHttpErrorTimeout = 12002;
constexpr uint32_t kHttpErrorBadAutoProxyScript = 12166;
constexpr uint32_t kHttpErrorAutoDetectionFailed = 12180;

struct HttpAutoProxyOptions
{
    bool autoDetect = false;
    std::wstring scriptUrl;
    bool autoLogonIfChallenged = false;
};

struct HttpProxyInfo
{
    bool hasProxy = false;
    std::wstring proxy;
    bool hasBypass = false;
    std::wstring bypass;
};

class HttpAutoProxySession
{
public:
    // The program a session runs: the proxy discovery program beside this one.
    static std::string DefaultProgramPath();
    // The name the service is known by in logs: the program's path.
    static std::wstring Name(const std::string& programPath);

    // Opens a session over the program; empty with an error number when the
    // program is missing or cannot be run.
    static std::unique_ptr<HttpAutoProxySession> Open(const std::wstring& agent, const std::string& programPath,
                                                      uint32_t& error);

    // Evaluates for the target; false with an error code on failure.
    bool GetProxyForUrl(const std::wstring& target, const HttpAutoProxyOptions& options, HttpProxyInfo& info,
                        uint32_t& error);

    void SetTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

private:
    explicit HttpAutoProxySession(std::string programPath) : m_programPath(std::move(programPath)) {}

    std::string m_programPath;
    std::chrono::milliseconds m_timeout{30000};
};

// The service's form of a proxy list written by the proxy discovery program.
HttpProxyInfo HttpProxyInfoFromList(const std::wstring& proxyList);
}
