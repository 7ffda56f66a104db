#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "platform/windowing/Prompter.h"
#include "platform/text/Text.h"
#include "settings/FileReader.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/PersistableWindow.h"
#include "settings/PersistableWindowManager.h"
#include "settings/WorkspaceManager.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/FakeWindowAccess.h"
#include "tests/support/TempDir.h"

namespace workspacemanagertest
{
using testsupport::AnsweringPrompter;
using testsupport::TempDir;

class TestWindow : public IPersistableWindow
{
public:
    TestWindow(std::wstring name, bool workbookFrame = false) : m_name(std::move(name)), m_workbookFrame(workbookFrame)
    {
    }
    std::wstring GetPersistName() const override { return m_name; }
    platform::IWindowAccess* GetPersistedWindow() const override { return &access; }
    bool IsWorkbookFrame() const override { return m_workbookFrame; }
    platform::IWindowAccess* GetWindowHandle() const override { return &access; }
    void Save(CPersistableDetails& details) override
    {
        IPersistableWindow::Save(details);
        if (m_workbookFrame)
            details.SetString(CPersistableWindowManager::kWorkbookUrlKey, m_name);
    }
    void SetLeft(int32_t left)
    {
        access.placement.rcNormalPosition = {left, 10, left + 300, 210};
        access.placement.showCmd = platform::SW_SHOWNORMAL;
    }
    int32_t GetLeft() const { return access.placement.rcNormalPosition.left; }

    mutable testsupport::FakeWindowAccess access;

private:
    std::wstring m_name;
    bool m_workbookFrame;
};

// The program's windows: a z-order (top first) of windows the test or the
// module made; closing one destroys it.
class FakeWindows : public IWorkspaceWindows
{
public:
    std::vector<IPersistableWindow*> GetTopLevelWindows() const override
    {
        std::vector<IPersistableWindow*> windows;
        for (const auto& window : zOrder)
            windows.push_back(window.get());
        return windows;
    }
    bool IsWindowDisabled(const IPersistableWindow& window) const override
    {
        return disabled.count(window.GetPersistName()) != 0;
    }
    void CloseWindow(IPersistableWindow& window) override
    {
        closed.push_back(window.GetPersistName());
        zOrder.erase(std::remove_if(zOrder.begin(), zOrder.end(),
                                    [&](const std::unique_ptr<TestWindow>& w) { return w.get() == &window; }),
                     zOrder.end());
    }
    void NotifyFocusWindow() override { ++focusNotices; }
    void BeginWaitCursor() override { ++waitDepth; }
    void EndWaitCursor() override { --waitDepth; }
    void ShowHiddenWorkbookFrames() override { ++framesShown; }
    void RestackDetachedWindows() override { ++restacks; }
    void* GetMainWindow() const override { return const_cast<FakeWindows*>(this); }
    bool IsWorkbookLink(const std::wstring& text) const override { return text.rfind(L"zq8:", 0) == 0; }

    TestWindow& Open(const std::wstring& name, int32_t left = 0, bool workbookFrame = false)
    {
        zOrder.insert(zOrder.begin(), std::make_unique<TestWindow>(name, workbookFrame));
        zOrder.front()->SetLeft(left);
        return *zOrder.front();
    }
    TestWindow* Find(const std::wstring& name) const
    {
        for (const auto& window : zOrder)
            if (window->GetPersistName() == name)
                return window.get();
        return nullptr;
    }
    std::vector<std::wstring> Names() const
    {
        std::vector<std::wstring> names;
        for (const auto& window : zOrder)
            names.push_back(window->GetPersistName());
        return names;
    }

