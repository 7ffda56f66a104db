// The trading client as a process: started offscreen in a private
// configuration folder it shows its frame and ends by the Exit command,
// saving its settings; start-up failures show their texts and write nothing
// over the user's files; a later start hands its file to the running program.
// The driven copy (tests/programs) answers its message boxes on its standard
// output.

#include "platform/files/CaptureFile.h"
#include "platform/files/ResourcePackage.h"
#include "platform/gui/GXGridView.h"
#include "platform/system/ChildProcess.h"
#include "platform/text/Text.h"
#include "foundation/SystemTime.h"
#include "foundation/ValueText.h"
#include "settings/DealConfirmSettings.h"
#include "settings/PersistableDispatch.h"
#include "ui/dialogs/KXAboutBox.h"

#include "tests/app/AccountsFixture.h"
#include "tests/app/MenuMnemonics.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace fs = std::filesystem;

struct ProgramRun
{
    std::string out;
    std::string err;
    int code = -1;
    bool finished = false;
};

// A user of their own: configuration home, data, runtime folder and the
// configuration folder given on the command line.
class ProgramUser
{
public:
    ProgramUser()
    {
        fs::create_directories(Home());
        fs::create_directories(Config());
        fs::create_directories(Runtime());
        ::chmod(Runtime().c_str(), 0700);
        setenv("XDG_CONFIG_HOME", Home().c_str(), 1);
        setenv("XDG_DATA_HOME", (Home() / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (Home() / "cache").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", Runtime().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("FONTCONFIG_FILE", ZENTRY_SOURCE_DIR "/platform/gui/fonts.conf", 1);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    fs::path Home() const { return m_dir.Path() / "home"; }
    fs::path Config() const { return m_dir.Path() / "config"; }
    fs::path Runtime() const { return m_dir.Path() / "run"; }
    fs::path operator/(const std::string& name) const { return m_dir / name; }

private:
    testsupport::TempDir m_dir;
};

class RunningProgram
{
public:
    RunningProgram(const std::string& path, std::vector<std::string> arguments, const std::string& drive)
    {
        EXPECT_EQ(0, m_out.Create());
        EXPECT_EQ(0, m_err.Create());
        setenv("ZENTRY_DRIVE", drive.c_str(), 1);
        arguments.insert(arguments.begin(), path);
        m_started = m_child.Start(path, arguments, m_out.Fd(), m_err.Fd()) == 0;
        EXPECT_TRUE(m_started);
    }
    ~RunningProgram() { m_child.KillAndReap(); }

    std::string Out()
    {
        std::string text;
        uint64_t size = 0;
        m_out.ReadHead(1 << 20, text, size);
        return text;
    }

    // Waits until the output holds the text.
    bool WaitForOutput(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(60))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end)
        {
            if (Out().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    ProgramRun Finish(std::chrono::seconds limit = std::chrono::seconds(120))
    {
        ProgramRun run;
        if (!m_started)
            return run;
        int error = 0;
        run.finished = m_child.Wait(limit, run.code, error) == platform::ChildProcess::WaitResult::Exited;
        m_child.KillAndReap();
        run.out = Out();
        uint64_t size = 0;
        m_err.ReadHead(1 << 20, run.err, size);
        return run;
    }

private:
    platform::CaptureFile m_out;
    platform::CaptureFile m_err;
    platform::ChildProcess m_child;
    bool m_started = false;
};

ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& arguments, const std::string& drive)
{
    RunningProgram program(path, arguments, drive);
    return program.Finish();
}

std::string Messages(const ProgramRun& run)
{
    std::string messages;
    size_t at = 0;
    while ((at = run.out.find("MESSAGE ", at)) != std::string::npos)
    {
        const size_t end = run.out.find('\n', at);
        messages += run.out.substr(at + 8, end - at - 8) + "\n";
        at = end;
    }
    return messages;
}

// The driven program in a folder of its own, beside the given package text
// (none: no package).
std::string ProgramWithPackage(const ProgramUser& user, const std::string* package)
{
    const fs::path folder = user / "program";
    fs::create_directories(folder);
    const fs::path program = folder / "zentry8_driven";
    std::error_code error;
    fs::create_hard_link(ZENTRY_DRIVEN_PROGRAM, program, error);
    if (error)
        fs::copy_file(ZENTRY_DRIVEN_PROGRAM, program, error);
    EXPECT_FALSE(error) << error.message();
    if (package)
        testsupport::WriteFileBytes(folder / "config.res", *package);
    return program.string();
}

std::string Package() { return testsupport::ReadFileBytes(ZENTRY_CONFIG_PACKAGE); }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The tools-options file that a first run of the program, ended by Exit,
// leaves in the user's folder.
std::string FirstRunToolsOptions(const ProgramUser& user)
{
    const ProgramRun run = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"}, "exit");
    EXPECT_EQ(0, run.code) << run.out << run.err;
    return testsupport::ReadFileBytes(user.Config() / "ToolsOptions.cfg");
}

// Text of the tools-options file as it stores it: UTF-16LE.
// The path of a screenshot the program is to write, in the build's
// screenshot folder, with any earlier one removed.
std::string FreshScreenshot(const std::string& name)
{
    const fs::path folder = ZENTRY_BINARY_DIR "/screenshots";
    fs::create_directories(folder);
    const fs::path path = folder / name;
    fs::remove(path);
    return path.string();
}

// The file of the configuration folder that could not be read lies beside
// it under a name of its own, once, with its bytes, and the run's warning
// said where.
void ExpectKeptAsideOnce(const ProgramUser& user, const std::string& name, const std::string& bytes,
                         const ProgramRun& run)
{
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(user.Config()))
        if (entry.path().filename().string().rfind(name + ".unreadable-", 0) == 0)
            kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(bytes, testsupport::ReadFileBytes(kept[0]));
    EXPECT_TRUE(Contains(run.out, "The unreadable file was kept as \"" + kept[0].string() + "\".")) << run.out;
}

std::string Utf16(const std::string& ascii)
{
    std::string bytes;
    for (const char c : ascii)
        bytes += std::string{c, '\0'};
    return bytes;
}
}

TEST(Program, StartsToItsFrameAndExitsByTheExitCommandSavingItsSettings)
{
    ProgramUser user;
    const std::string png = FreshScreenshot("zentry8_main_window.png");
    const ProgramRun run = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                               "grab:" + png + ";exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "MAIN ") && !Contains(run.out, "MAIN none")) << run.out;
    EXPECT_EQ("", Messages(run));
    EXPECT_TRUE(fs::exists(png));
    // Stop saved the tools options, the favourite windows (there was no file
    // to keep) and the keyboard shortcuts in the module's registry key.
    EXPECT_TRUE(fs::exists(user.Config() / "ToolsOptions.cfg"));
    EXPECT_TRUE(fs::exists(user.Config() / "FavouriteWindows.cfg"));
    EXPECT_TRUE(fs::exists(user.Config() / "WorkbookAccountMappings.cfg"));
    EXPECT_FALSE(fs::is_empty(user.Home() / "Zentry8" / "registry"));
    // No accounts were added: no server accounts file.
    EXPECT_FALSE(fs::exists(user.Config() / "ServerAccounts.cfg"));
}

TEST(Program, CommandLineFoldersThatAreNotValidAreReportedAndIgnored)
{
    ProgramUser user;
    struct Case
    {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::string missing = (user / "missing").string();
    const Case cases[] = {
        {{"-FilePath", missing, "/NoSplash"},
         "The path \"" + missing + "\" specified on the command line does not exist."},
        {{"-NamedConfigDirectory", "not/valid", "-FilePath", user.Config().string(), "/NoSplash"},
         "The Named Config Location \"not/valid\" is not valid."},
    };
    for (const Case& c : cases)
    {
        const ProgramRun run = RunProgram(ZENTRY_DRIVEN_PROGRAM, c.arguments, "exit");
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(0, run.code) << run.out << run.err;
        EXPECT_TRUE(Contains(Messages(run), "|" + c.message + "\n")) << Messages(run);
        EXPECT_TRUE(Contains(run.out, "MAIN ") && !Contains(run.out, "MAIN none"));
    }
}

TEST(Program, StartUpFailuresShowTheirTextAndWriteNothingOverTheUsersFiles)
{
    ProgramUser user;
    const std::string favourites = "not the favourite windows of any version";
    testsupport::WriteFileBytes(user.Config() / "FavouriteWindows.cfg", favourites);
    std::string otherVersion = Package();
    const size_t version = otherVersion.find("ProductVersion \"");
    ASSERT_NE(version, std::string::npos);
    otherVersion.insert(version + 16, "1");
    struct Case
    {
        const std::string* package;
        std::string message;
    };
    const Case cases[] = {
        {nullptr, "Could not find config.dll. The application will now exit."},
        {&otherVersion, "The file config.dll is either corrupt or is not compatible with this application."},
    };
    for (const Case& c : cases)
    {
        const std::string program = ProgramWithPackage(user, c.package);
        const ProgramRun run = RunProgram(program, {"-FilePath", user.Config().string()}, "exit");
        ASSERT_TRUE(run.finished);
        EXPECT_NE(0, run.code);
        EXPECT_EQ("zentry8_driven|" + c.message + "\n", Messages(run)) << run.err;
        EXPECT_FALSE(Contains(run.out, "MAIN"));
        EXPECT_EQ(favourites, testsupport::ReadFileBytes(user.Config() / "FavouriteWindows.cfg"));
        EXPECT_FALSE(fs::exists(user.Config() / "ToolsOptions.cfg"));
        EXPECT_FALSE(fs::exists(user.Config() / "WorkbookAccountMappings.cfg"));
        fs::remove_all(user / "program");
    }
}

// A configuration home that cannot be made ends the start with the reason,
// cleanly.
TEST(Program, AConfigurationHomeThatCannotBeMadeEndsTheStartWithItsReason)
{
    ProgramUser user;
    testsupport::WriteFileBytes(user / "blocker", "a file, not a folder");
    setenv("XDG_CONFIG_HOME", (user / "blocker" / "home").c_str(), 1);
    const ProgramRun run = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"}, "exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(1, run.code) << run.out << run.err;
    EXPECT_EQ("zentry8_driven|Unable to get/create the path to the current user's AppData folder.\n", Messages(run))
        << run.err;
    EXPECT_FALSE(Contains(run.out, "MAIN"));
}

// Favourites and mappings that cannot be read are kept aside once, the
// warning saying where, and the run saves its own in their place.
TEST(Program, UnreadableFavouritesAndMappingsAreKeptAsideAndARunSavesItsOwn)
{
    ProgramUser user;
    // A file of a later format version and a mapping file that is not one.
    const std::string favourites = "\x03\x00\x00\x00 later";
    const std::string mappings = "\"unterminated";
    testsupport::WriteFileBytes(user.Config() / "FavouriteWindows.cfg", favourites);
    testsupport::WriteFileBytes(user.Config() / "WorkbookAccountMappings.cfg", mappings);
    const ProgramRun run = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"}, "exit");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(0, run.code) << run.out << run.err;
    for (const auto& [name, bytes] : {std::pair{std::string("FavouriteWindows.cfg"), favourites},
                                      std::pair{std::string("WorkbookAccountMappings.cfg"), mappings}})
    {
        SCOPED_TRACE(name);
        ExpectKeptAsideOnce(user, name, bytes, run);
        EXPECT_NE(bytes, testsupport::ReadFileBytes(user.Config() / name));
    }
    EXPECT_TRUE(fs::exists(user.Config() / "ToolsOptions.cfg"));
}

TEST(Program, DamagedSettingsFilesAreNamedAndKeptAsideBeforeTheProgramWritesInTheirPlace)
{
    ProgramUser user;
    // The tools options of a first run cut inside a quoted field, and an
    // accounts file that is none.
    std::string options = FirstRunToolsOptions(user);
    const size_t multi = options.find(Utf16("\"Multi-Accounts\""));
    ASSERT_NE(multi, std::string::npos);
    options.resize(multi + 6);
    testsupport::WriteFileBytes(user.Config() / "ToolsOptions.cfg", options);
    const std::string accounts = "no accounts here\n";
    testsupport::WriteFileBytes(user.Config() / "ServerAccounts.cfg", accounts);

    const ProgramRun run = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"}, "exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    for (const auto& [name, bytes] : {std::pair{std::string("ToolsOptions.cfg"), options},
                                      std::pair{std::string("ServerAccounts.cfg"), accounts}})
    {
        SCOPED_TRACE(name);
        ExpectKeptAsideOnce(user, name, bytes, run);
    }
    EXPECT_TRUE(Contains(run.out, "The ToolsOptions.cfg file is corrupt.")) << run.out;
    EXPECT_TRUE(Contains(run.out, "The settings file \"" + (user.Config() / "ServerAccounts.cfg").string() +
                                      "\" could not be read")) << run.out;
    // The program's defaults were written in the place of the options.
    EXPECT_NE(options, testsupport::ReadFileBytes(user.Config() / "ToolsOptions.cfg"));
}

TEST(Program, TheThirdPartyLicenceTextsLieInOneFileBesideTheProgram)
{
    // The file the About box's link opens.
    const std::string text =
        testsupport::ReadFileBytes(fs::path(ZENTRY_PROGRAM).parent_path() / CKXAboutBox::GetDocumentName());
    for (const char* library : {"Qt 6 (Core", "Qt 6 Multimedia", "OpenSSL 3", "zlib (", "Boost (", "libcurl (",
                                "libxml2 (", "libxslt (", "duktape ("})
        EXPECT_TRUE(Contains(text, std::string("\n") + library)) << library;
    // The common licences the statements refer to are there in full.
    for (const char* licence : {"GNU LESSER GENERAL PUBLIC LICENSE", "Apache License", "Boost Software License"})
        EXPECT_TRUE(Contains(text, licence)) << licence;

    // Every shared library the programs link has its statement: the
    // sections name the Debian packages that hold them. Only the system's C
    // and C++ run-time libraries, which every program links, are left out.
    std::string headings;
    for (size_t at = text.find("(Debian package"); at != std::string::npos; at = text.find("(Debian package", at + 1))
        headings += text.substr(at, text.find('\n', at) - at) + "\n";
    const std::set<std::string> runtime{"libc6", "libstdc++6", "libgcc-s1"};
    // Each library with the programs that link it.
    std::map<std::string, std::string> linkers;
    for (const char* program : {ZENTRY_PROGRAM, PACWALKER_PATH, ZENTRYLINK_PATH})
    {
        const ProgramRun dynamic = RunProgram("/usr/bin/readelf", {"-d", program}, "");
        ASSERT_EQ(0, dynamic.code) << dynamic.err;
        size_t libraries = 0;
        std::istringstream lines(dynamic.out);
        for (std::string line; std::getline(lines, line);)
        {
            const size_t open = line.find("Shared library: [");
            if (line.find("(NEEDED)") == std::string::npos || open == std::string::npos)
                continue;
            ++libraries;
            linkers[line.substr(open + 17, line.find(']', open) - open - 17)] += std::string(" ") + program;
        }
        EXPECT_GT(libraries, 3u) << program;
    }
    // One question to the package database for all of them (it reads the
    // whole database for each), a line an installed file:
    // "pkg:arch, other:arch: /usr/lib/<triplet>/<library>".
    std::vector<std::string> patterns{"-S"};
    for (const auto& [library, programs] : linkers)
        patterns.push_back("*-linux-gnu/" + library);
    const ProgramRun owners = RunProgram("/usr/bin/dpkg", patterns, "");
    ASSERT_EQ(0, owners.code) << owners.err;
    std::set<std::string> owned;
    std::istringstream lines(owners.out);
    for (std::string line; std::getline(lines, line);)
    {
        const size_t path = line.find(": /");
        if (path == std::string::npos)
            continue;
        const std::string library = fs::path(line.substr(path + 2)).filename().string();
        const auto linked = linkers.find(library);
        if (linked == linkers.end())
            continue;
        owned.insert(library);
        std::istringstream packages(line.substr(0, path));
        for (std::string package; std::getline(packages, package, ',');)
        {
            package.erase(0, package.find_first_not_of(' '));
            package = package.substr(0, package.find(':'));
            if (!runtime.count(package))
                EXPECT_TRUE(Contains(headings, " " + package + ",") || Contains(headings, " " + package + ")"))
                    << linked->second << " link " << library << " of " << package << "\n" << headings;
        }
    }
    for (const auto& [library, programs] : linkers)
        EXPECT_TRUE(owned.count(library)) << "no package holds " << library << ", linked by" << programs;
}

TEST(Program, ALaterStartHandsItsFileToTheRunningProgramAndEnds)
{
    ProgramUser user;
    RunningProgram first(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"}, "wait");
    ASSERT_TRUE(first.WaitForOutput("READY")) << first.Out();

    const std::string workbook = (user / "book.ru8").string();
    const ProgramRun later = RunProgram(ZENTRY_PROGRAM, {"-FilePath", user.Config().string(), "/dde", workbook}, "");
    ASSERT_TRUE(later.finished);
    EXPECT_EQ(0, later.code) << later.out << later.err;

    // The running program took the file (there is no such workbook, and it
    // says so), and ended by the Exit its driver runs after a message.
    const ProgramRun run = first.Finish();
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(0, run.code);
    EXPECT_TRUE(Contains(Messages(run), "Failed to load workbook : " + workbook)) << run.out;
}

// A later start's file waits while a modal dialog runs in the running
// program (the workbook it would replace may be what the dialog works on),
// and opens once the dialog closed.
TEST(Program, AHandedOverFileWaitsUntilNoDialogIsOpen)
{
    ProgramUser user;
    const std::string released = (user / "released").string();
    RunningProgram first(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                         "wait;hold:" + released);
    ASSERT_TRUE(first.WaitForOutput("HOLD open")) << first.Out();

    const std::string workbook = (user / "book.ru8").string();
    const ProgramRun later = RunProgram(ZENTRY_PROGRAM, {"-FilePath", user.Config().string(), "/dde", workbook}, "");
    ASSERT_TRUE(later.finished);
    EXPECT_EQ(0, later.code) << later.out << later.err;
    std::ofstream(released).put('x');

    const ProgramRun run = first.Finish();
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(0, run.code) << run.err;
    const size_t closed = run.out.find("HOLD closed");
    const size_t opened = run.out.find("Failed to load workbook : " + workbook);
    ASSERT_NE(std::string::npos, closed) << run.out;
    ASSERT_NE(std::string::npos, opened) << run.out;
    EXPECT_LT(closed, opened) << run.out;
}

TEST(Program, ItServesItsTopicsOnTheSessionBusAndOpensWhatACallerAsks)
{
    ProgramUser user;
    testsupport::CPrivateSessionBus bus;
    ASSERT_TRUE(bus.IsRunning());
    RunningProgram program(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"}, "wait");
    ASSERT_TRUE(program.WaitForOutput("READY")) << program.Out();

    const ProgramRun topics = RunProgram(ZENTRYLINK_PATH, {"topics"}, "");
    EXPECT_EQ(0, topics.code) << topics.err;
    // The system topic and the sheet of the new workbook the program opened.
    EXPECT_EQ("System\nWorkbook1[Sheet 1]\n", topics.out);
    const ProgramRun formats = RunProgram(ZENTRYLINK_PATH, {"request", "System", "Formats"}, "");
    EXPECT_EQ("TEXT\tUNICODETEXT", formats.out);

    const std::string workbook = (user / "linked.ru8").string();
    const ProgramRun open = RunProgram(ZENTRYLINK_PATH, {"execute", "[open(\"" + workbook + "\")]"}, "");
    EXPECT_EQ(0, open.code) << open.err;
    const ProgramRun run = program.Finish();
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(Contains(Messages(run), "Failed to load workbook : " + workbook)) << run.out;
}

namespace
{
// The program's registry key, from its resource package.
bool LoadProgramRegistryKey(std::wstring& key)
{
    std::wstring product;
    if (!testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE) || !LoadModuleKeyRoot(key) ||
        !LoadModuleKeyProduct(product))
        return false;
    key += product;
    return true;
}

// The tools options of a first run, switched to several accounts.
// Switches a setting of the tools-options file in the user's configuration
// folder on (or off) where it is off (on).
void SwitchToolsOption(const ProgramUser& user, const std::string& name, bool on)
{
    std::string options = testsupport::ReadFileBytes(user.Config() / "ToolsOptions.cfg");
    const std::string was = Utf16("\"" + name + "\",\"" + (on ? "false" : "true") + "\"");
    const size_t at = options.find(was);
    ASSERT_NE(at, std::string::npos) << name;
    options.replace(at, was.size(), Utf16("\"" + name + "\",\"" + (on ? "true" : "false") + "\""));
    testsupport::WriteFileBytes(user.Config() / "ToolsOptions.cfg", options);
}

void RunFirstWithSeveralAccounts(const ProgramUser& user)
{
    FirstRunToolsOptions(user);
    SwitchToolsOption(user, "Multi-Accounts", true);
}
}

// An option confirmed in the options dialog is written at once: the program
// killed afterwards (as a crash would end it) starts again with it.
TEST(Program, AnOptionConfirmedHoldsAfterTheProgramIsKilled)
{
    ProgramUser user;
    const std::vector<std::string> arguments = {"-FilePath", user.Config().string(), "/NoSplash"};
    std::string changed;
    {
        RunningProgram program(ZENTRY_DRIVEN_PROGRAM, arguments, "option:1898;command:32977;wait");
        ASSERT_TRUE(program.WaitForOutput("READY")) << program.Out();
        const std::string out = program.Out();
        const size_t at = out.find("OPTION 1898 ");
        ASSERT_NE(at, std::string::npos) << out;
        changed = out.substr(at, out.find('\n', at) - at);
        ASSERT_NE(changed, "OPTION 1898 none");
    } // killed with SIGKILL
    const ProgramRun again = RunProgram(ZENTRY_DRIVEN_PROGRAM, arguments, "optionshown:1898;command:32977;exit");
    ASSERT_TRUE(again.finished) << again.out << again.err;
    EXPECT_EQ(0, again.code) << again.err;
    EXPECT_TRUE(Contains(again.out, changed + "\n")) << changed << "\n" << again.out;
}

TEST(Program, ItsAccountsCommandShowsTheAccountsWindowWithTheSavedAccounts)
{
    ProgramUser user;
    ASSERT_NO_FATAL_FAILURE(RunFirstWithSeveralAccounts(user));
    // One saved account that does not connect at start, under the program's
    // registry key.
    std::wstring key;
    ASSERT_TRUE(LoadProgramRegistryKey(key));
    accountstest::AccountsWorld world;
    auto account = world.MakeAccount(L"Main", L"127.0.0.1", L"ann");
    account->SetAutoConnect(false);
    world.list.Insert(std::move(account));
    ASSERT_TRUE(world.list.Save(key, user.Config().wstring() + L"/"));

    const std::string png = FreshScreenshot("zentry8_accounts_window.png");
    const ProgramRun run = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                                      "accounts:" + png + ";exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "ACCOUNTS 1\n")) << run.out;
    EXPECT_EQ("", Messages(run));
    EXPECT_TRUE(fs::exists(png));
}

namespace
{
// The scripted trading server program (or another program of its kind, the
// chat peer) serving a scenario file, stopped when it goes.
class ScenarioServerProgram
{
public:
    explicit ScenarioServerProgram(const fs::path& scenario, const std::string& program = SCRIPTED_TRADING_SERVER_PATH)
    {
        EXPECT_EQ(0, m_out.Create());
        m_started = m_child.Start(program, {fs::path(program).filename().string(), scenario.string()}, m_out.Fd(), 2) == 0;
        EXPECT_TRUE(m_started);
    }
    ~ScenarioServerProgram() { m_child.KillAndReap(); }

    // The driven program's step that makes the server's later pushes due
    // now: a test reads what came first, then asks for what comes later.
    std::string DueNowStep() const { return "due:" + std::to_string(m_child.Pid()); }

    // The port it listens on, once it says so; 0 when it does not.
    uint16_t WaitForPort()
    {
        const std::string prefix = "listening on 127.0.0.1:";
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (m_started && std::chrono::steady_clock::now() < end)
        {
            const std::string text = Output();
            if (const size_t at = text.find(prefix); at != std::string::npos && text.find('\n', at) != std::string::npos)
                return static_cast<uint16_t>(std::stoi(text.substr(at + prefix.size())));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return 0;
    }

    // Stops it as Ctrl+C does, and waits until it ended.
    void Interrupt()
    {
        ::kill(m_child.Pid(), SIGINT);
        int code = 0;
        int error = 0;
        m_child.Wait(std::chrono::seconds(30), code, error);
    }

    // What it wrote so far.
    std::string Output()
    {
        std::string text;
        uint64_t size = 0;
        m_out.ReadHead(1 << 16, text, size);
        return text;
    }

private:
    platform::CaptureFile m_out;
    platform::ChildProcess m_child;
    bool m_started = false;
};

// The accounts "Main" (ann) and "Events" (eve) on the scripted server at the
// port, their passwords remembered as the program remembers them (sealed for
// this user on this machine); with a chat port, Main logs on to chat there.
// With mainAtStart, Main instead connects when the program starts, opens
// nothing at its connect and has its password typed in the login dialog.
// With an events port, Events is on the server there; reconnectSeconds is each
// account's reconnect interval.
void SaveScenarioAccounts(const ProgramUser& user, uint16_t port, uint16_t chatPort = 0, bool mainAtStart = false,
                          uint16_t eventsPort = 0, int32_t reconnectSeconds = 30)
{
    std::wstring key;
    ASSERT_TRUE(LoadProgramRegistryKey(key));
    accountstest::AccountsWorld world;
    world.type->GetServices().keyText = nullptr;
    world.type->GetServices().machineKeyText = nullptr;
    for (const auto& [name, login] : {std::pair{L"Main", L"ann"}, std::pair{L"Events", L"eve"}})
    {
        auto account = world.MakeAccount(name, L"127.0.0.1", login);
        account->GetMainEndpoint().port = eventsPort != 0 && std::wstring(name) == L"Events" ? eventsPort : port;
        account->GetMainEndpoint().reconnectInterval = reconnectSeconds;
        account->GetChatEndpoint().reconnectInterval = reconnectSeconds;
        const bool atStart = mainAtStart && std::wstring(name) == L"Main";
        account->SetAutoConnect(atStart);
        if (atStart)
            account->SetStartupWorkbook(L"", false);
        // The scenario's server has no key file.
        account->SetFlags(CAccountLoginDetails::kOwnProxySettings | CAccountLoginDetails::kUnauthenticatedServerAllowed |
                          (atStart ? 0 : CAccountLoginDetails::kPasswordRemembered));
        if (!atStart)
            account->SetPassword(L"secret");
        if (chatPort != 0 && std::wstring(name) == L"Main")
        {
            account->SetChatEnabled(true);
            account->GetChatEndpoint().port = chatPort;
        }
        world.list.Insert(std::move(account));
    }
    ASSERT_TRUE(world.list.Save(key, user.Config().wstring() + L"/"));
}
}

// The program's trading session: an account connects to the scripted
// trading server and its session holds the scenario's prices and the day's
// deals; the status bar names the account and its server.
TEST(Program, ConnectingAnAccountMakesATradingSessionWithTheServersPricesAndDeals)
{
    ProgramUser user;
    testsupport::WriteFileBytes(user / "market.scenario", "port 0\n"
                                                          "text \"Scenario market\"\n"
                                                          "user ann secret\n"
                                                          "user eve secret 33 34\n"
                                                          "instrument 101 BUND \"Bund Future\"\n"
                                                          "instrument 102 BOBL \"Bobl Future\"\n"
                                                          "price 101 bid 131.25 50\n"
                                                          "price 101 ask 131.30 20\n"
                                                          "price 102 bid 117.02 10\n"
                                                          "price 102 ask 117.05 15\n"
                                                          "deal 101 buy 131.27 5 00:00:01\n"
                                                          "deal 102 sell 117.03 10 00:00:02\n"
                                                          "event 1 enabled \"Open the market\"\n"
                                                          "target 1 101\n"
                                                          "action 1 status 0x3 Open\n");
    ScenarioServerProgram server(user / "market.scenario");
    const uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0);

    ASSERT_NO_FATAL_FAILURE(RunFirstWithSeveralAccounts(user));
    ASSERT_NO_FATAL_FAILURE(SaveScenarioAccounts(user, port));

    const std::string png = FreshScreenshot("zentry8_trading_session.png");
    const ProgramRun run =
        RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                   "status;connect:Main;session:Main;status;grab:" + png + ";connect:Events;session:Events;status;exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_EQ("", Messages(run)) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "STATUS No trading session\nCONNECT Main ok\n")) << run.out;
    // Only the user who may see market events has them loaded.
    EXPECT_TRUE(Contains(run.out, "SESSION Main prices 4 deals 2\nMARKET EVENTS Main 0\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "STATUS Sessions: Main (Scenario market)\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "SESSION Events prices 4 deals 2\nMARKET EVENTS Events 1\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "STATUS Sessions: Events (Scenario market), Main (Scenario market)\n") ||
                Contains(run.out, "STATUS Sessions: Main (Scenario market), Events (Scenario market)\n"))
        << run.out;
    EXPECT_TRUE(fs::exists(png));
}

// A trading server that stops is noticed in the connection status box as
// soon as the connection drops, and the account reconnects by itself within
// its reconnect interval once the server is back, which the box says too;
// whether the account's password is remembered or was typed at the login,
// and while a dialog runs its own loop all along: the session stays, so
// nothing bound to it closes.
TEST(ProgramReconnect, AServerThatStopsIsNoticedAndReconnectedWithinTheInterval)
{
    for (const bool typed : {false, true})
    {
        SCOPED_TRACE(typed ? "password typed at the login" : "password remembered");
        ProgramUser user;
        const std::string market = "text \"Scenario market\"\n"
                                   "user ann secret\n"
                                   "user eve secret\n"
                                   "instrument 101 BUND \"Bund Future\"\n"
                                   "price 101 bid 131.25 50\n";
        testsupport::WriteFileBytes(user / "first.scenario", "port 0\n" + market);
        std::optional<ScenarioServerProgram> server(std::in_place, user / "first.scenario");
        const uint16_t port = server->WaitForPort();
        ASSERT_NE(port, 0);
        testsupport::WriteFileBytes(user / "again.scenario", "port " + std::to_string(port) + "\n" + market);
        ASSERT_NO_FATAL_FAILURE(RunFirstWithSeveralAccounts(user));
        // The account's own reconnect setting, short for the test.
        ASSERT_NO_FATAL_FAILURE(SaveScenarioAccounts(user, port, 0, typed, 0, 1));

        // The connection notices are switched on in the options, as a user
        // does; a modal box stays open until the server is back.
        const std::string release = (user / "release").string();
        const std::string connect = typed ? "startmodal:Main=Login|25029=secret;" : "connect:Main;";
        RunningProgram program(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                               connect + "option:1373;command:32977;status;hold:" + release +
                                   ";notices;status;exit");
        ASSERT_TRUE(program.WaitForOutput("HOLD open\n")) << program.Out();
        ASSERT_TRUE(Contains(program.Out(), "STATUS Sessions: Main (Scenario market)\n")) << program.Out();
        // Stopped as Ctrl+C stops it, and started again a while later.
        server->Interrupt();
        server.reset();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        server.emplace(user / "again.scenario");
        ASSERT_EQ(server->WaitForPort(), port);
        // The resumed subscription has the server push its prices again.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!Contains(server->Output(), "Pushed 1 prices") && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(Contains(server->Output(), "Pushed 1 prices")) << server->Output();
        testsupport::WriteFileBytes(release, "");
        const ProgramRun run = program.Finish();
        ASSERT_TRUE(run.finished) << run.out << run.err;
        EXPECT_EQ(0, run.code) << run.out << run.err;
        EXPECT_TRUE(Contains(run.out, "OPTION 1373 on\n")) << run.out;
        EXPECT_TRUE(Contains(run.out, "HOLD closed\n"
                                      "NOTICE shown Main(127.0.0.1) has disconnected. "))
            << run.out;
        EXPECT_TRUE(Contains(run.out, "NOTICE shown Main(127.0.0.1) has reconnected.\n"
                                      "STATUS Sessions: Main (Scenario market)\n"))
            << run.out;
        EXPECT_EQ("", Messages(run)) << run.out;
    }
}

// The program's start-up installs the price cells' window opener (of the
// windows the program has: the manual deals and the deal basket) and the sessions' price
// investigation: a price of a session on the scripted trading server opens
// its investigation window, and goes to the deal basket the core module then
// holds. A suite of its own, so a process of its own.
TEST(ProgramPriceWindows, StartUpInstallsTheOpenersAndASessionsPriceOpensItsInvestigation)
{
    ProgramUser user;
    testsupport::WriteFileBytes(user / "prices.scenario", "port 0\n"
                                                          "user ann secret\n"
                                                          "user eve secret\n"
                                                          "instrument 101 BUND \"Bund Future\"\n"
                                                          "price 101 bid 131.25 50\n");
    ScenarioServerProgram server(user / "prices.scenario");
    const uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(RunFirstWithSeveralAccounts(user));
    ASSERT_NO_FATAL_FAILURE(SaveScenarioAccounts(user, port));

    const ProgramRun run = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                                      "nameentry;openers;connect:Main;session:Main;investigate:Main;windows;basket:Main;exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    // The price the server sent is not firm: the basket, made with its
    // window on first need, refuses it in its own words.
    EXPECT_EQ("Deal Basket|This order is not tradable.\n", Messages(run)) << run.out << run.err;
    // The price cells open the market depth, the manual deal, the option
    // exercise, the order defaults, the ticker, the order history and the
    // basket.
    EXPECT_TRUE(Contains(run.out, "OPENERS deals depth orders manual exercise defaults ticker history basket\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "SESSION Main prices 1 ")) << run.out;
    EXPECT_TRUE(Contains(run.out, "INVESTIGATE Main ok\nWINDOW Investigate ")) << run.out;
    // Saving a favourite window or naming a sheet asks in a dialog.
    EXPECT_TRUE(Contains(run.out, "NAMEENTRY dialog\n")) << run.out;
    std::cout << run.out;
}

// A voice deal the user traded as the counterparty, pushed by the server
// after the user connected, opens its confirmation request window when the
// user asks for voice deal requests. A suite of its own, so a process of its
// own: the key containers that seal remembered passwords are kept per
// process, and an earlier test's home would be used for this one's.
TEST(ProgramDealWorkflow, AVoiceDealAwaitingTheUsersAnswerOpensItsConfirmationRequest)
{
    ProgramUser user;
    testsupport::WriteFileBytes(user / "voice.scenario", "port 0\n"
                                                         "user ann secret\n"
                                                         "user eve secret\n"
                                                         "instrument 101 BUND \"Bund Future\"\n"
                                                         "confirm 101 sell 131.27 5 eve 1\n");
    ScenarioServerProgram server(user / "voice.scenario");
    const uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(RunFirstWithSeveralAccounts(user));
    ASSERT_NO_FATAL_FAILURE(SwitchToolsOption(user, "VDConfirmRequest", true));
    ASSERT_NO_FATAL_FAILURE(SaveScenarioAccounts(user, port));

    const ProgramRun run = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                                      "windows;connect:Events;sleep:2500;windows;exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_EQ("", Messages(run)) << run.out << run.err;
    const size_t connected = run.out.find("CONNECT Events ok\n");
    ASSERT_NE(connected, std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("WINDOW "), run.out.find("WINDOW ", connected)) << run.out;
    EXPECT_TRUE(Contains(run.out.substr(connected), "WINDOW Deal Confirmation")) << run.out;
}

namespace
{
// The deals of the Bund Future on either account (the accounts take the keys
// 1 and 2 as they load) are confirmed in the way given: "0" the account's
// confirmation box, "1" its notification window.
void ConfirmBundDealsAs(const ProgramUser& user, const std::string& type)
{
    std::string options = testsupport::ReadFileBytes(user.Config() / "ToolsOptions.cfg");
    const CInstLocator bund(101, 0, 0, 0, 0);
    std::wstring filter;
    const std::vector<uint8_t> bytes = CDealConfirmSettings::WriteInstrumentFilter({{1, {{bund}, {}}}, {2, {{bund}, {}}}});
    BytesToHexText(bytes.data(), static_cast<int>(bytes.size()), filter);
    for (const auto& [was, now] :
         {std::pair<std::string, std::string>{"\"DealConfirmType\",\"4\"", "\"DealConfirmType\",\"" + type + "\""},
          {"\"InstrumentFilter\",\"0x00000000\"", "\"InstrumentFilter\",\"" + platform::ToUtf8(filter) + "\""}})
    {
        const size_t at = options.find(Utf16(was));
        ASSERT_NE(at, std::string::npos) << was;
        options.replace(at, Utf16(was).size(), Utf16(now));
    }
    testsupport::WriteFileBytes(user.Config() / "ToolsOptions.cfg", options);
}
}

// A deal the server flags for the user's notice opens the account's deal
// notification window; a workspace saved with it shown brings it back at its
// place in the next run, once the account is connected. A suite of its own,
// so a process of its own.
TEST(ProgramDealNotice, TheNotificationWindowOfANoticedDealComesBackWithTheWorkspace)
{
    ProgramUser user;
    const std::string market = "port 0\n"
                               "user ann secret\n"
                               "user eve secret\n"
                               "instrument 101 BUND \"Bund Future\"\n";
    testsupport::WriteFileBytes(user / "notice.scenario", market + "notice 101 buy 131.27 5 1\n");
    testsupport::WriteFileBytes(user / "quiet.scenario", market);
    ASSERT_NO_FATAL_FAILURE(RunFirstWithSeveralAccounts(user));
    // Deals as a list.
    ASSERT_NO_FATAL_FAILURE(ConfirmBundDealsAs(user, "1"));
    const fs::path workspace = user / "Notice.ru8vws";
    const std::string title = "Main - Deal Confirmations";
    std::string place;
    {
        ScenarioServerProgram server(user / "notice.scenario");
        const uint16_t port = server.WaitForPort();
        ASSERT_NE(port, 0);
        ASSERT_NO_FATAL_FAILURE(SaveScenarioAccounts(user, port));
        const ProgramRun run = RunProgram(
            ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
            "connect:Main;dealnotify:1|" + FreshScreenshot("zentry8_deal_notice.png") + ";move:" + title +
                "=200,240,520,230;places;file:" + (user / "Notice.ru8").string() + ";command:32897;file:" +
                workspace.string() + ";command:32979;exit");
        ASSERT_TRUE(run.finished) << run.out << run.err;
        EXPECT_EQ(0, run.code) << run.out << run.err;
        EXPECT_EQ("", Messages(run)) << run.out << run.err;
        EXPECT_TRUE(Contains(server.Output(), "Pushed deal 1 for notice\n")) << server.Output();
        const size_t shown = run.out.find("DEALNOTIFY " + title + " rows 1\nDEALROW ");
        ASSERT_NE(shown, std::string::npos) << run.out;
        const std::string row = run.out.substr(shown, run.out.find('\n', run.out.find("DEALROW ", shown)) - shown);
        for (const char* cell : {"|Bund Future|", "131.27", "|5|"})
            EXPECT_TRUE(Contains(row, cell)) << cell << "\n" << row;
        const size_t at = run.out.find("PLACE " + title + "|");
        ASSERT_NE(at, std::string::npos) << run.out;
        place = run.out.substr(at, run.out.find('\n', at) - at);
        ASSERT_TRUE(fs::exists(workspace)) << run.out;
        EXPECT_TRUE(Contains(testsupport::ReadFileBytes(workspace), Utf16("DealNotify$Main")));
    }
    // The next run's server pushes nothing: only the workspace shows it.
    ScenarioServerProgram server(user / "quiet.scenario");
    const uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(SaveScenarioAccounts(user, port));
    const ProgramRun run = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                                      "connect:Main;windows;file:" + workspace.string() +
                                          ";command:32978;dealnotify:0|" +
                                          FreshScreenshot("zentry8_deal_notice_reopened.png") + ";places;exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_EQ("", Messages(run)) << run.out << run.err;
    const size_t opened = run.out.find("DEALNOTIFY " + title + " rows 0\n");
    ASSERT_NE(opened, std::string::npos) << run.out;
    EXPECT_FALSE(Contains(run.out.substr(0, opened), "WINDOW " + title)) << run.out;
    EXPECT_TRUE(Contains(run.out.substr(opened), place + "\n")) << place << "\n" << run.out;
}

// The deal confirmation box of a connected account belongs to no frame:
// opening a workspace, which closes the workbook frame current at the
// connect, leaves it in place.
TEST(ProgramDealConfirm, TheBoxOutlivesTheFrameAWorkspaceReplaces)
{
    ProgramUser user;
    testsupport::WriteFileBytes(user / "confirm.scenario", "port 0\n"
                                                           "user ann secret\n"
                                                           "user eve secret\n"
                                                           "instrument 101 BUND \"Bund Future\"\n");
    ScenarioServerProgram server(user / "confirm.scenario");
    const uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(RunFirstWithSeveralAccounts(user));
    ASSERT_NO_FATAL_FAILURE(SaveScenarioAccounts(user, port));
    const std::string workspace = (user / "Confirm.ru8vws").string();
    const ProgramRun run = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                                      "connect:Main;dealboxes;command:32930;file:" + workspace + ";command:32979;file:" +
                                          workspace + ";command:32978;windows;dealboxes;exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_EQ("", Messages(run)) << run.out;
    // The workspace (the deal basket, saved beside the untouched new
    // workbook) opens with a new workbook in a frame of its own, the main
    // window from then on.
    const size_t loaded = run.out.find("MAIN Workbook2 - Zentry\n");
    ASSERT_NE(loaded, std::string::npos) << run.out;
    const std::string box = "DEALBOX Main - Deal Confirmations hidden none\n";
    EXPECT_TRUE(Contains(run.out.substr(0, loaded), box)) << run.out;
    EXPECT_TRUE(Contains(run.out.substr(loaded), box)) << run.out;
}

// New makes a workbook frame with one grid sheet; a workbook saved with
// more sheets and opened by the next start shows the same tabs, and heads the
// recent-file list of both runs. A suite of its own, so a process of its own.
TEST(ProgramWorkbooks, NewMakesAWorkbookFrameAndASavedWorkbookOpensWithItsTabs)
{
    ProgramUser user;
    const fs::path book = user / "Desk.ru8";
    const std::string png = FreshScreenshot("zentry8_workbook_frame.png");
    const ProgramRun first =
        RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                   "recent;tabs;sheet:Spreads;sheet:Futures;tabs;saveas:" + book.string() + ";grab:" + png +
                       ";recent;exit");
    ASSERT_TRUE(first.finished) << first.out << first.err;
    EXPECT_EQ(0, first.code) << first.out << first.err;
    EXPECT_EQ("", Messages(first)) << first.out;
    EXPECT_TRUE(Contains(first.out, "MAIN Workbook1 - Zentry\n")) << first.out;
    EXPECT_TRUE(Contains(first.out, "TABS Sheet 1\n")) << first.out;
    EXPECT_TRUE(Contains(first.out, "TABS Futures|Spreads|Sheet 1\n")) << first.out;
    EXPECT_TRUE(Contains(first.out, "SAVED " + book.string() + " ok\n")) << first.out;
    EXPECT_TRUE(Contains(first.out, "RECENT none\n")) << first.out;
    EXPECT_TRUE(Contains(first.out, "RECENT " + book.string() + "\n")) << first.out;
    EXPECT_TRUE(fs::exists(png));

    const ProgramRun second = RunProgram(
        ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"}, "recent;exit");
    ASSERT_TRUE(second.finished) << second.out << second.err;
    EXPECT_TRUE(Contains(second.out, "RECENT " + book.string() + "\n")) << second.out;

    const ProgramRun third = RunProgram(
        ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash", book.string()}, "tabs;exit");
    ASSERT_TRUE(third.finished) << third.out << third.err;
    EXPECT_EQ(0, third.code) << third.out << third.err;
    EXPECT_EQ("", Messages(third)) << third.out;
    EXPECT_TRUE(Contains(third.out, "MAIN Desk.ru8 - Zentry\n")) << third.out;
    EXPECT_TRUE(Contains(third.out, "TABS Futures|Spreads|Sheet 1\n")) << third.out;

    // The workbook file dropped on the new workbook's grid opens in its place.
    const ProgramRun dropped = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                                          "tabs;drop:" + book.string() + ";main;tabs;exit");
    ASSERT_TRUE(dropped.finished) << dropped.out << dropped.err;
    EXPECT_EQ(0, dropped.code) << dropped.out << dropped.err;
    EXPECT_EQ("", Messages(dropped)) << dropped.out;
    EXPECT_TRUE(Contains(dropped.out, "TABS Sheet 1\nDROPPED " + book.string() +
                                          "\nMAIN Desk.ru8 - Zentry\nTABS Futures|Spreads|Sheet 1\n"))
        << dropped.out;
}

// Workbooks that ask too much of the program (the seeds of the workbook fuzz
// target): grids too large are refused as files of an unexpected format,
// formulas that would join too long a text show an error value, and a
// picture too large, a web sheet and a price sheet's saved depth beyond its
// range open without harm; the program goes on to its Exit.
TEST(ProgramWorkbooks, WorkbooksAskingTooMuchAreRefusedOrShowErrorValues)
{
    ProgramUser user;
    const fs::path seeds = fs::path(ZENTRY_SOURCE_DIR) / "tests/fuzz/corpus/workbook_documents";
    const auto seed = [&seeds](const char* name) { return (seeds / name).string(); };
    const ProgramRun run = RunProgram(
        ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
        "open:" + seed("grid_1048576_rows_160_columns_summed") + ";open:" +
            seed("grid_1048576_rows_16384_columns_summed") + ";open:" + seed("text_joined_2730_times") +
            ";cells:2,1,4,1;open:" + seed("picture_icon_wrapping_large_png") + ";open:" + seed("web_sheet") +
            ";tabs;open:" + seed("wizard_market_depth_4294967295") + ";exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.err;
    const std::string refused = "MESSAGE Zentry8|Unexpected file format\n";
    const std::string replace = "MESSAGE Replace current frame?|Open the workbook in this frame, replacing the "
                                "workbook it shows?\n\nYes replaces it (you are asked first whether to "
                                "save its changes), No keeps it and opens nothing.\n";
    const std::string expected =
        refused + "OPENED " + seed("grid_1048576_rows_160_columns_summed") + " failed\n" + refused + "OPENED " +
        seed("grid_1048576_rows_16384_columns_summed") + " failed\n" + "OPENED " + seed("text_joined_2730_times") +
        " ok\nCELLS 2 #VALUE!\nCELLS 3 #VALUE!\nCELLS 4 #VALUE!\n" + replace + "OPENED " +
        seed("picture_icon_wrapping_large_png") + " ok\n" + replace + "OPENED " + seed("web_sheet") +
        " ok\nTABS Sheet 1|Web\n" + replace + "OPENED " + seed("wizard_market_depth_4294967295") + " ok\nEXIT 0\n";
    const size_t first = run.out.find("MESSAGE ");
    ASSERT_NE(first, std::string::npos) << run.out.substr(0, 2000);
    EXPECT_EQ(expected, run.out.substr(first));
}

// A workbook opens again whatever its filters hold: filters whose company,
// user and order items list a few ids, and many, come back from the saved
// file with every id.
TEST(ProgramWorkbooks, AWorkbookWhoseFiltersListManyIdsOpensAgainWithThemAll)
{
    ProgramUser user;
    const std::string book = (user / "Filters.ru8").string();
    const ProgramRun saved =
        RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                   "filter:Few|3;filter:Some|150;filter:Many|5000;saveas:" + book + ";exit");
    ASSERT_TRUE(saved.finished) << saved.out << saved.err;
    EXPECT_EQ(0, saved.code) << saved.out << saved.err;
    ASSERT_TRUE(Contains(saved.out, "SAVED " + book + " ok\n")) << saved.out;

    const ProgramRun opened = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                                         "open:" + book + ";filters:5000;exit");
    ASSERT_TRUE(opened.finished) << opened.out << opened.err;
    EXPECT_EQ(0, opened.code) << opened.out << opened.err;
    EXPECT_EQ("", Messages(opened)) << opened.out;
    EXPECT_TRUE(Contains(opened.out, "OPENED " + book + " ok\n"
                                     "FILTER Few Company 3|User 3|Order 3\n"
                                     "FILTER Some Company 150|User 150|Order 150\n"
                                     "FILTER Many Company 5000|User 5000|Order 5000\n"))
        << opened.out;
}

// Insert > Formula Sheet makes a sheet that calculates what is typed into
// it, Enter moving down a row after each text, in design and in trading mode;
// the saved workbook opens again with the sheet calculating.
TEST(ProgramWorkbooks, AFormulaSheetCalculatesWhatIsTypedAndOpensAgainCalculating)
{
    ProgramUser user;
    const fs::path book = user / "Formulas.ru8";
    const std::string values = "CELLS 1 5\nCELLS 2 10\nCELLS 3 15\n";
    const ProgramRun first = RunProgram(
        ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
        "mode:design;choose:Insert|Formula Sheet;tabs;cell:1,1;type:5|=A1*2|=SUM(A1:A2);cells:1,1,3,1;"
        "mode:trading;cells:1,1,3,1;saveas:" + book.string() + ";exit");
    ASSERT_TRUE(first.finished) << first.out << first.err;
    EXPECT_EQ(0, first.code) << first.out << first.err;
    EXPECT_EQ("", Messages(first)) << first.out;
    EXPECT_TRUE(Contains(first.out, "MODE design\nCHOSEN Insert|Formula Sheet ok\nTABS Sheet 2|Sheet 1\n"))
        << first.out;
    EXPECT_TRUE(Contains(first.out, "TYPED 4,1\n" + values + "MODE trading\n" + values)) << first.out;
    EXPECT_TRUE(Contains(first.out, "SAVED " + book.string() + " ok\n")) << first.out;

    const ProgramRun second = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                                         "open:" + book.string() + ";tabs;cells:1,1,3,1;exit");
    ASSERT_TRUE(second.finished) << second.out << second.err;
    EXPECT_EQ("", Messages(second)) << second.out;
    EXPECT_TRUE(Contains(second.out, "OPENED " + book.string() + " ok\nTABS Sheet 2|Sheet 1\n" + values))
        << second.out;
}

// A countdown object placed on a sheet shows the countdown's time in trading
// mode, and its menu offers its Properties... once.
TEST(ProgramWorkbooks, ACountdownObjectShowsTheTimeLeftAndOneProperties)
{
    ProgramUser user;
    testsupport::WriteFileBytes(user / "server.scenario", "port 0\n"
                                                          "user ann secret 21:2\n"
                                                          "instrument 101 BUND \"Bund Future\"\n");
    ScenarioServerProgram server(user / "server.scenario");
    const uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(RunFirstWithSeveralAccounts(user));
    ASSERT_NO_FATAL_FAILURE(SaveScenarioAccounts(user, port));
    const ProgramRun run = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                                      "connect:Main;mode:design;cell:2,2;command:33017;object:2,2;mode:trading;"
                                      "text:2,2=00:10:00;menu:2,2;saveas:" +
                                          (user / "Countdown.ru8").string() + ";exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_EQ("", Messages(run)) << run.out;
    EXPECT_TRUE(Contains(run.out, "OBJECT 2,2 108 ")) << run.out;
    EXPECT_TRUE(Contains(run.out, "MODE trading\nCELL 2,2 00:10:00\n")) << run.out;
    const size_t menu = run.out.find("MENU ");
    ASSERT_NE(menu, std::string::npos) << run.out;
    const std::string items = run.out.substr(menu, run.out.find('\n', menu) - menu);
    EXPECT_TRUE(Contains(items, "Properties...")) << items;
    EXPECT_EQ(items.find("Properties..."), items.rfind("Properties...")) << items;
}

TEST(ProgramWorkbooks, ATabDetachesIntoItsOwnWindowAndComesBackToItsPlace)
{
    ProgramUser user;
    const ProgramRun run = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                                      "sheet:Spreads;detach:Spreads;tabs;windows;command:33115;tabs;windows;saveas:" +
                                          (user / "Detached.ru8").string() + ";exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_EQ("", Messages(run)) << run.out;
    const std::string expected = "TABS Sheet 1\nWINDOW [-] Spreads\nTABS Spreads|Sheet 1\n";
    EXPECT_TRUE(Contains(run.out, expected)) << run.out;
}

// A trader connects, puts an instrument group object on the new workbook's
// sheet in design mode (the edit dialog answered with the account and its
// group) and, back in trading mode, sees the group's prices in its cells,
// none of its texts cut by the columns, and a price the server pushes later
// as it comes. A suite of its own, so a process of its own.
TEST(ProgramLivePrices, AGroupObjectOnANewWorkbookShowsTheServersPricesAsTheyChange)
{
    ProgramUser user;
    testsupport::WriteFileBytes(user / "group.scenario", "port 0\n"
                                                         "text \"Scenario market\"\n"
                                                         "user ann secret 21:2\n"
                                                         "user eve secret\n"
                                                         "instrument 101 BUND \"Bund Future\"\n"
                                                         "instrument 102 BOBL \"Bobl Future\"\n"
                                                         "group 7 Futures 101 102\n"
                                                         "price 101 bid 131.25 50\n"
                                                         "price 101 ask 131.30 20\n"
                                                         "price 102 bid 117.02 10\n"
                                                         "price 102 ask 117.05 15\n"
                                                         "push 101 bid 131.26 40 600\n");
    ScenarioServerProgram server(user / "group.scenario");
    const uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(RunFirstWithSeveralAccounts(user));
    ASSERT_NO_FATAL_FAILURE(SaveScenarioAccounts(user, port));

    const std::string png = FreshScreenshot("zentry8_live_group_prices.png");
    const std::string dialog = FreshScreenshot("zentry8_group_object_dialog.png");
    const ProgramRun run = RunProgram(
        ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
        "connect:Main;mode:design;cell:2,2;"
        "answer:Main|Futures|Instrument Name,Quantity@Bid,Price Value@Bid,Price Value@Ask,Quantity@Ask|" + dialog + ";"
        "command:32926;object:2,2;mode:trading;text:2,4=131.25;cells:2,2,3,7;clipped:2,2,3,7;" +
            server.DueNowStep() +
            ";text:2,4=131.26;cells:2,2,3,7;grab:" + png + ";saveas:" + (user / "Live.ru8").string() + ";exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_EQ("", Messages(run)) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "CONNECT Main ok\nMODE design\nANSWERED Instrument Group Object ok\n")) << run.out;
    // The new object is a change to the workbook: it is saved with it.
    EXPECT_TRUE(Contains(run.out, "SAVED " + (user / "Live.ru8").string() + " ok\n")) << run.out;
    // The object takes its five lines from the current cell, the scroll bar's
    // own column among its fields (column E, after the bid); every field
    // keeps its column, the ask quantity included.
    EXPECT_TRUE(Contains(run.out, "OBJECT 2,2 106 2,2-6,7\nMODE trading\n")) << run.out;
    // The group's instruments with the server's prices, each price with the
    // two decimals of the instrument's price format, then the bid the server
    // pushed later on top of the first.
    EXPECT_TRUE(Contains(run.out, "CELL 2,4 131.25\n"
                                  "CELLS 2 Bund Future|50|131.25||131.30|20\n"))
        << run.out;
    // The object's columns widened to its texts: no name is cut.
    EXPECT_TRUE(Contains(run.out, "CLIPPED none\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "CELL 2,4 131.26\n"
                                  "CELLS 2 Bund Future|40|131.26||131.30|20\n"))
        << run.out;
    EXPECT_EQ(2u, Occurrences(run.out, "CELLS 3 Bobl Future|10|117.02||117.05|15\n")) << run.out;
    EXPECT_TRUE(fs::exists(png));
    EXPECT_TRUE(fs::exists(dialog));
}

// Insert > Server Details in design mode opens the server object dialog:
// the account and the fields chosen there make the object at the current
// cell, which shows the account's session in trading mode; the object's
// Properties open the same dialog over its account and fields, and what is
// chosen there replaces it. A suite of its own, so a process of its own.
TEST(ProgramServerObject, InsertServerDetailsPlacesTheChosenFieldsAndItsPropertiesEditThem)
{
    ProgramUser user;
    testsupport::WriteFileBytes(user / "server.scenario", "port 0\n"
                                                          "text \"Scenario market\"\n"
                                                          "user ann secret 21:2\n"
                                                          "user eve secret\n"
                                                          "instrument 101 BUND \"Bund Future\"\n");
    ScenarioServerProgram server(user / "server.scenario");
    const uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(RunFirstWithSeveralAccounts(user));
    ASSERT_NO_FATAL_FAILURE(SaveScenarioAccounts(user, port));

    const std::string dialog = FreshScreenshot("zentry8_server_object_dialog.png");
    const ProgramRun run = RunProgram(
        ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
        "connect:Main;mode:design;cell:2,2;server:Main|Server Account,Server Connection Status|" + dialog +
            ";command:32874;object:2,2;mode:trading;text:2,3=Connected;cells:2,2,2,3;"
            "mode:design;cell:2,2;server:Main|Server Address|;command:32873;object:2,2;mode:trading;"
            "text:2,4=127.0.0.1;cells:2,2,2,4;saveas:" +
            (user / "Server.ru8").string() + ";exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    // No "This object is not editable." on either command.
    EXPECT_EQ("", Messages(run)) << run.out << run.err;
    // A new object: the dialog opens on the only session with no field.
    EXPECT_TRUE(Contains(run.out, "MODE design\nSERVEROBJECT Main|\nANSWERED Server Object ok\n"
                                  "OBJECT 2,2 102 2,2-2,3\n"))
        << run.out;
    EXPECT_TRUE(Contains(run.out, "CELL 2,3 Connected\nCELLS 2 Main|Connected\n")) << run.out;
    // Its properties show its account and fields; the field added joins them.
    EXPECT_TRUE(Contains(run.out, "SERVEROBJECT Main|Server Account,Server Connection Status\n"
                                  "ANSWERED Server Object ok\nOBJECT 2,2 102 2,2-2,4\n"))
        << run.out;
    EXPECT_TRUE(Contains(run.out, "CELL 2,4 127.0.0.1\nCELLS 2 Main|Connected|127.0.0.1\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "SAVED " + (user / "Server.ru8").string() + " ok\n")) << run.out;
    EXPECT_TRUE(fs::exists(dialog));
}

// The workbook's macros are within reach: Tools > Macros... opens the macro
// manager, and a picture object's Properties > Macro... opens the chooser of
// the workbook's macros.
TEST(ProgramMacros, TheToolsMenuAndAPicturesMacroButtonOpenTheMacroDialogs)
{
    ProgramUser user;
    testsupport::WriteFileBytes(user / "server.scenario", "port 0\n"
                                                          "text \"Scenario market\"\n"
                                                          "user ann secret 21:2\n"
                                                          "instrument 101 BUND \"Bund Future\"\n");
    ScenarioServerProgram server(user / "server.scenario");
    const uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(RunFirstWithSeveralAccounts(user));
    ASSERT_NO_FATAL_FAILURE(SaveScenarioAccounts(user, port));
    testsupport::WriteFileBytes(user / "logo.gif", "GIF89a");

    const std::string manager = FreshScreenshot("zentry8_macro_manager.png");
    const std::string chooser = FreshScreenshot("zentry8_macro_chooser.png");
    const ProgramRun run =
        RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                   "connect:Main;dialog:" + manager + ";choose:Tools|Macros...;mode:design;cell:2,2;picture:" +
                       (user / "logo.gif").string() + ";picturemacro:" + chooser + ";command:32892;command:32873;saveas:" +
                       (user / "Macros.ru8").string() + ";exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_EQ("", Messages(run)) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "CHOSEN Tools|Macros... ok\nDIALOG Macros\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "MACROCHOOSER Choose Macro|<None>\nPICTUREMACRO clicked\n")) << run.out;
    EXPECT_TRUE(fs::exists(manager));
    EXPECT_TRUE(fs::exists(chooser));
}

// The instrument ticker command opens a ticker window for the only session:
// it lists the day's states of the user's orders that the server's history
// holds, newest first, and a market event the server fires joins it on top.
TEST(ProgramTicker, TheInstrumentTickerShowsTheDaysOrdersAndTheEventsTheServerFires)
{
    ProgramUser user;
    testsupport::WriteFileBytes(user / "ticker.scenario", "port 0\n"
                                                          "text \"Scenario market\"\n"
                                                          "user ann secret\n"
                                                          "user eve secret 33 34\n"
                                                          "instrument 101 BUND \"Bund Future\"\n"
                                                          "instrument 102 BOBL \"Bobl Future\"\n"
                                                          "price 101 bid 131.25 50\n"
                                                          "order 101 bid 131.20 5 00:00:01 1\n"
                                                          "order 102 ask 117.10 3 00:00:02 57007\n"
                                                          "order 101 bid 131.20 5 00:00:03 57006\n"
                                                          "event 1 enabled \"Open the market\"\n"
                                                          "target 1 101\n"
                                                          "action 1 status 0x3 Open\n"
                                                          "fire 1 600\n");
    ScenarioServerProgram server(user / "ticker.scenario");
    const uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(RunFirstWithSeveralAccounts(user));
    ASSERT_NO_FATAL_FAILURE(SaveScenarioAccounts(user, port));

    const std::string png = FreshScreenshot("zentry8_ticker_window.png");
    const CSystemTime before = CSystemTime::Now();
    const ProgramRun run = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                                      "connect:Events;command:33094;" + server.DueNowStep() + ";ticker:4|" + png +
                                          ";exit");
    const CSystemTime after = CSystemTime::Now();
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_EQ("", Messages(run)) << run.out << run.err;
    // The event the server fires once the window is open lies on top (its
    // history may be answered before or after it), then the history as the
    // session started, newest first.
    EXPECT_TRUE(Contains(run.out, "TICKER 4\nTICKERLINE Open the market: Set Instrument Status "
                                  " (Allow order entry, Allow trading)\n"
                                  "TICKERLINE Buy Bund Future 5 at 131.2: Dealt\n"
                                  "TICKERLINE Sell Bobl Future 3 at 117.1: Cancelled\n"
                                  "TICKERLINE Buy Bund Future 5 at 131.2: Inserted\n"))
        << run.out;
    // Beside them the times: the event's local time of day when it fired
    // (today), then each order state's stamp of the server's day, in local
    // date and time.
    const size_t at = run.out.find("TICKERTIMES ");
    ASSERT_NE(at, std::string::npos) << run.out;
    const std::string times = run.out.substr(at + 12, run.out.find('\n', at) - at - 12);
    const auto localSecond = [](const CSystemTime& utc) {
        const CSystemTime local = CSystemTime::UtcToLocal(utc);
        return (local.wHour * 60 + local.wMinute) * 60 + local.wSecond;
    };
    unsigned hour = 99, minute = 99, second = 99;
    char tail = 0;
    ASSERT_EQ(std::sscanf(times.c_str(), "%2u:%2u:%2u%c", &hour, &minute, &second, &tail), 4) << times;
    EXPECT_EQ(tail, '|') << times;
    const int fired = static_cast<int>((hour * 60 + minute) * 60 + second);
    if (localSecond(before) <= localSecond(after))
    {
        EXPECT_GE(fired, localSecond(before)) << times;
        EXPECT_LE(fired, localSecond(after)) << times;
    }
    std::string stamps;
    for (const uint16_t stamp : {3, 2, 1})
    {
        std::wstring text;
        FormatDateTimeWithLocale(CSystemTime(before.wYear, before.wMonth, 0, before.wDay, 0, 0, stamp, 0), text);
        stamps += "|" + platform::ToUtf8(text);
    }
    EXPECT_EQ(times.substr(times.find('|')), stamps) << times;
    EXPECT_TRUE(fs::exists(png));
}

// When each workbook is a frame of its own, the frame's instrument ticker
// command opens the ticker owned by that frame, as the menu of the frame
// that asked for it. A suite of its own, so a process of its own.
TEST(ProgramFrameTicker, TheTickerOfAFrameOfItsOwnIsOwnedByThatFrame)
{
    ProgramUser user;
    testsupport::WriteFileBytes(user / "ticker.scenario", "port 0\n"
                                                          "text \"Scenario market\"\n"
                                                          "user ann secret\n"
                                                          "user eve secret 33 34\n"
                                                          "instrument 101 BUND \"Bund Future\"\n");
    ScenarioServerProgram server(user / "ticker.scenario");
    const uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(RunFirstWithSeveralAccounts(user));
    ASSERT_NO_FATAL_FAILURE(SaveScenarioAccounts(user, port));
    ASSERT_NO_FATAL_FAILURE(SwitchToolsOption(user, "SingleFrameMode", false));

    const ProgramRun run = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                                      "connect:Events;main;command:33094;owners;exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "MAIN Workbook1 - Zentry\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "OWNED Ticker - 127.0.0.1 main\n")) << run.out;
}

// A trader who saved the password connects again after File > Exit and a
// new start without typing it: the login dialog (cancelled should it open)
// never opens.
TEST(ProgramLogin, TheRememberedPasswordConnectsAgainAfterARestart)
{
    ProgramUser user;
    testsupport::WriteFileBytes(user / "login.scenario", "port 0\n"
                                                         "user ann secret\n"
                                                         "instrument 101 BUND \"Bund Future\"\n");
    ScenarioServerProgram server(user / "login.scenario");
    const uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(RunFirstWithSeveralAccounts(user));
    // The account is made and connects in the first run, which saves it at
    // its exit; the later runs only connect.
    const std::string account = "account:Main|127.0.0.1|" + std::to_string(port) + "|ann|secret;";
    for (int run = 0; run < 3; ++run)
    {
        const ProgramRun started =
            RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                       (run == 0 ? account : std::string()) + "modal:Main=Cancel;connect:Main;exit");
        ASSERT_TRUE(started.finished) << run << "\n" << started.out << started.err;
        EXPECT_EQ(0, started.code) << run << "\n" << started.out << started.err;
        EXPECT_EQ("", Messages(started)) << run << "\n" << started.out;
        EXPECT_FALSE(Contains(started.out, "MODAL Main")) << run << "\n" << started.out;
        EXPECT_TRUE(Contains(started.out, "CONNECT Main ok\n")) << run << "\n" << started.out;
    }
}

// The tool windows a trader placed open where they were after File > Exit
// and a new start.
TEST(ProgramWindowPlaces, ToolWindowsOpenWhereTheyWereAfterARestart)
{
    ProgramUser user;
    testsupport::WriteFileBytes(user / "places.scenario", "port 0\n"
                                                          "text \"Scenario market\"\n"
                                                          "user ann secret 21:2 19:2 51 33 34\n"
                                                          "user eve secret\n"
                                                          "instrument 101 BUND \"Bund Future\"\n"
                                                          "price 101 bid 131.25 50\n");
    ScenarioServerProgram server(user / "places.scenario");
    const uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(RunFirstWithSeveralAccounts(user));
    ASSERT_NO_FATAL_FAILURE(SaveScenarioAccounts(user, port));

    const std::string open = "connect:Main;command:32868;command:33172;command:32930;command:32935;command:33094;";
    // Places on the offscreen screen of 800 x 600 (the ticker's title goes on
    // with its session's name).
    const std::vector<std::pair<std::string, std::string>> places = {
        {"Deals", "40 60 610 330"},
        {"Order Management", "90 120 640 350"},
        {"Deal Basket", "140 180 640 260"},
        {"Mass Order Entry", "140 260 620 320"},
        {"Ticker - ", "200 300 560 240"},
    };
    std::string move;
    for (const auto& [title, place] : places)
    {
        std::string spec = place;
        std::replace(spec.begin(), spec.end(), ' ', ',');
        move += "move:" + title + "=" + spec + ";";
    }
    const ProgramRun first = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                                        open + move + "places;exit");
    ASSERT_TRUE(first.finished) << first.out << first.err;
    EXPECT_EQ(0, first.code) << first.out << first.err;
    for (const auto& [title, place] : places)
        EXPECT_TRUE(Contains(first.out, "MOVED " + title + "\n")) << title << "\n" << first.out;

    // The password is not remembered: it is typed again.
    const ProgramRun second = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                                         "modal:Main=Login|25029=secret;" + open + "places;exit");
    ASSERT_TRUE(second.finished) << second.out << second.err;
    EXPECT_EQ(0, second.code) << second.out << second.err;
    for (const auto& [title, place] : places)
    {
        const size_t at = second.out.find("PLACE " + title);
        ASSERT_NE(at, std::string::npos) << title << "\n" << second.out;
        const size_t bar = second.out.find('|', at);
        EXPECT_EQ(second.out.substr(bar + 1, second.out.find('\n', bar) - bar - 1), place)
            << title << "\n" << second.out;
    }
}

