#pragma once
// The text report of a crash. It is written from inside the crash filter,
// where the heap and every lock may be broken: all it needs is gathered when
// it is made (program path, user, processors) and kept in fixed buffers, and
// the report goes to the file with write(2) piece by piece, each piece on
// disk as soon as it is complete. The file is UTF-8; lines end with CR LF.
// The fatal signal is named under the exception line, and after the raw
// stack words the call stack follows with its functions, files and lines,
// read last since reading the debugging information may itself fail.

#include "foundation/CrashCallStack.h"
#include "platform/system/CrashSignals.h"

#include <climits>
#include <cstddef>
#include <cstdint>

// The report's name for an exception code, for example "an Access Violation"
// for 0xC0000005; "an Unknown exception type" for a code it does not know.
const char* GetExceptionName(uint32_t code) noexcept;
// The name and description of a fatal signal, for example "SIGSEGV
// (Segmentation fault)"; "signal <n>" style text for another.
const char* GetSignalName(int signal) noexcept;

class CCrashReportWriter
{
public:
    CCrashReportWriter() noexcept;
    ~CCrashReportWriter();
    CCrashReportWriter(const CCrashReportWriter&) = delete;
    CCrashReportWriter& operator=(const CCrashReportWriter&) = delete;

    // The folder the reports go to (UTF-8, ending with '/'); empty: beside
    // the program. False, and the folder unchanged, when it does not fit.
    bool SetReportFolder(const char* folder) noexcept;

    // The report's full name for the UTC time (milliseconds since 1970):
    // folder, program name, "_%Y%m%d_%H%M%S", extension. Null when it does
    // not fit; the text lives in this writer until the next call.
    const char* MakeReportName(int64_t utcMilliseconds, const char* extension) noexcept;
    // The folder, the program name and the extension; null when it does not
    // fit. The text lives in this writer until the next call.
    const char* MakeNoteName(const char* extension) noexcept;

    // Writes the whole report for the fault to fd; false when a write failed.
    bool WriteTextReport(int fd, const platform::ExceptionPointers* pointers, int64_t utcMilliseconds) noexcept;

    // Writes the dump of the 32-bit words from stackPointer up to the lower of
    // stackBase and stackPointer + 12288 bytes, four a line with their
    // characters. A stack base of 0 (unknown) counts as a failed read.
    bool WriteStackDump(int fd, uintptr_t stackPointer, uintptr_t stackBase) noexcept;

    // Writes the call stack of the calling thread from the frame of the
    // faulting instruction on (all of it when no frame holds it); false when
    // a write failed.
    bool WriteCallStack(int fd, uintptr_t faultAddress) noexcept;

    const char* GetProgramPath() const noexcept { return m_programPath; }

private:
    void Append(const char* text) noexcept;
    void AppendNumber(uint64_t value, unsigned base, int minDigits) noexcept;
    void AppendHex(uint64_t value, int minDigits) noexcept { AppendNumber(value, 16, minDigits); }
    void AppendDecimal(uint64_t value, int minDigits = 1) noexcept { AppendNumber(value, 10, minDigits); }
    bool Flush() noexcept;
    void WriteExceptionLine(const platform::ExceptionPointers& pointers) noexcept;
    void WriteSignalLine(const platform::ExceptionPointers& pointers) noexcept;
    bool AppendCallStack(uintptr_t faultAddress) noexcept;
    void WriteContext(const platform::ExceptionPointers& pointers) noexcept;
    void WriteSystemInformation(int64_t utcMilliseconds) noexcept;
    bool DumpStack(uintptr_t stackPointer, uintptr_t stackBase) noexcept;
    bool WriteStackLines(uintptr_t stackPointer, uintptr_t end) noexcept;

    static constexpr size_t kTextSize = 8192;
    static constexpr size_t kMaximumFrames = 128;
    static constexpr size_t kNameSize = 4096;

    char m_programPath[PATH_MAX] = {};
    // The program's folder with its trailing '/', and its name without extension.
    char m_programFolder[PATH_MAX] = {};
    char m_programName[NAME_MAX + 1] = {};
    char m_userName[256] = {};
    char m_reportFolder[PATH_MAX] = {};
    char m_reportName[PATH_MAX + 64] = {};
    char m_noteName[PATH_MAX + 64] = {};
    uint32_t m_processorCount = 0;
    uint32_t m_processorType = 0;
    platform::MappedRegion m_region;

    int m_fd = -1;
    bool m_failed = false;
    // Text waiting to be written.
    char m_text[kTextSize] = {};
    size_t m_used = 0;
    CCallStack m_callStack;
    CallStackFrame m_frames[kMaximumFrames];
    // The demangler's buffer, made before any fault (it may grow it).
    char* m_name = nullptr;
    size_t m_nameSize = 0;
};
