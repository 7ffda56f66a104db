// Crashes on purpose with the crash reporter installed, for the crash
// reporter's tests: crash_helper <fault> [report folder]. The faults are
// segv, purecall, throw and stackoverflow.
#include "foundation/CrashReporter.h"
#include "platform/text/Text.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <sys/resource.h>

namespace
{
struct Base
{
    Base() { Call(); }
    virtual ~Base() = default;
    // Reaches the pure function while only the base is constructed.
    void Call() { Pure(); }
    virtual void Pure() = 0;
};

struct Derived : Base
{
    void Pure() override {}
};

void Segv()
{
    volatile uintptr_t address = 16;
    *reinterpret_cast<volatile int*>(address) = 1;
}

int Recurse(int depth)
{
    volatile char frame[4096];
    frame[0] = static_cast<char>(depth);
    return (depth > 1000000 ? 0 : Recurse(depth + 1)) + frame[0];
}

[[noreturn]] void Throw() { throw std::runtime_error("nobody catches this"); }
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    CCrashReporter& reporter = CCrashReporter::Instance();
    if (argc > 2)
        reporter.SetReportFolder(platform::FromUtf8(argv[2]));

    const std::string fault = argv[1];
    if (fault == "segv")
        Segv();
    else if (fault == "purecall")
        Derived derived;
    else if (fault == "throw")
        Throw();
    else if (fault == "stackoverflow")
    {
        const rlimit stack{1 << 20, 1 << 20};
        setrlimit(RLIMIT_STACK, &stack);
        std::printf("%d\n", Recurse(0));
    }
    return 3;
}
