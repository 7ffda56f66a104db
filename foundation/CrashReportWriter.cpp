#include "foundation/CrashReportWriter.h"

#include "platform/system/SystemInfo.h"
#include "platform/time/WinTime.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cxxabi.h>
#include <cstring>
#include <initializer_list>

#include <pwd.h>
#include <unistd.h>

namespace
{
struct ExceptionName
{
    uint32_t code;
    const char* name;
};

constexpr ExceptionName kExceptionNames[] = {
    {0x40010005, "a Control-C"},
    {0x40010008, "a Control-Break"},
    {0x80000002, "a Datatype Misalignment"},
    {0x80000003, "a Breakpoint"},
    {0xC0000005, "an Access Violation"},
    {0xC0000006, "an In Page Error"},
    {0xC0000017, "a No Memory"},
    {0xC000001D, "an Illegal Instruction"},
    {0xC0000025, "a Noncontinuable Exception"},
    {0xC0000026, "an Invalid Disposition"},
    {0xC000008C, "a Array Bounds Exceeded"},
    {0xC000008D, "a Float Denormal Operand"},
    {0xC000008E, "a Float Divide by Zero"},
    {0xC000008F, "a Float Inexact Result"},
    {0xC0000090, "a Float Invalid Operation"},
    {0xC0000091, "a Float Overflow"},
    {0xC0000092, "a Float Stack Check"},
    {0xC0000093, "a Float Underflow"},
    {0xC0000094, "an Integer Divide by Zero"},
    {0xC0000095, "an Integer Overflow"},
    {0xC0000096, "a Privileged Instruction"},
    {0xC00000FD, "a Stack Overflow"},
    {0xC0000142, "a DLL Initialization Failed"},
    {0xE06D7363, "a Microsoft C++ Exception"},
};

constexpr const char kUnknown[] = "Unknown";
// The dump covers at most this many bytes above the stack pointer.
constexpr uintptr_t kStackDumpBytes = 12288;
constexpr uint64_t kMegabyte = 1048576;

// Copies text into a fixed buffer; false (buffer untouched) when it does not fit.
bool CopyText(char* buffer, size_t size, const char* text) noexcept
{
    const size_t length = std::strlen(text);
    if (length >= size)
        return false;
    std::memcpy(buffer, text, length + 1);
    return true;
}

// The UTC fields of an instant; the platform's conversion is plain
// arithmetic, so it may run inside a signal handler. Zero fields outside the
// platform's years.
SYSTEMTIME ToUtcFields(int64_t utcMilliseconds) noexcept
{
    SYSTEMTIME t;
    platform::UnixMillisecondsToSystemTime(utcMilliseconds, t);
    return t;
}

// Writes all bytes, going on after interruptions.
bool WriteAll(int fd, const char* bytes, size_t size) noexcept
{
    while (size > 0)
    {
        const ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// One byte of the dumped stack. Reads below the stack pointer's frame and
// across the sanitizer's red zones, which the address checks must not see.
__attribute__((no_sanitize_address)) uint8_t ReadStackByte(uintptr_t address) noexcept
{
    return *reinterpret_cast<const volatile uint8_t*>(address);
}

uint32_t ReadStackWord(uintptr_t address) noexcept
{
    uint32_t word = 0;
    for (int i = 3; i >= 0; --i)
        word = (word << 8) | ReadStackByte(address + static_cast<uintptr_t>(i));
    return word;
}
}

const char* GetSignalName(int signal) noexcept
{
    switch (signal)
    {
    case SIGSEGV: return "SIGSEGV (Segmentation fault)";
    case SIGBUS: return "SIGBUS (Bus error)";
    case SIGILL: return "SIGILL (Illegal instruction)";
    case SIGFPE: return "SIGFPE (Arithmetic exception)";
    case SIGABRT: return "SIGABRT (Aborted)";
    case SIGTRAP: return "SIGTRAP (Trace or breakpoint trap)";
    default: return "an unknown signal";
    }
}

const char* GetExceptionName(uint32_t code) noexcept
{
    for (const ExceptionName& entry : kExceptionNames)
        if (entry.code == code)
            return entry.name;
    return "an Unknown exception type";
}

namespace
{
// The program's path, read before the members that need it are made.
const char* ReadProgramPath(char* path, size_t size) noexcept
{
    const ssize_t n = readlink("/proc/self/exe", path, size - 1);
    path[n > 0 ? n : 0] = '\0';
    return path;
}
}

CCrashReportWriter::CCrashReportWriter() noexcept
    : m_callStack(ReadProgramPath(m_programPath, sizeof(m_programPath))),
      m_name(static_cast<char*>(std::malloc(kNameSize))), m_nameSize(m_name ? kNameSize : 0)
{
    const char* slash = std::strrchr(m_programPath, '/');
    if (slash)
    {
        const size_t folderLength = static_cast<size_t>(slash - m_programPath) + 1;
        std::memcpy(m_programFolder, m_programPath, folderLength);
        m_programFolder[folderLength] = '\0';
        CopyText(m_programName, sizeof(m_programName), slash + 1);
        if (char* dot = std::strrchr(m_programName, '.'))
            *dot = '\0';
    }

    passwd entry;
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof(buffer), &found) == 0 && found && found->pw_name)
        CopyText(m_userName, sizeof(m_userName), found->pw_name);