// In single-frame mode with "Save the workspace on exit": Save Workspace As
// takes the new workbook nobody changed (it stays out of the workspace), and
// File > Exit saves the workspace with the windows opened since.
namespace
{
// The tools options of a first run in single-frame mode with "Save the
// workspace on exit".
void SaveTheWorkspaceOnExit(const ProgramUser& user)
{
    std::string options = FirstRunToolsOptions(user);
    for (const char* key : {"SingleFrameMode", "SaveWorkspaceOnExit"})
    {
        const std::string off = Utf16(std::string("\"") + key + "\",\"false\"");
        const std::string on = Utf16(std::string("\"") + key + "\",\"true\"");
        if (const size_t at = options.find(off); at != std::string::npos)
            options.replace(at, off.size(), on);
        ASSERT_NE(options.find(on), std::string::npos) << key;
    }
    testsupport::WriteFileBytes(user.Config() / "ToolsOptions.cfg", options);
}
}

TEST(ProgramWorkspaces, SaveWorkspaceAsTakesAnUntouchedNewWorkbookAndTheExitSavesIt)
{
    ProgramUser user;
    ASSERT_NO_FATAL_FAILURE(SaveTheWorkspaceOnExit(user));
    const fs::path workspace = user / "Day.ru8vws";
    const ProgramRun run = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                                      "file:" + workspace.string() + ";command:32979;command:32930;windows;exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_EQ("", Messages(run)) << run.out;
    EXPECT_TRUE(Contains(run.out, "WINDOW Deal Basket\n")) << run.out;
    ASSERT_TRUE(fs::exists(workspace)) << run.out;
    // Written again at the exit: it names the basket opened after Save As.
    EXPECT_TRUE(Contains(testsupport::ReadFileBytes(workspace), Utf16("DealBasket")));
}

