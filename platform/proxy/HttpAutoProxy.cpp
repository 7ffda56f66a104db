#include "platform/proxy/HttpAutoProxy.h"

#include "platform/files/CaptureFile.h"
#include "platform/system/ChildProcess.h"
#include "platform/text/Text.h"

#include <unistd.h>

#include <cerrno>
#include <cwctype>
#include <sstream>

namespace platform
{
std::string HttpAutoProxySession::DefaultProgramPath()
{
    const std::string self = ExecutablePath();
    const auto slash = self.rfind('/');
    if (slash == std::string::npos)
        return {};
    return self.substr(0, slash + 1) + "pacwalker";
}

std::wstring HttpAutoProxySession::Name(const std::string& programPath)
{
    return FromUtf8(programPath);
}

std::unique_ptr<HttpAutoProxySession> HttpAutoProxySession::Open(const std::wstring&, const std::string& programPath,
                                                                 uint32_t& error)
{
    if (programPath.empty())
    {
        error = ENOENT;
        return nullptr;
    }
    if (::access(programPath.c_str(), X_OK) != 0)
    {
        error = static_cast<uint32_t>(errno);
        return nullptr;
    }
    error = 0;
    return std::unique_ptr<HttpAutoProxySession>(new HttpAutoProxySession(programPath));
}

bool HttpAutoProxySession::GetProxyForUrl(const std::wstring& target, const HttpAutoProxyOptions& options,
                                          HttpProxyInfo& info, uint32_t& error)
{
    info = {};
    CaptureFile output;
    CaptureFile log;
    int created = output.Create();
    if (created == 0)
        created = log.Create();
    if (const int rc = created)
    {
        error = static_cast<uint32_t>(rc);
        return false;
    }
    std::vector<std::string> arguments{m_programPath};
    if (!options.autoDetect)
        arguments.push_back(ToUtf8(options.scriptUrl));
    arguments.push_back(ToUtf8(target));

    ChildProcess child;
    if (const int rc = child.Start(m_programPath, arguments, output.Fd(), log.Fd()))
    {
        error = static_cast<uint32_t>(rc);
        return false;
    }
    int exitCode = 0;
    int waitError = 0;
    switch (child.Wait(m_timeout, exitCode, waitError))
    {
    case ChildProcess::WaitResult::TimedOut:
        child.KillAndReap();
        error = kHttpErrorTimeout;
        return false;
    case ChildProcess::WaitResult::Failed:
        error = static_cast<uint32_t>(waitError);
        return false;
    case ChildProcess::WaitResult::Exited:
        break;
    }
    if (exitCode != 0)
    {
        error = options.autoDetect ? kHttpErrorAutoDetectionFailed : kHttpErrorBadAutoProxyScript;
        return false;
    }
    std::string text;
    uint64_t size = 0;
    if (const int rc = output.ReadHead(64 * 1024, text, size))
    {
        error = static_cast<uint32_t>(rc);
        return false;
    }
    info = HttpProxyInfoFromList(FromUtf8(text));
    error = 0;
    return true;
}

HttpProxyInfo HttpProxyInfoFromList(const std::wstring& proxyList)
{
    HttpProxyInfo info;
    std::wistringstream entries(proxyList);
    std::wstring entry;
    while (std::getline(entries, entry, L';'))
    {
        std::wistringstream words(entry);
        std::wstring keyword;
        std::wstring hostPort;
        if (!(words >> keyword >> hostPort))
            continue;
        for (auto& c : keyword)
            c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
        std::wstring item;
        if (keyword == L"PROXY")
            item = hostPort;
        else if (keyword == L"SOCKS")
            item = L"socks=" + hostPort;
        else
            continue;
        if (info.hasProxy)
            info.proxy += L';';
        info.proxy += item;
        info.hasProxy = true;
    }
    return info;
}
}
