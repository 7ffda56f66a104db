// The HTML pop-up and shell-execute steps: which pages open where, and how a
// command starts: an argument vector without a shell, the user's confirmation
// of what is read from files, the switch that turns every command off, and
// the report of a failed start from the window thread.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

#include "features/macros/ShellCommand.h"
#include "platform/gui/Resources.h"
#include "platform/text/Text.h"
#include "tests/features/macros/MacroTesting.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/PumpedWindowLoop.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorkCost.h"

#include <gtest/gtest.h>

namespace
{
using namespace macrotest;
using ZqMacroActions::CHtmlPopup;
using ZqMacroActions::CShellExecute;
using ZqMacroActions::CShellLaunch;

std::unique_ptr<ZqMacro::CAction> ReadStep(const ZqMacro::CActionType& kind, const Writer& data)
{
    kx::CBitBucket bucket = data.Bucket();
    return kind.ReadAction(bucket, Tagged());
}

Writer PopupData(const std::string& url, int32_t left, int32_t top, int32_t width, int32_t height)
{
    Writer data;
    data.Wide("ZqMacroActions::CHtmlPopup").U32(1).Wide(url).I32(left).I32(top).I32(width).I32(height);
    return data;
}

TEST(HtmlPopupStep, OpensWebPagesWhereTheStepSays)
{
    auto launcher = std::make_shared<FakeLauncher>();
    CHtmlPopup kind(launcher);
    testsupport::AnsweringPrompter prompter;
    FakeGrid grid;

    auto step = kind.CreateAction();
    auto& popup = dynamic_cast<CHtmlPopup::CAction&>(*step);
    popup.m_url = L"https://example.org/a";
    popup.m_left = popup.m_top = 0; // both 0: the system's position
    popup.m_width = 300;
    popup.m_height = 200;
    step->Execute(grid, 1, 1);
    popup.m_left = 10;
    step->Execute(grid, 1, 1);
    ASSERT_EQ(launcher->launched.size(), 2u);
    EXPECT_EQ(launcher->launched[0], (FakeLauncher::Opened{L"https://example.org/a", INT32_MIN, INT32_MIN, 300, 200}));
    EXPECT_EQ(launcher->launched[1], (FakeLauncher::Opened{L"https://example.org/a", 10, 0, 300, 200}));
    EXPECT_TRUE(prompter.asked.empty()); // made in the editor: not asked

    // Other addresses never reach the launcher, and a launcher failure is told.
    for (const wchar_t* url : {L"file:///etc/passwd", L"javascript:alert(1)", L""})
    {
        popup.m_url = url;
        step->Execute(grid, 1, 1);
        ASSERT_FALSE(prompter.asked.empty());
        EXPECT_EQ(prompter.asked.back().text, std::wstring(L"Failed to launch macro popup (") + url + L")");
        EXPECT_EQ(prompter.asked.back().flags & platform::MB_ICONMASK, platform::MB_ICONERROR);
    }
    EXPECT_EQ(launcher->launched.size(), 2u);
    launcher->answer = false;
    popup.m_url = L"http://example.org/";
    step->Execute(grid, 1, 1);
    EXPECT_EQ(prompter.asked.back().text, L"Failed to launch macro popup (http://example.org/)");
}

TEST(HtmlPopupStep, AStepReadFromAFileAsksBeforeItsFirstPage)
{
    auto launcher = std::make_shared<FakeLauncher>();
    CHtmlPopup kind(launcher);
    testsupport::AnsweringPrompter prompter;
    FakeGrid grid;
    auto step = ReadStep(kind, PopupData("https://example.org/read", INT32_MIN, INT32_MIN, 0, 0));
    ASSERT_NE(step, nullptr);

    prompter.answers = {platform::IDNO};
    step->Execute(grid, 1, 1);
    EXPECT_TRUE(launcher->launched.empty());
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_NE(prompter.asked[0].text.find(L"https://example.org/read"), std::wstring::npos);
    EXPECT_EQ(prompter.asked[0].flags & platform::MB_TYPEMASK, platform::MB_YESNO);
    EXPECT_EQ(prompter.asked[1].text, CHtmlPopup::kRefusedText);

    prompter.answers = {platform::IDYES};
    step->Execute(grid, 1, 1);
    step->Execute(grid, 1, 1); // the answer lasts
    EXPECT_EQ(launcher->launched.size(), 2u);
    EXPECT_EQ(prompter.asked.size(), 3u);
    EXPECT_TRUE(dynamic_cast<CHtmlPopup::CAction&>(*step->Clone()).IsConfirmed());
}

TEST(ShellCommandLine, SplitsAtBlanksAndGroupsByQuotesWithoutExpanding)
{
    const std::pair<const wchar_t*, std::vector<std::wstring>> cases[] = {
        {L"prog a  b", {L"prog", L"a", L"b"}},
        {L"prog \"two words\" x", {L"prog", L"two words", L"x"}},
        {L"prog $HOME ; | `id` *", {L"prog", L"$HOME", L";", L"|", L"`id`", L"*"}},
        {L"prog a\"b c\"d \"\"", {L"prog", L"ab cd", L""}},
        {L"  \t ", {}},
        {L"\"unterminated arg", {L"unterminated arg"}},
    };
    for (const auto& [command, words] : cases)
        EXPECT_EQ(CShellLaunch::SplitCommandLine(command), words) << platform::ToUtf8(command);
}

// A folder with a program that records its arguments, one run at a time.
class ShellStep : public ::testing::Test
{
protected:
    ShellStep()
    {
        record = folder / "record";
        log = folder / "log";
        WriteScript(record, "#!/bin/sh\n"
                            "text=\"RUN\n\"\n"
                            "for a in \"$@\"; do text=\"${text}ARG:$a\n\"; done\n"
                            "printf '%s' \"$text\" >> \"$MACRO_TEST_LOG\"\n");
    }