    std::vector<std::unique_ptr<TestWindow>> zOrder;
    std::set<std::wstring> disabled;
    std::vector<std::wstring> closed;
    int focusNotices = 0;
    int waitDepth = 0;
    int framesShown = 0;
    int restacks = 0;
};

// The core module: reopens windows of its kinds (reusing a single-instance
// window that is open) and opens workbooks into frames.
class TestModule : public IWorkspaceModule
{
public:
    explicit TestModule(FakeWindows& windows) : m_windows(windows) {}
    bool PrepareWorkspaceLoad() override
    {
        ++preparations;
        return agrees;
    }
    void WorkspaceLoadEnded() override
    {
        ++ends;
        if (onEnd)
            onEnd();
    }
    void OpenWindow(const std::wstring& name)
    {
        made.push_back(name);
        if (failingWindows.count(name))
            throw std::runtime_error("window not made");
        TestWindow* window = m_windows.Find(name);
        if (window && IsReusableWindow(name))
            manager->OnWindowReopened(*window, std::wstring());
        else
            window = &m_windows.Open(name, -1);
        window->RestorePosition();
    }
    void OpenWorkbook(const std::wstring& location)
    {
        if (failingWorkbooks.count(location))
            throw XOpenWorkbookFailed(L"cannot open " + location);
        made.push_back(location);
        m_windows.Open(location, -1, true).RestorePosition();
    }

    bool agrees = true;
    int preparations = 0;
    int ends = 0;
    std::function<void()> onEnd;
    std::set<std::wstring> failingWorkbooks;
    std::set<std::wstring> failingWindows;
    std::vector<std::wstring> made;
    CWorkspaceManager* manager = nullptr;

private:
    FakeWindows& m_windows;
};

class WorkspaceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetSingleFrameMode(false);
        Make();
    }
    void TearDown() override
    {
        windows.zOrder.clear();
        manager.reset();
    }
    void Make()
    {
        manager = std::make_unique<CWorkspaceManager>(Folder(), settings);
        manager->SetModule(&module);
        module.manager = manager.get();
        manager->SetWindows(&windows);
        for (const wchar_t* kind : {L"OrderBook", L"DealBasket", L"DealNotify", L"MarketDepth"})
            manager->RegisterWindowKind(kind, &TestModule::OpenWindow);
        manager->SetWorkbookOpener(
            std::make_unique<CWorkspaceCreateFunctionArg<void (TestModule::*)(const std::wstring&)>>(
                &TestModule::OpenWorkbook));
    }
    void SetSingleFrameMode(bool on)
    {
        CPersistableDetails details(L"General");
        details.SetString(L"SingleFrameMode", on ? L"true" : L"false");
        settings.Load(details);
    }
    std::wstring Folder() const { return dir.Path().wstring(); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(dir / name); }

    TempDir dir;
    CGeneralSettings settings;
    AnsweringPrompter prompter;
    FakeWindows windows;
    TestModule module{windows};
    std::unique_ptr<CWorkspaceManager> manager;
};

TEST(WorkspaceFileNames, DataSetNamesBecomeFileNames)
{
    struct Case
    {
        std::wstring dataSet;
        std::wstring file;
    };
    const std::wstring longStem(300, L'x');
    const std::wstring wide(200, L'\u00e9'); // two bytes each in UTF-8
    const Case cases[] = {
        {L"WindowsPos", L"WindowsPos"},
        {L"c:\\books\\a?b|c*.zq8", L"c__books_a_b_c_.zq8"},
        {L"/home/u/<x>\"y\".zq8", L"_home_u__x__y_.zq8"},
        // Cut from the start: the stem and ".cfg" fit in 255 bytes.
        {L"/" + longStem + L".zq8", longStem.substr(300 - 251) + L".zq8"},
        {wide, wide.substr(200 - 125)},
    };
    for (const Case& c : cases)
    {
        const std::wstring file = MakeDataSetFileName(c.dataSet);
        EXPECT_EQ(file, c.file);
        const std::wstring path = MakeFilePath(L"", file, L".cfg");
        EXPECT_LE(platform::Utf8Length(path), 255u);
    }
}