// A workspace saved beside the untouched new workbook and made the default
// opens by itself at the next start: the windows open at the exit come back
// at their places, and the new workbook, which has no file, is not asked for.
// The start's own first workbook, which the load replaced, is gone: a link
// client finds only the new workbook's sheet.
TEST(ProgramWorkspaces, TheDefaultWorkspaceBringsBackTheWindowsOfTheLastExitAtTheNextStart)
{
    ProgramUser user;
    testsupport::CPrivateSessionBus bus;
    ASSERT_TRUE(bus.IsRunning());
    ASSERT_NO_FATAL_FAILURE(SaveTheWorkspaceOnExit(user));
    const fs::path workspace = user / "Desk.ru8vws";
    const std::string place = "140 180 640 260";
    const ProgramRun first = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                                        "file:" + workspace.string() +
                                            ";command:32979;command:33111;command:32930;move:Deal Basket=140,180,640,"
                                            "260;places;exit");
    ASSERT_TRUE(first.finished) << first.out << first.err;
    EXPECT_EQ(0, first.code) << first.out << first.err;
    EXPECT_EQ("", Messages(first)) << first.out;
    ASSERT_TRUE(Contains(first.out, "PLACE Deal Basket|" + place + "\n")) << first.out;
    EXPECT_FALSE(Contains(testsupport::ReadFileBytes(workspace), Utf16("Workbook1")));

    // The second start is asked while a modal dialog runs in it, then ends.
    const std::string released = (user / "released").string();
    RunningProgram running(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                           "windows;places;hold:" + released + ";exit");
    ASSERT_TRUE(running.WaitForOutput("HOLD open")) << running.Out();
    ASSERT_TRUE(Contains(running.Out(), "MAIN Workbook2 - Zentry\n")) << running.Out();
    const ProgramRun topics = RunProgram(ZENTRYLINK_PATH, {"topics"}, "");
    EXPECT_EQ(0, topics.code) << topics.err;
    EXPECT_EQ("System\nWorkbook2[Sheet 1]\n", topics.out);
    const ProgramRun replaced = RunProgram(ZENTRYLINK_PATH, {"request", "Workbook1[Sheet 1]", "R1C1"}, "");
    EXPECT_NE(0, replaced.code) << replaced.out;
    std::ofstream(released).put('x');

    const ProgramRun second = running.Finish();
    ASSERT_TRUE(second.finished) << second.out << second.err;
    EXPECT_EQ(0, second.code) << second.out << second.err;
    EXPECT_EQ("", Messages(second)) << second.out;
    EXPECT_TRUE(Contains(second.out, "PLACE Deal Basket|" + place + "\n")) << second.out;
}

