// pacwalker: finds the proxies for one target address by evaluating a proxy
// auto-configuration script, given by address or found by auto-detection.
// Standard output carries only the proxy list; standard error the progress
// log; the exit code is 0 exactly when the list is not empty. Both streams
// are UTF-8.

#include "NetUtils/FileData.h"
#include "NetUtils/ProxyList.h"
#include "NetUtils/WinInetWpad.h"
#include "foundation/StringConversions.h"
#include "pacwalker/Utf8Output.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <optional>
#include <ostream>

namespace
{
// The script engine stops a script at its own time limit; this bounds the
// whole program's processor time as well, for work no limit of the engine
// reaches.
constexpr rlim_t kProcessorSeconds = 20;
// Whatever runs (a download, a name look-up, the script), the program ends by
// itself this long after it started, before the client stops waiting for it.
constexpr unsigned kWallClockSeconds = 25;
// The log a script can fill (with alert, say) is cut here.
constexpr size_t kLogLimit = 1u << 20;

void OnProcessorLimit(int)
{
    static const char kLine[] = "pacwalker stopped: processor time limit reached\n";
    ssize_t ignored = ::write(2, kLine, sizeof kLine - 1);
    (void)ignored;
    ::_exit(1);
}

void OnWallClockLimit(int)
{
    static const char kLine[] = "pacwalker stopped: time limit reached\n";
    ssize_t ignored = ::write(2, kLine, sizeof kLine - 1);
    (void)ignored;
    ::_exit(1);
}

void LimitWallClockTime()
{
    struct sigaction action{};
    action.sa_handler = &OnWallClockLimit;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, nullptr);
    ::alarm(kWallClockSeconds);
}

void LimitProcessorTime()
{
    struct sigaction action{};
    action.sa_handler = &OnProcessorLimit;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGXCPU, &action, nullptr);
    rlimit limit{};
    if (::getrlimit(RLIMIT_CPU, &limit) != 0)
        return;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max <= kProcessorSeconds)
        return;
    limit.rlim_cur = kProcessorSeconds;
    if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > kProcessorSeconds + 5)
        limit.rlim_max = kProcessorSeconds + 5;
    ::setrlimit(RLIMIT_CPU, &limit);
}

bool Run(std::wostream& log, std::wostream& output, const std::optional<std::wstring>& scriptAddress,
         const std::wstring& target)
{
    ProxyList list;
    if (const auto state = WinInetWpad::OpenState(&log))
    {
        if (scriptAddress)
        {
            std::wstring path;
            uint32_t error = 0;
            const auto file = DownloadScript(*scriptAddress, path, error);
            if (file)
            {
                log << L"Downloaded PAC Script " << *scriptAddress << L" to " << path << L"\n";
                WinInetWpad::EvaluateScript(state, list, path, target);
            }
            else
                log << L"Failed to download PAC Script " << *scriptAddress << L"; error code = " << error << L"\n";
        }
        else
            WinInetWpad::DetectAndEvaluate(state, list, target);
    }
    FormatProxyList(output, list);
    return !list.empty();
}
}

int main(int argc, char** argv)
{
    CUtf8Output errorBuffer(2, true, kLogLimit);
    CUtf8Output outputBuffer(1, false);
    std::wostream log(&errorBuffer);
    std::wostream output(&outputBuffer);

    if (argc != 2 && argc != 3)
    {
        log << L"Usage: " << FromUtf8(argc > 0 && argv[0] ? argv[0] : "pacwalker") << L" [<PAC Script URL>] <Target URI>"
            << std::endl;
        return 1;
    }
    LimitProcessorTime();
    LimitWallClockTime();
    std::optional<std::wstring> scriptAddress;
    if (argc == 3)
        scriptAddress = FromUtf8(argv[1]);
    const bool found = Run(log, output, scriptAddress, FromUtf8(argv[argc - 1]));
    output.flush();
    log.flush();
    return found ? 0 : 1;
}