TEST(WorkspaceFileNames, OnlyATrailingWorkspaceExtensionIsDropped)
{
    struct Case
    {
        const wchar_t* name;
        const wchar_t* path;
    };
    const Case cases[] = {
        {L"a", L"/w/a.ru8vws"},
        {L"a.ru8vws", L"/w/a.ru8vws"},
        {L"a.ru8vws.old", L"/w/a.ru8vws.old.ru8vws"},
        {L"my.layout", L"/w/my.layout.ru8vws"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeWorkspaceFilePath(L"/w", c.name, L".ru8vws"), c.path) << c.name;
}

TEST(WorkspaceFileNames, ReusableWindowsAndOverlap)
{
    for (const wchar_t* name : {L"SingleInstanceDealsDlg", L"SingleInstanceOrderManDlg", L"DealBasket",
                                L"ManageMarketEventsDlg", L"Order Tracking", L"DealNotify$7", L"DealConfirmMsgBox$1",
                                L"ChatRoomDlg$room"})
        EXPECT_TRUE(IsReusableWindow(name)) << name;
    for (const wchar_t* name : {L"DealBasket$1", L"OrderBook", L"Order Tracking2", L"dealnotify"})
        EXPECT_TRUE(IsClosableWindow(name)) << name;

    platform::WINDOWPLACEMENT placement;
    placement.rcNormalPosition = {100, 100, 200, 200};
    EXPECT_TRUE(RectsOverlap(placement, {199, 199, 300, 300}));
    EXPECT_FALSE(RectsOverlap(placement, {200, 100, 300, 200})); // touching edges only
    EXPECT_FALSE(RectsOverlap(placement, {0, 0, 100, 300}));
    EXPECT_FALSE(IsRectOnDesktop(placement, nullptr));
}

TEST_F(WorkspaceManagerTest, PlacementsGoToWindowsPosAndComeBackOnceEach)
{
    EXPECT_FALSE(Exists("WindowsPos.cfg"));
    {
        TestWindow& book = windows.Open(L"OrderBook$1", 40);
        manager->SaveWindowPosition(book, L"");
        book.SetLeft(80);
        manager->SaveWindowPosition(book, L"");
    }
    const CPersistableDetails* root = manager->FindDataSet(L"")->FindSectionByPath({L""}, true);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetChildCount(), 1u);
    // Each stored place is written at once: a crash now loses nothing.
    EXPECT_TRUE(Exists("WindowsPos.cfg"));
    manager.reset(); // writes the set
    EXPECT_TRUE(Exists("WindowsPos.cfg"));

    windows.zOrder.clear();
    Make();
    TestWindow& again = windows.Open(L"OrderBook$1", 0);
    manager->RestoreWindowPosition(again, L"");
    EXPECT_EQ(again.GetLeft(), 80);
}

TEST_F(WorkspaceManagerTest, WorkbookDataSetsAreOpenedMovedAndWrittenUnderTheirPaths)
{
    TestWindow& frame = windows.Open(L"/books/q1:a.zq8", 30, true);
    // No file yet: the frame's state is stored first, then restored.
    EXPECT_TRUE(manager->UseDataSet(frame.GetPersistName(), frame));
    frame.SetLeft(70);
    manager->SaveWindowPosition(frame, frame.GetPersistName());
    manager->MoveDataSet(L"/books/q1:a.zq8", L"/books/q2.zq8", frame);
    EXPECT_EQ(manager->FindDataSet(L"/books/q1:a.zq8"), nullptr);
    ASSERT_NE(manager->FindDataSet(L"/books/q2.zq8"), nullptr);
    // The place was written under the old path when it was stored; the set
    // goes on under the new one.
    EXPECT_TRUE(Exists("_books_q1_a.cfg"));
    EXPECT_FALSE(Exists("_books_q2.cfg"));
    manager.reset();
    EXPECT_TRUE(Exists("_books_q2.cfg"));
}

