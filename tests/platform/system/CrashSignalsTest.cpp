#include "platform/system/CrashSignals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

using namespace platform::exception_code;

TEST(CrashSignals, SignalsMapToExceptionCodes)
{
    const uintptr_t sp = 0x7ffc00100000;
    const struct
    {
        int signal;
        int code;
        uintptr_t address;
        uint32_t expected;
    } cases[] = {
        {SIGSEGV, SEGV_MAPERR, 0x10, kAccessViolation},
        {SIGSEGV, SEGV_ACCERR, 0x555555554000, kAccessViolation},
        {SIGSEGV, SEGV_MAPERR, sp - 8, kStackOverflow},
        {SIGSEGV, SEGV_MAPERR, sp - 4096, kStackOverflow},
        {SIGSEGV, SI_USER, sp, kAccessViolation}, // sent by kill, not a fault
        {SIGBUS, BUS_ADRALN, 0x1001, kDatatypeMisalignment},
        {SIGBUS, BUS_ADRERR, 0x7f0000000000, kInPageError},
        {SIGILL, ILL_ILLOPC, 0, kIllegalInstruction},
        {SIGILL, ILL_PRVOPC, 0, kPrivilegedInstruction},
        {SIGFPE, FPE_INTDIV, 0, kIntegerDivideByZero},
        {SIGFPE, FPE_INTOVF, 0, kIntegerOverflow},
        {SIGFPE, FPE_FLTDIV, 0, kFloatDivideByZero},
        {SIGFPE, FPE_FLTOVF, 0, kFloatOverflow},
        {SIGFPE, FPE_FLTUND, 0, kFloatUnderflow},
        {SIGFPE, FPE_FLTRES, 0, kFloatInexactResult},
        {SIGFPE, FPE_FLTINV, 0, kFloatInvalidOperation},
        {SIGFPE, FPE_FLTSUB, 0, kArrayBoundsExceeded},
        {SIGTRAP, SI_KERNEL, 0, kBreakpoint},
        {SIGTRAP, SI_TKILL, 0, kBreakpoint},
        {SIGABRT, SI_TKILL, 0, kFatalAppExit},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, platform::ExceptionCodeForSignal(c.signal, c.code, c.address, sp))
            << c.signal << " " << c.code << " " << std::hex << c.address;
}

TEST(CrashSignals, MappedRegionsNameTheirModule)
{
    platform::MappedRegion region;
    ASSERT_TRUE(platform::FindMappedRegion(reinterpret_cast<uintptr_t>(&platform::FindMappedRegion), region));
    EXPECT_EQ(std::filesystem::canonical("/proc/self/exe").string(), region.path);
    EXPECT_TRUE(region.readable);
    EXPECT_LE(region.begin, reinterpret_cast<uintptr_t>(&platform::FindMappedRegion));

    int local = 0;
    const auto address = reinterpret_cast<uintptr_t>(&local);
    ASSERT_TRUE(platform::FindMappedRegion(address, region));
    EXPECT_TRUE(region.readable);
    EXPECT_LT(address, region.end);
    EXPECT_STREQ("", region.path);

    EXPECT_FALSE(platform::FindMappedRegion(0x10, region));
}
