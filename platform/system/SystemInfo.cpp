#include "platform/system/SystemInfo.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace platform
{
namespace
{
// Reads a small /proc file into buffer (NUL-terminated); false when it cannot.
bool ReadProcFile(const char* path, char* buffer, size_t size) noexcept
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    size_t used = 0;
    while (used + 1 < size)
    {
        const ssize_t n = read(fd, buffer + used, size - 1 - used);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        used += static_cast<size_t>(n);
    }
    close(fd);
    buffer[used] = '\0';
    return used > 0;
}

uint64_t ParseDecimal(const char* text) noexcept
{
    while (*text == ' ' || *text == '\t')
        ++text;
    uint64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + static_cast<uint64_t>(*text - '0');
    return value;
}

// The value of "Name:   123 kB" in /proc/meminfo, in bytes; false when absent.
bool FindMemInfo(const char* text, const char* name, uint64_t& bytes) noexcept
{
    const size_t length = std::strlen(name);
    for (const char* line = text; *line;)
    {
        if (std::strncmp(line, name, length) == 0 && line[length] == ':')
        {
            bytes = ParseDecimal(line + length + 1) * 1024;
            return true;
        }
        const char* next = std::strchr(line, '\n');
        if (!next)
            break;
        line = next + 1;
    }
    return false;
}

// The user address space a process may map.
uint64_t UserAddressSpace() noexcept
{
    rlimit limit;
    uint64_t space = sizeof(void*) == 8 ? (uint64_t{1} << 47) : (uint64_t{3} << 30);
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < space)
        space = limit.rlim_cur;
    return space;
}
}

bool QueryMemoryStatus(MEMORYSTATUSEX& status) noexcept
{
    status = MEMORYSTATUSEX();
    status.dwLength = sizeof(MEMORYSTATUSEX);
    char text[8192];
    if (!ReadProcFile("/proc/meminfo", text, sizeof(text)))
        return false;
    uint64_t total = 0, available = 0, swapTotal = 0, swapFree = 0;
    if (!FindMemInfo(text, "MemTotal", total) || total == 0)
        return false;
    if (!FindMemInfo(text, "MemAvailable", available))
    {
        // Kernels before 3.14: free memory and the caches it can drop.
        uint64_t buffers = 0, cached = 0;
        FindMemInfo(text, "MemFree", available);
        FindMemInfo(text, "Buffers", buffers);
        FindMemInfo(text, "Cached", cached);
        available += buffers + cached;
    }
    if (available > total)
        available = total;
    FindMemInfo(text, "SwapTotal", swapTotal);
    FindMemInfo(text, "SwapFree", swapFree);

    status.ullTotalPhys = total;
    status.ullAvailPhys = available;
    status.dwMemoryLoad = static_cast<uint32_t>((total - available) * 100 / total);
    status.ullTotalPageFile = total + swapTotal;
    status.ullAvailPageFile = available + swapFree;
    status.ullTotalVirtual = UserAddressSpace();
    uint64_t mapped = 0;
    char statm[256];
    if (ReadProcFile("/proc/self/statm", statm, sizeof(statm)))
        mapped = ParseDecimal(statm) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    status.ullAvailVirtual = mapped < status.ullTotalVirtual ? status.ullTotalVirtual - mapped : 0;
    return true;
}

void QuerySystemInfo(SYSTEM_INFO& info) noexcept
{
    info = SYSTEM_INFO();
#if defined(__x86_64__)
    info.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
    info.dwProcessorType = 8664;
#elif defined(__i386__)
    info.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
    info.dwProcessorType = 586;
#elif defined(__aarch64__)
    info.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM64;
#else
    info.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_UNKNOWN;
#endif
    const long pageSize = sysconf(_SC_PAGESIZE);
    info.dwPageSize = pageSize > 0 ? static_cast<uint32_t>(pageSize) : 4096;
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    info.dwNumberOfProcessors = processors > 0 ? static_cast<uint32_t>(processors) : 1;
}

bool QueryCpuId(uint32_t leaf, uint32_t registers[4]) noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(leaf, &a, &b, &c, &d))
        return false;
    registers[0] = a;
    registers[1] = b;
    registers[2] = c;
    registers[3] = d;
    return true;
#else
    (void)leaf;
    (void)registers;
    return false;
#endif
}

namespace
{
class MachineSystemInfo : public ISystemInfoSource
{
public:
    void GetNativeSystemInfo(SYSTEM_INFO& info) override { QuerySystemInfo(info); }
    bool GlobalMemoryStatusEx(MEMORYSTATUSEX& status) override { return QueryMemoryStatus(status); }
    bool CpuId(uint32_t leaf, uint32_t registers[4]) override { return QueryCpuId(leaf, registers); }
    bool GetHostName(std::string& name) override
    {
        char host[256] = {};
        if (gethostname(host, sizeof(host) - 1) != 0)
            return false;
        name = host;
        return true;
    }
};

MachineSystemInfo g_machine;
std::atomic<ISystemInfoSource*> g_systemInfoSource{nullptr};
}

ISystemInfoSource& GetSystemInfoSource()
{
    ISystemInfoSource* source = g_systemInfoSource.load();
    return source ? *source : g_machine;
}

ISystemInfoSource* SetSystemInfoSource(ISystemInfoSource* source) { return g_systemInfoSource.exchange(source); }
}