    static void WriteScript(const std::filesystem::path& path, const std::string& text)
    {
        std::ofstream(path) << text;
        ::chmod(path.c_str(), 0755);
    }
    // The log once it holds runs runs (empty when it never does).
    std::string AwaitRuns(size_t runs) const
    {
        for (int i = 0; i < 1000; ++i)
        {
            std::ifstream in(log);
            std::stringstream text;
            text << in.rdbuf();
            const std::string content = text.str();
            size_t count = 0;
            for (size_t at = content.find("RUN\n"); at != std::string::npos; at = content.find("RUN\n", at + 1))
                ++count;
            if (count >= runs)
                return content;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }
    std::unique_ptr<ZqMacro::CAction> ReadShellStep(const std::wstring& command)
    {
        Writer data;
        data.Wide("ZqMacroActions::CShellExecute").U32(1);
        const std::string utf8 = platform::ToUtf8(command);
        data.U32(static_cast<uint32_t>(command.size() * 2));
        for (wchar_t ch : command)
            data.U8(ch & 0xFF).U8(ch >> 8);
        data.I32(10);
        return ReadStep(kind, data);
    }
    std::wstring RecordCommand() const { return L"\"" + record.wstring() + L"\""; }

    testsupport::TempDir folder;
    std::filesystem::path record, log;
    testsupport::ScopedEnv logEnv{"MACRO_TEST_LOG", (folder / "log").string()};
    testsupport::FakeMonotonicClock clock;
    testsupport::PumpedWindowLoop loop{clock};
    bool allowed = true;
    CShellExecute kind{&loop, [this] { return allowed; }};
    testsupport::AnsweringPrompter prompter;
    FakeGrid grid;
};

TEST_F(ShellStep, TheProgramGetsTheArgumentVectorLiterally)
{
    auto step = kind.CreateAction();
    auto& shell = dynamic_cast<CShellExecute::CAction&>(*step);
    shell.SetFromEditor(RecordCommand() + L" \"two words\" $HOME ; | \"a;b\" `id`", 10);
    step->Execute(grid, 1, 1);
    EXPECT_EQ(AwaitRuns(1), "RUN\nARG:two words\nARG:$HOME\nARG:;\nARG:|\nARG:a;b\nARG:`id`\n");
    EXPECT_TRUE(prompter.asked.empty()); // typed in the editor this run
}

TEST_F(ShellStep, AStepReadFromAWorkbookAsksWithTheExactVectorUntilConfirmed)
{
    const std::wstring command = RecordCommand() + L" \"x y\" z";
    // The same text typed in the editor is confirmed for that step only.
    auto typed = kind.CreateAction();
    dynamic_cast<CShellExecute::CAction&>(*typed).SetFromEditor(command, 10);
    typed->Execute(grid, 1, 1);
    ASSERT_FALSE(AwaitRuns(1).empty());
    EXPECT_TRUE(prompter.asked.empty());

    auto read = ReadShellStep(command);
    ASSERT_NE(read, nullptr);
    prompter.answers = {platform::IDNO};
    read->Execute(grid, 1, 1);
    ASSERT_EQ(prompter.asked.size(), 2u);
    const std::wstring& question = prompter.asked[0].text;
    EXPECT_NE(question.find(L"Program: " + record.wstring()), std::wstring::npos) << platform::ToUtf8(question);
    EXPECT_NE(question.find(L"[1] x y\n[2] z"), std::wstring::npos) << platform::ToUtf8(question);
    EXPECT_EQ(prompter.asked[0].flags & platform::MB_DEFMASK, platform::MB_DEFBUTTON2);
    EXPECT_EQ(prompter.asked[1].text, CShellExecute::kRefusedText);

    prompter.answers = {platform::IDYES};
    read->Execute(grid, 1, 1);
    read->Execute(grid, 1, 1);
    const std::string runs = AwaitRuns(3);
    EXPECT_EQ(runs, "RUN\nARG:x y\nARG:z\nRUN\nARG:x y\nARG:z\nRUN\nARG:x y\nARG:z\n");
    EXPECT_EQ(prompter.asked.size(), 3u); // asked once for the run
}

TEST_F(ShellStep, TheSettingSwitchesEveryCommandOff)
{
    allowed = false;
    auto step = kind.CreateAction();
    dynamic_cast<CShellExecute::CAction&>(*step).SetFromEditor(RecordCommand(), 10);
    step->Execute(grid, 1, 1);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, CShellExecute::kSwitchedOffText);
    allowed = true;
    step->Execute(grid, 1, 1);
    EXPECT_EQ(AwaitRuns(1), "RUN\n"); // only the second run started
}

TEST_F(ShellStep, AFailedStartIsReportedOnceFromTheWindowThread)
{
    const auto broken = folder / "broken";
    WriteScript(broken, "\x7f" "ELF not really a program");
    auto step = kind.CreateAction();
    dynamic_cast<CShellExecute::CAction&>(*step).SetFromEditor(broken.wstring(), 10);
    step->Execute(grid, 1, 1);
    ASSERT_TRUE(loop.AwaitPosted(1));
    EXPECT_TRUE(prompter.asked.empty()); // not from the worker
    loop.Pump();
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].flags & platform::MB_ICONMASK, platform::MB_ICONERROR);
    EXPECT_EQ(loop.PostedCount(), 1u);

    // Text that names neither a program nor a file or address starts nothing.
    dynamic_cast<CShellExecute::CAction&>(*step).SetFromEditor(L"no-such-program-anywhere --flag", 10);
    step->Execute(grid, 1, 1);
    EXPECT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(loop.PostedCount(), 1u);
}