    SYSTEM_INFO info;
    platform::QuerySystemInfo(info);
    m_processorCount = info.dwNumberOfProcessors;
    m_processorType = info.dwProcessorType;
}

CCrashReportWriter::~CCrashReportWriter() { std::free(m_name); }

bool CCrashReportWriter::SetReportFolder(const char* folder) noexcept
{
    return CopyText(m_reportFolder, sizeof(m_reportFolder), folder ? folder : "");
}

const char* CCrashReportWriter::MakeReportName(int64_t utcMilliseconds, const char* extension) noexcept
{
    const char* folder = m_reportFolder[0] ? m_reportFolder : m_programFolder;
    const SYSTEMTIME t = ToUtcFields(utcMilliseconds);
    char time[32];
    char* p = time;
    auto put = [&p](uint64_t value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            p[i] = static_cast<char>('0' + value % 10);
        p += digits;
    };
    *p++ = '_';
    put(t.wYear, 4);
    put(t.wMonth, 2);
    put(t.wDay, 2);
    *p++ = '_';
    put(t.wHour, 2);
    put(t.wMinute, 2);
    put(t.wSecond, 2);
    *p = '\0';
    const size_t lengths[] = {std::strlen(folder), std::strlen(m_programName), std::strlen(time),
                              std::strlen(extension)};
    if (lengths[0] + lengths[1] + lengths[2] + lengths[3] >= sizeof(m_reportName))
        return nullptr;
    char* out = m_reportName;
    for (const char* piece : {folder, static_cast<const char*>(m_programName), static_cast<const char*>(time),
                              extension})
    {
        const size_t length = std::strlen(piece);
        std::memcpy(out, piece, length);
        out += length;
    }
    *out = '\0';
    return m_reportName;
}

const char* CCrashReportWriter::MakeNoteName(const char* extension) noexcept
{
    const char* folder = m_reportFolder[0] ? m_reportFolder : m_programFolder;
    m_noteName[0] = '\0';
    for (const char* piece : {folder, static_cast<const char*>(m_programName), extension})
    {
        const size_t used = std::strlen(m_noteName);
        if (!CopyText(m_noteName + used, sizeof(m_noteName) - used, piece))
            return nullptr;
    }
    return m_noteName;
}

void CCrashReportWriter::Append(const char* text) noexcept
{
    size_t length = std::strlen(text);
    while (length > 0)
    {
        if (m_used == kTextSize && !Flush())
            return;
        const size_t room = kTextSize - m_used;
        const size_t n = length < room ? length : room;
        std::memcpy(m_text + m_used, text, n);
        m_used += n;
        text += n;
        length -= n;
    }
}

void CCrashReportWriter::AppendNumber(uint64_t value, unsigned base, int minDigits) noexcept
{
    char digits[24];
    int count = 0;
    do
    {
        digits[count++] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0);
    while (count < minDigits && count < 20)
        digits[count++] = '0';
    char text[24];
    for (int i = 0; i < count; ++i)
        text[i] = digits[count - 1 - i];
    text[count] = '\0';
    Append(text);
}

bool CCrashReportWriter::Flush() noexcept
{
    if (m_failed)
    {
        m_used = 0;
        return false;
    }
    if (!WriteAll(m_fd, m_text, m_used))
        m_failed = true;
    m_used = 0;
    return !m_failed;
}

void CCrashReportWriter::WriteExceptionLine(const platform::ExceptionPointers& pointers) noexcept
{
    const platform::CrashContext empty;
    const platform::CrashContext& context = pointers.context ? *pointers.context : empty;
    Append("Program caused ");
    Append(GetExceptionName(pointers.code));
    Append(" (0x");
    AppendHex(pointers.code, 8);
    Append(") in module ");
    const bool known = platform::FindMappedRegion(pointers.address, m_region) && m_region.path[0];
    Append(known ? m_region.path : kUnknown);
    Append(" at ");
    AppendHex(context.segCs, 4);
    Append(":");
    AppendHex(context.eip, 8);
    Append(".\r\n");
    Flush();
}

