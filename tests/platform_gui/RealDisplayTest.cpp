// Windows over a dialog on a real X server: the test starts Xvfb on a display
// of its own and a small program (tests/programs/windows_on_display) on it
// with the xcb platform. The program grabs the whole screen through the root
// window while each window is up; in the grab, each window's area must show
// what it paints: its light face and its dark text, not a black or unpainted
// rectangle. (The offscreen tests render widgets and cannot see this.) The
// same holds for the screen as xwd dumps it, which reads it window by window
// and colormap by colormap.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <fstream>
#include <thread>
#include <vector>

#include <QImage>

#include "platform/files/CaptureFile.h"
#include "platform/system/ChildProcess.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/platform_gui/XkbLocking.h"

namespace
{
namespace fs = std::filesystem;

std::string Read(platform::CaptureFile& file)
{
    std::string text;
    uint64_t size = 0;
    file.ReadHead(1 << 20, text, size);
    return text;
}

// An X server of its own on a free display, which it reports on its output.
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        EXPECT_EQ(0, m_out.Create());
        EXPECT_EQ(0, m_err.Create());
        const std::string server = "/usr/bin/Xvfb";
        if (!fs::exists(server))
            return;
        // -noreset: the tests' clients come and go; a server that resets
        // when its last client leaves refuses connections while it does.
        m_started = m_server.Start(server, {"Xvfb", "-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten",
                                            "tcp", "-nolisten", "unix", "-noreset"},
                                   m_out.Fd(), m_err.Fd()) == 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (m_started && std::chrono::steady_clock::now() < end)
        {
            const std::string text = Read(m_out);
            if (text.find('\n') != std::string::npos)
            {
                m_display = ":" + text.substr(0, text.find('\n'));
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~VirtualDisplay() { m_server.KillAndReap(); }
    // Empty when the server did not come up.
    const std::string& Name() const { return m_display; }
    std::string Errors() { return Read(m_err); }

private:
    platform::CaptureFile m_out;
    platform::CaptureFile m_err;
    platform::ChildProcess m_server;
    bool m_started = false;
    std::string m_display;
};

// The screen in an xwd dump of the root window (24-bit true colour in 3 or 4
// bytes a pixel; xwd may name 24 bits a pixel and still store 4); a null image
// for anything else.
QImage ReadXwd(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto word = [&bytes](size_t index) -> uint32_t {
        const size_t at = index * 4;
        return at + 4 > bytes.size() ? 0
                                     : (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) |
                                           (uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
    };
    const uint64_t headerSize = word(0), format = word(2), width = word(4), height = word(5);
    const uint64_t byteOrder = word(7), bitsPerPixel = word(11), bytesPerLine = word(12), colours = word(19);
    const uint64_t start = headerSize + colours * 12;
    if (format != 2 || (bitsPerPixel != 24 && bitsPerPixel != 32) || width == 0 || width > 10000 ||
        height > 10000 || start + bytesPerLine * height > bytes.size())
        return QImage();
    const uint64_t step = bytesPerLine / width;
    if (step != 3 && step != 4)
        return QImage();
    QImage image(int(width), int(height), QImage::Format_RGB32);
    for (uint64_t y = 0; y < height; ++y)
        for (uint64_t x = 0; x < width; ++x)
        {
            const unsigned char* p = &bytes[start + y * bytesPerLine + x * step];
            uint32_t pixel = 0;
            for (uint64_t i = 0; i < step; ++i)
                pixel |= uint32_t(p[i]) << (8 * (byteOrder == 0 ? i : step - 1 - i));
            image.setPixel(int(x), int(y), 0xff000000u | (pixel & 0xffffffu));
        }
    return image;
}

struct Shade
{
    int light = 0;
    int dark = 0;
    int all = 0;
};

// The light (face) and dark (text) pixels inside the area, its edge left out.
Shade ShadeOf(const QImage& screen, const QRect& area)
{
    Shade shade;
    const QRect inside = area.adjusted(3, 3, -3, -3).intersected(screen.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
        {
            const int grey = qGray(screen.pixel(x, y));
            shade.light += grey > 180;
            shade.dark += grey < 90;
            ++shade.all;
        }
    return shade;
}

// Each test's X session: an X server of its own, a runtime folder, the
// folder the programs started there write their grabs to, and the
// environment those programs read.
class WindowsOnARealDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        m_display.emplace();
        ASSERT_FALSE(m_display->Name().empty())
            << "Xvfb (installed by ./test.sh) did not start: " << m_display->Errors();
        const fs::path run = m_home.Path() / "run";
        fs::create_directories(run);
        fs::permissions(run, fs::perms::owner_all);
        fs::create_directories(m_folder);
        m_shownOn.emplace("DISPLAY", m_display->Name());
        m_platform.emplace("QT_QPA_PLATFORM", "xcb");
        m_runtime.emplace("XDG_RUNTIME_DIR", run.string());
        m_fonts.emplace("FONTCONFIG_FILE", ZENTRY_SOURCE_DIR "/platform/gui/fonts.conf");
    }

    // Runs the placing program with the arguments under openbox and gives
    // its output; a failure is reported and gives what there was.
    std::string RunUnderWindowManager(const std::vector<std::string>& arguments)
    {
        const std::string manager = "/usr/bin/openbox";
        EXPECT_TRUE(fs::exists(manager)) << "openbox (installed by ./test.sh) is missing";
        platform::CaptureFile managerOut;
        EXPECT_EQ(0, managerOut.Create());
        platform::ChildProcess windowManager;
        EXPECT_EQ(0, windowManager.Start(manager, {"openbox", "--sm-disable"}, managerOut.Fd(), managerOut.Fd()));

        platform::CaptureFile out;
        platform::CaptureFile err;
        EXPECT_EQ(0, out.Create());
        EXPECT_EQ(0, err.Create());
        platform::ChildProcess program;
        std::vector<std::string> all{"windows_placed", m_folder.string()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        EXPECT_EQ(0, program.Start(WINDOWS_PLACED_PROGRAM, all, out.Fd(), err.Fd()));
        int code = -1;
        int error = 0;
        EXPECT_EQ(platform::ChildProcess::WaitResult::Exited, program.Wait(std::chrono::seconds(120), code, error));
        windowManager.KillAndReap();
        const std::string output = Read(out);
        EXPECT_EQ(0, code) << output << Read(err) << Read(managerOut);
        return output;
    }

    const fs::path m_folder = fs::path(ZENTRY_BINARY_DIR) / "screenshots" / "on_display";
    std::string DisplayName() const { return m_display->Name(); }

private:
    std::optional<VirtualDisplay> m_display;
    testsupport::TempDir m_home;
    std::optional<testsupport::ScopedEnv> m_shownOn;
    std::optional<testsupport::ScopedEnv> m_platform;
    std::optional<testsupport::ScopedEnv> m_runtime;
    std::optional<testsupport::ScopedEnv> m_fonts;
};
}

TEST_F(WindowsOnARealDisplay, EveryWindowOverADialogPaintsItsFaceAndText)
{
    platform::CaptureFile out;
    platform::CaptureFile err;
    ASSERT_EQ(0, out.Create());
    ASSERT_EQ(0, err.Create());
    platform::ChildProcess program;
    ASSERT_EQ(0, program.Start(WINDOWS_ON_DISPLAY_PROGRAM, {"windows_on_display", m_folder.string()}, out.Fd(),
                               err.Fd()));
    int code = -1;
    int error = 0;
    ASSERT_EQ(platform::ChildProcess::WaitResult::Exited, program.Wait(std::chrono::seconds(120), code, error));
    const std::string output = Read(out);
    ASSERT_EQ(0, code) << output << Read(err);

    std::map<std::string, QRect> grabbed;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        std::string word, kind;
        int x = 0, y = 0, width = 0, height = 0;
        if (words >> word >> kind >> x >> y >> width >> height && word == "GRAB")
            grabbed[kind] = QRect(x, y, width, height);
    }
    for (const char* kind : {"message_box", "nested_dialog", "menu_popup", "waiting_window"})
    {
        SCOPED_TRACE(kind);
        ASSERT_EQ(grabbed.count(kind), 1u) << output;
        const QImage grab(QString::fromStdString((m_folder / (std::string(kind) + ".png")).string()));
        const QImage dump = ReadXwd(m_folder / (std::string(kind) + ".xwd"));
        for (const auto& [how, screen] : {std::pair{"grabbed", &grab}, std::pair{"dumped by xwd", &dump}})
        {
            SCOPED_TRACE(how);
            ASSERT_FALSE(screen->isNull());
            const Shade shade = ShadeOf(*screen, grabbed[kind]);
            ASSERT_GT(shade.all, 0);
            // Mostly its light face, and the dark strokes of its text.
            EXPECT_GT(shade.light * 2, shade.all) << shade.light << " light of " << shade.all;
            EXPECT_GE(shade.dark, 20) << shade.dark << " dark of " << shade.all;
        }
    }
}

// Under a window manager (openbox), on a 1600x1000 screen: a dialog and a new
// window go over the main window, and a saved place beyond the screen's corner, a
// window larger than the screen and a saved place given to a shown window
// all end inside the screen's available area, frame included.
TEST_F(WindowsOnARealDisplay, EveryWindowIsPlacedInsideTheScreenUnderAWindowManager)
{
    const std::string output = RunUnderWindowManager({});
    ASSERT_FALSE(HasFailure());

    std::map<std::string, QRect> places;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        std::string word;
        int x = 0, y = 0, width = 0, height = 0;
        if (!(words >> word))
            continue;
        if (word == "PLACED")
            words >> word;
        if (words >> x >> y >> width >> height)
            places[word] = QRect(x, y, width, height);
    }
    ASSERT_EQ(places.count("AREA"), 1u) << output;
    const QRect area = places["AREA"];
    EXPECT_EQ(area, QRect(0, 0, 1600, 1000));
    for (const char* kind : {"dialog", "new", "saved", "large", "restored"})
    {
        ASSERT_EQ(places.count(kind), 1u) << kind << "\n" << output;
        EXPECT_TRUE(area.contains(places[kind])) << kind << "\n" << output;
    }
    // The dialog and the new window are over the main window.
    for (const char* kind : {"dialog", "new"})
        EXPECT_LE((places[kind].center() - places["MAIN"].center()).manhattanLength(), 40) << kind << "\n" << output;
    // A saved place keeps its size where it fits, and the frame read is the
    // window manager's whole frame around it.
    EXPECT_GT(places["saved"].width(), 800) << output;
    EXPECT_GT(places["saved"].height(), 500) << output;
}

