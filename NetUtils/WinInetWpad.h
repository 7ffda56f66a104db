#pragma once
// The in-process road of the proxy auto-configuration client: find the
// script's address by auto-detection, download the script, and evaluate it for
// one target in the sandboxed script engine. Only the proxy discovery program
// runs this road; the trading client never runs a downloaded script itself.
// Every step writes one line to the caller's log (nothing when it is null).

#include "NetUtils/ProxyList.h"
#include "platform/proxy/AutoProxyScriptEngine.h"

#include <iosfwd>
#include <memory>
#include <string>

namespace platform
{
class DownloadLibrary;
class INameResolver;
}

namespace WinInetWpad
{
// What one evaluation shares: the download library, the script engine's
// limits, the name resolver and the log.
class CState
{
public:
    CState(std::wostream* log, platform::INameResolver& resolver, std::unique_ptr<platform::DownloadLibrary> download);
    ~CState();
    CState(const CState&) = delete;
    CState& operator=(const CState&) = delete;

    std::wostream* Log() const noexcept { return m_log; }
    platform::INameResolver& Resolver() const noexcept { return m_resolver; }
    platform::AutoProxyScriptOptions& ScriptOptions() noexcept { return m_scriptOptions; }

private:
    std::wostream* m_log;
    platform::INameResolver& m_resolver;
    std::unique_ptr<platform::DownloadLibrary> m_download;
    platform::AutoProxyScriptOptions m_scriptOptions;
};

// Sets up the download library and the script engine; empty when that fails.
std::shared_ptr<CState> OpenState(std::wostream* log);
std::shared_ptr<CState> OpenState(std::wostream* log, platform::INameResolver& resolver);

// The auto-detected script address, or empty.
std::wstring DetectScriptUrl(const std::shared_ptr<CState>& state);

// Evaluates a downloaded script file for the target into the list (cleared first).
void EvaluateScript(const std::shared_ptr<CState>& state, ProxyList& list, const std::wstring& scriptFile,
                    const std::wstring& target);

// Detects, downloads and evaluates; with no address found the list is left as it was.
void DetectAndEvaluate(const std::shared_ptr<CState>& state, ProxyList& list, const std::wstring& target);
}