void CCrashReportWriter::WriteSignalLine(const platform::ExceptionPointers& pointers) noexcept
{
    if (pointers.signal == 0)
        Append("No signal: the program ended itself (std::terminate).");
    else
    {
        Append("Signal ");
        Append(GetSignalName(pointers.signal));
        Append(", code ");
        if (pointers.signalCode < 0)
            Append("-");
        AppendDecimal(static_cast<uint64_t>(pointers.signalCode < 0 ? -static_cast<int64_t>(pointers.signalCode)
                                                                    : pointers.signalCode));
        Append(", address 0x");
        AppendHex(pointers.signalAddress, 8);
        Append(".");
    }
    Append("\r\n\r\n");
    Flush();
}

bool CCrashReportWriter::AppendCallStack(uintptr_t faultAddress) noexcept
{
    Append("Call stack:\r\n");
    const size_t count = m_callStack.Collect(m_frames, kMaximumFrames);
    // The frames of the crash filter itself come first: the stack starts at
    // the faulting instruction's frame when one holds it.
    size_t first = 0;
    while (first < count && m_frames[first].pc != faultAddress)
        ++first;
    if (first == count)
        first = 0;
    if (count == 0)
        Append("The call stack could not be read.\r\n");
    for (size_t i = first; i < count; ++i)
    {
        const CallStackFrame& frame = m_frames[i];
        Append("#");
        AppendDecimal(i - first, 2);
        Append(" 0x");
        AppendHex(frame.pc, 16);
        Append(" ");
        const char* function = frame.function;
        if (function && function[0] == '_' && function[1] == 'Z' && m_name)
        {
            int status = 0;
            size_t size = m_nameSize;
            if (char* name = abi::__cxa_demangle(function, m_name, &size, &status); name && status == 0)
            {
                m_name = name;
                m_nameSize = size > m_nameSize ? size : m_nameSize;
                function = name;
            }
        }
        if (function)
            Append(function);
        else
        {
            Append("?? in ");
            const bool known = platform::FindMappedRegion(frame.pc, m_region) && m_region.path[0];
            Append(known ? m_region.path : kUnknown);
        }
        if (frame.file)
        {
            Append(" at ");
            Append(frame.file);
            Append(":");
            AppendDecimal(static_cast<uint64_t>(frame.line < 0 ? 0 : frame.line));
        }
        Append("\r\n");
        if (!Flush())
            return false;
    }
    return Flush();
}

bool CCrashReportWriter::WriteCallStack(int fd, uintptr_t faultAddress) noexcept
{
    m_fd = fd;
    m_failed = false;
    m_used = 0;
    return AppendCallStack(faultAddress);
}

void CCrashReportWriter::WriteContext(const platform::ExceptionPointers& pointers) noexcept
{
    const platform::CrashContext empty;
    const platform::CrashContext& c = pointers.context ? *pointers.context : empty;
    const struct
    {
        const char* label;
        uint64_t value;
    } registers[] = {
        {"EDI:    0x", c.edi}, {"  ESI: 0x", c.esi}, {"  EAX:   0x", c.eax},
        {"EBX:    0x", c.ebx}, {"  ECX: 0x", c.ecx}, {"  EDX:   0x", c.edx},
        {"EIP:    0x", c.eip}, {"  EBP: 0x", c.ebp}, {"  SegCs: 0x", c.segCs},
        {"EFlags: 0x", c.eflags}, {"  ESP: 0x", c.esp}, {"  SegSs: 0x", c.segSs},
    };
    Append("Context:\r\n");
    for (size_t i = 0; i < sizeof(registers) / sizeof(registers[0]); ++i)
    {
        Append(registers[i].label);
        AppendHex(registers[i].value, 8);
        if (i % 3 == 2)
            Append("\r\n");
    }
    Flush();
}

