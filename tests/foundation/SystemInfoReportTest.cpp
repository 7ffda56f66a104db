#include "foundation/SystemInfoReport.h"

#include "platform/system/SystemInfo.h"
#include "platform/text/Text.h"
#include "tests/support/FakeRegistry.h"
#include "tests/support/FakeSystemInfo.h"
#include "tests/support/FakeUserLocale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <regex>

namespace
{
std::wstring Item(int index, bool expected = true)
{
    std::wstring text = L"stale";
    EXPECT_EQ(expected, GetSystemInfoItem(index, text)) << index;
    return text;
}

// Sets TZ while it lives.
class PinnedTimeZone
{
public:
    explicit PinnedTimeZone(const char* zone)
    {
        if (const char* previous = std::getenv("TZ"))
            m_previous = previous;
        setenv("TZ", zone, 1);
    }
    ~PinnedTimeZone()
    {
        if (m_previous)
            setenv("TZ", m_previous->c_str(), 1);
        else
            unsetenv("TZ");
    }

private:
    std::optional<std::string> m_previous;
};
}

TEST(SystemInfoReport, KeysAndLabels)
{
    const std::wstring keys[] = {L"OS", L"Processor", L"NumberOfProcessors", L"UserLocale", L"SystemLocale",
                                 L"TimeZone", L"AvailPageFileSpace", L"TotalPageFileSpace", L"AvailPhysicalMemory",
                                 L"TotalPhysicalMemory", L"AvailVirtualMemory", L"TotalVirtualMemory", L"IE"};
    const std::wstring labels[] = {L"OS Version", L"Processor", L"Number of Processors", L"User Locale",
                                   L"System Locale", L"Time Zone Name", L"Available Swap Space",
                                   L"Total Swap Space", L"Available Physical Memory", L"Total Physical Memory",
                                   L"Available Virtual Memory", L"Total Virtual Memory", L"Internet Explorer Version"};
    ASSERT_EQ(13, CSystemInfoReport::GetCount());
    for (int i = 0; i < 13; ++i)
    {
        EXPECT_EQ(keys[i], GetSystemInfoKey(i));
        EXPECT_EQ(labels[i], GetSystemInfoLabel(i));
    }
    for (int i : {-1, 13, 100})
    {
        EXPECT_EQ(L"Unknown", GetSystemInfoKey(i));
        EXPECT_EQ(L"Unknown", GetSystemInfoLabel(i));
    }
}

