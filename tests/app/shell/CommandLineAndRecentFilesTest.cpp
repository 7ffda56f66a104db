#include <gtest/gtest.h>

#include "app/shell/ZentryCommandLineInfo.h"
#include "app/shell/ZentryRecentFileList.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"
#include "platform/files/ResourcePackage.h"
#include "settings/ConfigurationFolder.h"
#include "tests/support/FakeRegistry.h"
#include "tests/support/gui/GuiTest.h"

using Info = CZentryCommandLineInfo;

TEST(ZentryCommandLineInfo, EdgeCases)
{
    struct Case
    {
        const char* what;
        std::vector<std::wstring> arguments;
        bool hasFilePath;
        const wchar_t* filePath;
        const wchar_t* named;
        bool splash;
        platform::CCommandLineInfo::EShellCommand command;
        const wchar_t* file;
    };
    using C = platform::CCommandLineInfo;
    const Case cases[] = {
        {"FilePath then NoSplash", {L"/FilePath", L"/NoSplash"}, false, L"", L"", false, C::FileNew, L""},
        {"FilePath last", {L"/FilePath"}, false, L"", L"", true, C::FileNew, L""},
        {"minus sign, lower case", {L"-filepath", L"/home/me/conf"}, true, L"/home/me/conf", L"", true, C::FileNew, L""},
        {"named, then the DDE switch", {L"/NamedConfigDirectory", L"Desk2", L"/dde"}, false, L"", L"Desk2", true,
         C::FileDDE, L""},
        {"a second value replaces the first", {L"/FilePath", L"/a", L"-FILEPATH", L"/b"}, true, L"/b", L"", true,
         C::FileNew, L""},
        {"after a taken value the framework's again", {L"/FilePath", L"/conf", L"/books/a.zq8"}, true, L"/conf", L"",
         true, C::FileOpen, L"/books/a.zq8"},
        {"a path that starts with a slash is no switch", {L"/NoSplash/book.zq8"}, false, L"", L"", true, C::FileOpen,
         L"/NoSplash/book.zq8"},
        {"an unknown switch drops the pending value", {L"/FilePath", L"-x", L"/conf"}, false, L"", L"", true,
         C::FileOpen, L"/conf"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Info info;
        platform::ParseCommandLine(info, c.arguments);
        EXPECT_EQ(info.HasFilePath(), c.hasFilePath);
        EXPECT_EQ(info.GetFilePath(), c.filePath);
        EXPECT_EQ(info.HasNamedConfigDirectory(), *c.named != 0);
        EXPECT_EQ(info.GetNamedConfigDirectory(), c.named);
        EXPECT_EQ(info.m_bShowSplash, c.splash);
        EXPECT_EQ(info.m_nShellCommand, c.command);
        EXPECT_EQ(info.m_strFileName, c.file);
    }
}

namespace
{
const std::wstring kProfile = L"Software\\Quintrel\\Zentry8";

std::wstring NumberingValue(const std::wstring& name)
{
    platform::IRegistry& registry = platform::GetRegistry();
    platform::RegistryKey key = 0;
    if (registry.OpenKey(platform::kHkeyCurrentUser, L"Software\\Quintrel\\Zentry\\Zentry\\Recent File List",
                         platform::kKeyRead, key) != platform::kRegistryOk)
        return L"<none>";
    uint32_t kind = 0;
    std::vector<uint8_t> data;
    const bool found = registry.QueryValue(key, name, kind, data) == platform::kRegistryOk;
    registry.CloseKey(key);
    if (!found)
        return L"<none>";
    std::wstring text = platform::FromUtf16LE(data.data(), data.size() / 2);
    while (!text.empty() && text.back() == 0)
        text.pop_back();
    return text;
}

class RecentFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::UseResourcePackageText(
            "ProductVersion \"8\"\nSTRING 2014 \"Software\\\\Quintrel\\\\\"\nSTRING 2015 \"Zentry\"\n"));
    }
    void TearDown() override { platform::SetResourcePackage(nullptr); }
    testsupport::FakeRegistry m_registry;
};
}