TEST_F(WorkspaceManagerTest, SavedWorkspaceReopensItsWindowsAndWorkbooks)
{
    windows.Open(L"OrderBook$1", 11);
    windows.Open(L"DealNotify$42", 22);
    windows.Open(L"/books/a.zq8", 33, true).access.visible = true;
    ASSERT_TRUE(manager->SaveWorkspace(Folder(), L"desk"));
    EXPECT_TRUE(Exists("desk.ru8vws"));
    EXPECT_TRUE(manager->IsWorkspaceOpen());
    EXPECT_EQ(manager->GetWorkspacePath(), Folder() + L"/desk.ru8vws");

    // Another layout, then the workspace again.
    windows.zOrder.clear();
    windows.Open(L"MarketDepth", 5);
    windows.Open(L"DealBasket", 6);
    const std::wstring folder = Folder();
    ASSERT_TRUE(manager->LoadWorkspace(folder, L"desk"));

    EXPECT_EQ(module.preparations, 1);
    std::vector<std::wstring> made = module.made;
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, (std::vector<std::wstring>{L"/books/a.zq8", L"DealNotify$42", L"OrderBook$1"}));
    // The old closable window is closed, the reusable one not named too.
    EXPECT_EQ(windows.Find(L"MarketDepth"), nullptr);
    EXPECT_EQ(windows.Find(L"DealBasket"), nullptr);
    ASSERT_NE(windows.Find(L"OrderBook$1"), nullptr);
    EXPECT_EQ(windows.Find(L"OrderBook$1")->GetLeft(), 11);
    EXPECT_EQ(windows.Find(L"DealNotify$42")->GetLeft(), 22);
    EXPECT_EQ(windows.Find(L"/books/a.zq8")->GetLeft(), 33);
    EXPECT_EQ(manager->GetRestoredNames().size(), 3u);
    EXPECT_FALSE(manager->IsRestoring());
    EXPECT_EQ(windows.waitDepth, 0);
    EXPECT_EQ(windows.focusNotices, 1);
    EXPECT_EQ(windows.framesShown, 1);
    EXPECT_GE(windows.restacks, 1);
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(WorkspaceManagerTest, ReusableWindowStaysWhenNamedAndIsClosedWhenNot)
{
    windows.Open(L"DealBasket", 50);
    windows.Open(L"OrderBook$1", 10);
    ASSERT_TRUE(manager->SaveWorkspace(Folder(), L"with.ru8vws"));
    windows.Find(L"DealBasket")->SetLeft(99);
    TestWindow* basket = windows.Find(L"DealBasket");
    ASSERT_TRUE(manager->LoadWorkspace(Folder(), L"with.ru8vws"));
    EXPECT_EQ(windows.Find(L"DealBasket"), basket); // the same window, placed again
    EXPECT_EQ(basket->GetLeft(), 50);

    windows.zOrder.clear();
    windows.Open(L"OrderBook$1", 10);
    ASSERT_TRUE(manager->SaveWorkspace(Folder(), L"without"));
    windows.Open(L"DealBasket", 50);
    ASSERT_TRUE(manager->LoadWorkspace(Folder(), L"without"));
    EXPECT_EQ(windows.Find(L"DealBasket"), nullptr);
}

