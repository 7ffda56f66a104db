#include "NetUtils/WinInetWpad.h"

#include "NetUtils/AutoProxyHelpers.h"
#include "NetUtils/FileData.h"
#include "foundation/StringConversions.h"
#include "platform/proxy/Download.h"
#include "platform/network/NameResolver.h"
#include "platform/proxy/ProxyAutoDiscovery.h"

#include <ostream>

namespace WinInetWpad
{
namespace
{
// Error codes in log lines are signed decimal numbers.
int32_t Signed(uint32_t code)
{
    return static_cast<int32_t>(code);
}
}

CState::CState(std::wostream* log, platform::INameResolver& resolver,
               std::unique_ptr<platform::DownloadLibrary> download)
    : m_log(log), m_resolver(resolver), m_download(std::move(download))
{
    m_scriptOptions.log = [this](const std::string& line) {
        if (m_log)
            *m_log << ::FromUtf8(line) << L"\n";
    };
}

CState::~CState() = default;

std::shared_ptr<CState> OpenState(std::wostream* log)
{
    return OpenState(log, platform::SystemNameResolver());
}

std::shared_ptr<CState> OpenState(std::wostream* log, platform::INameResolver& resolver)
{
    const std::wstring download = platform::DownloadLibrary::Name();
    const std::wstring engine = platform::AutoProxyScriptEngine::Name();
    auto library = std::make_unique<platform::DownloadLibrary>();
    if (!library->IsLoaded())
    {
        if (log)
            *log << L"Failed to load one of " << download << L" and " << engine << L"; " << L"error code = "
                 << Signed(library->Error()) << L"\n";
        return nullptr;
    }
    if (log)
        *log << L"Succesfully loaded " << download << L" and " << engine << L"\n";
    return std::make_shared<CState>(log, resolver, std::move(library));
}

std::wstring DetectScriptUrl(const std::shared_ptr<CState>& state)
{
    std::string url;
    uint32_t error = 0;
    std::wostream* log = state->Log();
    if (!platform::DetectAutoProxyUrl(state->Resolver(), url, error))
    {
        if (log)
            *log << L"Failed to determine the PAC Script URL; error code = " << Signed(error) << L"\n";
        return {};
    }
    std::wstring address = ToWideString(url);
    if (log)
        *log << L"PAC Script URL is: " << address << L"\n";
    return address;
}

void EvaluateScript(const std::shared_ptr<CState>& state, ProxyList& list, const std::wstring& scriptFile,
                    const std::wstring& target)
{
    list.clear();
    std::wostream* log = state->Log();
    CAutoProxyHelpers helpers(state->Resolver());
    platform::AutoProxyScriptEngine engine(state->ScriptOptions());
    if (const uint32_t error = engine.Initialize(0, ::ToUtf8(scriptFile), &helpers))
    {
        if (log)
            *log << L"Failed to initialize AutoProxy Subsystem; error code = " << Signed(error) << L"\n";
        return;
    }
    const std::wstring host = GetHostOfUrl(target);
    std::string result;
    if (const uint32_t error = engine.GetProxyInfo(ToNarrowString(target), ToNarrowString(host), result))
    {
        if (log)
            *log << L"Failed to get Proxy for URI " << target << L" (host: " << host << L"); error code = "
                 << Signed(error) << L"\n";
    }
    else
    {
        const std::wstring answer = ToWideString(result);
        if (log)
            *log << L"Got PAC Script result for URI " << target << L" (host: " << host << L") -- \"" << answer
                 << L"\"\n";
        ParseProxyList(list, answer);
    }
    if (const uint32_t error = engine.DeInitialize())
    {
        if (log)
            *log << L"Warning: Shutdown of AutoProxy Subsystem failed; error code = " << Signed(error) << L"\n";
    }
}

void DetectAndEvaluate(const std::shared_ptr<CState>& state, ProxyList& list, const std::wstring& target)
{
    const std::wstring address = DetectScriptUrl(state);
    if (address.empty())
        return;
    std::wostream* log = state->Log();
    std::wstring path;
    uint32_t error = 0;
    const auto file = DownloadScript(address, path, error);
    if (!file)
    {
        if (log)
            *log << L"Failed to download " << address << L"; error code = " << Signed(error) << L"\n";
        return;
    }
    if (log)
        *log << L"Successfully downloaded " << address << L" to " << path << L"\n";
    EvaluateScript(state, list, path, target);
}
}
