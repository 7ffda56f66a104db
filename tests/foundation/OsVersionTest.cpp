#include "foundation/OsVersion.h"

#include "foundation/StringConversions.h"
#include "platform/system/Module.h"
#include "tests/support/FakeOsVersion.h"

#include <gtest/gtest.h>

namespace
{
class OsVersionTest : public ::testing::Test
{
protected:
    OsVersionTest() { ResetOsVersionCache(); }
    ~OsVersionTest() override { ResetOsVersionCache(); }

    testsupport::FakeOsVersion fake;
};

constexpr uint32_t k9x = VER_PLATFORM_WIN32_WINDOWS;
constexpr uint32_t kNT = VER_PLATFORM_WIN32_NT;
}

TEST_F(OsVersionTest, IsAtLeastComparesFamilyThenVersion)
{
    struct Case
    {
        uint32_t platformId, major, minor;
        uint32_t type;
        bool expected;
    } cases[] = {
        {kNT, 5, 0, COsVersion::Windows2000, true},  {kNT, 5, 1, COsVersion::Windows2000, true},
        {kNT, 6, 0, COsVersion::Windows2000, true},  {kNT, 4, 0, COsVersion::Windows2000, false},
        {kNT, 6, 0, COsVersion::WindowsXP, true},    {kNT, 5, 0, COsVersion::WindowsXP, false},
        {kNT, 4, 0, COsVersion::WindowsNT4, true},   {k9x, 4, 90, COsVersion::WindowsNT4, false},
        {kNT, 5, 2, COsVersion::WindowsVista, false}, {kNT, 10, 0, COsVersion::WindowsVista, true},
        {k9x, 4, 10, COsVersion::Windows98, true},   {k9x, 4, 0, COsVersion::Windows98, false},
        {k9x, 4, 90, COsVersion::WindowsME, true},   {kNT, 6, 0, COsVersion::Windows95, false},
        {kNT, 10, 0, 3, false},                       {kNT, 10, 0, 128, false},
    };
    for (const Case& c : cases)
    {
        fake.Set(c.platformId, c.major, c.minor);
        EXPECT_EQ(c.expected, COsVersion().IsAtLeast(c.type))
            << c.platformId << " " << c.major << "." << c.minor << " type " << c.type;
    }
}

TEST_F(OsVersionTest, ExactTestsOnTheKeptVersion)
{
    fake.Set(kNT, 4, 51, 1057);
    EXPECT_TRUE(IsWindowsNT4());
    EXPECT_FALSE(IsWindows95());
    EXPECT_TRUE(IsOsVersion(4, 51, 1057, kNT));
    EXPECT_TRUE(IsOsVersion(-1, -1, -1, -1));
    EXPECT_FALSE(IsOsVersion(4, 0, -1, -1));
    // Read once: a later change of the platform's answer is not seen.
    fake.Set(k9x, 4, 10);
    EXPECT_TRUE(IsWindowsNT4());
    EXPECT_FALSE(IsWindows98());
    EXPECT_EQ(1, fake.Reads());

    const struct
    {
        uint32_t platformId, major, minor;
        bool is95, is98, isME, isNT4;
    } cases[] = {
        {k9x, 4, 0, true, false, false, false},  {k9x, 4, 10, false, true, false, false},
        {k9x, 4, 90, false, false, true, false}, {kNT, 4, 0, false, false, false, true},
        {kNT, 5, 0, false, false, false, false},
    };
    for (const auto& c : cases)
    {
        ResetOsVersionCache();
        fake.Set(c.platformId, c.major, c.minor);
        EXPECT_EQ(c.is95, IsWindows95());
        EXPECT_EQ(c.is98, IsWindows98());
        EXPECT_EQ(c.isME, IsWindowsME());
        EXPECT_EQ(c.isNT4, IsWindowsNT4());
    }
}

TEST_F(OsVersionTest, WhilePlatformFailsEveryTestIsFalseAndAsksAgain)
{
    fake.Fail();
    EXPECT_FALSE(IsOsVersion(-1, -1, -1, -1));
    EXPECT_FALSE(IsWindowsNT4());
    EXPECT_FALSE(COsVersion().IsAtLeast(COsVersion::WindowsNT4));
    EXPECT_EQ(3, fake.Reads());
    fake.Set(kNT, 4, 0);
    EXPECT_TRUE(IsWindowsNT4());
    EXPECT_TRUE(IsOsVersion(-1, -1, -1, -1));
    EXPECT_EQ(4, fake.Reads());
}

TEST(OsVersion, ThisPlatformAnswersAsAModernNtSystem)
{
    ResetOsVersionCache();
    OSVERSIONINFO info;
    ASSERT_TRUE(GetOsVersionInfo(info));
    EXPECT_EQ(sizeof(OSVERSIONINFO), info.dwOSVersionInfoSize);
    EXPECT_EQ(std::wstring(L"Linux "), std::wstring(info.szCSDVersion).substr(0, 6));
    COsVersion version;
    for (uint32_t type : {COsVersion::WindowsNT4, COsVersion::Windows2000, COsVersion::WindowsXP,
                          COsVersion::WindowsVista})
        EXPECT_TRUE(version.IsAtLeast(type));
    EXPECT_FALSE(version.IsAtLeast(COsVersion::Windows95));
    EXPECT_FALSE(IsWindowsNT4());
    EXPECT_FALSE(IsWindows98());
    EXPECT_FALSE(IsWindowsME());
    // Only the plain form is answered.
    OSVERSIONINFO wrongSize;
    wrongSize.dwOSVersionInfoSize = sizeof(OSVERSIONINFO) + 4;
    EXPECT_FALSE(platform::GetVersionEx(wrongSize));
}

TEST(OsVersion, DllVersionAsksTheLibrarysVersionEntryPoint)
{
    // Keep the fixture loaded so that the answer set here stays while the
    // test loads and releases it again.
    const std::wstring fixturePath = FromUtf8(DLL_VERSION_FIXTURE);
    platform::ModuleHandle fixture = platform::LoadModule(fixturePath);
    ASSERT_NE(nullptr, fixture);
    auto setVersion =
        reinterpret_cast<void (*)(uint32_t, uint32_t, int32_t)>(platform::GetModuleProc(fixture, "SetFixtureVersion"));
    ASSERT_NE(nullptr, setVersion);

    const struct
    {
        uint32_t major, minor;
        int32_t result;
        uint32_t wantMajor, wantMinor;
        bool expected;
    } cases[] = {
        {5, 80, 0, 5, 80, true},  {5, 79, 0, 5, 80, false}, {6, 0, 0, 5, 80, true},
        {4, 99, 0, 5, 0, false},  {5, 0, 1, 5, 0, true},    {6, 0, static_cast<int32_t>(0x80004005), 5, 0, false},
    };
    for (const auto& c : cases)
    {
        setVersion(c.major, c.minor, c.result);
        EXPECT_EQ(c.expected, IsDllVersionAtLeast(fixturePath, c.wantMajor, c.wantMinor))
            << c.major << "." << c.minor << " result " << c.result << " wanted " << c.wantMajor << "." << c.wantMinor;
    }
    platform::FreeModule(fixture);

    EXPECT_FALSE(IsDllVersionAtLeast(L"libm.so.6", 0, 0));              // no such entry point
    EXPECT_FALSE(IsDllVersionAtLeast(L"no-such-library-here.so", 0, 0)); // does not load
    EXPECT_FALSE(IsDllVersionAtLeast(L"Comctl32.DLL", 5, 80));
}