// Under a window manager, a resizable dialog sized 40 x 30 larger moves the
// control that follows its corner by just that, its grip stays inside, a
// drop-down measured again keeps its height, and a window brought up to its
// layout's least size gets that size, frame included, where its frame was.
TEST_F(WindowsOnARealDisplay, ResizableDialogsFollowTheirSizeUnderAWindowManager)
{
    const std::string output = RunUnderWindowManager({"dialogs"});
    ASSERT_FALSE(HasFailure());
    ASSERT_NE(output.find("DONE"), std::string::npos) << output;
    for (const char* expected : {"MOVED resizing 40 30\n", "GRIP resizing 1\n", "MOVED layout 40 30\n",
                                 "REMEASURED 1\n"})
        EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
    std::istringstream lines(output.substr(output.find("BEFORE")));
    std::string word;
    int beforeX = 0, beforeY = 0, x = 0, y = 0, width = 0, height = 0, leastWidth = 0, leastHeight = 0;
    ASSERT_TRUE(lines >> word >> beforeX >> beforeY >> word >> x >> y >> width >> height >> word >> leastWidth >>
                leastHeight)
        << output;
    EXPECT_EQ(QRect(x, y, width, height), QRect(beforeX, beforeY, leastWidth, leastHeight)) << output;
}

