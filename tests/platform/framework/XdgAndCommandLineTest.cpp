#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/framework/CommandLineInfo.h"
#include "platform/registry/FileRegistry.h"
#include "platform/framework/RecentFileList.h"
#include "platform/files/XdgFolders.h"
#include "tests/support/FakeRegistry.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

using testsupport::ScopedEnv;

TEST(XdgFolders, ConfigHomeAndDirs)
{
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/srv/conf");
        EXPECT_EQ(platform::GetUserConfigHome(), std::filesystem::path("/srv/conf"));
        EXPECT_EQ(platform::GetRegistryFolder(), std::filesystem::path("/srv/conf/Zentry8/registry"));
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", "relative/conf");
        ScopedEnv home("HOME", "/home/someone");
        EXPECT_EQ(platform::GetUserConfigHome(), std::filesystem::path("/home/someone/.config"));
    }
    {
        // Without HOME the user database gives the home folder, never /tmp.
        ScopedEnv config("XDG_CONFIG_HOME", nullptr);
        ScopedEnv home("HOME", nullptr);
        const passwd* entry = ::getpwuid(::getuid());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(platform::GetUserConfigHome(), std::filesystem::path(entry->pw_dir) / ".config");
    }
    {
        ScopedEnv dirs("XDG_CONFIG_DIRS", "/opt/xdg:relative::/etc/other");
        EXPECT_EQ(platform::GetConfigDirs(),
                  (std::vector<std::filesystem::path>{"/opt/xdg", "/etc/other"}));
    }
    {
        ScopedEnv dirs("XDG_CONFIG_DIRS", nullptr);
        EXPECT_EQ(platform::GetConfigDirs(), (std::vector<std::filesystem::path>{"/etc/xdg"}));
    }
    EXPECT_FALSE(platform::GetExecutableFolder().empty());
}

TEST(XdgFolders, TheDocumentsFolderIsTheOneTheUserNamedWhenItExists)
{
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir / "home" / "My Papers");
    std::filesystem::create_directories(dir / "elsewhere");
    ScopedEnv home("HOME", (dir / "home").c_str());
    ScopedEnv config("XDG_CONFIG_HOME", (dir / "conf").c_str());
    std::filesystem::create_directories(dir / "conf");
    struct Case
    {
        std::string lines;
        std::filesystem::path expected;
    };
    const Case cases[] = {
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/My\\ Papers\"\n", dir / "home" / "My Papers"},
        {"  XDG_DOCUMENTS_DIR=\"" + (dir / "elsewhere").string() + "\"\n", dir / "elsewhere"},
        // A folder that does not exist, an unclosed or relative value, or
        // none: the home folder.
        {"XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n", dir / "home"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/My Papers\n", dir / "home"},
        {"XDG_DOCUMENTS_DIR=\"My Papers\"\n", dir / "home"},
        {"# XDG_DOCUMENTS_DIR=\"$HOME/My Papers\"\n", dir / "home"},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", dir / "home"},
    };
    for (const Case& entry : cases)
    {
        testsupport::WriteFileBytes(dir / "conf" / "user-dirs.dirs", entry.lines);
        EXPECT_EQ(platform::GetUserDocumentsFolder(), entry.expected) << entry.lines;
    }
    std::filesystem::remove(dir / "conf" / "user-dirs.dirs");
    EXPECT_EQ(platform::GetUserDocumentsFolder(), dir / "home");
}

TEST(XdgFolders, PrivateFoldersAreMadeForTheOwnerOnly)
{
    testsupport::TempDir dir;
    const auto folder = dir / "a" / "b";
    ASSERT_TRUE(platform::CreatePrivateFolders(folder));
    for (const auto& made : {dir / "a", folder})
    {
        struct stat info{};
        ASSERT_EQ(::stat(made.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    EXPECT_TRUE(platform::CreatePrivateFolders(folder));
    testsupport::WriteFileBytes(dir / "file", "x");
    EXPECT_FALSE(platform::CreatePrivateFolders(dir / "file"));
}

TEST(CommandLineInfo, TheFrameworksSwitchesAndTheFileToOpen)
{
    struct Case
    {
        std::vector<std::wstring> arguments;
        platform::CCommandLineInfo::EShellCommand command;
        const wchar_t* file;
        const wchar_t* printer;
    };
    using C = platform::CCommandLineInfo;
    const Case cases[] = {
        {{}, C::FileNew, L"", L""},
        {{L"/home/u/book.zq8"}, C::FileOpen, L"/home/u/book.zq8", L""},
        {{L"/dde"}, C::FileDDE, L"", L""},
        {{L"-DDE", L"/p/book.zq8"}, C::FileDDE, L"/p/book.zq8", L""},
        {{L"/p", L"book.zq8"}, C::FilePrint, L"book.zq8", L""},
        {{L"/pt", L"book.zq8", L"Laser", L"drv", L"port"}, C::FilePrintTo, L"book.zq8", L"Laser"},
        {{L"/DRONE:1234", L"a.zq8"}, C::FileOpen, L"a.zq8", L""},
        {{L"/unknown"}, C::FileOpen, L"/unknown", L""},
        {{L"-unknown"}, C::FileNew, L"", L""},
    };
    for (const Case& c : cases)
    {
        C info;
        platform::ParseCommandLine(info, c.arguments);
        EXPECT_EQ(info.m_nShellCommand, c.command);
        EXPECT_EQ(info.m_strFileName, c.file);
        EXPECT_EQ(info.m_strPrinterName, c.printer);
    }
}

TEST(RecentFileList, KeepsItsEntriesInTheProfile)
{
    testsupport::FakeRegistry registry;
    {
        platform::CRecentFileList list(L"Software\\Q\\Zentry8", L"Recent File List", L"File%d", 3, 0);
        list.Add(L"/a.zq8");
        list.Add(L"/b.zq8");
        list.Add(L"/a.zq8");
        EXPECT_EQ(list[0], L"/a.zq8");
        EXPECT_EQ(list[1], L"/b.zq8");
        EXPECT_EQ(list[2], L"");
        EXPECT_TRUE(list.WriteList());
    }
    platform::CRecentFileList read(L"Software\\Q\\Zentry8", L"Recent File List", L"File%d", 3, 0);
    read.ReadList();
    EXPECT_EQ(read[0], L"/a.zq8");
    EXPECT_EQ(read[1], L"/b.zq8");
    read.Remove(0);
    EXPECT_EQ(read[0], L"/b.zq8");
    EXPECT_EQ(read[2], L"");
    std::wstring name;
    EXPECT_FALSE(read.GetDisplayName(name, 2, L"/", true));
    EXPECT_TRUE(read.GetDisplayName(name, 0, L"/", true));
    EXPECT_EQ(name, L"b.zq8");
}

TEST(RecentFileList, PathAbbreviationKeepsTheFirstFolder)
{
    struct Case
    {
        const wchar_t* path;
        int max;
        bool atLeastName;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {L"/home/user/book.zq8", 40, true, L"/home/user/book.zq8"},
        {L"/home/user/projects/deep/book.zq8", 25, true, L"/home/.../deep/book.zq8"},
        {L"/home/user/projects/deep/book.zq8", 18, true, L"/home/.../book.zq8"},
        {L"/home/user/projects/deep/book.zq8", 17, true, L"book.zq8"},
        {L"/home/user/projects/deep/book.zq8", 5, true, L"book.zq8"},
        {L"/home/user/projects/deep/book.zq8", 5, false, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::AbbreviatePath(c.path, c.max, c.atLeastName), c.shown) << c.path << L" " << c.max;
}