// A single frame needs a workbook: a workspace of windows only opens a new,
// empty one beside them in single-frame mode, and nothing more where frames
// may be many or where the workspace brings its own workbook.
TEST_F(WorkspaceManagerTest, OnlyASingleFrameWithoutAWorkbookGetsANewOne)
{
    struct Case
    {
        const char* what;
        bool singleFrame;
        bool workbook;
        bool newWorkbook;
    };
    const Case cases[] = {
        {"single frame, windows only", true, false, true},
        {"many frames, windows only", false, false, false},
        {"single frame, windows and a workbook", true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh manager per case; the old one goes first and hands the
        // workspace services back.
        windows.zOrder.clear();
        manager.reset();
        Make();
        SetSingleFrameMode(c.singleFrame);
        windows.Open(L"OrderBook$1", 10);
        if (c.workbook)
            windows.Open(L"/books/a.zq8", 20, true);
        ASSERT_TRUE(manager->SaveWorkspace(Folder(), L"desk"));
        module.made.clear();
        ASSERT_TRUE(manager->LoadWorkspace(Folder(), L"desk"));
        std::vector<std::wstring> expected{L"OrderBook$1"};
        if (c.workbook)
            expected.insert(expected.begin(), L"/books/a.zq8");
        if (c.newWorkbook)
            expected.push_back(CWorkspaceManager::kUnsavedWorkbookFrame);
        EXPECT_EQ(module.made, expected);
        EXPECT_EQ(windows.Find(CWorkspaceManager::kUnsavedWorkbookFrame) != nullptr, c.newWorkbook);
        ASSERT_NE(windows.Find(L"OrderBook$1"), nullptr);
        EXPECT_EQ(windows.Find(L"OrderBook$1")->GetLeft(), 10);
    }
}

TEST_F(WorkspaceManagerTest, FailedLoadsLeaveTheLayoutAsItWas)
{
    SetSingleFrameMode(true);
    windows.Open(L"OrderBook$1", 10);
    ASSERT_TRUE(manager->SaveWorkspace(Folder(), L"good"));
    // A workspace that reads but names nothing the program can reopen.
    windows.zOrder.clear();
    windows.Open(L"Unknown$1", 1);
    ASSERT_TRUE(manager->SaveWorkspace(Folder(), L"empty"));
    // One of two workbooks, one of a workbook that does not open.
    windows.zOrder.clear();
    windows.Open(L"/books/a.zq8", 1, true);
    windows.Open(L"/books/b.zq8", 1, true);
    ASSERT_TRUE(manager->SaveWorkspace(Folder(), L"two"));
    windows.zOrder.clear();
    windows.Open(L"/books/gone.zq8", 1, true);
    ASSERT_TRUE(manager->SaveWorkspace(Folder(), L"gone"));
    module.failingWorkbooks.insert(L"/books/gone.zq8");
    // A workspace file cut short.
    const std::string whole = testsupport::ReadFileBytes(dir / "good.ru8vws");
    testsupport::WriteFileBytes(dir / "cut.ru8vws", whole.substr(0, whole.size() / 2));
    windows.zOrder.clear();
    ASSERT_TRUE(manager->LoadWorkspace(Folder(), L"good"));
    TestWindow* book = windows.Find(L"OrderBook$1");
    ASSERT_NE(book, nullptr);
    // The module hears the end of every load it prepared, after the load's
    // message: it may end the program then.
    size_t askedAtEnd = 0;
    module.onEnd = [&] { askedAtEnd = prompter.asked.size(); };

    // What the file holds fails a load before anything changes: nobody is
    // asked to prepare, no window is hidden; what a workbook that does not
    // open fails is found only by the load, which shows the old layout again.
    struct Case
    {
        const char* what;
        std::wstring name;
        std::wstring text;
        bool prepared;
    };
    const Case cases[] = {
        {"missing file", L"missing", L"The workspace missing.ru8vws could not be read: there is no such file.", false},
        {"cut short", L"cut", L"The workspace cut.ru8vws could not be read: it is damaged or incomplete.", false},
        {"nothing reopened", L"empty",
         L"The workspace empty.ru8vws could not be loaded: it names no workbook or window to open.", false},
        {"two workbooks in single-frame mode", L"two",
         L"Failed to load the workspace : two.ru8vws\nN.B. Only workspaces with a single workbook can be loaded in "
         L"SingleFrameMode.",
         false},
        {"no workbook opens", L"gone",
         L"The workspace gone.ru8vws could not be loaded: none of its workbooks could be opened.", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        prompter.asked.clear();
        askedAtEnd = 0;
        const int restores = book->access.restores;
        const int hides = book->access.hides;
        const int preparations = module.preparations;
        const int ends = module.ends;
        EXPECT_FALSE(manager->LoadWorkspace(Folder(), c.name));
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].caption, L"Workspace Load Error");
        EXPECT_EQ(prompter.asked[0].text, c.text);
        EXPECT_EQ(prompter.asked[0].flags, platform::MB_OK | platform::MB_ICONERROR);
        EXPECT_EQ(prompter.asked[0].owner, &windows);
        EXPECT_EQ(module.preparations, preparations + (c.prepared ? 1 : 0));
        EXPECT_EQ(module.ends, ends + (c.prepared ? 1 : 0));
        EXPECT_EQ(askedAtEnd, c.prepared ? 1u : 0u);
        EXPECT_EQ(windows.Find(L"OrderBook$1"), book);
        // Hidden and shown again, or never touched.
        EXPECT_EQ(book->access.hides, hides + (c.prepared ? 1 : 0));
        EXPECT_EQ(book->access.restores, restores + (c.prepared ? 1 : 0));
        EXPECT_EQ(manager->GetWorkspaceName(), L"good");
        EXPECT_EQ(manager->GetWorkspacePath(), Folder() + L"/good.ru8vws");
        EXPECT_FALSE(manager->IsRestoring());
    }

    // A dialog open, or the module refusing: nothing happens.
    const int hides = book->access.hides;
    const int preparations = module.preparations;
    const int ends = module.ends;
    windows.disabled.insert(L"OrderBook$1");
    prompter.asked.clear();
    EXPECT_FALSE(manager->LoadWorkspace(Folder(), L"good"));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text,
              L"Can't load the workspace as there is a dialog open. Close all dialogs and load again.");
    windows.disabled.clear();
    module.agrees = false;
    prompter.asked.clear();
    EXPECT_FALSE(manager->LoadWorkspace(Folder(), L"good"));
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(book->access.hides, hides);
    EXPECT_EQ(module.preparations, preparations + 2);
    // Every load but the refused one.
    EXPECT_EQ(module.ends, ends + 1);
}

