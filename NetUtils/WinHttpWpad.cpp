#include "NetUtils/WinHttpWpad.h"

#include "platform/proxy/HttpAutoProxy.h"

#include <ostream>

namespace WinHttpWpad
{
namespace
{
void GetProxy(const std::shared_ptr<CState>& state, ProxyList& list, const std::wstring& target,
              const platform::HttpAutoProxyOptions& options)
{
    list.clear();
    std::wostream* log = state->Log();
    platform::HttpProxyInfo info;
    uint32_t error = 0;
    if (!state->Session().GetProxyForUrl(target, options, info, error))
    {
        if (log)
            *log << L"Failed to get Proxy for URI " << target << L"; error code = " << static_cast<int32_t>(error)
                 << L"\n";
        return;
    }
    if (info.hasProxy)
    {
        if (log)
            *log << L"Got a Proxy List of \"" << info.proxy << L"\"\n";
        ParseWinHttpProxyList(list, info.proxy);
    }
    else
        list.push_back(ProxyEntry{});
    if (info.hasBypass && log)
        *log << L"Got a Bypass List of \"" << info.bypass << L"\"\n";
}
}

CState::CState(std::wostream* log, std::unique_ptr<platform::HttpAutoProxySession> session)
    : m_log(log), m_session(std::move(session))
{
}

CState::~CState() = default;

std::shared_ptr<CState> OpenState(std::wostream* log, const std::optional<std::wstring>& agent)
{
    return OpenState(log, agent, platform::HttpAutoProxySession::DefaultProgramPath());
}

std::shared_ptr<CState> OpenState(std::wostream* log, const std::optional<std::wstring>& agent,
                                  const std::string& programPath)
{
    const std::wstring name = platform::HttpAutoProxySession::Name(programPath);
    uint32_t error = 0;
    auto session = platform::HttpAutoProxySession::Open(agent.value_or(kDefaultAgent), programPath, error);
    if (!session)
    {
        if (log)
            *log << L"Failed to load " << name << L"; " << L"error code = " << static_cast<int32_t>(error) << L"\n";
        return nullptr;
    }
    if (log)
        *log << L"Succesfully loaded " << name << L"\n";
    return std::make_shared<CState>(log, std::move(session));
}

void GetProxyFromScript(const std::shared_ptr<CState>& state, ProxyList& list, const std::wstring& scriptAddress,
                        const std::wstring& target)
{
    platform::HttpAutoProxyOptions options;
    options.scriptUrl = scriptAddress;
    options.autoLogonIfChallenged = true;
    GetProxy(state, list, target, options);
}

void GetProxyByDetection(const std::shared_ptr<CState>& state, ProxyList& list, const std::wstring& target)
{
    platform::HttpAutoProxyOptions options;
    options.autoDetect = true;
    options.autoLogonIfChallenged = true;
    GetProxy(state, list, target, options);
}
}
