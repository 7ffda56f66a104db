#include "platform/system/CrashSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>

#include <fcntl.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace platform
{
namespace
{
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
constexpr size_t kSignalCount = sizeof(kFatalSignals) / sizeof(kFatalSignals[0]);
// A fault this close to the stack pointer ran off the end of the stack.
constexpr uintptr_t kStackOverflowDistance = 64 * 1024;

// Large enough for the filter's own frames in a sanitised build.
constexpr size_t kAlternateStackSize = 256 * 1024;
alignas(64) char g_alternateStack[kAlternateStackSize];

std::atomic<CrashFilter> g_filter{nullptr};
std::atomic<PureCallHandler> g_pureCallHandler{nullptr};
bool g_installed = false;
struct sigaction g_previousActions[kSignalCount];
stack_t g_previousAlternateStack;
std::terminate_handler g_previousTerminate = nullptr;

// The thread that is reporting; 0 until a fault is reported. Only one fault
// is ever reported; any other thread that faults meanwhile waits for the
// process to end.
std::atomic<long> g_reportingThread{0};
// What the filter receives; written only by the reporting thread.
CrashContext g_context;
ExceptionPointers g_pointers;

long CurrentThreadId() noexcept { return syscall(SYS_gettid); }

// Claims the report for the calling thread. False when this thread reported
// already (a second fault on the way out); another reporting thread holds
// this one here for good.
bool ClaimReport() noexcept
{
    long expected = 0;
    const long self = CurrentThreadId();
    if (g_reportingThread.compare_exchange_strong(expected, self))
        return true;
    if (expected != self)
        for (;;)
            pause();
    return false;
}

void FillStackBase(CrashContext& context) noexcept
{
    static MappedRegion stack;
    context.stackBase = 0;
    if (FindMappedRegion(static_cast<uintptr_t>(context.esp), stack) && stack.readable)
        context.stackBase = stack.end;
}

void FillContext(const ucontext_t* uc, CrashContext& context) noexcept
{
    context = CrashContext();
#if defined(__x86_64__)
    const greg_t* r = uc->uc_mcontext.gregs;
    context.edi = static_cast<uint64_t>(r[REG_RDI]);
    context.esi = static_cast<uint64_t>(r[REG_RSI]);
    context.eax = static_cast<uint64_t>(r[REG_RAX]);
    context.ebx = static_cast<uint64_t>(r[REG_RBX]);
    context.ecx = static_cast<uint64_t>(r[REG_RCX]);
    context.edx = static_cast<uint64_t>(r[REG_RDX]);
    context.eip = static_cast<uint64_t>(r[REG_RIP]);
    context.ebp = static_cast<uint64_t>(r[REG_RBP]);
    // cs, gs, fs and ss share one slot, 16 bits each.
    const auto segments = static_cast<uint64_t>(r[REG_CSGSFS]);
    context.segCs = segments & 0xFFFF;
    context.segSs = (segments >> 48) & 0xFFFF;
    context.eflags = static_cast<uint64_t>(r[REG_EFL]);
    context.esp = static_cast<uint64_t>(r[REG_RSP]);
#elif defined(__aarch64__)
    context.eip = uc->uc_mcontext.pc;
    context.esp = uc->uc_mcontext.sp;
    context.ebp = uc->uc_mcontext.regs[29];
#else
    (void)uc;
#endif
    FillStackBase(context);
}

void RunFilter() noexcept
{
    if (const CrashFilter filter = g_filter.load())
        filter(&g_pointers);
}

// Ends the process with the signal's default action once the handler
// returns. Re-raising also covers faults that would not recur on return
// (raise, kill, int3).
void EndWithDefaultAction(int signal) noexcept
{
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
}

void OnFatalSignal(int signal, siginfo_t* info, void* ucontext)
{
    const int savedErrno = errno;
    if (ClaimReport())
    {
        FillContext(static_cast<const ucontext_t*>(ucontext), g_context);
        g_pointers.code = ExceptionCodeForSignal(signal, info ? info->si_code : 0,
                                                 info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0,
                                                 static_cast<uintptr_t>(g_context.esp));
        g_pointers.address = static_cast<uintptr_t>(g_context.eip);
        g_pointers.context = &g_context;
        g_pointers.signal = signal;
        g_pointers.signalCode = info ? info->si_code : 0;
        g_pointers.signalAddress = info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0;
        RunFilter();
    }
    EndWithDefaultAction(signal);
    errno = savedErrno;
}

// An uncaught exception (or any other call of std::terminate): report from
// here, where the throwing thread's stack is still intact, then let the
// previous handler end the process.
[[noreturn]] void OnTerminate()
{
    if (ClaimReport())
    {
        ucontext_t uc;
        std::memset(&uc, 0, sizeof(uc));
        getcontext(&uc);
        FillContext(&uc, g_context);
#if defined(__x86_64__)
        // getcontext leaves the segment registers out.
        uint16_t cs = 0, ss = 0;
        asm volatile("mov %%cs, %0" : "=r"(cs));
        asm volatile("mov %%ss, %0" : "=r"(ss));
        g_context.segCs = cs;
        g_context.segSs = ss;
#endif
        g_pointers.code = std::current_exception() ? exception_code::kCppException : exception_code::kFatalAppExit;
        g_pointers.address = static_cast<uintptr_t>(g_context.eip);
        g_pointers.context = &g_context;
        RunFilter();
    }
    if (g_previousTerminate && g_previousTerminate != &OnTerminate)
        g_previousTerminate();
    std::abort();
}

void Install()
{
    stack_t alternate;
    std::memset(&alternate, 0, sizeof(alternate));
    alternate.ss_sp = g_alternateStack;
    alternate.ss_size = kAlternateStackSize;
    sigaltstack(&alternate, &g_previousAlternateStack);

    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_sigaction = &OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // No second fault signal interrupts a report in progress.
    for (int signal : kFatalSignals)
        sigaddset(&action.sa_mask, signal);
    for (size_t i = 0; i < kSignalCount; ++i)
        sigaction(kFatalSignals[i], &action, &g_previousActions[i]);
    g_previousTerminate = std::set_terminate(&OnTerminate);
    g_installed = true;
}

void Uninstall()
{
    std::set_terminate(g_previousTerminate);
    for (size_t i = 0; i < kSignalCount; ++i)
        sigaction(kFatalSignals[i], &g_previousActions[i], nullptr);
    sigaltstack(&g_previousAlternateStack, nullptr);
    g_installed = false;
}

bool IsHexDigit(char c) noexcept
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Parses a hexadecimal number at text; advances it past the digits.
uintptr_t ParseHex(const char*& text, const char* end) noexcept
{
    uintptr_t value = 0;
    for (; text < end && IsHexDigit(*text); ++text)
    {
        const char c = *text;
        const unsigned digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value * 16 + digit;
    }
    return value;
}

// Reads one line of the kernel's mapping list: begin-end perms offset dev
// inode [path]. True when address lies in it; region is then filled.
bool MatchMapsLine(const char* line, const char* end, uintptr_t address, MappedRegion& region) noexcept
{
    const char* p = line;
    const uintptr_t begin = ParseHex(p, end);
    if (p >= end || *p != '-')
        return false;
    ++p;
    const uintptr_t finish = ParseHex(p, end);
    if (address < begin || address >= finish)
        return false;
    region.begin = begin;
    region.end = finish;
    region.readable = p + 1 < end && p[1] == 'r';
    region.path[0] = '\0';
    // Skip five blank-separated fields (perms, offset, dev, inode) to the path.
    int fields = 0;
    while (p < end && fields < 4)
    {
        while (p < end && *p == ' ')
            ++p;
        while (p < end && *p != ' ')
            ++p;
        ++fields;
    }
    while (p < end && *p == ' ')
        ++p;
    if (p < end && *p == '/')
    {
        size_t n = static_cast<size_t>(end - p);
        if (n >= sizeof(region.path))
            n = sizeof(region.path) - 1;
        std::memcpy(region.path, p, n);
        region.path[n] = '\0';
    }
    return true;
}
}

CrashFilter SetCrashFilter(CrashFilter filter)
{
    const CrashFilter previous = g_filter.exchange(filter);
    if (filter && !g_installed)
        Install();
    else if (!filter && g_installed)
        Uninstall();
    return previous;
}

PureCallHandler SetPureCallHandler(PureCallHandler handler) { return g_pureCallHandler.exchange(handler); }

void RaiseBreakpoint() { raise(SIGTRAP); }

uint32_t ExceptionCodeForSignal(int signal, int signalCode, uintptr_t faultAddress, uintptr_t stackPointer) noexcept
{
    using namespace exception_code;
    switch (signal)
    {
    case SIGSEGV:
    {
        const uintptr_t distance =
            faultAddress > stackPointer ? faultAddress - stackPointer : stackPointer - faultAddress;
        return signalCode > 0 && stackPointer != 0 && distance <= kStackOverflowDistance ? kStackOverflow
                                                                                        : kAccessViolation;
    }
    case SIGBUS:
        return signalCode == BUS_ADRALN ? kDatatypeMisalignment : kInPageError;
    case SIGILL:
        return signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG ? kPrivilegedInstruction : kIllegalInstruction;
    case SIGFPE:
        switch (signalCode)
        {
        case FPE_INTDIV: return kIntegerDivideByZero;
        case FPE_INTOVF: return kIntegerOverflow;
        case FPE_FLTDIV: return kFloatDivideByZero;
        case FPE_FLTOVF: return kFloatOverflow;
        case FPE_FLTUND: return kFloatUnderflow;
        case FPE_FLTRES: return kFloatInexactResult;
        case FPE_FLTSUB: return kArrayBoundsExceeded;
        default: return kFloatInvalidOperation;
        }
    case SIGTRAP:
        return kBreakpoint;
    case SIGABRT:
    default:
        return kFatalAppExit;
    }
}

bool FindMappedRegion(uintptr_t address, MappedRegion& region) noexcept
{
    const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[8192];
    size_t used = 0;
    bool found = false;
    bool skipping = false; // inside a line longer than the buffer
    for (;;)
    {
        const ssize_t n = read(fd, buffer + used, sizeof(buffer) - used);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        used += static_cast<size_t>(n);
        size_t start = 0;
        for (size_t i = 0; i < used && !found; ++i)
        {
            if (buffer[i] != '\n')
                continue;
            if (!skipping)
                found = MatchMapsLine(buffer + start, buffer + i, address, region);
            skipping = false;
            start = i + 1;
        }
        if (found)
            break;
        if (start == 0 && used == sizeof(buffer))
        {
            // One line fills the buffer: its start was read, the rest is skipped.
            found = !skipping && MatchMapsLine(buffer, buffer + used, address, region);
            if (found)
                break;
            skipping = true;
            used = 0;
            continue;
        }
        std::memmove(buffer, buffer + start, used - start);
        used -= start;
    }
    close(fd);
    return found;
}
}

// The C++ runtime calls this for a call of a pure virtual function; the
// program's own definition takes the place of the runtime's.
extern "C" void __cxa_pure_virtual()
{
    if (const platform::PureCallHandler handler = platform::g_pureCallHandler.load())
        handler();
    static const char message[] = "pure virtual method called\n";
    [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, message, sizeof(message) - 1);
    std::terminate();
}
