#include "foundation/CrashReportWriter.h"

#include "platform/text/Text.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{
// 2024-03-05 14:07:09.045 UTC.
constexpr int64_t kFaultTime = 1709647629045;

std::wstring Hex(uint64_t value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%08" PRIx64, value);
    return platform::FromUtf8(text);
}

std::wstring Decode(const std::string& bytes) { return platform::FromUtf8(bytes); }

std::vector<std::wstring> SplitLines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    size_t start = 0;
    for (size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

// Runs one write into a fresh file and answers the file's bytes.
template <typename Write> std::string WriteToFile(Write write)
{
    testsupport::TempDir dir;
    const auto path = dir / "report.txt";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(fd, 0);
    write(fd);
    close(fd);
    return testsupport::ReadFileBytes(path);
}

std::string ProgramPath() { return std::filesystem::canonical("/proc/self/exe").string(); }

alignas(16) uint8_t g_stack[24] = {
    0x41, 0x00, 0x7F, 0xE9, 0x5A, 0x65, 0x6E, 0x74, 0x72, 0x79, 0x38, 0x00,
    0x20, 0x7E, 0x1F, 0x80, 0x30, 0x31, 0x32, 0x33, 0xFF, 0xFF, 0xFF, 0xFF,
};
}

TEST(CrashReportWriter, ExceptionNamesFollowTheTable)
{
    const struct
    {
        uint32_t code;
        const char* name;
    } cases[] = {
        {0xC0000005, "an Access Violation"},    {0x80000003, "a Breakpoint"},
        {0xC000008C, "a Array Bounds Exceeded"}, {0xC00000FD, "a Stack Overflow"},
        {0xE06D7363, "a Microsoft C++ Exception"}, {0x40010005, "a Control-C"},
        {0x40000015, "an Unknown exception type"}, {0, "an Unknown exception type"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.name, GetExceptionName(c.code)) << std::hex << c.code;
}

TEST(CrashReportWriter, StackDumpLinesHoldFourWordsAndTheirCharacters)
{
    CCrashReportWriter writer;
    const auto sp = reinterpret_cast<uintptr_t>(g_stack);
    const std::string bytes = WriteToFile([&](int fd) { EXPECT_TRUE(writer.WriteStackDump(fd, sp, sp + 24)); });
    const std::wstring expected = L"\r\n\r\nStack:\r\n"
                                  L"0x" + Hex(sp) + L": e97f0041 746e655a 00387972 801f7e20 A...Zentry8. ~..\r\n"
                                  L"0x" + Hex(sp + 16) + L": 33323130 ffffffff                   0123....\r\n"
                                  L"\r\n";
    EXPECT_EQ(expected, Decode(bytes));
}

TEST(CrashReportWriter, StackDumpStopsAfter12288BytesOrAtAnUnknownBase)
{
    CCrashReportWriter writer;
    std::vector<uint32_t> stack(8192, 0x41424344);
    const auto sp = reinterpret_cast<uintptr_t>(stack.data());
    const auto lines = SplitLines(Decode(WriteToFile([&](int fd) {
        EXPECT_TRUE(writer.WriteStackDump(fd, sp, sp + stack.size() * 4));
    })));
    // Two blank lines, the title, 768 full lines, the closing blank line and the tail.
    ASSERT_EQ(3u + 768u + 2u, lines.size());
    EXPECT_EQ(L"0x" + Hex(sp + 767 * 16) + L": 41424344 41424344 41424344 41424344 DCBADCBADCBADCBA", lines[770]);

    const std::wstring failed = Decode(WriteToFile([&](int fd) { EXPECT_FALSE(writer.WriteStackDump(fd, sp, 0)); }));
    EXPECT_EQ(L"\r\n\r\nStack:\r\nException encountered during stack dump.\r\n", failed);
}

TEST(CrashReportWriter, ReportNamesCarryProgramAndUtcTime)
{
    CCrashReportWriter writer;
    const std::filesystem::path program = ProgramPath();
    const std::string besideProgram =
        (program.parent_path() / (program.stem().string() + "_20240305_140709.txt")).string();
    EXPECT_EQ(besideProgram, writer.MakeReportName(kFaultTime, ".txt"));
    ASSERT_TRUE(writer.SetReportFolder("/home/trader/.config/Zentry8/"));
    EXPECT_EQ("/home/trader/.config/Zentry8/" + program.stem().string() + "_19991231_235959.txt",
              writer.MakeReportName(946684799999, ".txt"));
    EXPECT_FALSE(writer.SetReportFolder(std::string(PATH_MAX, 'x').c_str()));
}

TEST(CrashReportWriter, TextReportLayout)
{
    CCrashReportWriter writer;
    platform::CrashContext context;
    context.edi = 1;
    context.esi = 2;
    context.eax = 0xDEADBEEF;
    context.ebx = 4;
    context.ecx = 5;
    context.edx = 6;
    context.eip = reinterpret_cast<uintptr_t>(&ProgramPath);
    context.ebp = 0x7ffc1000;
    context.segCs = 0x33;
    context.eflags = 0x10246;
    context.esp = reinterpret_cast<uintptr_t>(g_stack);
    context.segSs = 0x2b;
    context.stackBase = context.esp + 24;
    platform::ExceptionPointers pointers;
    pointers.code = 0xC0000005;
    pointers.address = context.eip;
    pointers.context = &context;
    pointers.signal = SIGSEGV;
    pointers.signalCode = 1;
    pointers.signalAddress = 0x10;

    const std::string bytes =
        WriteToFile([&](int fd) { EXPECT_TRUE(writer.WriteTextReport(fd, &pointers, kFaultTime)); });
    // UTF-8 throughout, without a byte-order mark.
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ("Pr", bytes.substr(0, 2));
    EXPECT_EQ(platform::ToUtf8(platform::FromUtf8(bytes)), bytes);
    std::vector<std::wstring> lines = SplitLines(Decode(bytes));
    ASSERT_GE(lines.size(), 29u);
    EXPECT_EQ(L"Signal SIGSEGV (Segmentation fault), code 1, address 0x00000010.", lines[1]);
    lines.erase(lines.begin() + 1);
    const std::wstring program = platform::FromUtf8(ProgramPath());
    EXPECT_EQ(L"Program caused an Access Violation (0xc0000005) in module " + program + L" at 0033:" +
                  Hex(context.eip) + L".",
              lines[0]);
    EXPECT_EQ(L"", lines[1]);
    EXPECT_EQ(L"Context:", lines[2]);
    EXPECT_EQ(L"EDI:    0x00000001  ESI: 0x00000002  EAX:   0xdeadbeef", lines[3]);
    EXPECT_EQ(L"EBX:    0x00000004  ECX: 0x00000005  EDX:   0x00000006", lines[4]);
    EXPECT_EQ(L"EIP:    0x" + Hex(context.eip) + L"  EBP: 0x7ffc1000  SegCs: 0x00000033", lines[5]);
    EXPECT_EQ(L"EFlags: 0x00010246  ESP: 0x" + Hex(context.esp) + L"  SegSs: 0x0000002b", lines[6]);
    EXPECT_EQ(L"", lines[7]);
    EXPECT_EQ(L"", lines[8]);
    EXPECT_EQ(L"System Information:", lines[9]);
    EXPECT_EQ(L"Error occurred at 2024/03/05 14:07:09.045.", lines[10]);
    EXPECT_EQ(0u, lines[11].find(program + L", run by "));
    EXPECT_TRUE(std::regex_match(platform::ToUtf8(lines[12]), std::regex("[1-9][0-9]* processor\\(s\\), type [0-9]+\\.")))
        << platform::ToUtf8(lines[12]);
    EXPECT_TRUE(std::regex_match(platform::ToUtf8(lines[13]), std::regex("[0-9]{1,3}% memory in use\\.")));
    const char* figures[] = {"physical memory", "physical memory free", "paging file", "paging file free",
                             "user address space", "user address space free"};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(std::regex_match(platform::ToUtf8(lines[14 + i]),
                                     std::regex(std::string("[0-9]+ MBytes ") + figures[i] + "\\.")))
            << platform::ToUtf8(lines[14 + i]);
    EXPECT_EQ(L"", lines[20]);
    EXPECT_EQ(L"", lines[21]);
    EXPECT_EQ(L"Stack:", lines[22]);
    EXPECT_EQ(L"0x" + Hex(context.esp) + L": e97f0041 746e655a 00387972 801f7e20 A...Zentry8. ~..", lines[23]);
    EXPECT_EQ(L"", lines[25]);
    // The call stack of the writing thread: no frame is at the fault's
    // address, so all of it, this test's own function named with its file.
    ASSERT_EQ(L"Call stack:", lines[26]);
    const std::regex frame("#[0-9]{2} 0x[0-9a-f]{16} .+");
    bool named = false;
    for (size_t i = 27; i + 1 < lines.size(); ++i)
    {
        const std::string line = platform::ToUtf8(lines[i]);
        EXPECT_TRUE(std::regex_match(line, frame)) << line;
        named = named || (line.find("TextReportLayout") != std::string::npos &&
                          line.find("CrashReportWriterTest.cpp:") != std::string::npos);
    }
    EXPECT_TRUE(named) << platform::ToUtf8(Decode(bytes));
    EXPECT_EQ(L"", lines.back());
}