// Each saved entry of a few dozen bytes makes a window: a workspace may open
// as many as the limit, and one naming more is refused before anything is
// asked, hidden or opened. Names of no kind do not count.
TEST_F(WorkspaceManagerTest, AWorkspaceNamingMoreWindowsThanTheLimitIsRefusedBeforeAnythingOpens)
{
    const size_t most = CWorkspaceManager::kMostWindowsToOpen;
    for (size_t i = 0; i < most; ++i)
        windows.Open(L"OrderBook$" + std::to_wstring(i), 1);
    for (size_t i = 0; i < 50; ++i)
        windows.Open(L"Unknown$" + std::to_wstring(i), 1);
    ASSERT_TRUE(manager->SaveWorkspace(Folder(), L"full"));
    windows.Open(L"OrderBook$more", 1);
    ASSERT_TRUE(manager->SaveWorkspace(Folder(), L"over"));

    windows.zOrder.clear();
    TestWindow& book = windows.Open(L"MarketDepth", 7);
    prompter.asked.clear();
    EXPECT_FALSE(manager->LoadWorkspace(Folder(), L"over"));
    EXPECT_TRUE(module.made.empty());
    EXPECT_EQ(module.preparations, 0);
    EXPECT_EQ(book.access.hides, 0);
    EXPECT_EQ(windows.Names(), std::vector<std::wstring>{L"MarketDepth"});
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"The workspace over.ru8vws could not be loaded: it names more than 256 "
                                      L"windows and workbooks to open.");

    EXPECT_TRUE(manager->LoadWorkspace(Folder(), L"full"));
    EXPECT_EQ(module.made.size(), most);
}

