#pragma once
// The machine's figures as the system's reports expect them: processors and
// memory, in the platform's structure layouts. Linux has no page file: the
// page file figures are physical memory plus swap (the limit the system can
// commit to), and the virtual figures are the process's user address space.

#include <cstdint>
#include <string>

// Memory status; every size in bytes. Its length field is 64.
struct MEMORYSTATUSEX
{
    uint32_t dwLength = 0;
    // Percentage of physical memory in use.
    uint32_t dwMemoryLoad = 0;
    uint64_t ullTotalPhys = 0;
    uint64_t ullAvailPhys = 0;
    uint64_t ullTotalPageFile = 0;
    uint64_t ullAvailPageFile = 0;
    uint64_t ullTotalVirtual = 0;
    uint64_t ullAvailVirtual = 0;
    uint64_t ullAvailExtendedVirtual = 0;
};

// Processor architectures, as reports number them.
constexpr uint16_t PROCESSOR_ARCHITECTURE_INTEL = 0;
constexpr uint16_t PROCESSOR_ARCHITECTURE_IA64 = 6;
constexpr uint16_t PROCESSOR_ARCHITECTURE_AMD64 = 9;
constexpr uint16_t PROCESSOR_ARCHITECTURE_ARM64 = 12;
constexpr uint16_t PROCESSOR_ARCHITECTURE_UNKNOWN = 0xFFFF;

struct SYSTEM_INFO
{
    uint16_t wProcessorArchitecture = 0;
    uint32_t dwPageSize = 0;
    // Logical processors online.
    uint32_t dwNumberOfProcessors = 0;
    // 586 for x86, 8664 for x86-64, 0 where the platform has no number.
    uint32_t dwProcessorType = 0;
};

namespace platform
{
// Fills status (length 64) from the kernel's memory figures; false when they
// cannot be read. Async-signal-safe: reads /proc with read(2) into the stack.
bool QueryMemoryStatus(MEMORYSTATUSEX& status) noexcept;

// The processor architecture, count and type of this machine.
void QuerySystemInfo(SYSTEM_INFO& info) noexcept;

// The processor identification instruction for one leaf: EAX, EBX, ECX and
// EDX in that order. False when the processor has no such leaf (or no such
// instruction).
bool QueryCpuId(uint32_t leaf, uint32_t registers[4]) noexcept;

// Where the system information report takes the machine's figures from. The
// real source asks the machine; tests put their own in its place.
class ISystemInfoSource
{
public:
    virtual ~ISystemInfoSource() = default;
    virtual void GetNativeSystemInfo(SYSTEM_INFO& info) = 0;
    virtual bool GlobalMemoryStatusEx(MEMORYSTATUSEX& status) = 0;
    virtual bool CpuId(uint32_t leaf, uint32_t registers[4]) = 0;
    // The machine's host name as the system gives it; false when it cannot.
    virtual bool GetHostName(std::string& name) = 0;
};

// The source in place; the real one unless a test installed another.
ISystemInfoSource& GetSystemInfoSource();
// Puts source in place of the machine (null puts the machine back); returns
// the source that was in place before (null for the machine).
ISystemInfoSource* SetSystemInfoSource(ISystemInfoSource* source);
}