TEST(SystemInfoReport, ByteSizes)
{
    const struct
    {
        uint64_t bytes;
        const wchar_t* text;
    } cases[] = {
        {0, L"0.00 B"},          {512, L"512.00 B"},         {1023, L"1023.00 B"},
        {1024, L"1.00 KB"},      {1536, L"1.50 KB"},         {1048575, L"1024.00 KB"},
        {1048576, L"1.00 MB"},   {3221225472, L"3.00 GB"},   {1099511627776, L"1.00 TB"},
        {1125899906842624, L"1.00 PB"}, {UINT64_MAX, L"16384.00 PB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, FormatByteSize(c.bytes)) << c.bytes;
    EXPECT_EQ(L"2.50 KB", FormatByteSize(2560.0));
}

TEST(SystemInfoReport, LocaleNames)
{
    EXPECT_EQ(L"English - United Kingdom (en-gb)", GetLocaleText(2057));
    EXPECT_EQ(L"1234 (1234)", GetLocaleText(1234));
    EXPECT_EQ(L"Norwegian - Bokml (no-no)", GetLocaleText(1044));
    EXPECT_EQ(L"Malay \u2013 Brunei (ms-bn)", GetLocaleText(2110));
    const struct
    {
        const char* name;
        uint32_t id;
    } names[] = {
        {"en_GB.UTF-8", 2057}, {"en_US", 1033},      {"de_DE.UTF-8@euro", 1031}, {"fr_CA.UTF-8", 3084},
        {"ja_JP.UTF-8", 1041}, {"C", 127},           {"POSIX", 127},             {"C.UTF-8", 127},
        {"xx_YY.UTF-8", 4096}, {"az_AZ", 2092},
    };
    for (const auto& n : names)
        EXPECT_EQ(n.id, GetLocaleIdFromName(n.name)) << n.name;

    testsupport::PinnedEnvironmentLocale pinned("en_GB.UTF-8");
    EXPECT_EQ(L"English - United Kingdom (en-gb)", Item(3));
    // A locale the table does not name shows the name the system gives it.
    for (const char* other : {"C.UTF-8", "C"})
    {
        testsupport::PinnedEnvironmentLocale unnamed(other);
        EXPECT_EQ(platform::FromUtf8(other), Item(3));
    }
    EXPECT_FALSE(Item(4).empty());
}

TEST(SystemInfoReport, ProcessorTexts)
{
    testsupport::FakeSystemInfo fake;
    fake.info.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
    fake.info.dwNumberOfProcessors = 8;
    fake.SetProcessor("GenuineIntel", 0x06E5, "  Intel(R) Core(TM)2  CPU   T7200 @ 2.00GHz ");
    EXPECT_EQ(L"x64 GenuineIntel Intel(R) Core(TM)2 CPU T7200 @ 2.00GHz Family 6 Model 14 Stepping 5", Item(1));
    // No brand string; a zero stepping drops its word entirely.
    fake.SetProcessor("GenuineIntel", 0x06E0);
    EXPECT_EQ(L"x64 GenuineIntel Family 6 Model 14", Item(1));
    fake.info.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
    fake.SetProcessor("AuthenticAMD", 0x0F00);
    EXPECT_EQ(L"x86 AuthenticAMD Family 15", Item(1));
    fake.info.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_UNKNOWN;
    EXPECT_EQ(L"Unknown AuthenticAMD Family 15", Item(1));
    fake.info.wProcessorArchitecture = 5; // an architecture the report does not name
    EXPECT_EQ(L"", Item(1, false));
    EXPECT_EQ(L"8", Item(2));
}

TEST(SystemInfoReport, MemoryFigures)
{
    testsupport::FakeSystemInfo fake;
    // The page file figures hold the physical memory and the swap together;
    // the report shows the swap alone.
    fake.memory.ullAvailPageFile = 1024 + 512;
    fake.memory.ullTotalPageFile = 3221225472 + 1536;
    fake.memory.ullAvailPhys = 1024;
    fake.memory.ullTotalPhys = 3221225472;
    fake.memory.ullAvailVirtual = 1023;
    fake.memory.ullTotalVirtual = 140737488355328;
    const wchar_t* expected[] = {L"512.00 B", L"1.50 KB", L"1.00 KB", L"3.00 GB", L"1023.00 B", L"128.00 TB"};
    for (int i = 6; i <= 11; ++i)
        EXPECT_EQ(expected[i - 6], Item(i));
    fake.memoryAnswers = false;
    EXPECT_EQ(L"", Item(9, false));
    MEMORYSTATUSEX status;
    status.ullTotalPhys = 5;
    EXPECT_FALSE(GetMemoryStatusEx(status));
    EXPECT_EQ(64u, status.dwLength);
    EXPECT_EQ(0u, status.ullTotalPhys);
}

TEST(SystemInfoReport, ThisMachine)
{
    EXPECT_TRUE(std::regex_match(platform::ToUtf8(Item(0)), std::regex("[0-9]+\\.[0-9]+\\.[0-9]+ Linux .+\n")))
        << platform::ToUtf8(Item(0));
    EXPECT_FALSE(Item(1).empty());
    EXPECT_NE(L"0", Item(2));
    {
        PinnedTimeZone utc("UTC");
        EXPECT_EQ(L"UTC", Item(5));
    }
    EXPECT_EQ(L"Unknown", Item(12, false));

    CSystemInfoReport report;
    report.Collect();
    EXPECT_EQ(L"Unknown", report.GetItem(12));
    EXPECT_FALSE(report.GetItem(9).empty());
    report.SetItem(13, L"ignored");
    EXPECT_EQ(L"", report.GetItem(13));
    report.Clear();
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(L"", report.GetItem(i));

    std::wstring name;
    EXPECT_TRUE(GetLocalComputerName(name));
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(std::wstring::npos, name.find(L'.'));
    {
        testsupport::FakeSystemInfo machine;
        const struct
        {
            const char* host;
            const wchar_t* name;
        } names[] = {{"trading-desk-0123456789.example", L"trading-desk-01"},
                     {"desk.example", L"desk"},
                     {"sixteen-chars-ab", L"sixteen-chars-a"}};
        for (const auto& c : names)
        {
            machine.hostName = c.host;
            EXPECT_TRUE(GetLocalComputerName(name));
            EXPECT_EQ(c.name, name);
        }
        machine.hostName.clear();
        EXPECT_FALSE(GetLocalComputerName(name));
    }
    uint32_t first = 0, second = 1;
    EXPECT_TRUE(GetSystemVolumeSerial(first));
    EXPECT_TRUE(GetSystemVolumeSerial(second));
    EXPECT_EQ(first, second);
    uint32_t type = 7;
    EXPECT_FALSE(GetProductInfoSafe(10, 0, 0, 0, type));
}

TEST(SystemInfoReport, BrowserVersionFromTheRegistry)
{
    testsupport::FakeRegistry registry;
    EXPECT_EQ(L"Unknown", Item(12, false));
    platform::RegistryKey key = 0;
    ASSERT_EQ(platform::kRegistryOk, registry.CreateKey(platform::kHkeyLocalMachine,
                                                        L"Software\\Microsoft\\Internet Explorer",
                                                        platform::kKeyAllAccess, key));
    const auto set = [&](const std::wstring& name, const std::wstring& text) {
        const std::string bytes = platform::ToUtf16LE(text + L'\0');
        ASSERT_EQ(platform::kRegistryOk, registry.SetValue(key, name, platform::kRegSz, bytes.data(), bytes.size()));
    };
    const struct
    {
        const wchar_t* build;
        const wchar_t* text;
        bool known;
    } builds[] = {{L"308", L"IE 1.0)", true},   {L"520", L"IE 2.0", true},   {L"1155", L"IE 3.0", true},
                  {L"1158", L"IE 3.0", true},   {L"1215", L"IE 3.01", true}, {L"1300", L"IE 3.02", true},
                  {L"1300 ", L"Unknown", false}, {L"4", L"Unknown", false}};
    for (const auto& b : builds)
    {
        set(L"Build", b.build);
        EXPECT_EQ(b.text, Item(12, b.known)) << b.build;
    }
    set(L"Version", L"11.0.19041.1");
    EXPECT_EQ(L"11.0.19041.1", Item(12));
    registry.CloseKey(key);

    std::wstring text = L"kept";
    EXPECT_FALSE(ReadRegistryText(platform::kHkeyLocalMachine, L"Software\\Missing", L"Version", text));
    EXPECT_EQ(L"kept", text);
}