TEST_F(RecentFiles, EachInstallationFolderKeepsItsOwnList)
{
    const std::wstring here = GetApplicationFolder();
    {
        auto list = CreateRecentFileList(5, kProfile, L"zq8", L".zq8");
        EXPECT_EQ(list->GetSection(), L"Recent File List\\Application1");
        list->Add(L"/books/a.zq8");
        ASSERT_TRUE(list->WriteList());
    }
    EXPECT_EQ(NumberingValue(L"Application1"), here);

    // Another installation takes the next number and an empty list.
    {
        platform::IRegistry& registry = platform::GetRegistry();
        platform::RegistryKey key = 0;
        ASSERT_EQ(registry.CreateKey(platform::kHkeyCurrentUser, L"Software\\Quintrel\\Zentry\\Zentry\\Recent File List",
                                     platform::kKeyAllAccess, key),
                  platform::kRegistryOk);
        const std::string other = platform::ToUtf16LE(L"/opt/other/") + std::string(2, '\0');
        registry.SetValue(key, L"Application1", platform::kRegSz, other.data(), other.size());
        registry.CloseKey(key);
    }
    auto second = CreateRecentFileList(5, kProfile, L"zq8", L".zq8");
    EXPECT_EQ(second->GetSection(), L"Recent File List\\Application2");
    EXPECT_EQ((*second)[0], L"");
    EXPECT_EQ(NumberingValue(L"Application2"), here);
    // The same folder finds its number again.
    auto again = CreateRecentFileList(5, kProfile, L"zq8", L".zq8");
    EXPECT_EQ(again->GetSection(), L"Recent File List\\Application2");
}

TEST_F(RecentFiles, AddingMovesEntriesUp)
{
    CZentryRecentFileList list(kProfile, L"S", 4, L"zq8", L".zq8");
    list.Add(L"/books/a.zq8");
    list.Add(L"zq8://server/dir/b.zq8");
    list.Add(L"/books/c.zq8");
    // A path in other letter case is another file; a link in other case is
    // the same link, which moves up in the new spelling.
    list.Add(L"/Books/A.zq8");
    EXPECT_EQ(list[0], L"/Books/A.zq8");
    EXPECT_EQ(list[3], L"/books/a.zq8");
    list.Add(L"ZQ8://Server/dir/b.zq8");
    EXPECT_EQ(list[0], L"ZQ8://Server/dir/b.zq8");
    EXPECT_EQ(list[1], L"/Books/A.zq8");
    EXPECT_EQ(list[2], L"/books/c.zq8");
    EXPECT_EQ(list[3], L"/books/a.zq8");

    CZentryRecentFileList one(kProfile, L"S", 1, L"zq8", L".zq8");
    one.Add(L"/a.zq8");
    one.Add(L"/b.zq8");
    EXPECT_EQ(one[0], L"/b.zq8");
}

TEST_F(RecentFiles, DisplayNames)
{
    struct Case
    {
        const wchar_t* entry;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {L"/cwd/book.zq8", L"book.zq8"},
        {L"/home/user/book.zq8", L"/home/user/book.zq8"},
        {L"/home/user/projects/trading/desks/emea/rates/book.zq8", L"/home/.../desks/emea/rates/book.zq8"},
        {L"zq8://server/dir/book.zq8", L"zq8://server/dir/book.zq8"},
        {L"zq8://server.example.com/desks/emea/rates/longer/book.zq8", L"zq8://server.example.com/de.../book.zq8"},
        {L"zq8://server.example.com/desks/emea/rates/longer/index.zq8", L"zq8://server.example.com/desks/emea/..."},
        {L"zq8://server.example.com/desks/emea/rates/longer/report", L"zq8://server.example.com/desks/emea/..."},
    };
    for (const Case& c : cases)
    {
        CZentryRecentFileList list(kProfile, L"S", 1, L"zq8", L".zq8");
        list.Add(c.entry);
        std::wstring name;
        ASSERT_TRUE(list.GetDisplayName(name, 0, L"/cwd", true));
        EXPECT_EQ(name, c.shown) << c.entry;
        EXPECT_LE(name.size(), 40u);
    }
    CZentryRecentFileList empty(kProfile, L"S", 1, L"zq8", L".zq8");
    std::wstring name;
    EXPECT_FALSE(empty.GetDisplayName(name, 0, L"/cwd", true));
}
