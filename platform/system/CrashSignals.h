#pragma once
// The process's last line of defence. One crash filter receives every fault
// nothing else handles: the fatal signals SIGSEGV, SIGBUS, SIGILL, SIGFPE,
// SIGABRT and SIGTRAP (handled on an alternate stack, so a stack overflow can
// still be reported), std::terminate (an uncaught exception) and calls of
// pure virtual functions. Each fault reaches the filter as an exception code,
// the faulting instruction and the registers of the faulting thread.
//
// The filter runs inside a signal handler (or the terminate handler) while
// the rest of the process may be in any state: it may use async-signal-safe
// calls only, no heap, no locks. Everything it receives lives in storage
// prepared before the fault. After the filter the process ends with the
// fault's default action.

#include <cstddef>
#include <cstdint>

namespace platform
{
// Exception codes of the faults, in the platform's numbering that reports and
// support tools use.
namespace exception_code
{
constexpr uint32_t kDatatypeMisalignment = 0x80000002;
constexpr uint32_t kBreakpoint = 0x80000003;
constexpr uint32_t kAccessViolation = 0xC0000005;
constexpr uint32_t kInPageError = 0xC0000006;
constexpr uint32_t kIllegalInstruction = 0xC000001D;
constexpr uint32_t kArrayBoundsExceeded = 0xC000008C;
constexpr uint32_t kFloatDivideByZero = 0xC000008E;
constexpr uint32_t kFloatInexactResult = 0xC000008F;
constexpr uint32_t kFloatInvalidOperation = 0xC0000090;
constexpr uint32_t kFloatOverflow = 0xC0000091;
constexpr uint32_t kFloatUnderflow = 0xC0000093;
constexpr uint32_t kIntegerDivideByZero = 0xC0000094;
constexpr uint32_t kIntegerOverflow = 0xC0000095;
constexpr uint32_t kPrivilegedInstruction = 0xC0000096;
constexpr uint32_t kStackOverflow = 0xC00000FD;
// An uncaught C++ exception.
constexpr uint32_t kCppException = 0xE06D7363;
// abort(), or std::terminate without an exception in flight.
constexpr uint32_t kFatalAppExit = 0x40000015;
}

// The registers of the faulting thread. On x86-64 each slot holds the 64-bit
// register that took the place of the 32-bit one it is named after
// (rdi for edi, and so on); elsewhere only ip and sp are filled.
struct CrashContext
{
    uint64_t edi = 0, esi = 0, eax = 0, ebx = 0, ecx = 0, edx = 0;
    uint64_t eip = 0, ebp = 0, segCs = 0, eflags = 0, esp = 0, segSs = 0;
    // One past the highest address of the faulting thread's stack (the end
    // of the readable mapping that holds the stack pointer); 0 when unknown.
    uintptr_t stackBase = 0;
};

struct ExceptionPointers
{
    uint32_t code = 0;
    // The faulting instruction.
    uintptr_t address = 0;
    const CrashContext* context = nullptr;
    // The fatal signal with its si_code and the address it names; signal 0
    // for a fault that came without one (std::terminate).
    int signal = 0;
    int signalCode = 0;
    uintptr_t signalAddress = 0;
};

// Returns what the crash filter answers; the process ends whatever it is.
using CrashFilter = int (*)(const ExceptionPointers* pointers);
using PureCallHandler = void (*)();

// Makes filter the process's crash filter and returns the previous one (null
// when there was none). Installing the first filter sets up the signal
// handlers, the alternate stack of the calling thread and the terminate
// handler; a null filter takes them down again and restores what was there
// before.
CrashFilter SetCrashFilter(CrashFilter filter);

// The handler a call of a pure virtual function runs; returns the previous
// one. Without a handler (or when it returns) the call ends the process
// through std::terminate, as the C++ runtime does.
PureCallHandler SetPureCallHandler(PureCallHandler handler);

// Raises a breakpoint fault in the calling thread.
void RaiseBreakpoint();

// The exception code of a fatal signal with its si_code, the address it
// reports and the faulting thread's stack pointer. A segmentation fault close
// to the stack pointer is a stack overflow.
uint32_t ExceptionCodeForSignal(int signal, int signalCode, uintptr_t faultAddress, uintptr_t stackPointer) noexcept;

// One mapping of the process's address space, as the kernel lists it.
struct MappedRegion
{
    uintptr_t begin = 0;
    uintptr_t end = 0;
    bool readable = false;
    // The mapped file's full path; empty for anonymous memory and for the
    // kernel's pseudo names such as [stack] or [heap].
    char path[4096] = {};
};

// Finds the mapping that holds address. Async-signal-safe.
bool FindMappedRegion(uintptr_t address, MappedRegion& region) noexcept;
}