void CCrashReportWriter::WriteSystemInformation(int64_t utcMilliseconds) noexcept
{
    const SYSTEMTIME t = ToUtcFields(utcMilliseconds);
    Append("\r\n\r\nSystem Information:\r\n");
    Append("Error occurred at ");
    AppendDecimal(t.wYear, 4);
    Append("/");
    AppendDecimal(t.wMonth, 2);
    Append("/");
    AppendDecimal(t.wDay, 2);
    Append(" ");
    AppendDecimal(t.wHour, 2);
    Append(":");
    AppendDecimal(t.wMinute, 2);
    Append(":");
    AppendDecimal(t.wSecond, 2);
    Append(".");
    AppendDecimal(t.wMilliseconds, 3);
    Append(".\r\n");
    Append(m_programPath[0] ? m_programPath : kUnknown);
    Append(", run by ");
    Append(m_userName[0] ? m_userName : kUnknown);
    Append(".\r\n");
    AppendDecimal(m_processorCount);
    Append(" processor(s), type ");
    AppendDecimal(m_processorType);
    Append(".\r\n");

    MEMORYSTATUSEX status;
    platform::QueryMemoryStatus(status);
    AppendDecimal(status.dwMemoryLoad);
    Append("% memory in use.\r\n");
    const struct
    {
        uint64_t bytes;
        const char* text;
    } figures[] = {
        {status.ullTotalPhys, " MBytes physical memory.\r\n"},
        {status.ullAvailPhys, " MBytes physical memory free.\r\n"},
        {status.ullTotalPageFile, " MBytes paging file.\r\n"},
        {status.ullAvailPageFile, " MBytes paging file free.\r\n"},
        {status.ullTotalVirtual, " MBytes user address space.\r\n"},
        {status.ullAvailVirtual, " MBytes user address space free.\r\n"},
    };
    for (const auto& figure : figures)
    {
        AppendDecimal(figure.bytes / kMegabyte + (figure.bytes % kMegabyte != 0 ? 1 : 0));
        Append(figure.text);
    }
    Flush();
}

bool CCrashReportWriter::WriteStackLines(uintptr_t stackPointer, uintptr_t end) noexcept
{
    for (uintptr_t line = stackPointer; end - line >= 4; line += 16)
    {
        const uintptr_t remaining = (end - line) / 4;
        const int words = remaining < 4 ? static_cast<int>(remaining) : 4;
        uint32_t values[4] = {};
        Append("0x");
        AppendHex(line, 8);
        Append(": ");
        for (int i = 0; i < words; ++i)
        {
            values[i] = ReadStackWord(line + static_cast<uintptr_t>(i) * 4);
            AppendHex(values[i], 8);
            Append(" ");
        }
        for (int i = words; i < 4; ++i)
            Append("         ");
        char characters[17];
        int count = 0;
        for (int i = 0; i < words; ++i)
            for (int b = 0; b < 4; ++b)
            {
                const auto byte = static_cast<unsigned>((values[i] >> (8 * b)) & 0xFF);
                characters[count++] = byte >= 32 && byte <= 126 ? static_cast<char>(byte) : '.';
            }
        characters[count] = '\0';
        Append(characters);
        Append("\r\n");
        if (!Flush())
            return false;
        if (words < 4)
            break;
    }
    return true;
}

bool CCrashReportWriter::WriteStackDump(int fd, uintptr_t stackPointer, uintptr_t stackBase) noexcept
{
    m_fd = fd;
    m_failed = false;
    m_used = 0;
    return DumpStack(stackPointer, stackBase);
}

bool CCrashReportWriter::DumpStack(uintptr_t stackPointer, uintptr_t stackBase) noexcept
{
    Append("\r\n\r\nStack:\r\n");
    uintptr_t end = stackPointer + kStackDumpBytes;
    if (end < stackPointer || stackBase < end)
        end = stackBase;
    if (stackBase == 0 || stackPointer == 0 || !WriteStackLines(stackPointer, end < stackPointer ? stackPointer : end))
    {
        Append("Exception encountered during stack dump.\r\n");
        Flush();
        return false;
    }
    Append("\r\n");
    return Flush();
}

bool CCrashReportWriter::WriteTextReport(int fd, const platform::ExceptionPointers* pointers,
                                         int64_t utcMilliseconds) noexcept
{
    m_fd = fd;
    m_failed = false;
    m_used = 0;
    const platform::ExceptionPointers none;
    const platform::ExceptionPointers& fault = pointers ? *pointers : none;
    WriteExceptionLine(fault);
    WriteSignalLine(fault);
    WriteContext(fault);
    WriteSystemInformation(utcMilliseconds);
    if (fault.context)
        DumpStack(static_cast<uintptr_t>(fault.context->esp), fault.context->stackBase);
    else
        DumpStack(0, 0);
    AppendCallStack(fault.address);
    return !m_failed;
}