// A window the user closed keeps its place in the workspace but does not come
// back when the workspace opens again with its workbook (one still open at
// the exit does: the default workspace's test above).
TEST(ProgramWorkspaces, AWindowClosedBeforeTheExitStaysClosedWhenTheWorkspaceOpensAgain)
{
    ProgramUser user;
    ASSERT_NO_FATAL_FAILURE(SaveTheWorkspaceOnExit(user));
    const std::string workspace = (user / "Shut.ru8vws").string();
    const std::vector<std::string> arguments = {"-FilePath", user.Config().string(), "/NoSplash"};
    const ProgramRun closed =
        RunProgram(ZENTRY_DRIVEN_PROGRAM, arguments,
                   "file:" + (user / "Shut.ru8").string() + ";command:32897;file:" + workspace +
                       ";command:32979;command:32936;close:Order Book;exit");
    ASSERT_TRUE(closed.finished) << closed.out << closed.err;
    EXPECT_EQ(0, closed.code) << closed.out << closed.err;
    EXPECT_TRUE(Contains(closed.out, "CLOSED Order Book\n")) << closed.out;
    EXPECT_TRUE(Contains(testsupport::ReadFileBytes(workspace), Utf16("OrderBook")));

    const ProgramRun reopened =
        RunProgram(ZENTRY_DRIVEN_PROGRAM, arguments, "file:" + workspace + ";command:32978;windows;exit");
    ASSERT_TRUE(reopened.finished) << reopened.out << reopened.err;
    EXPECT_EQ(0, reopened.code) << reopened.out << reopened.err;
    EXPECT_EQ("", Messages(reopened)) << reopened.out;
    EXPECT_TRUE(Contains(reopened.out, "MAIN Shut.ru8 - Zentry\n")) << reopened.out;
    EXPECT_FALSE(Contains(reopened.out, "WINDOW Order Book")) << reopened.out;
}

// A deal basket opened after a workspace replaced the start's frame opens
// under the workspace's frame, and the program ends as it should.
TEST(ProgramWorkspaces, TheDealBasketOpensAfterAWorkspaceReplacedTheStartsFrame)
{
    ProgramUser user;
    ASSERT_NO_FATAL_FAILURE(SaveTheWorkspaceOnExit(user));
    const std::string workspace = (user / "Basket.ru8vws").string();
    const std::vector<std::string> arguments = {"-FilePath", user.Config().string(), "/NoSplash"};
    const ProgramRun saved = RunProgram(ZENTRY_DRIVEN_PROGRAM, arguments,
                                        "file:" + (user / "Basket.ru8").string() + ";command:32897;file:" +
                                            workspace + ";command:32979;exit");
    ASSERT_TRUE(saved.finished) << saved.out << saved.err;
    ASSERT_EQ(0, saved.code) << saved.out << saved.err;

    const ProgramRun reopened = RunProgram(ZENTRY_DRIVEN_PROGRAM, arguments,
                                           "file:" + workspace + ";command:32978;command:32930;windows;owners;exit");
    ASSERT_TRUE(reopened.finished) << reopened.out << reopened.err;
    EXPECT_EQ(0, reopened.code) << reopened.out << reopened.err;
    EXPECT_EQ("", Messages(reopened)) << reopened.out;
    EXPECT_TRUE(Contains(reopened.out, "MAIN Basket.ru8 - Zentry\n")) << reopened.out;
    EXPECT_TRUE(Contains(reopened.out, "WINDOW Deal Basket\n")) << reopened.out;
    EXPECT_TRUE(Contains(reopened.out, "OWNED Deal Basket main\n")) << reopened.out;
}

// A workspace that cannot be read (its file cut short) is refused before
// anything changes, at the start as the default workspace and later by File >
// Open Workspace, in either frame mode: the message names the file and why;
// the start goes on with its new workbook; a workbook open with a sheet not
// yet saved keeps its frame and its sheet, and is not asked about for
// nothing; the program runs on to its Exit.
TEST(ProgramWorkspaces, ADamagedWorkspaceLeavesTheProgramRunningWithItsWorkbook)
{
    for (const bool singleFrame : {true, false})
    {
        SCOPED_TRACE(singleFrame ? "single frame" : "a frame for each workbook");
        ProgramUser user;
        ASSERT_NO_FATAL_FAILURE(SaveTheWorkspaceOnExit(user));
        if (!singleFrame)
            ASSERT_NO_FATAL_FAILURE(SwitchToolsOption(user, "SingleFrameMode", false));
        const std::vector<std::string> arguments = {"-FilePath", user.Config().string(), "/NoSplash"};
        const std::string book = (user / "Prices.ru8").string();
        const fs::path workspace = user / "BrokenDay.ru8vws";
        const ProgramRun saved = RunProgram(ZENTRY_DRIVEN_PROGRAM, arguments,
                                            "file:" + book + ";command:32897;file:" + workspace.string() +
                                                ";command:32979;command:33111;exit");
        ASSERT_TRUE(saved.finished) << saved.out << saved.err;
        ASSERT_EQ(0, saved.code) << saved.out << saved.err;
        const std::string whole = testsupport::ReadFileBytes(workspace);
        ASSERT_GT(whole.size(), 200u);
        testsupport::WriteFileBytes(workspace, whole.substr(0, whole.size() / 2));

        const ProgramRun run = RunProgram(ZENTRY_DRIVEN_PROGRAM, arguments,
                                          "open:" + book + ";sheet:Extra;file:" + workspace.string() +
                                              ";command:32978;main;tabs;exit");
        ASSERT_TRUE(run.finished) << run.out << run.err;
        EXPECT_EQ(0, run.code) << run.out << run.err;
        const std::string refused = "MESSAGE Workspace Load Error|The workspace BrokenDay.ru8vws could not be read: "
                                    "it is damaged or incomplete.\n";
        EXPECT_TRUE(Contains(run.out, refused + "MAIN Workbook1 - Zentry\nOPENED " + book + " ok\n" + refused +
                                          "MAIN Prices.ru8 - Zentry\nTABS Extra|Sheet 1\n"))
            << run.out;
        EXPECT_TRUE(Contains(run.out, "EXIT 0\n")) << run.out;
    }
}

namespace
{
// Two saved workbooks, Alpha.ru8 and Beta.ru8, in the user's folder.
void SaveAlphaAndBeta(const ProgramUser& user)
{
    const ProgramRun run = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                                      "saveas:" + (user / "Alpha.ru8").string() + ";saveas:" +
                                          (user / "Beta.ru8").string() + ";exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    ASSERT_EQ(0, run.code) << run.out << run.err;
}
}

