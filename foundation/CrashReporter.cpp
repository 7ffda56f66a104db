#include "foundation/CrashReporter.h"

#include "platform/text/Text.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::atomic<CCrashReporter*> g_reporter{nullptr};

int CrashReporterFilter(const platform::ExceptionPointers* pointers)
{
    CCrashReporter* reporter = g_reporter.load();
    return reporter ? reporter->WriteReports(pointers) : 0;
}

// A pure virtual call becomes a breakpoint fault, which the filter reports.
void OnPureCall() { platform::RaiseBreakpoint(); }

int64_t UtcNowMilliseconds() noexcept
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
}

CCrashReporter& CCrashReporter::Instance()
{
    static CCrashReporter reporter;
    return reporter;
}

CCrashReporter::CCrashReporter()
{
    g_reporter.store(this);
    m_previousFilter = platform::SetCrashFilter(&CrashReporterFilter);
    m_previousPureCall = platform::SetPureCallHandler(&OnPureCall);
}

CCrashReporter::~CCrashReporter()
{
    platform::SetPureCallHandler(m_previousPureCall);
    platform::SetCrashFilter(m_previousFilter);
    g_reporter.store(nullptr);
}

void CCrashReporter::SetReportFolder(const std::wstring& folder)
{
    std::wstring text = folder;
    if (!text.empty() && text.back() != L'/')
        text += L'/';
    if (m_writer.SetReportFolder(platform::ToUtf8(text).c_str()))
        m_reportFolder = std::move(text);
}

int CCrashReporter::WriteReports(const platform::ExceptionPointers* pointers) noexcept
{
    const int64_t now = UtcNowMilliseconds();
    if (const char* name = m_writer.MakeReportName(now, ".txt"))
    {
        const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0)
        {
            // A file left by an earlier report keeps its mode through O_TRUNC.
            fchmod(fd, S_IRUSR | S_IWUSR);
            // The note first: reading the call stack at the report's end may
            // fail in a process this broken.
            const size_t length = std::strlen(name);
            if (const char* note = m_writer.MakeNoteName(".lastcrash"))
            {
                const int noteFd = open(note, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
                if (noteFd >= 0)
                {
                    [[maybe_unused]] const ssize_t written = write(noteFd, name, length);
                    close(noteFd);
                }
            }
            m_writer.WriteTextReport(fd, pointers, now);
            close(fd);
        }
    }
    return 0;
}

std::wstring CCrashReporter::TakeEarlierReport()
{
    const char* note = m_writer.MakeNoteName(".lastcrash");
    if (!note)
        return {};
    const std::string notePath = note;
    std::ifstream in(notePath, std::ios::binary);
    if (!in)
        return {};
    std::string report;
    std::getline(in, report, '\0');
    in.close();
    std::remove(notePath.c_str());
    std::error_code error;
    if (report.empty() || report.size() > 4096 || !std::filesystem::is_regular_file(report, error))
        return {};
    return platform::FromUtf8(report);
}