TEST_F(ShellStep, FilesAndAddressesGoToTheDesktopOpenerAsOneArgument)
{
    WriteScript(folder / "xdg-open", "#!/bin/sh\nexec \"" + record.string() + "\" \"$@\"\n");
    const char* path = std::getenv("PATH");
    testsupport::ScopedEnv pathEnv("PATH", folder.Path().string() + ":" + (path ? path : ""));
    const auto document = folder / "my report.txt";
    std::ofstream(document) << "text";

    auto read = ReadShellStep(L"https://example.org/q?a=1&b=$HOME");
    prompter.answers = {platform::IDYES};
    read->Execute(grid, 1, 1);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_NE(prompter.asked[0].text.find(L"https://example.org/q?a=1&b=$HOME"), std::wstring::npos);
    EXPECT_EQ(AwaitRuns(1), "RUN\nARG:https://example.org/q?a=1&b=$HOME\n");

    auto typed = kind.CreateAction();
    dynamic_cast<CShellExecute::CAction&>(*typed).SetFromEditor(document.wstring(), 10);
    typed->Execute(grid, 1, 1);
    EXPECT_EQ(AwaitRuns(2), "RUN\nARG:https://example.org/q?a=1&b=$HOME\nRUN\nARG:" + document.string() + "\n");
}

TEST_F(ShellStep, ALongCommandIsTestedInOnePassAndBeyondTheBoundRefusedBeforeAnyQuestion)
{
    // One word from a stranger's workbook: an address up to the bound is
    // offered to the opener; past it the step fails at once, asking nothing.
    const std::wstring scheme = L"x-zentry:";
    struct Case
    {
        const char* what;
        size_t length;
        bool offered;
    };
    const Case cases[] = {
        {"an address of the longest command", CShellLaunch::kMostCommandCharacters, true},
        {"one character more", CShellLaunch::kMostCommandCharacters + 1, false},
        {"a hundred thousand characters", 100000, false},
        {"a million characters", 1000000, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::wstring command = scheme + std::wstring(c.length - scheme.size(), L'a');
        EXPECT_EQ(CShellLaunch(command).GetKind(), c.offered ? CShellLaunch::EKind::Open : CShellLaunch::EKind::None);
        auto read = ReadShellStep(command);
        ASSERT_NE(read, nullptr);
        prompter.asked.clear();
        prompter.answers = {platform::IDNO, platform::IDOK};
        read->Execute(grid, 1, 1);
        ASSERT_FALSE(prompter.asked.empty());
        if (c.offered)
            EXPECT_NE(prompter.asked[0].text.find(command), std::wstring::npos);
        else
        {
            EXPECT_EQ(prompter.asked.size(), 1u);
            EXPECT_EQ(prompter.asked[0].text, gui::LoadResourceString(CShellExecute::kFailedString));
            EXPECT_EQ(prompter.asked[0].flags & platform::MB_ICONMASK, platform::MB_ICONERROR);
        }
    }

    // Testing a command costs in proportion to its length.
    const auto costOf = [&scheme](size_t length) {
        const std::wstring command = scheme + std::wstring(length, L'a');
        return testsupport::ThreadSecondsOf([&command] {
            for (int i = 0; i < 20; ++i)
                CShellLaunch launch(command);
        });
    };
    const double shorter = costOf(3000);
    const double longer = costOf(30000);
    EXPECT_LT(testsupport::CostRatio(shorter, longer), 30.0) << shorter << " s, " << longer << " s";
}
}