// In single-frame mode a workbook that another one replaced in the frame, by
// opening it or by File > New, is not opened again with the workspace: the
// workspace saved afterwards opens with the workbook that took its place,
// also as the default workspace of the next start. While the workspace opens,
// the workbook it names, open before, serves its live links as before.
TEST(ProgramWorkspaces, AWorkbookReplacedInTheOnlyFrameStaysOutOfTheWorkspace)
{
    ProgramUser user;
    testsupport::CPrivateSessionBus bus;
    ASSERT_TRUE(bus.IsRunning());
    ASSERT_NO_FATAL_FAILURE(SaveTheWorkspaceOnExit(user));
    ASSERT_NO_FATAL_FAILURE(SaveAlphaAndBeta(user));
    const std::vector<std::string> arguments = {"-FilePath", user.Config().string(), "/NoSplash"};
    const std::string workspace = (user / "Desk.ru8vws").string();
    const std::string alpha = (user / "Alpha.ru8").string();
    const std::string beta = (user / "Beta.ru8").string();
    const std::string released = (user / "released").string();

    RunningProgram running(ZENTRY_DRIVEN_PROGRAM, arguments,
                           "open:" + alpha + ";file:" + workspace + ";command:32979;command:33111;open:" + beta +
                               ";command:32980;file:" + workspace + ";command:32978;main;hold:" + released +
                               ";command:32930;command:32826;main;command:32980;file:" + workspace +
                               ";command:32978;main;windows;exit");
    ASSERT_TRUE(running.WaitForOutput("HOLD open")) << running.Out();
    const ProgramRun topics = RunProgram(ZENTRYLINK_PATH, {"topics"}, "");
    EXPECT_EQ(0, topics.code) << topics.err;
    EXPECT_EQ(beta + "[Sheet 1]\nSystem\n", topics.out);
    std::ofstream(released).put('x');
    const ProgramRun replaced = running.Finish();
    ASSERT_TRUE(replaced.finished) << replaced.out << replaced.err;
    EXPECT_EQ(0, replaced.code) << replaced.out << replaced.err;
    const std::string open = "MESSAGE Replace current frame?|Open the workbook in this frame, replacing the "
                             "workbook it shows?\n\nYes replaces it (you are asked first whether to save its "
                             "changes), No keeps it and opens nothing.\n";
    const std::string startNew = "MESSAGE Replace current frame?|Start a new workbook in this frame, replacing the "
                                 "workbook it shows?\n\nYes replaces it (you are asked first whether to save its "
                                 "changes), No keeps it and starts no new workbook.\n";
    EXPECT_EQ(2u, Occurrences(replaced.out, "MESSAGE ")) << replaced.out;
    EXPECT_EQ(1u, Occurrences(replaced.out, open)) << replaced.out;
    EXPECT_EQ(1u, Occurrences(replaced.out, startNew)) << replaced.out;
    // Beta in Alpha's place; then a new workbook in Beta's, beside the deal
    // basket.
    EXPECT_TRUE(Contains(replaced.out, "OPENED " + beta + " ok\nMAIN Beta.ru8 - Zentry\n")) << replaced.out;
    EXPECT_TRUE(Contains(replaced.out, "MAIN Beta.ru8 - Zentry\nHOLD open\n")) << replaced.out;
    EXPECT_TRUE(Contains(replaced.out, "MAIN Workbook3 - Zentry\nWINDOW Deal Basket\nEXIT 0\n")) << replaced.out;

    const ProgramRun started = RunProgram(ZENTRY_DRIVEN_PROGRAM, arguments, "windows;exit");
    ASSERT_TRUE(started.finished) << started.out << started.err;
    EXPECT_EQ(0, started.code) << started.out << started.err;
    EXPECT_EQ("", Messages(started)) << started.out;
    EXPECT_TRUE(Contains(started.out, "MAIN Workbook2 - Zentry\nWINDOW Deal Basket\nEXIT 0\n")) << started.out;
}

// With a frame for each workbook, a workbook frame the user closed does not
// come back when the workspace saved afterwards opens; the frames still open
// do.
TEST(ProgramWorkspaces, AWorkbookFrameTheUserClosedStaysOutOfTheWorkspace)
{
    ProgramUser user;
    ASSERT_NO_FATAL_FAILURE(FirstRunToolsOptions(user));
    ASSERT_NO_FATAL_FAILURE(SwitchToolsOption(user, "SingleFrameMode", false));
    ASSERT_NO_FATAL_FAILURE(SaveAlphaAndBeta(user));
    const std::string workspace = (user / "Desk.ru8vws").string();
    const ProgramRun run = RunProgram(
        ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
        "open:" + (user / "Alpha.ru8").string() + ";open:" + (user / "Beta.ru8").string() +
            ";command:32826;main;file:" + (user / "Gamma.ru8").string() + ";command:32897;file:" + workspace +
            ";command:32979;close:Alpha.ru8;main;command:32980;file:" + workspace + ";command:32978;main;windows;exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_EQ("", Messages(run)) << run.out;
    EXPECT_TRUE(Contains(run.out, "CLOSED Alpha.ru8\n")) << run.out;
    const size_t loaded = run.out.rfind("MAIN ");
    ASSERT_NE(loaded, std::string::npos) << run.out;
    EXPECT_TRUE(Contains(run.out.substr(loaded), "Beta.ru8") && Contains(run.out.substr(loaded), "Gamma.ru8"))
        << run.out;
    EXPECT_FALSE(Contains(run.out.substr(loaded), "Alpha.ru8")) << run.out;
}

// The day's figures a watch list shows from the server's deal summaries.
constexpr const char* kDaysFigures = "Last Traded Price|Last Aggregated Traded Price|Last Aggregated Traded "
                                     "Quantity|Total Qty Traded Today|Best Price Traded Today|Worst Price Traded Today";

// A new watch list asks for its instruments: a cancelled choice takes the
// new sheet away again; a chosen group's instruments become its rows, and a
// duplicate of it opens in a window of its own.
TEST(ProgramWatchList, ANewWatchListShowsTheChosenInstrumentsAndItsDuplicateOpensDetached)
{
    ProgramUser user;
    testsupport::WriteFileBytes(user / "watch.scenario", "port 0\n"
                                                         "text \"Scenario market\"\n"
                                                         "user ann secret 21:2\n"
                                                         "user eve secret\n"
                                                         "instrument 101 BUND \"Bund Future\"\n"
                                                         "instrument 102 BOBL \"Bobl Future\"\n"
                                                         "group 7 Futures 101 102\n"
                                                         "price 101 bid 131.25 50\n"
                                                         "deal 101 buy 131.25 2 00:00:01\n"
                                                         "deal 101 sell 131.2 4 00:00:02\n"
                                                         "deal 101 buy 131.27 5 00:00:03\n"
                                                         "deal 101 buy 131.27 3 00:00:04\n");
    ScenarioServerProgram server(user / "watch.scenario");
    const uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(RunFirstWithSeveralAccounts(user));
    ASSERT_NO_FATAL_FAILURE(SaveScenarioAccounts(user, port));

    const std::string png = FreshScreenshot("zentry8_watch_list.png");
    const std::string dialog = FreshScreenshot("zentry8_watch_list_instruments.png");
    const ProgramRun run = RunProgram(
        ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
        "connect:Main;tabs;answer:Nobody|Futures||;command:33179;tabs;answer:Main|Futures||" + dialog +
            ";command:33179;tabs;watch:" + kDaysFigures + ";sleep:500;grab:" + png +
            ";command:33183;tabs;windows;saveas:" +
            (user / "Watch.ru8").string() + ";exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_EQ("", Messages(run)) << run.out << run.err;
    // Cancelled: the workbook keeps its one tab.
    EXPECT_TRUE(Contains(run.out, "TABS Sheet 1\n"
                                  "ANSWERED Watch List Instruments failed: no item Futures of Nobody\n"
                                  "TABS Sheet 1\n"))
        << run.out;
    // Chosen: the watch list's tab joins at the current place; its
    // duplicate leaves the tabs as they are and opens in its own window.
    EXPECT_TRUE(Contains(run.out, "ANSWERED Watch List Instruments ok\n"
                                  "TABS Sheet 3|Sheet 1\n"))
        << run.out;
    EXPECT_TRUE(Contains(run.out, "TABS Sheet 3|Sheet 1\n"
                                  "WINDOW [-] Sheet "))
        << run.out;
    // The server's summary of the day's deals fills the figures of Bund
    // Future's row; Bobl Future dealt nothing today.
    EXPECT_TRUE(Contains(run.out, "WATCH Last Traded Price=131.27|\n"
                                  "WATCH Last Aggregated Traded Price=131.27|\n"
                                  "WATCH Last Aggregated Traded Quantity=8|\n"
                                  "WATCH Total Qty Traded Today=14|\n"
                                  "WATCH Best Price Traded Today=131.27|\n"
                                  "WATCH Worst Price Traded Today=131.2|\n"))
        << run.out;
    EXPECT_TRUE(Contains(run.out, "SAVED " + (user / "Watch.ru8").string() + " ok\n")) << run.out;
    EXPECT_TRUE(fs::exists(png));
    EXPECT_TRUE(fs::exists(dialog));
}

// Two watch lists of one workbook, one in its tab and one in a window of its
// own, come back from a workspace each as it was left: each keeps its own
// details. A suite of its own, so a process of its own.
TEST(ProgramWatchListWorkspace, TwoWatchListsComeBackEachInItsTabOrWindow)
{
    ProgramUser user;
    testsupport::WriteFileBytes(user / "watch.scenario", "port 0\n"
                                                         "text \"Scenario market\"\n"
                                                         "user ann secret 21:2\n"
                                                         "instrument 101 BUND \"Bund Future\"\n"
                                                         "instrument 102 BOBL \"Bobl Future\"\n"
                                                         "group 7 Futures 101 102\n");
    ScenarioServerProgram server(user / "watch.scenario");
    const uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(RunFirstWithSeveralAccounts(user));
    ASSERT_NO_FATAL_FAILURE(SaveScenarioAccounts(user, port));
    const std::string workspace = (user / "Lists.ru8vws").string();

    const ProgramRun run = RunProgram(
        ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
        "connect:Main;answer:Main|Futures||;command:33179;answer:Main|Futures||;command:33179;tabs;detach:Sheet 3;"
        "tabs;windows;file:" +
            (user / "Lists.ru8").string() + ";command:32897;file:" + workspace + ";command:32979;file:" + workspace +
            ";command:32978;main;tabs;windows;exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_EQ("", Messages(run)) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "TABS Sheet 3|Sheet 2|Sheet 1\n")) << run.out;
    EXPECT_EQ(2u, Occurrences(run.out, "TABS Sheet 2|Sheet 1\nWINDOW [-] Sheet 3\n")) << run.out;
    EXPECT_EQ(0u, Occurrences(run.out, "WINDOW [-] Sheet 2\n")) << run.out;
}

namespace
{
// A market of two futures in group "Futures" for the user ann; the prices
// follow.
constexpr const char* kFuturesScenario = "port 0\n"
                                         "text \"Scenario market\"\n"
                                         "user ann secret 21:2\n"
                                         "user eve secret\n"
                                         "instrument 101 BUND \"Bund Future\"\n"
                                         "instrument 102 BOBL \"Bobl Future\"\n"
                                         "group 7 Futures 101 102\n";

// The driver's steps that connect Main and place a prices object of Bobl
// Future's price and quantity at cell 2,2 of the new workbook, its dialog
// written to the picture.
std::string PlaceBoblPricesObject(const std::string& dialogPng)
{
    return "connect:Main;mode:design;cell:2,2;pick:Main|Futures/Bobl Future|Price,Quantity|" + dialogPng +
           ";command:32877;";
}
}

// A trader puts a prices object on the new workbook's sheet: the properties
// dialog's standard instrument source chooses the instrument in the
// instrument chooser under the account, and the object shows the server's
// prices of it. A suite of its own, so a process of its own.
TEST(ProgramInstrumentChoosers, APricesObjectTakesTheInstrumentChosenInTheStandardSource)
{
    ProgramUser user;
    testsupport::WriteFileBytes(user / "prices.scenario", std::string(kFuturesScenario) +
                                                          "price 102 bid 117.02 10\n"
                                                          "price 102 ask 117.05 15\n");
    ScenarioServerProgram server(user / "prices.scenario");
    const uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(RunFirstWithSeveralAccounts(user));
    ASSERT_NO_FATAL_FAILURE(SaveScenarioAccounts(user, port));

    const std::string dialog = FreshScreenshot("zentry8_prices_object_dialog.png");
    const ProgramRun run = RunProgram(
        ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
        PlaceBoblPricesObject(dialog) + "object:2,2;mode:trading;text:2,2=117.02;cells:2,2,2,3;saveas:" +
            (user / "Prices.ru8").string() + ";exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_EQ("", Messages(run)) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "MODE design\nANSWERED Prices Object ok\nOBJECT 2,2 105 2,2-4,3\n")) << run.out;
    // The chosen instrument's bid, not the other instrument's.
    EXPECT_TRUE(Contains(run.out, "CELL 2,2 117.02\nCELLS 2 117.02|10\n")) << run.out;
    EXPECT_TRUE(fs::exists(dialog));
}

namespace
{
// A trader's desk in single-frame mode with "Save the workspace on exit" and
// several accounts, against a scripted server of the two futures with Bobl
// Future's prices; with mainAtStart, Main connects when the program starts;
// with an events port, Events is on the server there.
struct WorkspaceDesk
{
    ProgramUser user;
    std::unique_ptr<ScenarioServerProgram> server;

    void Prepare(bool mainAtStart, uint16_t eventsPort = 0)
    {
        testsupport::WriteFileBytes(user / "desk.scenario", std::string(kFuturesScenario) +
                                                            "price 102 bid 117.02 10\n"
                                                            "price 102 ask 117.05 15\n");
        server = std::make_unique<ScenarioServerProgram>(user / "desk.scenario");
        const uint16_t port = server->WaitForPort();
        ASSERT_NE(port, 0);
        ASSERT_NO_FATAL_FAILURE(SaveTheWorkspaceOnExit(user));
        ASSERT_NO_FATAL_FAILURE(SwitchToolsOption(user, "Multi-Accounts", true));
        ASSERT_NO_FATAL_FAILURE(SaveScenarioAccounts(user, port, 0, mainAtStart, eventsPort));
    }
};
}

// An account that connects when the program starts still connects at a start
// that opens the default workspace: the load closes the start's own frame,
// which must neither end the loops of the start (the login dialog's among
// them) nor take with it the windows the load reopens. The login dialog asks
// for the password once, the session is there, a workbook of the workspace
// shows the server's price and the deal basket stands where it was left.
TEST(ProgramWorkspaces, AnAccountThatConnectsAtStartConnectsWhenTheDefaultWorkspaceOpens)
{
    // With a workbook saved by File > Save As, the workbook is the
    // workspace's and its prices object relocates its account while the
    // workspace reads; without, the untouched new workbook stays out, and the
    // load opens a new workbook in place of the start's.
    for (const bool withWorkbook : {true, false})
    {
        SCOPED_TRACE(withWorkbook ? "a workbook of the account's prices" : "no workbook");
        WorkspaceDesk desk;
        ASSERT_NO_FATAL_FAILURE(desk.Prepare(true));
        const ProgramUser& user = desk.user;
        const std::string login = "startmodal:Main=Login|25029=secret;";
        const std::string day = (user / "Day.ru8").string();
        const std::string workspace = (user / "Desk.ru8vws").string();
        const std::string dialog = FreshScreenshot("zentry8_start_prices_object_dialog.png");
        const std::string workbook =
            withWorkbook ? PlaceBoblPricesObject(dialog) + "mode:trading;text:2,2=117.02;file:" + day + ";command:32897;"
                         : "";

        const ProgramRun first = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                                            login + workbook + "command:32930;move:Deal Basket=140,180,640,260;file:" +
                                                workspace + ";command:32979;command:33111;exit");
        ASSERT_TRUE(first.finished) << first.out << first.err;
        EXPECT_EQ(0, first.code) << first.out << first.err;
        EXPECT_EQ("", Messages(first)) << first.out;
        ASSERT_EQ(1u, Occurrences(first.out, "MODAL Main Login\n")) << first.out;
        ASSERT_TRUE(Contains(first.out, "MOVED Deal Basket\n")) << first.out;
        ASSERT_EQ(withWorkbook, Contains(testsupport::ReadFileBytes(workspace), Utf16(day)));

        const ProgramRun second =
            RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                       login + (withWorkbook ? "text:2,2=117.02;" : "") + "places;status;session:Main;exit");
        ASSERT_TRUE(second.finished) << second.out << second.err;
        EXPECT_EQ(0, second.code) << second.out << second.err;
        EXPECT_EQ("", Messages(second)) << second.out;
        EXPECT_EQ(1u, Occurrences(second.out, "MODAL Main Login\n")) << second.out;
        EXPECT_TRUE(Contains(second.out, withWorkbook ? "MAIN Day.ru8 - Zentry\n" : "MAIN Workbook2 - Zentry\n"))
            << second.out;
        if (withWorkbook)
            EXPECT_TRUE(Contains(second.out, "CELL 2,2 117.02\n")) << second.out;
        EXPECT_TRUE(Contains(second.out, "PLACE Deal Basket|140 180 640 260\n")) << second.out;
        EXPECT_TRUE(Contains(second.out, "STATUS Sessions: Main (Scenario market)\n")) << second.out;
        EXPECT_TRUE(Contains(second.out, "SESSION Main prices 2 ")) << second.out;
    }
}

// File > Open Workspace while the one frame is open closes that frame for the
// workspace's own: the program runs on, its dialogs with it, and the deal
// basket the workspace names stays where it stands. A suite of its own, so a
// process of its own.
TEST(ProgramWorkspaceOpening, AWorkspaceInPlaceOfTheOnlyFrameKeepsTheProgramAndItsWindows)
{
    WorkspaceDesk desk;
    ASSERT_NO_FATAL_FAILURE(desk.Prepare(false));
    const ProgramUser& user = desk.user;
    const std::string workspace = (user / "Desk.ru8vws").string();
    const std::string dialog = FreshScreenshot("zentry8_open_workspace_prices_object_dialog.png");

    const ProgramRun run = RunProgram(
        ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
        PlaceBoblPricesObject(dialog) + "mode:trading;text:2,2=117.02;file:" + (user / "Day.ru8").string() +
            ";command:32897;command:32930;move:Deal Basket=140,180,640,260;file:" + workspace +
            ";command:32979;file:" + workspace +
            ";command:32978;main;places;optionshown:1898;command:32977;text:2,2=117.02;session:Main;exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_EQ("", Messages(run)) << run.out;
    EXPECT_TRUE(Contains(run.out, "MAIN Day.ru8 - Zentry\nPLACE Deal Basket|140 180 640 260\n")) << run.out;
    // A modal dialog after the load runs its loop and is answered.
    EXPECT_TRUE(Contains(run.out, "OPTION 1898 ")) << run.out;
    EXPECT_TRUE(Contains(run.out, "CELL 2,2 117.02\nSESSION Main prices 2 ")) << run.out;
}

// A market depth window opened from a price cell and moved comes back with
// the default workspace at the next start, on its instrument, where it was
// moved, once the account that connects at start has its session. A suite of
// its own, so a process of its own.
TEST(ProgramWorkspaceWindows, AMarketDepthWindowComesBackOnItsInstrumentWhereItWasMoved)
{
    WorkspaceDesk desk;
    ASSERT_NO_FATAL_FAILURE(desk.Prepare(true));
    const ProgramUser& user = desk.user;
    const std::string login = "startmodal:Main=Login|25029=secret;";
    const std::string workspace = (user / "Desk.ru8vws").string();
    const std::string dialog = FreshScreenshot("zentry8_depth_workspace_prices_object_dialog.png");
    const std::string place = "300 120 420 360";

    const ProgramRun first = RunProgram(
        ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
        login + PlaceBoblPricesObject(dialog) + "mode:trading;text:2,2=117.02;file:" + (user / "Day.ru8").string() +
            ";command:32897;cell:2,2;command:32910;move:Market Depth=300,120,420,360;places;file:" + workspace +
            ";command:32979;command:33111;exit");
    ASSERT_TRUE(first.finished) << first.out << first.err;
    EXPECT_EQ(0, first.code) << first.out << first.err;
    EXPECT_EQ("", Messages(first)) << first.out;
    ASSERT_TRUE(Contains(first.out, "PLACE Market Depth - Bobl Future|" + place + "\n")) << first.out;

    const ProgramRun second = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                                         login + "text:2,2=117.02;depthrows:117.05;places;exit");
    ASSERT_TRUE(second.finished) << second.out << second.err;
    EXPECT_EQ(0, second.code) << second.out << second.err;
    EXPECT_EQ("", Messages(second)) << second.out;
    EXPECT_TRUE(Contains(second.out, "PLACE Market Depth - Bobl Future|" + place + "\n")) << second.out;
    // Its grid shows the instrument's levels once the account's session is
    // there.
    EXPECT_TRUE(Contains(second.out, "DEPTH Market Depth - Bobl Future|117.05 shown\n")) << second.out;
    EXPECT_TRUE(Contains(second.out, "|117.02|")) << second.out;
}

// With two accounts on two markets, a market depth window of the second
// account's instrument comes back on that account, whichever session comes
// first: its caption names that market's instrument and its grid shows that
// market's levels, not those the other market has under the same instrument
// id. A suite of its own, so a process of its own.
TEST(ProgramWorkspaceDepthAccounts, AMarketDepthWindowComesBackOnTheAccountItWasSavedWith)
{
    WorkspaceDesk desk;
    ProgramUser& user = desk.user;
    testsupport::WriteFileBytes(user / "second.scenario", "port 0\n"
                                                          "text \"Second market\"\n"
                                                          "user eve secret 21:2\n"
                                                          "instrument 101 BUND \"Bund Future\"\n"
                                                          "instrument 102 SCHATZ \"Schatz Future\"\n"
                                                          "group 7 Futures 101 102\n"
                                                          "price 102 bid 98.02 30\n"
                                                          "price 102 ask 98.07 40\n");
    ScenarioServerProgram second(user / "second.scenario");
    const uint16_t secondPort = second.WaitForPort();
    ASSERT_NE(secondPort, 0);
    ASSERT_NO_FATAL_FAILURE(desk.Prepare(false, secondPort));
    const std::string workspace = (user / "Desk.ru8vws").string();
    const std::string dialog = FreshScreenshot("zentry8_depth_accounts_prices_object_dialog.png");

    const std::string empty = (user / "Empty.ru8").string();
    const ProgramRun first = RunProgram(
        ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
        "saveas:" + empty + ";" + PlaceBoblPricesObject(dialog) +
            "connect:Events;cell:8,2;pick:Events|Futures/Schatz Future|Price,Quantity|;command:32877;mode:trading;"
            "text:2,2=117.02;text:8,2=98.02;file:" +
            (user / "Day.ru8").string() + ";command:32897;cell:8,2;command:32910;depthrows:98.07;file:" + workspace +
            ";command:32979;command:33111;exit");
    ASSERT_TRUE(first.finished) << first.out << first.err;
    EXPECT_EQ(0, first.code) << first.out << first.err;
    EXPECT_EQ("", Messages(first)) << first.out;
    EXPECT_TRUE(Contains(first.out, "DEPTH Market Depth - Schatz Future|98.07 shown\n")) << first.out;

    // The workbook connects both accounts as it opens; then the workbook
    // without objects takes its place, and the exit saves the workspace.
    const ProgramRun again = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                                        "text:2,2=117.02;text:8,2=98.02;depthrows:98.07;open:" + empty + ";exit");
    ASSERT_TRUE(again.finished) << again.out << again.err;
    EXPECT_EQ(0, again.code) << again.out << again.err;
    EXPECT_EQ("Replace current frame?|Open the workbook in this frame, replacing the workbook it shows?\n",
              Messages(again))
        << again.out;
    EXPECT_TRUE(Contains(again.out, "DEPTH Market Depth - Schatz Future|98.07 shown\n")) << again.out;
    EXPECT_TRUE(Contains(again.out, "|98.02|")) << again.out;
    EXPECT_FALSE(Contains(again.out, "|117.02|")) << again.out;
    ASSERT_TRUE(Contains(again.out, "OPENED " + empty + " ok\n")) << again.out;

    // Nothing else connects the window's account: it has no session when
    // the window comes back, and the window's grid fills once it has.
    const ProgramRun alone = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                                        "depthrows:98.07;main;exit");
    ASSERT_TRUE(alone.finished) << alone.out << alone.err;
    EXPECT_EQ(0, alone.code) << alone.out << alone.err;
    EXPECT_EQ("", Messages(alone)) << alone.out;
    EXPECT_TRUE(Contains(alone.out, "MAIN Empty.ru8 - Zentry\n")) << alone.out;
    EXPECT_TRUE(Contains(alone.out, "DEPTH Market Depth - Schatz Future|98.07 shown\n")) << alone.out;
}