// Under a window manager, a plain window the program gives an owner is kept
// above its owner as dialogs and tool windows are: the window manager is told
// the owner (WM_TRANSIENT_FOR) from the first show, after the owner changed
// while shown or while hidden, and no more once the window has none. Raised,
// the owner stays below its windows; minimised, they go with it and come back
// with it; when the owner's window is made anew (always on top and back),
// its windows name the new one and stay above it. The owned window keeps its
// minimise, maximise and close buttons.
// A window that keeps its owner from the window manager is told none.
TEST_F(WindowsOnARealDisplay, OwnedWindowsStayAboveTheirOwnerUnderAWindowManager)
{
    const std::string output = RunUnderWindowManager({"owners"});
    ASSERT_FALSE(HasFailure());
    ASSERT_NE(output.find("DONE"), std::string::npos) << output;
    struct Expected
    {
        const char* kind;
        const char* owner;
        bool above;
        int minimisedState;
    };
    for (const Expected& expected : {Expected{"owned", "main", true, 3}, Expected{"handed", "main", true, 3},
                                     Expected{"later", "main", true, 3}, Expected{"tool", "main", true, 3},
                                     Expected{"released", "none", false, 1}, Expected{"unowned", "none", false, 1},
                                     Expected{"kept", "none", false, 1}})
    {
        SCOPED_TRACE(expected.kind);
        const std::string kind = std::string(" ") + expected.kind + " ";
        EXPECT_NE(output.find("OWNER" + kind + expected.owner + "\n"), std::string::npos) << output;
        EXPECT_NE(output.find("ABOVE" + kind + (expected.above ? "1" : "0") + "\n"), std::string::npos) << output;
        EXPECT_NE(output.find("STATE" + kind + std::to_string(expected.minimisedState) + "\n"), std::string::npos)
            << output;
        if (expected.above)
        {
            EXPECT_NE(output.find("RESTORED" + kind + "1\n"), std::string::npos) << output;
            EXPECT_NE(output.find("RECREATED" + kind + "main 1\n"), std::string::npos) << output;
        }
    }
    EXPECT_NE(output.find("ACTIONS owned 1 1 1\n"), std::string::npos) << output;
}

// The lock states come from the X server's keyboard as its keys set them.
TEST_F(WindowsOnARealDisplay, TheKeyboardsLockStatesAreReadFromTheServer)
{
    struct Case
    {
        bool caps, num;
    };
    for (const Case& locks : {Case{true, false}, Case{false, true}, Case{false, false}})
    {
        SCOPED_TRACE(std::to_string(locks.caps) + "," + std::to_string(locks.num));
        xkblocking::Locks read;
        ASSERT_TRUE(xkblocking::SetAndReadLocks(DisplayName(), locks.caps, locks.num, read));
        EXPECT_EQ(read.caps, locks.caps);
        EXPECT_EQ(read.num, locks.num);
        EXPECT_FALSE(read.scroll);
    }
}