TEST_F(WorkspaceManagerTest, WindowsTheFailedLoadOpenedAreClosedAgain)
{
    windows.Open(L"OrderBook$1", 10);
    windows.Open(L"MarketDepth$1", 10);
    ASSERT_TRUE(manager->SaveWorkspace(Folder(), L"throws"));
    windows.zOrder.clear();
    windows.Open(L"Other", 1);
    module.failingWindows = {L"MarketDepth$1"};
    EXPECT_FALSE(manager->LoadWorkspace(Folder(), L"throws"));
    EXPECT_EQ(module.made, (std::vector<std::wstring>{L"OrderBook$1", L"MarketDepth$1"}));
    EXPECT_EQ(windows.closed, (std::vector<std::wstring>{L"OrderBook$1"}));
    EXPECT_EQ(windows.Names(), (std::vector<std::wstring>{L"Other"}));
    EXPECT_TRUE(windows.Find(L"Other")->access.visible);
    EXPECT_EQ(manager->GetWorkspaceName(), L"throws");
}

TEST_F(WorkspaceManagerTest, AWorkbookThatCannotOpenLosesItsEntry)
{
    windows.Open(L"OrderBook$1", 10);
    windows.Open(L"/books/bad.zq8", 10, true);
    windows.Open(L"/books/other.zq8", 10, true);
    ASSERT_TRUE(manager->SaveWorkspace(Folder(), L"books"));
    windows.zOrder.clear();
    windows.Open(L"MarketDepth", 1);
    module.failingWorkbooks = {L"/books/bad.zq8", L"/books/other.zq8"};
    EXPECT_FALSE(manager->LoadWorkspace(Folder(), L"books")); // no workbook opened
    EXPECT_EQ(windows.Names(), (std::vector<std::wstring>{L"MarketDepth"}));

    module.failingWorkbooks = {L"/books/bad.zq8"};
    EXPECT_TRUE(manager->LoadWorkspace(Folder(), L"books"));
    EXPECT_NE(windows.Find(L"/books/other.zq8"), nullptr);
    EXPECT_NE(windows.Find(L"OrderBook$1"), nullptr);
    EXPECT_EQ(windows.Find(L"/books/bad.zq8"), nullptr);
    EXPECT_EQ(windows.Find(L"MarketDepth"), nullptr);
}

TEST_F(WorkspaceManagerTest, WhileAWorkspaceIsOpenPlacementsStayInItsData)
{
    windows.Open(L"OrderBook$1", 10);
    ASSERT_TRUE(manager->SaveWorkspace(Folder(), L"ws"));
    const auto before = std::filesystem::last_write_time(dir / "ws.ru8vws");
    EXPECT_FALSE(Exists("WindowsPos.cfg"));

    TestWindow& unsaved = windows.Open(L"WorkbookFrame", 5, true);
    EXPECT_FALSE(manager->SaveWindowPosition(unsaved, L"WorkbookFrame", nullptr, 0));
    TestWindow& book = windows.Open(L"OrderBook$2", 77);
    EXPECT_TRUE(manager->SaveWindowPosition(book, L"", nullptr, 0));
    EXPECT_NE(manager->FindWindowDetails(L"OrderBook$2", L"", nullptr), nullptr);
    EXPECT_EQ(manager->FindDataSet(L"anything"), manager->FindDataSet(L""));
    manager.reset();
    EXPECT_FALSE(Exists("WindowsPos.cfg")); // the set was dropped unwritten
    EXPECT_EQ(std::filesystem::last_write_time(dir / "ws.ru8vws"), before);
}