// A trader on the example market (the scenario file a person starts the
// server with, on a free port and without its key file) puts an instrument
// group object on the sheet and, on a bid cell, adds an order: the price entry
// dialog offers the states the market allows, firm first, from the instrument
// states the session loaded (the scenario's market-open event fires only 20 s
// after the subscription), and the firm order entered in it reaches the server
// and comes back as the best bid in the sheet. A suite of its own, so a
// process of its own.
namespace
{
// The README's example scenario in the user's folder, on a port the system
// gives and without a key file, with more lines at its end.
void WriteExampleScenario(const ProgramUser& user, const std::string& more = "")
{
    std::string scenario =
        testsupport::ReadFileBytes(ZENTRY_SOURCE_DIR "/tests/support/tradingserver/scenarios/example.scenario");
    for (const auto& [line, replacement] : {std::pair<std::string, std::string>{"port 11997\n", "port 0\n"},
                                            std::pair<std::string, std::string>{"keyfile example.kxk\n", ""}})
    {
        const size_t at = scenario.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        scenario.replace(at, line.size(), replacement);
    }
    testsupport::WriteFileBytes(user / "example.scenario", scenario + more);
}

// The example market's server (with more scenario lines) started for the
// user, whose accounts Main and Events use it.
void StartExampleMarket(const ProgramUser& user, std::optional<ScenarioServerProgram>& server,
                        const std::string& more = "")
{
    ASSERT_NO_FATAL_FAILURE(WriteExampleScenario(user, more));
    server.emplace(user / "example.scenario");
    const uint16_t port = server->WaitForPort();
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(RunFirstWithSeveralAccounts(user));
    ASSERT_NO_FATAL_FAILURE(SaveScenarioAccounts(user, port));
}

// The driver's steps that connect Main and place a group object of Futures
// (name, bid quantity and price, ask price and quantity) at cell 2,2: the
// Bund's row 2, the Bobl's row 3, in trading mode.
constexpr const char* kPlaceFutures =
    "connect:Main;mode:design;cell:2,2;"
    "answer:Main|Futures|Instrument Name,Quantity@Bid,Price Value@Bid,Price Value@Ask,Quantity@Ask|;"
    "command:32926;mode:trading;";

// Those steps, then a firm bid of Bund Future at 131.27 x 5 added on its bid
// cell, the entry dialog written to the picture when a path is given.
std::string EnterBundBid(const std::string& dialogPng = "")
{
    return std::string(kPlaceFutures) + "text:2,4=131.25;sleep:1500;cell:2,4;entry:131.27|5|Firm|" + dialogPng +
           ";command:32878;text:2,4=131.27;";
}
}

TEST(ProgramOrderEntry, AnOrderAddedOnAPriceCellIsOfferedFirmAndComesBackAsTheBestBid)
{
    ProgramUser user;
    std::optional<ScenarioServerProgram> server;
    ASSERT_NO_FATAL_FAILURE(StartExampleMarket(user, server));

    const std::string dialog = FreshScreenshot("zentry8_add_order_dialog.png");
    const std::string png = FreshScreenshot("zentry8_order_entered.png");
    const ProgramRun run = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                                      EnterBundBid(dialog) + "cells:2,2,3,6;grab:" + png + ";saveas:" +
                                          (user / "Order.ru8").string() + ";exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_EQ("", Messages(run)) << run.out << run.err;
    // Firm first, then what else the market allows (its tradable instruments
    // trade on a matching engine, which takes fill-and-kill orders).
    EXPECT_TRUE(Contains(run.out, "ENTRY Bund Future statuses Firm|Firm - Fill And Kill|Indicative|Withheld\nENTERED ok\n"))
        << run.out;
    EXPECT_TRUE(Contains(run.out, "CELL 2,4 131.27\nCELLS 2 Bund Future|5|131.27||131.30\n")) << run.out;
    // The server names what it received and pushed back.
    EXPECT_TRUE(Contains(server->Output(), "Pushed back the orders of a package of 1 actions\n  insert order 7: BUND bid "
                                          "131.27 x 5, Good Till Cancelled\n"))
        << server->Output();
    EXPECT_TRUE(fs::exists(dialog));
    EXPECT_TRUE(fs::exists(png));
}

// The trader's own order is amended from the sheet's cell menu, from Order
// Management and from the Order Book's buttons, and deleted from the Order
// Book, which drops it at once; the server receives each amendment and
// pushes it back.
TEST(ProgramOrderAmendments, AnOrderIsAmendedFromEveryWindowAndADeletedOneLeavesTheOrderBook)
{
    ProgramUser user;
    std::optional<ScenarioServerProgram> server;
    ASSERT_NO_FATAL_FAILURE(StartExampleMarket(user, server));

    const std::string book = FreshScreenshot("zentry8_order_book_amended.png");
    const ProgramRun run = RunProgram(
        ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
        EnterBundBid() +
            // The cell's menu offers Update on the trader's own order; its
            // dialog amends it, the price pasted with more decimals than
            // the instrument's two rounded to them.
            "menu:2,4;entry:131.2755|6||;menu:2,4=Update Order;text:2,4=131.28;"
            // Order Management amends it again.
            "command:33172;orderrows:131.28|6|Updated;entry:131.29|7||;orders:131.28=5;orderrows:131.29|7|Updated;"
            // The Order Book moves it up a tick, then deletes it.
            "command:32936;book:131.29;bookcommand:131.29=32944;book:131.30;grabwindow:Main - Order Book|" + book +
            ";bookcommand:131.30=32994;book:!131.30;saveas:" + (user / "Orders.ru8").string() + ";exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_EQ("", Messages(run)) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "|Update Order|")) << run.out;
    EXPECT_FALSE(Contains(run.out, "[Update Order]")) << run.out;
    EXPECT_TRUE(Contains(run.out, "CELL 2,4 131.28\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "ORDERS 5 ok\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "ORDERROW 131.29|7|Updated\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "BOOKCOMMAND 32944 ok\nBOOK 131.30 shown\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "BOOKCOMMAND 32994 ok\nBOOK 131.30 gone\n")) << run.out;
    const std::string pushed = server->Output();
    for (const char* line : {"  insert order 7: BUND bid 131.27 x 5, Good Till Cancelled\n",
                             "  update order 7: BUND bid 131.28 x 6, Good Till Cancelled\n",
                             "  update order 7: BUND bid 131.29 x 7, Good Till Cancelled\n",
                             "  update order 7: BUND bid 131.30 x 7, Good Till Cancelled\n",
                             "  delete order 7: BUND bid 131.30 x 7, Good Till Cancelled\n"})
        EXPECT_TRUE(Contains(pushed, line)) << line << pushed;
    EXPECT_TRUE(fs::exists(book));
}

// The trader's own firm order is withdrawn and deleted by each of the
// toolbar's buttons and the Trading menu's entries, which ask nothing: the
// server withdraws or deletes the orders the command names and pushes the
// change back, and the sheet's best bid falls back to the counterparty's.
TEST(ProgramOrderWithdrawal, TheToolbarAndMenuWithdrawAndDeleteTheTradersOrders)
{
    ProgramUser user;
    std::optional<ScenarioServerProgram> server;
    ASSERT_NO_FATAL_FAILURE(StartExampleMarket(user, server));

    // Each bid, then the withdrawing command and the deleting one.
    const struct
    {
        const char* price;
        const char* withdraw;
        const char* remove;
    } rounds[] = {{"131.27", "toolbar:Withdraw Me", "toolbar:Delete Me"},
                  {"131.28", "choose:Trading|Withdraw All Prices", "toolbar:Delete All"},
                  {"131.29", "toolbar:Withdraw All", "choose:Trading|Delete All Prices"}};
    std::string steps = EnterBundBid();
    for (const auto& round : rounds)
    {
        if (&round != &rounds[0])
            steps += std::string("cell:2,4;entry:") + round.price + "|5|Firm|;command:32878;text:2,4=" + round.price +
                     ";";
        steps += std::string(round.withdraw) + ";text:2,4=131.25;sleep:500;" + round.remove + ";sleep:1500;";
    }
    const ProgramRun run =
        RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                   steps + "saveas:" + (user / "Withdrawn.ru8").string() + ";exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_EQ("", Messages(run)) << run.out << run.err;
    const std::string pushed = server->Output();
    int order = 7;
    for (const auto& round : rounds)
    {
        const std::string command = std::string(round.withdraw).substr(std::string(round.withdraw).find(':') + 1);
        EXPECT_TRUE(Contains(run.out, (command.find('|') == std::string::npos ? "TOOLBAR " : "CHOSEN ") + command +
                                          " ok\nCELL 2,4 131.25\n"))
            << command << "\n" << run.out;
        const std::string line = " order " + std::to_string(order++) + ": BUND bid " + round.price + " x 5, ";
        EXPECT_TRUE(Contains(pushed, "  update" + line + "Good Till Cancelled, withheld\n")) << round.price << pushed;
        EXPECT_TRUE(Contains(pushed, "  delete" + line + "Good Till Cancelled, withheld\n")) << round.price << pushed;
    }
}

// Deal Quantity on the counterparty's ask: the trader buys 2 of its 20 at
// 131.30; the server makes the deal and pushes it back with the order it
// dealt, the ask shows what is left, and the program lists the deal in the
// notification window the trader chose for the Bund's deals.
TEST(ProgramDealQuantity, BuyingFromAnAskMakesTheDealAndSaysSo)
{
    ProgramUser user;
    std::optional<ScenarioServerProgram> server;
    ASSERT_NO_FATAL_FAILURE(StartExampleMarket(user, server));
    ASSERT_NO_FATAL_FAILURE(ConfirmBundDealsAs(user, "1"));

    const std::string title = "Deal Quantity - Bund Future";
    const ProgramRun run = RunProgram(
        ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
        std::string(kPlaceFutures) + "text:2,6=131.30;sleep:1500;modal:" + title + "=Confirm|1704=2;modal:" + title +
            "=Buy;menu:2,6=Deal Quantity;dealnotify:1|;text:2,7=18;saveas:" + (user / "Dealt.ru8").string() + ";exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_EQ("", Messages(run)) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "MODAL " + title + " Buy\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "CELL 2,7 18\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "DEALNOTIFY Main - Deal Confirmations rows 1\nDEALROW Scripted Trading|4|131.30|Bund "
                                  "Future|2|Lots|ann||ann|Counterparty||||"))
        << run.out;
    // The ask paid; the scenario's two deals of the day and its voice deal
    // come first.
    EXPECT_TRUE(Contains(run.out, "|Paid |")) << run.out;
    const std::string pushed = server->Output();
    EXPECT_TRUE(Contains(pushed, "  update order 4: BUND ask 131.30 x 18, Good Till Cancelled\n"
                                 "  deal 4: ann bought 2 of order 4 at 131.30\n"))
        << pushed;
}

// Add to Basket on a price cell with the Deal Basket open: the basket lists
// the price of an instrument that allows basket trading, and says why it
// refuses one of an instrument that does not.
TEST(ProgramDealBasket, AddToBasketListsThePriceOrSaysWhyNot)
{
    ProgramUser user;
    std::optional<ScenarioServerProgram> server;
    ASSERT_NO_FATAL_FAILURE(StartExampleMarket(user, server, "basket 102\n"));
    const std::string basket = FreshScreenshot("zentry8_deal_basket_added.png");
    const ProgramRun run = RunProgram(
        ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
        std::string(kPlaceFutures) +
            "text:2,6=131.30;text:3,4=117.02;command:32930;menu:2,6=Add to &Basket;menu:3,4=Add to &Basket;sleep:500;"
            "grabwindow:Deal Basket|" +
            basket + ";saveas:" + (user / "Basket.ru8").string() + ";exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    // The Bund's refusal, nothing about the Bobl; at exit the basket holds
    // the Bobl's bid, so closing it asks first.
    EXPECT_EQ("Deal Basket|Basket trading on this Instrument is not permitted.\n"
              "Deal Basket|Closing the basket will remove all prices. Are you sure you want to close this basket?\n",
              Messages(run))
        << run.out;
    EXPECT_TRUE(fs::exists(basket));
}

// A mass order entry row submitted becomes live; submitted again after its
// price changed it amends its order instead of entering another; a
// good-till-date order goes with its lifetime.
TEST(ProgramMassOrderEntry, ARowSubmittedTwiceAmendsItsOrder)
{
    ProgramUser user;
    std::optional<ScenarioServerProgram> server;
    ASSERT_NO_FATAL_FAILURE(StartExampleMarket(user, server));

    const std::string window = FreshScreenshot("zentry8_mass_order_entry_amended.png");
    const ProgramRun run = RunProgram(
        ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
        "connect:Main;command:32935;moerow:Main|101;"
        "moecell:1,7@2=6;moecell:1,6@2=131.35;moecell:1,15@2=Firm;moestate:1;"
        "moecommand:1,6@2=32940;moestate:1=No Order|Submitted;moecommand:1,6@2=32940;"
        "moecell:1,6@2=131.34;moestate:1;moecommand:1,6@2=32940;moestate:1=No Order|Submitted;"
        "moecell:1,7@1=2;moecell:1,6@1=131.20;moecell:1,15@1=Firm;moecell:1,24@1=Good Till Date;"
        "moecommand:1,6@1=32940;moestate:1=Submitted|Submitted;grabwindow:Mass Order Entry|" + window + ";exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_EQ("", Messages(run)) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "MOEROW added\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "MOESTATE 1 No Order|Not live\nMOECOMMAND 32940 ok\nMOESTATE 1 No Order|Submitted\n"
                                  "MOECOMMAND 32940 disabled\n"))
        << run.out;
    EXPECT_TRUE(Contains(run.out, "MOESTATE 1 No Order|Altered\nMOECOMMAND 32940 ok\nMOESTATE 1 No Order|Submitted\n"))
        << run.out;
    const std::string pushed = server->Output();
    EXPECT_EQ(Occurrences(pushed, "BUND ask"), 2u) << pushed;
    EXPECT_TRUE(Contains(pushed, "  insert order 7: BUND ask 131.35 x 6, Good Till Cancelled\n")) << pushed;
    EXPECT_TRUE(Contains(pushed, "  update order 7: BUND ask 131.34 x 6, Good Till Cancelled\n")) << pushed;
    EXPECT_TRUE(Contains(pushed, "  insert order 8: BUND bid 131.20 x 2, Good Till Date (")) << pushed;
    EXPECT_TRUE(fs::exists(window));
}

