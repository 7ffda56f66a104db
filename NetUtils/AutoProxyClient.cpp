#include "NetUtils/AutoProxyClient.h"

#include "foundation/StringConversions.h"
#include "platform/files/CaptureFile.h"
#include "platform/system/ChildProcess.h"

#include <cwctype>
#include <ostream>

namespace
{
constexpr size_t kResultsLimit = 256;
constexpr size_t kLogLimit = 1024;
constexpr auto kWait = std::chrono::milliseconds(30000);

// Writes one log message; a null log takes nothing.
class LogLine
{
public:
    explicit LogLine(std::wostream* log) : m_log(log) {}
    template <typename T> LogLine& operator<<(const T& value)
    {
        if (m_log)
            *m_log << value;
        return *this;
    }

private:
    std::wostream* m_log;
};

// The results as far as the read went. A list cut by the read in the middle
// of an entry loses that entry instead of giving a proxy with half a host.
std::wstring WholeEntries(std::string text, uint64_t fileSize)
{
    if (fileSize > kResultsLimit && text.size() > kResultsLimit)
    {
        const char next = text[kResultsLimit];
        text.resize(kResultsLimit);
        const bool atBoundary = next == ';' || std::iswspace(static_cast<unsigned char>(next));
        if (!atBoundary)
        {
            const size_t lastSeparator = text.rfind(';');
            text.resize(lastSeparator == std::string::npos ? 0 : lastSeparator);
        }
    }
    return FromUtf8(text);
}
}

std::wstring GetAutoProxyClientPath(const std::wstring& modulePath)
{
    if (modulePath.empty())
        return {};
    const size_t separator = modulePath.find_last_of(L"\\/");
    if (separator == std::wstring::npos)
        return L"pacwalker";
    return modulePath.substr(0, separator) + L"/pacwalker";
}

void RunAutoProxyClient(ProxyList& list, const std::wstring& scriptAddress, const std::wstring& targetAddress,
                        std::wostream* log)
{
    RunAutoProxyClient(list, scriptAddress, targetAddress, log,
                       GetAutoProxyClientPath(FromUtf8(platform::ExecutablePath())), kWait);
}

void RunAutoProxyClient(ProxyList& list, const std::wstring& scriptAddress, const std::wstring& targetAddress,
                        std::wostream* log, const std::wstring& programPath, std::chrono::milliseconds timeout)
{
    const wchar_t* name = kAutoProxyClientName;
    LogLine out(log);
    list.clear();

    platform::CaptureFile results;
    if (const int error = results.Create())
    {
        out << L"Failed to create temporary file for " << name << L" results; error code = " << error << L"\n";
        return;
    }
    platform::CaptureFile logs;
    if (const int error = logs.Create())
    {
        out << L"Failed to create temporary file for " << name << L" logs; error code = " << error << L"\n";
        return;
    }

    if (programPath.empty())
    {
        out << L"Failed to determine path to " << name << L"\n";
        return;
    }
    const std::string path = ToUtf8(programPath);
    std::vector<std::string> arguments{path};
    if (!scriptAddress.empty())
        arguments.push_back(ToUtf8(scriptAddress));
    arguments.push_back(ToUtf8(targetAddress));
    platform::ChildProcess child;
    if (const int error = child.Start(path, arguments, results.Fd(), logs.Fd()))
    {
        out << L"Failed to start " << name << L" (" << programPath << L"); error code = " << error << L"\n";
        return;
    }
    out << L"Started " << name << L".  Waiting for response...\n";

    bool succeeded = false;
    int exitCode = 0;
    int waitError = 0;
    switch (child.Wait(timeout, exitCode, waitError))
    {
    case platform::ChildProcess::WaitResult::TimedOut:
        out << L"Timed-out waiting for " << name << L"\n";
        // A program that overran is not left running.
        child.KillAndReap();
        break;
    case platform::ChildProcess::WaitResult::Failed:
        out << L"An error occurred while waiting for a response from " << name << L"; wait result = " << -1
            << L", error code = " << waitError << L"\n";
        break;
    case platform::ChildProcess::WaitResult::Exited:
        out << name << L" exited with code " << exitCode << L"\n";
        succeeded = exitCode == 0;
        break;
    }

    std::string logText;
    uint64_t logSize = 0;
    if (!succeeded)
    {
        if (logs.ReadHead(kLogLimit, logText, logSize) == 0 && !logText.empty())
            out << name << L" logs follow:" << FromUtf8(logText);
        else
            out << L"No " << name << L" logs were provided\n";
        return;
    }

    std::string resultText;
    uint64_t resultSize = 0;
    if (const int error = results.ReadHead(kResultsLimit + 1, resultText, resultSize))
    {
        out << L"Failed to obtain " << name << L" results; error code = " << error << L"\n";
        return;
    }
    if (const int error = logs.ReadHead(kLogLimit, logText, logSize))
        out << L"Failed to obtain " << name << L" logs; error code = " << error << L"\n";
    else
        out << name << L" logs follow:" << FromUtf8(logText);
    out << name << L": " << FromUtf8(resultText.substr(0, kResultsLimit)) << L"\n";
    const std::wstring entries = WholeEntries(resultText, resultSize);
    if (entries.empty() && resultSize > kResultsLimit)
        return;
    ParseProxyList(list, entries);
}
