#pragma once
// The process-wide crash reporter. Made on first use (the application's
// start-up makes it and points it at the configuration folder), it takes the
// faults nothing else handles and writes a text report named after the
// program and the UTC time, "<program>_%Y%m%d_%H%M%S.txt", in the report
// folder or, without one, beside the program. The report holds raw stack
// words that may contain passwords on their way through the process, so the
// file is readable by its owner only. The report is UTF-8 text.

#include "foundation/CrashReportWriter.h"

#include <string>

class CCrashReporter
{
public:
    static CCrashReporter& Instance();

    CCrashReporter(const CCrashReporter&) = delete;
    CCrashReporter& operator=(const CCrashReporter&) = delete;

    // Reports go to this folder from now on; a separator is added when the
    // text does not end with one. An empty text sends them beside the program.
    void SetReportFolder(const std::wstring& folder);

    // Writes the report for the fault and answers 0: the process goes on to
    // end with the fault's own handling. Runs inside the crash filter. The
    // report's path is also left in "<program>.lastcrash" in the report
    // folder, for the next start to tell the user.
    int WriteReports(const platform::ExceptionPointers* pointers) noexcept;

    // The report an earlier run left behind, once: the note is removed. Empty
    // when there is none or its report is gone.
    std::wstring TakeEarlierReport();

private:
    CCrashReporter();
    ~CCrashReporter();

    platform::CrashFilter m_previousFilter = nullptr;
    std::wstring m_reportFolder;
    platform::PureCallHandler m_previousPureCall = nullptr;
    // Everything the report needs, prepared before any fault.
    CCrashReportWriter m_writer;
};