// The market depth command of a price cell opens the market depth window of
// the cell's instrument, showing the server's prices. A suite of its own, so
// a process of its own.
TEST(ProgramMarketDepth, ThePriceCellsCommandOpensTheInstrumentsMarketDepth)
{
    ProgramUser user;
    testsupport::WriteFileBytes(user / "depth.scenario", std::string(kFuturesScenario) +
                                                         "price 102 bid 117.02 10\n"
                                                         "price 102 bid 117.01 30\n"
                                                         "price 102 ask 117.05 15\n");
    ScenarioServerProgram server(user / "depth.scenario");
    const uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(RunFirstWithSeveralAccounts(user));
    ASSERT_NO_FATAL_FAILURE(SaveScenarioAccounts(user, port));

    const std::string dialog = FreshScreenshot("zentry8_depth_prices_dialog.png");
    const ProgramRun run = RunProgram(
        ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
        PlaceBoblPricesObject(dialog) + "mode:trading;text:2,2=117.02;cell:2,2;windows;command:32910;windows;saveas:" +
            (user / "Depth.ru8").string() + ";exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_EQ("", Messages(run)) << run.out << run.err;
    // No market depth before the command; one on the cell's instrument after.
    const size_t command = run.out.find("CELL 2,2 117.02\n");
    ASSERT_NE(command, std::string::npos) << run.out;
    const std::string after = run.out.substr(command);
    EXPECT_EQ(1u, Occurrences(after, "WINDOW Market Depth - Bobl Future")) << run.out;
}

// A group object on a sheet linked to channel 1: a linked market depth
// opened from its Bund line follows the line the current cell moves to. A
// suite of its own, so a process of its own.
TEST(ProgramLinkedMarketDepth, ItFollowsTheGroupLineUnderTheCurrentCell)
{
    ProgramUser user;
    testsupport::WriteFileBytes(user / "linked.scenario", std::string(kFuturesScenario) +
                                                          "price 101 bid 131.25 50\n"
                                                          "price 102 bid 117.02 10\n");
    ScenarioServerProgram server(user / "linked.scenario");
    const uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(RunFirstWithSeveralAccounts(user));
    ASSERT_NO_FATAL_FAILURE(SaveScenarioAccounts(user, port));

    const std::string dialog = FreshScreenshot("zentry8_linked_group_dialog.png");
    const ProgramRun run = RunProgram(
        ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
        "connect:Main;mode:design;cell:2,2;answer:Main|Futures|Instrument Name,Price Value@Bid|" + dialog +
            ";command:32926;mode:trading;command:33101;text:2,3=131.25;text:3,3=117.02;cell:2,2;command:318;"
            "sleep:500;windows;cell:3,2;sleep:1000;windows;cell:2,3;sleep:1000;windows;file:" +
            (user / "Linked.ru8").string() + ";exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    // The exit asks to save the new object, into the file given.
    EXPECT_EQ("Zentry8|Save changes to Workbook1?\n", Messages(run)) << run.out << run.err;
    // Opened on channel 1 over Bund; the Bobl line, then the Bund line again.
    EXPECT_TRUE(Contains(run.out, "CELL 3,3 117.02\n"
                                  "WINDOW [1] Market Depth - Bund Future\n"
                                  "WINDOW [1] Market Depth - Bobl Future\n"
                                  "WINDOW [1] Market Depth - Bund Future\n"))
        << run.out;
}

// A trader who may enter manual deals right-clicks a price cell of an
// instrument group object on a tradable instrument: the cell's menu offers
// "Add Deal" once, among the price's commands, greyed while the instrument's
// state takes no manual deals and the trader may not override it. Beside the
// object the sheet's own items show, without stray separators. A suite of
// its own, so a process of its own.
TEST(ProgramManualDeals, APriceCellsMenuOffersAddDealToATraderWhoMayEnterManualDeals)
{
    ProgramUser user;
    testsupport::WriteFileBytes(user / "deals.scenario", "port 0\n"
                                                         "text \"Scenario market\"\n"
                                                         "user ann secret 21:2 19:2\n"
                                                         "instrument 101 BUND \"Bund Future\"\n"
                                                         "instrument 102 BOBL \"Bobl Future\"\n"
                                                         "tradable 101 102\n"
                                                         "group 7 Futures 101 102\n"
                                                         "price 101 bid 131.25 50\n"
                                                         "price 101 ask 131.30 20\n");
    ScenarioServerProgram server(user / "deals.scenario");
    const uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(RunFirstWithSeveralAccounts(user));
    ASSERT_NO_FATAL_FAILURE(SaveScenarioAccounts(user, port));

    const ProgramRun run = RunProgram(
        ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
        "connect:Main;mode:design;cell:2,2;"
        "answer:Main|Futures|Instrument Name,Quantity@Bid,Price Value@Bid,Price Value@Ask,Quantity@Ask|;"
        "command:32926;mode:trading;text:2,4=131.25;menu:2,4;menu:2,8;saveas:" + (user / "Deals.ru8").string() +
            ";exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_EQ("", Messages(run)) << run.out << run.err;
    const auto menuAfter = [&run](size_t from) {
        const size_t start = run.out.find("MENU ", from);
        return start == std::string::npos ? std::string()
                                          : run.out.substr(start + 5, run.out.find('\n', start) - start - 5);
    };
    const size_t shown = run.out.find("CELL 2,4 131.25\nMENU ");
    ASSERT_NE(shown, std::string::npos) << run.out;
    const std::string priceMenu = menuAfter(shown);
    EXPECT_EQ(1u, Occurrences(priceMenu, "Add Deal")) << priceMenu;
    EXPECT_TRUE(Contains(priceMenu, "|Deal Side|Add to &Basket|[Add Deal]|")) << priceMenu;
    EXPECT_EQ(0u, Occurrences(priceMenu, "Add Spread Deal")) << priceMenu;
    EXPECT_EQ(1u, Occurrences(priceMenu, "Group Settings...")) << priceMenu;
    // Instrument selection's tree is there, so the group's settings are on.
    EXPECT_EQ(0u, Occurrences(priceMenu, "[Group Settings...]")) << priceMenu;
    const std::string besideMenu = menuAfter(run.out.find("MENU ", shown) + 5);
    EXPECT_EQ("[Cu&t]|[&Copy]|&Paste|[Paste &Link]|-|[Cle&ar]|-|Link C&hannel>", besideMenu) << run.out;
    for (const std::string& menu : {priceMenu, besideMenu})
    {
        EXPECT_NE(menu.rfind("-|", 0), 0u) << menu;
        EXPECT_EQ(0u, Occurrences(menu, "|-|-|")) << menu;
        EXPECT_FALSE(menu.ends_with("|-")) << menu;
    }
}

// A trader chooses "Group Settings..." on a price cell of an instrument
// group object: the dialog shows the group's instruments ticked in
// instrument selection's tree; unticking one and OK leaves the object
// showing the other alone. A suite of its own, so a process of its own.
TEST(ProgramGroupSettings, TheGroupsSettingsTickItsInstrumentsAndOkAppliesTheChoice)
{
    ProgramUser user;
    testsupport::WriteFileBytes(user / "group.scenario", "port 0\n"
                                                         "text \"Scenario market\"\n"
                                                         "user ann secret\n"
                                                         "instrument 101 BUND \"Bund Future\"\n"
                                                         "instrument 102 BOBL \"Bobl Future\"\n"
                                                         "group 7 Futures 101 102\n"
                                                         "price 101 bid 131.25 50\n"
                                                         "price 102 bid 117.02 30\n");
    ScenarioServerProgram server(user / "group.scenario");
    const uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(RunFirstWithSeveralAccounts(user));
    ASSERT_NO_FATAL_FAILURE(SaveScenarioAccounts(user, port));

    const std::string png = FreshScreenshot("zentry8_group_settings.png");
    const ProgramRun run = RunProgram(
        ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
        "connect:Main;mode:design;cell:2,2;"
        "answer:Main|Futures|Instrument Name,Price Value@Bid|;"
        "command:32926;mode:trading;text:2,3=131.25;cells:2,2,3,3;groupsettings:Bobl Future|" + png +
            ";menu:2,3=Group Settings...;cells:2,2,3,3;saveas:" + (user / "Group.ru8").string() + ";exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_EQ("", Messages(run)) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "CELLS 2 Bund Future|131.25\nCELLS 3 Bobl Future|117.02\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "GROUPTREE Main +|Futures +|Bund Future +|Bobl Future +\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "GROUPLIST Bund Future\n")) << run.out;
    const size_t after = run.out.find("GROUPLIST ");
    ASSERT_NE(after, std::string::npos) << run.out;
    EXPECT_TRUE(Contains(run.out.substr(after), "CELLS 2 Bund Future|131.25\nCELLS 3 |\n")) << run.out;
    EXPECT_TRUE(fs::exists(png));
}

// A trader runs the price sheet wizard from the new-price-sheet command: an
// instrument of periods, a period type of two periods, Finish; the new tab's
// price objects show the server's prices of those periods. A suite of its
// own, so a process of its own.
TEST(ProgramPriceSheetWizard, TheWizardBuildsASheetWhosePriceObjectsShowTheServersPrices)
{
    ProgramUser user;
    testsupport::WriteFileBytes(user / "power.scenario", "port 0\n"
                                                         "text \"Scenario market\"\n"
                                                         "user ann secret 21:2\n"
                                                         "user eve secret\n"
                                                         "sequence 9 Months\n"
                                                         "item 9 1 Prompt -1 30\n"
                                                         "item 9 2 Second 30 60\n"
                                                         "item 9 3 Third 60 90\n"
                                                         "periodic 201 PWR \"Power Base\" 9\n"
                                                         "instrument 101 BUND \"Bund Future\"\n"
                                                         "group 7 Power 201 101\n"
                                                         "price 201:1 bid 50.10 10\n"
                                                         "price 201:1 ask 50.40 5\n"
                                                         "price 201:2 bid 51.20 8\n"
                                                         "price 101 bid 131.25 50\n");
    ScenarioServerProgram server(user / "power.scenario");
    const uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(RunFirstWithSeveralAccounts(user));
    ASSERT_NO_FATAL_FAILURE(SaveScenarioAccounts(user, port));

    const std::string shots = ZENTRY_BINARY_DIR "/screenshots/zentry8_wizard";
    const std::string png = FreshScreenshot("zentry8_wizard_sheet.png");
    const ProgramRun run = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                                      "connect:Main;session:Main;tabs;wizard:Power Base|2|" + shots +
                                          ";command:32998;tabs;text:3,5=50.10;cells:1,1,8,8;object:3,5;grab:" + png +
                                          ";saveas:" + (user / "Power.ru8").string() + ";exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_EQ("", Messages(run)) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "TABS Sheet 1\n"
                                  "WIZARD Welcome to the Price Sheet Wizard\n"
                                  "WIZARD Selection of Instruments\n"
                                  "WIZARD Selection of Period Types and Periods\n"
                                  "WIZARD Overview and Sample Layout\n"
                                  "WIZARD finished\n"
                                  "TABS Sheet 2|Sheet 1\n"))
        << run.out;
    // The instrument across the top, a block of rows per period down the
    // side, each with the counterparty's bid and ask of that period.
    EXPECT_TRUE(Contains(run.out, "CELL 3,5 50.10\n"
                                  "CELLS 1 ||Power Base|||||\n"
                                  "CELLS 2 ||Buyer|Vol|Bid|Ask|Vol|Seller\n"
                                  "CELLS 3 |Prompt|CPY|10|50.10|50.40|5|CPY\n"))
        << run.out;
    EXPECT_TRUE(Contains(run.out, "CELLS 6 |Second|CPY|8|51.20|||\n")) << run.out;
    EXPECT_FALSE(Contains(run.out, "131.25")) << run.out;
    // A prices object (type 105) of the first period's three rows.
    EXPECT_TRUE(Contains(run.out, "OBJECT 3,5 105 3,3-5,8\n")) << run.out;
    EXPECT_TRUE(fs::exists(png));
    EXPECT_TRUE(fs::exists(shots + "_1.png"));
    EXPECT_TRUE(fs::exists(shots + "_periodtype.png"));
}

namespace
{
// A port of 127.0.0.1 that the system gives and nobody listens on now.
uint16_t FreePort()
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    uint16_t port = 0;
    if (listener >= 0 && ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (listener >= 0)
        ::close(listener);
    return port;
}

// Each window kind the program offers, the steps that open it as a trader
// does (menus, toolbars, price cells) and what shows once it is open.
struct DayWindow
{
    const char* kind;
    std::string open;
    std::string shows;
};
}

// A trader's day against the scripted trading server and chat peer: an
// account that also logs on to chat connects (its always-open chat room
// opens by itself, as a child of the main window), every window kind opens,
// an order is entered and deleted, the account disconnects and reconnects,
// everything opens again, the account disconnects with all of it open, and
// the program exits: with status 0, nothing from the sanitisers, every
// settings file written.
TEST(ProgramTradersDay, EveryWindowOpenAcrossDisconnectsAndTheExit)
{
    ProgramUser user;
    testsupport::WriteFileBytes(user / "day.scenario", "port 0\n"
                                                       "text \"Scenario market\"\n"
                                                       "user ann secret 21:2 19:2 51 33 34\n"
                                                       "sequence 9 Months\n"
                                                       "item 9 1 Prompt -1 30\n"
                                                       "item 9 2 Second 30 60\n"
                                                       "periodic 201 PWR \"Power Base\" 9\n"
                                                       "instrument 101 BUND \"Bund Future\"\n"
                                                       "tradable 101 201\n"
                                                       "group 7 Power 201 101\n"
                                                       "price 201:1 bid 50.10 10\n"
                                                       "price 201:1 ask 50.40 5\n"
                                                       "price 101 bid 131.25 50\n"
                                                       "order 101 bid 131.20 5 00:00:01 1\n"
                                                       "deal 101 buy 131.27 5 00:00:01\n"
                                                       "event 1 enabled \"Open the market\"\n"
                                                       "target 1 101\n"
                                                       "action 1 status 0x3 Open\n");
    const uint16_t chatPort = FreePort();
    ASSERT_NE(chatPort, 0);
    testsupport::WriteFileBytes(
        user / "chat.scenario",
        "port " + std::to_string(chatPort) + "\n" +
            testsupport::ReadFileBytes(ZENTRY_SOURCE_DIR "/tests/support/tradingserver/scenarios/chat.scenario"));
    ScenarioServerProgram server(user / "day.scenario");
    ScenarioServerProgram peer(user / "chat.scenario", SCRIPTED_CHAT_PEER_PATH);
    const uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0);
    ASSERT_EQ(peer.WaitForPort(), chatPort) << peer.Output();
    ASSERT_NO_FATAL_FAILURE(RunFirstWithSeveralAccounts(user));
    ASSERT_NO_FATAL_FAILURE(SaveScenarioAccounts(user, port, chatPort));

    const std::string accountsPng = FreshScreenshot("zentry8_day_accounts.png");
    const std::vector<DayWindow> windows = {
        {"price sheet", "wizard:Power Base|2|;command:32998;text:3,5=50.10", "WIZARD finished\n"},
        // On the new sheet's bid, as a trader adds and deletes an order.
        {"price entry", "cell:3,5;entry:50.20|5|Firm|;command:32878;text:3,5=50.20;menu:3,5=Delete Order;text:3,5=50.10",
         "ENTERED ok\nCELL 3,5 50.20\n"},
        {"market depth", "cell:3,5;command:32910", "WINDOW Market Depth - Power Base Prompt\n"},
        {"order book", "command:32936", "WINDOW Main - Order Book for Scripted Trading\n"},
        {"order management", "command:33172", "WINDOW Order Management\n"},
        {"order history", "command:32934", "WINDOW Order Tracking\n"},
        {"deal list and its tabs", "command:32868",
         "LISTTABS Deals|Current Deals|Unconfirmed Deals|Deleted Deals\n"},
        {"new deal list", "command:32932", "WINDOW Deals\nWINDOW Deals\n"},
        {"deal basket", "command:32930", "WINDOW Deal Basket\n"},
        {"market events", "command:33073", "WINDOW Market Events\n"},
        {"ticker", "command:33094", "WINDOW Ticker - "},
        {"mass order entry", "command:32935", "WINDOW Mass Order Entry\n"},
        {"watch list", "answer:Main|Power||;command:33179", "ANSWERED Watch List Instruments ok\n"},
        {"chat room", "chatrooms", "CHATROOM Market [Connected - Main] shown main\n"},
        {"options", "option:1898;command:32977", "OPTION 1898 "},
        {"accounts", "accounts:" + accountsPng, "ACCOUNTS 2\n"},
        {"keyboard shortcuts", "modal:Keyboard Shortcuts=OK;command:32909", "MODAL Keyboard Shortcuts OK\n"},
    };
    std::string openAll;
    for (const DayWindow& window : windows)
        openAll += window.open + ";";
    openAll += "listtabs;windows;owners;status;";
    const std::string drive =
        "connect:Main;" + openAll +
        // Disconnect, and reconnect typing the password.
        "command:33070;status;chatrooms;windows;modal:Main=Login|25029=secret;connect:Main;" + openAll +
        // Disconnect with all of it open, keep the workbook and exit.
        "command:33070;status;saveas:" + (user / "Day.ru8").string() + ";exit";
    RunningProgram program(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"}, drive);
    const ProgramRun run = program.Finish(std::chrono::seconds(500));
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    for (const char* report : {"ERROR: AddressSanitizer", "runtime error:", "ERROR: LeakSanitizer"})
        EXPECT_FALSE(Contains(run.err, report)) << run.err;

    // Each round opened every kind, as connected.
    const size_t first = run.out.find("CONNECT Main ok\n");
    const size_t down = run.out.find("STATUS No trading session\n", first);
    const size_t second = run.out.find("CONNECT Main ok\n", down);
    ASSERT_NE(second, std::string::npos) << run.out;
    const size_t end = run.out.find("STATUS No trading session\n", second);
    ASSERT_NE(end, std::string::npos) << run.out;
    for (const auto& [from, to] : {std::pair{first, down}, std::pair{second, end}})
    {
        const std::string round = run.out.substr(from, to - from);
        EXPECT_TRUE(Contains(round, "STATUS Sessions: Main (Scenario market)\n")) << round;
        for (const DayWindow& window : windows)
            EXPECT_TRUE(Contains(round, window.shows)) << window.kind << "\n" << round;
    }
    // The frame owns each tool window it opened, as the window manager is
    // told: they stay above it and go with it.
    const std::string opened = run.out.substr(first, down - first);
    for (const std::string owned : {"Market Depth - Power Base Prompt", "Main - Order Book for Scripted Trading",
                                    "Order Management", "Order Tracking", "Deals", "Deal Basket", "Market Events",
                                    "Ticker - ", "Mass Order Entry", "Market [Connected - Main]"})
    {
        SCOPED_TRACE(owned);
        size_t found = 0;
        for (size_t at = opened.find("OWNED " + owned); at != std::string::npos;
             at = opened.find("OWNED " + owned, at + 1), ++found)
        {
            const std::string line = opened.substr(at, opened.find('\n', at) - at);
            EXPECT_TRUE(line.ends_with(" main")) << line;
        }
        EXPECT_GT(found, 0u) << opened;
    }
    // Each order reached the server, came back as the best bid and went again.
    EXPECT_EQ(Occurrences(run.out, "CELL 3,5 50.20\nMENU "), 2u) << run.out;
    EXPECT_EQ(Occurrences(run.out, "CELL 3,5 50.10\n"), 4u) << run.out;
    EXPECT_EQ(Occurrences(server.Output(), "Pushed back the orders of a package of 1 actions\n"), 4u)
        << server.Output();
    // The chat room went with its session; the other windows stayed.
    const std::string between = run.out.substr(down, second - down);
    EXPECT_FALSE(Contains(between, "CHATROOM ")) << between;
    EXPECT_TRUE(Contains(between, "WINDOW Deal Basket\n")) << between;
    // Only the order history's queries, which the scripted server leaves
    // unanswered, were reported.
    std::istringstream messages(Messages(run));
    for (std::string message; std::getline(messages, message);)
        EXPECT_TRUE(message == "Error|The server did not send a result in response to a query that demands one." ||
                    message == "Error|Unable to query orders from server.")
            << message;
    for (const char* file : {"ToolsOptions.cfg", "WindowsPos.cfg", "FavouriteWindows.cfg", "WorkbookAccountMappings.cfg"})
        EXPECT_TRUE(fs::exists(user.Config() / file)) << file;
    EXPECT_TRUE(fs::exists(accountsPng));
}

namespace
{
// Every command a menu, toolbar or accelerator table of the resource package
// sends.
void AddMenuCommands(const platform::MenuItemResource& menu, std::set<uint32_t>& ids)
{
    for (const platform::MenuItemResource& item : menu.children)
    {
        if (item.popup)
            AddMenuCommands(item, ids);
        else if (!item.separator)
            ids.insert(item.id);
    }
}

std::set<uint32_t> ResourceCommands(const platform::CResourcePackage& package)
{
    std::set<uint32_t> ids;
    for (const auto& [id, menu] : package.GetMenus())
        AddMenuCommands(menu, ids);
    for (const auto& [id, toolbar] : package.GetToolbars())
        for (const uint32_t button : toolbar.buttons)
            if (button != 0)
                ids.insert(button);
    for (const auto& [id, table] : package.GetAcceleratorTables())
        for (const platform::AcceleratorResource& key : table)
            ids.insert(key.command);
    return ids;
}

// The "COMMANDS <class> <id>..." lines of a run, by class.
std::map<std::string, std::set<uint32_t>> CommandTables(const std::string& out)
{
    std::map<std::string, std::set<uint32_t>> tables;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("COMMANDS ", 0) != 0)
            continue;
        std::istringstream words(line.substr(9));
        std::string name;
        words >> name;
        std::set<uint32_t>& ids = tables[name];
        for (uint32_t id = 0; words >> id;)
            ids.insert(id);
    }
    return tables;
}

// Commands the windows handle that no menu, toolbar or accelerator table of
// the resource package sends, and how a user reaches each: from what a
// window builds itself, or as the second identifier of a command the package
// sends (the twin).
struct ReachedOtherwise
{
    uint32_t first, last;
    uint32_t twin;
    const char* how;
};
const ReachedOtherwise kReachedOtherwise[] = {
    {1000, 1011, 0, "the order book toolbar's step menus, which the window builds under its first four buttons"},
    {1100, 1111, 0, "(as 1000)"},
    {1200, 1211, 0, "(as 1000)"},
    {1300, 1311, 0, "(as 1000)"},
    {32958, 32958, 0, "Always on Top in the system menu of the windows that build one (checked below)"},
    {32952, 32957, 0, "the workbook frame's formatting bar: its border style button and the button's tear-off"},
    {32959, 32964, 0, "(as 32952)"},
    {32965, 32969, 0, "the formatting bar's colour buttons and its font face and size boxes"},
    {33117, 33168, 0, "the favourite windows the workbook frame lists in Window > Favourites as the menu opens"},
    {33191, 33191, 0, "Always On Top, which the workbook frame adds to its Window menu in single-frame mode"},
    {32826, 32826, 57600, "the application's second New"},
    {32928, 32928, 32981, "the second Join Chat Room"},
    {32973, 32973, 32930, "the second Deal Basket"},
    {33183, 33183, 32976, "the second Duplicate Sheet"},
    {1929, 1929, 33113, "the market depth frame's switch of its view, as the header menu's Aggregate View"},
    {57608, 57608, 57607, "printing without the print dialog"},
};

bool IsReachedOtherwise(uint32_t id)
{
    for (const ReachedOtherwise& entry : kReachedOtherwise)
        if (id >= entry.first && id <= entry.last)
            return true;
    return false;
}

// The entries of each menu a run reported (a menu bar, a menu of it as it
// showed, a cell's popup), each as "<what>: <entry>|<entry>...", with the
// entries' texts as shown ("&" kept, greyed and submenu marks taken off).
std::vector<std::pair<std::string, std::vector<std::wstring>>> ShownMenus(const std::string& out)
{
    std::vector<std::pair<std::string, std::vector<std::wstring>>> menus;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
    {
        std::string what;
        std::string items;
        if (line.rfind("MENUBAR ", 0) == 0)
        {
            what = "menu bar";
            items = line.substr(8);
        }
        else if (line.rfind("MENUITEMS ", 0) == 0 && line.find(" = ") != std::string::npos)
        {
            what = line.substr(10, line.find(" = ") - 10);
            items = line.substr(line.find(" = ") + 3);
        }
        else if (line.rfind("MENU ", 0) == 0 && line != "MENU none")
        {
            what = "cell menu";
            items = line.substr(5);
        }
        else
            continue;
        std::vector<std::wstring> texts;
        std::istringstream split(items);
        for (std::string item; std::getline(split, item, '|');)
        {
            if (item == "-")
                continue;
            if (item.size() > 1 && item.front() == '[' && item.back() == ']')
                item = item.substr(1, item.size() - 2);
            if (!item.empty() && item.back() == '>')
                item.pop_back();
            texts.push_back(platform::FromUtf8(item));
        }
        menus.emplace_back(what + ": " + items, texts);
    }
    return menus;
}
}