TEST_F(WorkspaceManagerTest, SavingUnderTheOpenNameReusesItsData)
{
    windows.Open(L"OrderBook$1", 10);
    ASSERT_TRUE(manager->SaveWorkspace(Folder(), L"a.ru8vws.old"));
    EXPECT_TRUE(Exists("a.ru8vws.old.ru8vws"));
    EXPECT_FALSE(Exists("a.ru8vws"));
    const std::wstring path = manager->GetWorkspacePath();
    ASSERT_TRUE(manager->SaveWorkspace(Folder(), L"a.ru8vws.old"));
    EXPECT_EQ(manager->GetWorkspacePath(), path);
    ASSERT_TRUE(manager->SaveWorkspace(Folder(), L"b"));
    EXPECT_EQ(manager->GetWorkspacePath(), Folder() + L"/b.ru8vws");

    // A folder that cannot take the file: the open workspace stays.
    prompter.asked.clear();
    const std::wstring missing = Folder() + L"/no/such/folder";
    EXPECT_FALSE(manager->SaveWorkspace(missing, L"c"));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text,
              L"Failed to save workspace \"c\" to \"" + missing + L"\". Check file permissions.");
    EXPECT_EQ(manager->GetWorkspaceName(), L"b");
    EXPECT_EQ(manager->GetWorkspacePath(), Folder() + L"/b.ru8vws");
}

TEST_F(WorkspaceManagerTest, ASaveOffersTheWorkspaceAsDefault)
{
    CPersistableDetails details(L"General");
    details.SetString(L"PromptDefaultOnWorkspaceSave", L"true");
    settings.Load(details);
    windows.Open(L"OrderBook$1", 10);
    prompter.answers = {platform::IDYES};
    ASSERT_TRUE(manager->SaveWorkspace(Folder(), L"desk"));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"Do you want desk to be your default workspace ?");
    EXPECT_EQ(prompter.asked[0].caption, L"Set Default Workspace");
    EXPECT_EQ(prompter.asked[0].flags, platform::MB_YESNO | platform::MB_ICONQUESTION);
    EXPECT_EQ(settings.GetDefaultWorkbook(), Folder() + L"/desk.ru8vws");
    // Already the default: nothing is asked.
    ASSERT_TRUE(manager->SaveWorkspace(Folder(), L"desk"));
    EXPECT_EQ(prompter.asked.size(), 1u);
}

TEST_F(WorkspaceManagerTest, ReloadKeepsTheSaveOnExitSetting)
{
    SetSingleFrameMode(true);
    settings.SetSaveWorkspaceOnExit(true);
    windows.Open(L"OrderBook$1", 10);
    EXPECT_FALSE(manager->ReloadWorkspace()); // none open
    ASSERT_TRUE(manager->SaveWorkspace(Folder(), L"desk"));
    struct Probe : IWorkspaceModule
    {
        CGeneralSettings* settings;
        bool seen = true;
        bool PrepareWorkspaceLoad() override
        {
            seen = settings->GetSaveWorkspaceOnExit();
            return true;
        }
    } probe;
    probe.settings = &settings;
    manager->SetModule(&probe);
    manager->ReloadWorkspace();
    EXPECT_FALSE(probe.seen);
    EXPECT_TRUE(settings.GetSaveWorkspaceOnExit());
}

TEST_F(WorkspaceManagerTest, WindowIndexFindsSavedOwners)
{
    TestWindow& owner = windows.Open(L"OrderBook$1", 10);
    TestWindow& deals = windows.Open(L"Deals", 20);
    deals.access.owner = &owner.access;
    manager->SaveWindowPosition(deals, L"", nullptr, 1);
    EXPECT_EQ(manager->FindSavedOwner(L"Deals", L""), &owner);
    EXPECT_EQ(manager->FindWindow(owner.GetIdentifier()), &owner);
    EXPECT_EQ(manager->FindLiveWindow(L"Deals", L"", nullptr), &deals);
    const GUID identifier = owner.GetIdentifier();
    windows.CloseWindow(owner);
    EXPECT_EQ(manager->FindWindow(identifier), nullptr);
    EXPECT_EQ(manager->FindSavedOwner(L"Deals", L""), nullptr);
}
}
