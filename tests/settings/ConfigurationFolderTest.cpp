#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/windowing/Prompter.h"
#include "settings/ConfigurationFolder.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/TempDir.h"

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace
{
// A home, a machine-wide folder and a program folder with its defaults
// folder inside one temporary folder.
struct Places
{
    TempDir dir;
    std::filesystem::path home = dir / "home";
    std::filesystem::path machine = dir / "etc";
    std::filesystem::path program = dir / "program";
    std::filesystem::path defaults = program / "defaults";

    Places()
    {
        std::filesystem::create_directories(home);
        std::filesystem::create_directories(defaults);
    }
    CConfigurationEnvironment Environment() const { return {home, {dir / "first", machine}, program}; }
    std::filesystem::path Local(const std::string& named = "") const
    {
        return named.empty() ? home / "Zentry8" : home / "Zentry8" / "named" / named;
    }
};

std::wstring W(const std::filesystem::path& path)
{
    return path.wstring();
}
}

TEST(ConfigurationFolder, ANewFolderIsSeededFromTheMachineAndTheProgramsDefaults)
{
    Places places;
    std::filesystem::create_directories(places.machine / "Zentry8");
    WriteFileBytes(places.machine / "Zentry8" / "ToolsOptions.csv", "machine");
    WriteFileBytes(places.machine / "Zentry8" / "Shared.cfg", "machine");
    WriteFileBytes(places.defaults / "ToolsOptions.csv", "program");
    WriteFileBytes(places.defaults / "Other.CFG", "upper case extension");
    WriteFileBytes(places.defaults / "readme.txt", "not copied");
    // The program's folder may be shared with other programs: its own
    // settings-like files are never copied.
    WriteFileBytes(places.program / "Stranger.cfg", "another program's");
    WriteFileBytes(places.program / "stranger.csv", "another program's");

    CConfigurationFolders folders(places.Environment());
    EXPECT_EQ(folders.GetProgramDefaultsFolder(), W(places.defaults));
    EXPECT_EQ(folders.GetConfigurationFolder(), W(places.Local()));
    EXPECT_EQ(ReadFileBytes(places.Local() / "ToolsOptions.csv"), "program");
    EXPECT_EQ(ReadFileBytes(places.Local() / "Shared.cfg"), "machine");
    EXPECT_EQ(ReadFileBytes(places.Local() / "Other.CFG"), "upper case extension");
    EXPECT_FALSE(std::filesystem::exists(places.Local() / "readme.txt"));
    EXPECT_FALSE(std::filesystem::exists(places.Local() / "Stranger.cfg"));
    EXPECT_FALSE(std::filesystem::exists(places.Local() / "stranger.csv"));
    struct stat info{};
    ASSERT_EQ(::stat(places.Local().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(ConfigurationFolder, AProgramWithoutDefaultsSeedsFromTheMachineAlone)
{
    Places places;
    std::filesystem::remove(places.defaults);
    std::filesystem::create_directories(places.machine / "Zentry8");
    WriteFileBytes(places.machine / "Zentry8" / "Shared.cfg", "machine");
    CConfigurationFolders folders(places.Environment());
    EXPECT_EQ(folders.GetConfigurationFolder(), W(places.Local()));
    EXPECT_EQ(ReadFileBytes(places.Local() / "Shared.cfg"), "machine");
}

TEST(ConfigurationFolder, AFolderWithAFileIsLeftAlone)
{
    Places places;
    std::filesystem::create_directories(places.Local() / "registry");
    WriteFileBytes(places.defaults / "ToolsOptions.csv", "program");
    {
        // A folder that holds only the registry's folder counts as empty.
        CConfigurationFolders folders(places.Environment());
        folders.GetConfigurationFolder();
        EXPECT_TRUE(std::filesystem::exists(places.Local() / "ToolsOptions.csv"));
    }
    WriteFileBytes(places.Local() / "ToolsOptions.csv", "mine");
    WriteFileBytes(places.defaults / "New.cfg", "program");
    CConfigurationFolders folders(places.Environment());
    folders.GetConfigurationFolder();
    EXPECT_EQ(ReadFileBytes(places.Local() / "ToolsOptions.csv"), "mine");
    EXPECT_FALSE(std::filesystem::exists(places.Local() / "New.cfg"));
}

TEST(ConfigurationFolder, TheOverrideIsAnsweredButTheDefaultIsStillSeeded)
{
    Places places;
    WriteFileBytes(places.defaults / "A.cfg", "program");
    CConfigurationFolders folders(places.Environment());
    const std::wstring given = W(places.dir / "given") + L"/";
    folders.SetConfigurationFolderOverride(given);
    EXPECT_EQ(folders.GetConfigurationFolder(), given);
    EXPECT_EQ(folders.GetConfigurationFolderOverride(), given);
    EXPECT_TRUE(std::filesystem::exists(places.Local() / "A.cfg"));
    EXPECT_FALSE(std::filesystem::exists(places.dir / "given"));
}

TEST(ConfigurationFolder, NamedLocations)
{
    Places places;
    CConfigurationFolders folders(places.Environment());
    folders.SetNamedConfigLocation(L"Desk2");
    EXPECT_EQ(folders.GetConfigurationFolder(), W(places.Local("Desk2")));
    EXPECT_TRUE(std::filesystem::is_directory(places.Local("Desk2")));

    for (const wchar_t* bad : {L"Desk 2", L"Desk-2", L"Desk_2", L"D\u00e9sk"})
    {
        EXPECT_FALSE(IsValidNamedConfigLocation(bad));
        try
        {
            folders.SetNamedConfigLocation(bad);
            ADD_FAILURE() << "accepted";
        }
        catch (const XAppEnvironment& e)
        {
            EXPECT_EQ(std::wstring(e.GetMessage()), std::wstring(L"The Named Config Location \"") + bad +
                                                        L"\" is invalid. Named config locations must be "
                                                        L"alphanumeric only.");
        }
    }
    EXPECT_TRUE(IsValidNamedConfigLocation(L""));
    CConfigurationFolders plain(places.Environment());
    plain.SetNamedConfigLocation(L"");
    EXPECT_EQ(plain.GetDefaultConfigurationFolder(), W(places.Local()));
}

TEST(ConfigurationFolder, ACopyFailingMidwayUndoesOnlyThatStep)
{
    Places places;
    WriteFileBytes(places.defaults / "one.cfg", "1");
    WriteFileBytes(places.defaults / "a.csv", "a");
    WriteFileBytes(places.defaults / "b.csv", "b");
    // A folder where b.csv would go makes its copy fail.
    std::filesystem::create_directories(places.Local() / "b.csv");
    CConfigurationFolders folders(places.Environment());
    EXPECT_THROW(folders.GetConfigurationFolder(), XAppEnvironment);
    EXPECT_TRUE(std::filesystem::exists(places.Local() / "one.cfg"));
    EXPECT_FALSE(std::filesystem::exists(places.Local() / "a.csv"));
    // Nothing half written is left beside the files.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(places.Local()))
        ++entries;
    EXPECT_EQ(entries, 2);
    // Not seeded: the next call sees a folder that is no longer empty.
    std::filesystem::remove(places.Local() / "b.csv");
    EXPECT_EQ(folders.GetConfigurationFolder(), W(places.Local()));
    EXPECT_FALSE(std::filesystem::exists(places.Local() / "a.csv"));
}

TEST(ConfigurationFolder, Failures)
{
    Places places;
    {
        CConfigurationFolders folders({{}, {}, places.program});
        try
        {
            folders.GetConfigurationFolder();
            ADD_FAILURE();
        }
        catch (const XAppEnvironment& e)
        {
            EXPECT_STREQ(e.GetMessage(), L"Unable to get/create the path to the current user's AppData folder.");
        }
    }
    {
        CConfigurationFolders folders({places.home, {}, {}});
        EXPECT_EQ(folders.GetApplicationFolder(), L"");
        try
        {
            folders.GetModuleDirectory();
            ADD_FAILURE();
        }
        catch (const XAppEnvironment& e)
        {
            EXPECT_STREQ(e.GetMessage(), L"The module file name and path was unavailable.");
        }
    }
    std::vector<std::wstring> names;
    try
    {
        ListFolder(L".cfg", W(places.dir / "missing"), names);
        ADD_FAILURE();
    }
    catch (const XAppEnvironment& e)
    {
        EXPECT_EQ(std::wstring(e.GetMessage()), L"Unable to find the directory [" + W(places.dir / "missing") + L"]");
    }
    try
    {
        CopyFilesByExtension(L".cfg", W(places.dir / "missing"), W(places.home));
        ADD_FAILURE();
    }
    catch (const XAppEnvironment& e)
    {
        EXPECT_EQ(std::wstring(e.GetMessage()),
                  L"Unable to find the source path [" + W(places.dir / "missing") + L"]");
    }
    WriteFileBytes(places.home / "Zentry8", "a file where the folder goes");
    CConfigurationFolders folders(places.Environment());
    try
    {
        folders.GetConfigurationFolder();
        ADD_FAILURE();
    }
    catch (const XAppEnvironment& e)
    {
        EXPECT_EQ(std::wstring(e.GetMessage()), L"Unable to create the folder [" + W(places.Local()) + L"]");
    }
}

TEST(ConfigurationFolder, ProgramAndStartupFolders)
{
    Places places;
    CConfigurationFolders folders(places.Environment());
    EXPECT_EQ(folders.GetApplicationFolder(), W(places.program) + L"/");
    EXPECT_EQ(folders.GetModuleDirectory(), W(places.program));
    const std::wstring startup = GetStartupDirectory();
    EXPECT_EQ(startup, W(std::filesystem::current_path()));
    // The process goes back to its folder before the test's folder is
    // removed: the tests after this one run in the same process.
    struct CBackTo
    {
        std::filesystem::path folder;
        ~CBackTo() { std::filesystem::current_path(folder); }
    } back{std::filesystem::current_path()};
    std::filesystem::current_path(places.dir.Path());
    EXPECT_EQ(GetStartupDirectory(), startup);
}

TEST(ConfigurationFolder, RelativeLocations)
{
    struct Case
    {
        const wchar_t* location;
        const wchar_t* resolved;
    };
    const Case cases[] = {
        {L"books/a.zq8", L"/start/books/a.zq8"},
        {L"../a.zq8", L"/a.zq8"},
        {L"/abs/a.zq8", L"/abs/a.zq8"},
        {L"http://server/a.zq8", L"http://server/a.zq8"},
        {L"file:///x/a.zq8", L"file:///x/a.zq8"},
        {L"zq8://server/dir/a.zq8", L"zq8://server/dir/a.zq8"},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveRelativeLocation(L"/start", c.location), c.resolved) << c.location;
}

TEST(ConfigurationFolder, WarningBox)
{
    testsupport::AnsweringPrompter prompter;
    ShowWarningBox(L"Could not save the workspace.");
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"Could not save the workspace.");
    EXPECT_EQ(prompter.asked[0].caption, L"");
    EXPECT_EQ(prompter.asked[0].flags, platform::MB_OK | platform::MB_ICONWARNING | platform::MB_TASKMODAL);
}