// Every command the program's frames, views and application handle can be
// reached: from a menu, a toolbar or an accelerator table of the resource
// package, or as the list above says. The run opens a window of every kind
// (a workbook with grid, web and watch-list tabs, a detached watch list, a
// market depth, an order book and the mass order entry window) and reports
// their command tables. The edit commands the grid kit's view carries out
// by its keys are handled by the workbook's grid view and sent by a menu, and
// (in a second run, each window a frame of its own) every system menu a
// window built shows on a right click on the window. The menus it shows in
// design and trading mode, grid and web tabs and a cell's popups, give each
// mnemonic to one entry. A suite of its own, so a process of its own.
TEST(ProgramReach, EveryCommandTheWindowsHandleIsInAMenuAToolbarOrAnAcceleratorOrReachedOtherwise)
{
    ProgramUser user;
    testsupport::WriteFileBytes(user / "reach.scenario", std::string(kFuturesScenario) +
                                                         "price 102 bid 117.02 10\n"
                                                         "price 102 ask 117.05 15\n");
    ScenarioServerProgram server(user / "reach.scenario");
    const uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(RunFirstWithSeveralAccounts(user));
    ASSERT_NO_FATAL_FAILURE(SaveScenarioAccounts(user, port));

    const ProgramRun run = RunProgram(
        ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
        PlaceBoblPricesObject("") +
            "menus;menu:2,2;menu:8,6;mode:trading;text:2,2=117.02;menus;menu:2,2;menu:8,6;cell:2,2;command:32910;"
            "answer:Main|Futures||;command:33179;command:33183;command:32936;command:32935;mode:design;"
            "command:32839;menus;mode:trading;menus;commands;saveas:" +
            (user / "Reach.ru8").string() + ";exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_EQ("", Messages(run)) << run.out << run.err;

    const std::map<std::string, std::set<uint32_t>> tables = CommandTables(run.out);
    for (const char* kind : {"application", "CZentryWorkbookFrame", "CZentryGridView", "CZentryWebView",
                             "CZentrySplitterView", "CZentryWatchListView", "CZentryDetachedWnd", "CZentryDoc",
                             "CMarketDepth", "CMarketDepthView", "COrderBookFrame", "COrderBookView",
                             "CMassOrderEntryWnd", "CMassOrderEntryView"})
        EXPECT_TRUE(tables.count(kind)) << kind << " was not open:\n" << run.out;

    platform::CResourcePackage package;
    std::wstring error;
    ASSERT_TRUE(package.Parse(Package(), error));
    const std::set<uint32_t> reached = ResourceCommands(package);
    std::map<uint32_t, std::string> unreached;
    std::set<uint32_t> handled;
    for (const auto& [kind, ids] : tables)
        for (const uint32_t id : ids)
        {
            handled.insert(id);
            if (!reached.count(id) && !IsReachedOtherwise(id))
                unreached[id] += " " + kind;
        }
    std::string report;
    for (const auto& [id, kinds] : unreached)
        report += std::to_string(id) + kinds + "\n";
    EXPECT_EQ("", report) << "handled (by) but sent by no menu, toolbar or accelerator";
    // The list holds no command that nothing handles, and a twin is sent by
    // the package.
    for (const ReachedOtherwise& entry : kReachedOtherwise)
    {
        for (uint32_t id = entry.first; id <= entry.last; ++id)
            EXPECT_TRUE(handled.count(id)) << id << " is handled by none";
        if (entry.twin)
            EXPECT_TRUE(reached.count(entry.twin)) << entry.twin;
    }

    // The edit commands the grid kit's view carries out itself (by its keys)
    // are handled by the workbook's grid view and sent by a menu too.
    const auto gridView = tables.find("CZentryGridView");
    ASSERT_NE(gridView, tables.end());
    for (const uint32_t id : gui::kGridViewEditCommands)
    {
        EXPECT_TRUE(gridView->second.count(id)) << id << " is not handled by the grid view";
        EXPECT_TRUE(reached.count(id)) << id << " is sent by no menu, toolbar or accelerator";
    }

    // Each menu bar and menu as it showed, and each cell popup.
    const auto menus = ShownMenus(run.out);
    EXPECT_GE(menus.size(), 40u) << run.out;
    for (const auto& [menu, texts] : menus)
        EXPECT_EQ(menutest::SharedMnemonics(texts), L"") << menu;

    // Windows build their system menus (with Always on Top) when each
    // window is a frame of its own: every one the run opens (the order book
    // and the deal basket) shows its menu on the user's right click on the
    // window.
    ASSERT_NO_FATAL_FAILURE(SwitchToolsOption(user, "SingleFrameMode", false));
    const ProgramRun frames = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                                         "command:32936;command:32930;systemmenus;exit");
    ASSERT_TRUE(frames.finished) << frames.out << frames.err;
    std::istringstream lines(frames.out);
    int systemMenus = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("SYSTEMMENU ", 0) == 0)
        {
            ++systemMenus;
            EXPECT_NE(line.find(" shown "), std::string::npos) << line;
            EXPECT_NE(line.find(" 32958"), std::string::npos) << line;
        }
    EXPECT_GE(systemMenus, 2) << frames.out;
    EXPECT_TRUE(Contains(frames.out, "SYSTEMMENU COrderBookFrame ")) << frames.out;
    EXPECT_TRUE(Contains(frames.out, "SYSTEMMENU CDealBasketDlg ")) << frames.out;
}

// File > Print Setup... opens the print setup of the program's printer, on
// which the grids print; File > Page Setup... the page setup of the sheet.
TEST(ProgramPrinting, PrintSetupAndPageSetupOpenTheirOwnDialogs)
{
    ProgramUser user;
    const std::string printSetup = FreshScreenshot("zentry8_print_setup.png");
    const std::string pageSetup = FreshScreenshot("zentry8_page_setup.png");
    const ProgramRun run = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                                      "dialog:" + printSetup + ";choose:File|Print Setup...;dialog:" + pageSetup +
                                          ";choose:File|Page Setup...;exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_EQ("", Messages(run)) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "CHOSEN File|Print Setup... ok\nDIALOG Print Setup\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "CHOSEN File|Page Setup... ok\nDIALOG Page Setup\n")) << run.out;
    EXPECT_TRUE(fs::exists(printSetup));
    EXPECT_TRUE(fs::exists(pageSetup));
}

// A print start (the shell's print command, /p) opens the workbook, prints
// its sheets on the program's printer (the tests' PDF file) and ends with
// status 0; /pt naming a printer that does not exist says so before the
// workbook is opened, prints nothing and ends with status 1.
TEST(ProgramPrinting, APrintStartPrintsTheWorkbooksSheetsAndEnds)
{
    ProgramUser user;
    const fs::path book = user / "Harvest.ru8";
    const ProgramRun made = RunProgram(
        ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
        "value:2,2=Northern Wheat;sheet:Barley;tabs;value:3,3=Southern Barley;saveas:" + book.string() + ";exit");
    ASSERT_TRUE(made.finished) << made.out << made.err;
    ASSERT_TRUE(Contains(made.out, "TABS Barley|Sheet 1\nSAVED " + book.string() + " ok\n")) << made.out;

    const auto print = [&](const fs::path& pdf, std::vector<std::string> arguments) {
        setenv("ZENTRY_PRINTER_FILE", pdf.c_str(), 1);
        arguments.insert(arguments.begin(), {"-FilePath", user.Config().string(), "/NoSplash"});
        const ProgramRun run = RunProgram(ZENTRY_DRIVEN_PROGRAM, arguments, "exit");
        unsetenv("ZENTRY_PRINTER_FILE");
        return run;
    };
    const fs::path pdf = user / "printed.pdf";
    const ProgramRun printed = print(pdf, {"/p", book.string()});
    ASSERT_TRUE(printed.finished) << printed.out << printed.err;
    EXPECT_EQ(0, printed.code) << printed.out << printed.err;
    EXPECT_EQ("", Messages(printed)) << printed.out;
    // The start ends without running its loop.
    EXPECT_FALSE(Contains(printed.out, "MAIN ")) << printed.out;
    ASSERT_TRUE(fs::exists(pdf));
    const ProgramRun info = RunProgram("/usr/bin/pdfinfo", {pdf.string()}, "");
    EXPECT_TRUE(Contains(info.out, "Pages:           2\n")) << info.out;
    // A page for each sheet, in the order of the tabs.
    const auto page = [&pdf](const char* number) {
        return RunProgram("/usr/bin/pdftotext", {"-f", number, "-l", number, pdf.string(), "-"}, "").out;
    };
    EXPECT_TRUE(Contains(page("1"), "Southern Barley")) << page("1");
    EXPECT_FALSE(Contains(page("1"), "Northern Wheat")) << page("1");
    EXPECT_TRUE(Contains(page("2"), "Northern Wheat")) << page("2");

    const fs::path unprinted = user / "unprinted.pdf";
    const ProgramRun unknown = print(unprinted, {"/pt", book.string(), "Nowhere Laser", "laserdrv", "lp0"});
    ASSERT_TRUE(unknown.finished) << unknown.out << unknown.err;
    EXPECT_EQ(1, unknown.code) << unknown.out << unknown.err;
    EXPECT_EQ("zentry8_driven|The printer \"Nowhere Laser\" was not found. The workbook \"" + book.string() +
                  "\" was not printed.\n",
              Messages(unknown));
    EXPECT_FALSE(fs::exists(unprinted));
}

// Help > Help Topics and F1 show the help that ships beside the program (the
// README's first hour and the guide of the windows) in the program's help
// window. A suite of its own, so a process of its own.
TEST(ProgramHelp, HelpTopicsAndF1ShowTheHelpBesideTheProgram)
{
    const fs::path help = fs::path(ZENTRY_DRIVEN_PROGRAM).parent_path() / "help" / "Zentry8.html";
    ASSERT_TRUE(fs::exists(help));
    const std::string text = testsupport::ReadFileBytes(help);
    EXPECT_TRUE(Contains(text, "A first hour with the example market"));
    EXPECT_TRUE(Contains(text, "The windows and where to find them"));
    for (const std::string& ask : {std::string("choose:Help|Help Topics"), std::string("key:F1")})
    {
        ProgramUser user;
        const ProgramRun run = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                                          ask + ";windows;exit");
        ASSERT_TRUE(run.finished) << run.out << run.err;
        EXPECT_EQ(0, run.code) << run.out << run.err;
        EXPECT_EQ("", Messages(run)) << ask << "\n" << run.out;
        EXPECT_TRUE(Contains(run.out, "WINDOW Zentry8 Help\n")) << ask << "\n" << run.out;
    }
}

namespace
{
// A scenario file of the repository with lines replaced; each must be there.
std::string ScenarioWith(const std::string& name, const std::vector<std::pair<std::string, std::string>>& replaced)
{
    std::string scenario =
        testsupport::ReadFileBytes(ZENTRY_SOURCE_DIR "/tests/support/tradingserver/scenarios/" + name);
    for (const auto& [line, replacement] : replaced)
    {
        const size_t at = scenario.find(line);
        EXPECT_NE(at, std::string::npos) << line;
        if (at != std::string::npos)
            scenario.replace(at, line.size(), replacement);
    }
    return scenario;
}

// The README's example account: "Example", ann on 127.0.0.1 at the port,
// the server's key file loaded, her password remembered and Chat ticked,
// with the chat server at the chat port.
void SaveExampleAccount(const ProgramUser& user, uint16_t port, uint16_t chatPort, const fs::path& keyFile)
{
    std::wstring key;
    ASSERT_TRUE(LoadProgramRegistryKey(key));
    accountstest::AccountsWorld world;
    world.type->GetServices().keyText = nullptr;
    world.type->GetServices().machineKeyText = nullptr;
    auto account = world.MakeAccount(L"Example", L"127.0.0.1", L"ann");
    account->GetMainEndpoint().port = port;
    account->GetChatEndpoint().port = chatPort;
    account->SetAutoConnect(false);
    ASSERT_TRUE(account->GetKeyDirectory().LoadFile(keyFile.wstring(), true));
    account->SetFlags(CAccountLoginDetails::kOwnProxySettings | CAccountLoginDetails::kPasswordRemembered);
    account->SetPassword(L"secret");
    account->SetChatEnabled(true);
    world.list.Insert(std::move(account));
    ASSERT_TRUE(world.list.Save(key, user.Config().wstring() + L"/"));
}
}

// A newcomer's chat: the README's example account on the example market and
// the example chat peer (both proving themselves with the market's key file)
// connects, and Trading > Join Chat Room... offers the peer's rooms and the
// room chosen opens with its messages. A suite of its own, so a process of
// its own.
TEST(ProgramChat, JoinChatRoomInTheTradingMenuOpensTheRoomChosen)
{
    ProgramUser user;
    const fs::path keyFile = user / "example.kxk";
    testsupport::WriteFileBytes(user / "example.scenario",
                                ScenarioWith("example.scenario", {{"port 11997\n", "port 0\n"},
                                                                  {"keyfile example.kxk\n",
                                                                   "keyfile " + keyFile.string() + "\n"}}));
    // The chat peer writes its key into the same key file, beside the
    // market's. Its news room, which opens by itself at logon, is joined here
    // from the menu as well: the room that opens at logon is the main
    // window's own tests' matter.
    testsupport::WriteFileBytes(user / "chat.scenario",
                                "port 0\n" + ScenarioWith("chat.scenario", {{"keyfile example.kxk\n",
                                                                            "keyfile " + keyFile.string() + "\n"},
                                                                           {"News for everybody\" 0x20F\n",
                                                                            "News for everybody\" 0x0F\n"}}));
    ScenarioServerProgram server(user / "example.scenario");
    const uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0);
    ScenarioServerProgram chat(user / "chat.scenario", SCRIPTED_CHAT_PEER_PATH);
    const uint16_t chatPort = chat.WaitForPort();
    ASSERT_NE(chatPort, 0);
    FirstRunToolsOptions(user);
    ASSERT_NO_FATAL_FAILURE(SaveExampleAccount(user, port, chatPort, keyFile));

    const std::string png = FreshScreenshot("zentry8_chat_room.png");
    const ProgramRun run = RunProgram(ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
                                      "connect:Example;room:Desk;choose:Trading|Join Chat Room...;chatroom:Desk|" +
                                          png + ";room:Market;choose:Trading|Join Chat Room...;chatroom:Market|;exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_EQ("", Messages(run)) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "CONNECT Example ok\nCHOSEN Trading|Join Chat Room... ok\nROOMCHOSEN Desk ok\n"
                                  "CHATROOM Desk [Connected - Example] messages 1\n"
                                  "CHOSEN Trading|Join Chat Room... ok\nROOMCHOSEN Market ok\n"
                                  "CHATROOM Market [Connected - Example] messages 1\n"))
        << run.out;
    EXPECT_TRUE(fs::exists(png));
}

// On a sheet linked to channel 1, a market depth window opened linked from a
// group object's line follows the instrument the user's click moves the
// current cell onto, whether a line of the group or a prices object's cell:
// its caption names it and it shows its levels. A suite of its own, so a
// process of its own.
TEST(ProgramLinkedWindows, LinkedWindowsFollowTheInstrumentUnderTheCurrentCell)
{
    ProgramUser user;
    testsupport::WriteFileBytes(user / "linked.scenario", std::string(kFuturesScenario) +
                                                          "price 101 bid 131.25 50\n"
                                                          "price 101 ask 131.30 20\n"
                                                          "price 102 bid 117.02 10\n"
                                                          "price 102 ask 117.05 15\n");
    ScenarioServerProgram server(user / "linked.scenario");
    const uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(RunFirstWithSeveralAccounts(user));
    ASSERT_NO_FATAL_FAILURE(SaveScenarioAccounts(user, port));

    // The group's lines are rows 2 (Bund) and 3 (Bobl); the prices object
    // of Bobl is at 8,2.
    const std::string group = FreshScreenshot("zentry8_linked_group_dialog.png");
    const std::string prices = FreshScreenshot("zentry8_linked_prices_dialog.png");
    const ProgramRun run = RunProgram(
        ZENTRY_DRIVEN_PROGRAM, {"-FilePath", user.Config().string(), "/NoSplash"},
        "connect:Main;mode:design;cell:2,2;answer:Main|Futures|Instrument Name,Price Value@Bid,Price Value@Ask|" +
            group + ";command:32926;cell:8,2;pick:Main|Futures/Bobl Future|Price,Quantity|" + prices +
            ";command:32877;mode:trading;text:2,3=131.25;text:8,2=117.02;command:33101;main;"
            "menu:2,3=View Market Depth;depthrows:131.30;windows;click:3,3;depthrows:117.05;windows;click:2,3;depthrows:131.30;windows;"
            "click:8,2;depthrows:117.05;windows;saveas:" +
            (user / "Linked.ru8").string() + ";exit");
    ASSERT_TRUE(run.finished) << run.out << run.err;
    EXPECT_EQ(0, run.code) << run.out << run.err;
    EXPECT_EQ("", Messages(run)) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "DEPTH [1] Market Depth - Bund Future|131.30 shown\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "DEPTH [1] Market Depth - Bobl Future|117.05 shown\n")) << run.out;
    EXPECT_EQ(2u, Occurrences(run.out, "DEPTH [1] Market Depth - Bund Future|131.30 shown\n")) << run.out;
    EXPECT_EQ(2u, Occurrences(run.out, "DEPTH [1] Market Depth - Bobl Future|117.05 shown\n")) << run.out;
}
