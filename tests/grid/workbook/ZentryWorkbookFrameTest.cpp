// The workbook frame: the drone switch, titles, the obsolete-interest
// warnings, the sheet and tab commands with their enabling, tabs kept in
// step with the document's sheet order, detached views put back where they
// belong, and the layout saved and loaded.

#include <QCloseEvent>
#include <QHeaderView>
#include <QImage>
#include <QMenuBar>
#include <QTest>
#include <QPointer>
#include <QScrollBar>

#include <gtest/gtest.h>

#include "app/shell/HoverStyleBar.h"
#include "app/shell/MwiMarshaller.h"
#include "app/shell/ZentryFrameContext.h"
#include "app/shell/ZentryFrameMenuManager.h"
#include "foundation/BitBucket.h"
#include "grid/interests/InterestContext.h"
#include "grid/views/DynamicInstLinkRegistry.h"
#include "grid/views/ZentryDetachableView.h"
#include "grid/views/ZentryGridView.h"
#include "grid/workbook/DetachedWindowMaker.h"
#include "grid/workbook/GridSheet.h"
#include "grid/workbook/SplitterSheet.h"
#include "grid/views/ZentrySplitterView.h"
#include "app/shell/ZentrySheetContainer.h"
#include "grid/workbook/TabReorderDialog.h"
#include "grid/workbook/WatchListSheet.h"
#include "grid/workbook/WatchListSheetView.h"
#include "grid/workbook/WebSheet.h"
#include "grid/workbook/WorkbookFrameCommandHandler.h"
#include "grid/workbook/ZentryDetachedWnd.h"
#include "grid/workbook/ZentryWorkbookFrame.h"
#include "platform/gui/GXTabBeam.h"
#include "platform/gui/Resources.h"
#include "settings/PersistableDetails.h"
#include "settings/SettingsValues.h"
#include "settings/ToolsOptionsManager.h"
#include "settings/WorkspaceManager.h"
#include "tests/grid/GridTesting.h"
#include "tests/grid/GridTyping.h"
#include "tests/grid/workbook/WorkbookFrameFakes.h"
#include "tests/support/AnsweringFileDialog.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/PumpedWindowLoop.h"
#include "tests/support/ScriptedModalEdit.h"
#include "tests/support/SessionCollectionWiring.h"
#include "tests/support/WorkCost.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"

namespace zentry_workbook_frame_test
{
using namespace gridtest;

using workbookframetest::FakeFrameContext;
using workbookframetest::FakeToolbars;

// A detached window as the frame sees one: it takes the view, remembers
// where it was placed and gives the view back when it goes.
class FakeDetachedWindow : public gui::CFrameWnd, public IDetachedWindow, public IDetachedViewFrame
{
public:
    explicit FakeDetachedWindow(CZentryWorkbookFrame& owner) : m_owner(owner) { resize(300, 200); }
    ~FakeDetachedWindow() override { m_owner.ReattachView(*this); }

    gui::CFrameWnd& GetFrameWnd() override { return *this; }
    void TakeView(QWidget& view) override
    {
        m_view = &view;
        setCentralWidget(&view);
        if (auto* grid = dynamic_cast<CZentryGridView*>(&view); grid && grid->GetSheet())
            setWindowTitle(QString::fromStdWString(grid->GetSheet()->GetName()));
        else if (auto* web = dynamic_cast<CZentryWebView*>(&view); web && web->GetWebSheet())
            setWindowTitle(QString::fromStdWString(web->GetWebSheet()->GetName()));
    }
    QWidget* GetView() const override { return m_view; }
    void PlaceWindow(const QRect& rectangle) override
    {
        placed = rectangle;
        setGeometry(rectangle);
    }
    void StorePosition() override { ++stored; }
    void RestoreZOrder() override { ++restacked; }
    std::wstring GetSheetName() const override { return windowTitle().toStdWString(); }
    void Destroy() override { delete this; }
    IWorkbookFrame* GetOwnerFrame() const override { return &m_owner; }

    QRect placed;
    int stored = 0;
    int restacked = 0;

private:
    CZentryWorkbookFrame& m_owner;
    QWidget* m_view = nullptr;
};

class FakeDetachedWindowMaker : public IDetachedWindowMaker
{
public:
    IDetachedWindow* CreateDetachedWindow(CZentryWorkbookFrame& owner) override
    {
        auto* window = new FakeDetachedWindow(owner);
        made.push_back(window);
        return window;
    }
    std::vector<FakeDetachedWindow*> made;
};

// A watch list's view as the frame sees one.
class FakeWatchListView : public QWidget, public CZentryDetachableView, public IWatchListSheetView
{
public:
    QWidget& GetWidget() override { return *this; }
    CWatchListSheet* GetWatchListSheet() const override { return m_sheet; }
    void Attach(CWatchListSheet& sheet, CZentryDoc*, IMwiMarshaller*) override { m_sheet = &sheet; }
    void SetViewMode(bool) override {}
    bool ChooseInstruments() override { return true; }

private:
    CWatchListSheet* m_sheet = nullptr;
};

class FakeWatchListMaker : public IWatchListViewMaker
{
public:
    FakeWatchListMaker() : m_previous(SetWatchListViewMaker(this)) {}
    ~FakeWatchListMaker() override { SetWatchListViewMaker(m_previous); }
    IWatchListSheetView* CreateView(QWidget* parent) override
    {
        auto* view = new FakeWatchListView;
        view->setParent(parent);
        return view;
    }

private:
    IWatchListViewMaker* m_previous;
};

class FakeCommandHandler : public IWorkbookFrameCommandHandler
{
public:
    bool OnCommand(unsigned id) override
    {
        ran.push_back(id);
        return id == 32896;
    }
    std::optional<bool> IsEnabled(unsigned id) override
    {
        if (id == 32896)
            return false;
        return std::nullopt;
    }
    std::vector<unsigned> ran;
};

struct ContextInstaller
{
    explicit ContextInstaller(CInterestContext& context) { CInterestContext::SetProcessWide(&context); }
    ~ContextInstaller() { CInterestContext::SetProcessWide(nullptr); }
};

struct ZentryWorkbookFrameTest : testsupport::SessionCollectionWiring<>, ::testing::Test
{
    testsupport::CGuiApplication app;
    testsupport::TempDir settingsFolder;
    testsupport::PumpedWindowLoop loop{m_clock};
    CDynamicInstLinkRegistry links{&m_sessions, loop, m_clock};
    CInterestContext context{nullptr, &m_sessions, nullptr, nullptr, &links, &m_delayed, nullptr};
    ContextInstaller installer{context};
    GridWorkbookServices services;
    TestObjectFactory factory;
    TestLinkFactory linkFactory;
    testsupport::AnsweringPrompter prompter;
    FakeFrameContext frameContext;
    FakeDetachedWindowMaker windows;
    std::vector<std::unique_ptr<CZentryDoc>> documents;

    void SetUp() override
    {
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        CToolsOptionsManager::Instance(settingsFolder.Path().wstring().c_str(), nullptr);
        CWorkspaceManager::Instance(settingsFolder.Path().wstring());
        SingleFrameMode(false);
    }
    void TearDown() override
    {
        CWorkspaceManager::ReleaseInstance();
        CToolsOptionsManager::ReleaseInstance();
    }

    void SingleFrameMode(bool on)
    {
        CPersistableDetails details(L"GeneralSettings");
        services.settings.Save(details);
        SettingsValues::WriteBool(details, L"SingleFrameMode", on);
        services.settings.Load(details);
    }
    // A workbook with grid sheets of these names (a "~" before a name makes
    // it a web sheet).
    CZentryDoc& Workbook(const std::vector<std::wstring>& names)
    {
        documents.push_back(std::make_unique<CZentryDoc>(services));
        CZentryDoc& document = *documents.back();
        document.SetTitle(L"Desk.ru8");
        for (const std::wstring& name : names)
        {
            CBaseSheet* sheet = name[0] == L'~' ? document.AddWebSheet() : document.AddGridSheet();
            sheet->SetName(name[0] == L'~' ? name.substr(1) : name);
        }
        return document;
    }
    std::unique_ptr<CZentryWorkbookFrame> Frame(CZentryDoc& document)
    {
        auto frame = std::make_unique<CZentryWorkbookFrame>(nullptr, frameContext, nullptr, &loop);
        frame->setAttribute(Qt::WA_DeleteOnClose, false);
        frame->SetDetachedWindowMaker(&windows);
        frame->resize(720, 420);
        frame->ShowDocument(document, true);
        return frame;
    }
    static std::vector<std::wstring> TabsOf(const CZentryWorkbookFrame& frame)
    {
        std::vector<std::wstring> labels;
        for (int tab = 0; tab < frame.GetTabCount(); ++tab)
            labels.push_back(frame.GetTabLabel(tab));
        return labels;
    }
    static std::vector<std::wstring> SheetNames(const CZentryDoc& document)
    {
        std::vector<std::wstring> names;
        for (const auto& sheet : document.GetSheets().GetSheets())
            names.push_back(sheet->GetName());
        return names;
    }
    static int32_t Logical(QWidget* view) { return dynamic_cast<CZentryDetachableView&>(*view).GetLogicalPosition(); }
    static bool Enabled(CZentryWorkbookFrame& frame, uint32_t id)
    {
        gui::CCmdUI ui(id);
        return frame.OnCmdMsg(id, &ui) && ui.m_enabled;
    }
};

using Labels = std::vector<std::wstring>;

TEST_F(ZentryWorkbookFrameTest, TheDroneSwitchNamesTheParentWindowInUpperCaseOnly)
{
    struct Case
    {
        const wchar_t* line;
        bool found;
        intptr_t parent;
    } cases[] = {
        {L"Zentry8 /DRONE:12345", true, 12345},   {L"Zentry8 /drone:12345", false, 0},
        {L"Zentry8 /DRONE:", true, 0},            {L"Zentry8 /DRONE:77x /File", true, 77},
        {L"Zentry8 a/DRONE:-5", true, -5},        {L"Zentry8 /DRONE:window", true, 0},
        {L"Zentry8 /Drone:1", false, 0},
    };
    for (const Case& c : cases)
    {
        intptr_t parent = 0;
        EXPECT_EQ(CZentryWorkbookFrame::FindDroneParent(c.line, parent), c.found) << c.line;
        EXPECT_EQ(parent, c.parent) << c.line;
    }

    // Offscreen nothing can be embedded: the frame keeps the drone's style
    // and parent number and its title stays its own.
    CZentryWorkbookFrame frame(nullptr, frameContext, nullptr, &loop);
    frame.setWindowTitle(QStringLiteral("Drone"));
    frame.ApplyDroneMode(L"Zentry8 /DRONE:12345");
    EXPECT_TRUE(frame.IsDrone());
    EXPECT_EQ(frame.GetDroneParent(), 12345);
    frame.OnUpdateFrameTitle(true);
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Drone"));
    CZentryWorkbookFrame lower(nullptr, frameContext, nullptr, &loop);
    lower.ApplyDroneMode(L"Zentry8 /drone:12345");
    EXPECT_FALSE(lower.IsDrone());
}

TEST_F(ZentryWorkbookFrameTest, TitlesFollowTheDocumentTheLinkAndTheSettings)
{
    CZentryWorkbookFrame empty(nullptr, frameContext, nullptr, &loop);
    empty.OnUpdateFrameTitle(true);
    EXPECT_EQ(empty.windowTitle(), QStringLiteral("Untitled - Zentry"));

    auto frame = Frame(Workbook({L"Rates"}));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Desk.ru8 - Zentry"));
    frame->SetName(L"RU8://srv/Books/Desk.ru8");
    frame->OnUpdateFrameTitle(true);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Desk.ru8 - Zentry"));
    services.settings.SetRU8URLTitleShowOnlyLastComponent(true);
    services.settings.SetRU8URLTitlePrefix(L"Desk: ");
    frame->OnUpdateFrameTitle(true);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Desk: Desk.ru8 - Zentry"));
    // A file workbook keeps its title with the setting on.
    frame->SetName(L"/home/ann/Desk.ru8");
    frame->OnUpdateFrameTitle(true);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Desk.ru8 - Zentry"));
    frame->OnUpdateFrameTitle(false);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Untitled - Zentry"));
    // A document that takes a new title (saved under another name) is shown
    // in the frame's form too.
    frame->GetDocument()->SetTitle(L"Other.ru8");
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Other.ru8 - Zentry"));
}

TEST_F(ZentryWorkbookFrameTest, ObsoleteTickerWarningsShowOnTheFirstSwitchToDesignModeOnly)
{
    CZentryDoc& document = Workbook({L"Rates", L"News", L"Plain"});
    auto frame = Frame(document);
    auto place = [&](int tab, uint32_t kind) {
        auto& view = dynamic_cast<CZentryGridView&>(*frame->GetTabView(tab));
        auto object = std::make_unique<TestObject>(1, 2, kind);
        object->SetGrid(&view);
        object->SetTopLeft(2, 2);
        view.GetSheet()->AddDispObj(std::move(object));
    };
    place(0, kDealTickerInterestId);
    place(1, kDealTickerInterestId);
    place(1, kMarketEventInterestId);
    document.SetModifiedFlag(false);

    document.SetViewModeFlag(true);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].text, std::wstring(CZentryWorkbookFrame::kDealTickerWarning) +
                                          L"   Rates\r\n   News\r\n");
    EXPECT_EQ(prompter.asked[1].text, std::wstring(CZentryWorkbookFrame::kMarketEventTickerWarning) + L"   News\r\n");
    // Restyled for design mode without becoming modified; the design
    // toolbar shows and the mode button is pressed.
    EXPECT_FALSE(document.IsModified());
    EXPECT_TRUE(frameContext.toolbars->visible[CZentryWorkbookFrame::kDesignToolbar]);
    EXPECT_TRUE(frameContext.toolbars->modeButton);
    auto& grid = dynamic_cast<CZentryGridView&>(*frame->GetTabView(2));
    EXPECT_FALSE(grid.GetParam()->GetStylesMap().GetStandardStyle().GetReadOnly());

    document.SetViewModeFlag(false);
    EXPECT_TRUE(grid.GetParam()->GetStylesMap().GetStandardStyle().GetReadOnly());
    EXPECT_FALSE(frameContext.toolbars->visible[CZentryWorkbookFrame::kDesignToolbar]);
    document.SetViewModeFlag(true);
    EXPECT_EQ(prompter.asked.size(), 2u);

    // Another frame whose workbook has no tickers says nothing.
    CZentryDoc& plain = Workbook({L"Plain"});
    auto other = Frame(plain);
    plain.SetViewModeFlag(true);
    EXPECT_EQ(prompter.asked.size(), 2u);
    EXPECT_TRUE(other->WarningsShown());
}

TEST_F(ZentryWorkbookFrameTest, SheetCommandsAreEnabledByModeTabsAndPermission)
{
    CZentryDoc& document = Workbook({L"A", L"B"});
    auto frame = Frame(document);
    using F = CZentryWorkbookFrame;
    struct Case
    {
        const char* state;
        std::function<void()> set;
        std::vector<std::pair<uint32_t, bool>> expected;
    } cases[] = {
        {"trading, first of two",
         [&] { frame->SwitchToTab(0); },
         {{F::ID_SWITCH_MODE, true},
          {F::ID_INSERT_GRID_SHEET, false},
          {F::ID_INSERT_FORMULA_SHEET, false},
          {F::ID_INSERT_WEB_SHEET, false},
          {F::ID_DELETE_SHEET, true},
          {F::ID_DELETE_WIZARD_SHEET, false},
          {F::ID_MOVE_TAB_LEFT, false},
          {F::ID_MOVE_TAB_RIGHT, true},
          {F::ID_REATTACH_ALL, false},
          {F::ID_DUPLICATE_SHEET, true},
          {F::ID_DETACH_TAB, true}}},
        {"design, last of two",
         [&] {
             document.SetViewModeFlag(true);
             frame->SwitchToTab(1);
         },
         {{F::ID_INSERT_GRID_SHEET, true},
          {F::ID_INSERT_FORMULA_SHEET, true},
          {F::ID_INSERT_WEB_SHEET, true},
          {F::ID_MOVE_TAB_LEFT, true},
          {F::ID_MOVE_TAB_RIGHT, false}}},
        {"one tab left, one detached",
         [&] { frame->DetachTab(0); },
         {{F::ID_DELETE_SHEET, false}, {F::ID_REATTACH_ALL, true}, {F::ID_MOVE_TAB_LEFT, false}}},
        {"wizard layout on the current sheet",
         [&] {
             frame->CloseDetachedWindows(true);
             testsupport::ProcessEvents();
             gridmodel::CGXStyle style;
             style.SetUserAttribute(F::kWizardLayoutAttribute, L"layout");
             frame->GetCurrentGridView()->SetStyleRange(gridmodel::CGXRange(0, 0), &style);
         },
         {{F::ID_DELETE_WIZARD_SHEET, true}, {F::ID_REATTACH_ALL, false}}},
        {"without the permission",
         [&] { frameContext.designAllowed = false; },
         {{F::ID_SWITCH_MODE, false}, {F::ID_INSERT_GRID_SHEET, false}}},
    };
    for (const Case& c : cases)
    {
        c.set();
        for (const auto& [id, enabled] : c.expected)
            EXPECT_EQ(Enabled(*frame, id), enabled) << c.state << " " << id;
    }
    // The update of the mode command took the workbook out of design mode.
    EXPECT_FALSE(document.GetViewModeFlag());

    // Design mode refused: the command does nothing while disabled is not
    // the frame's to check, but the next update puts it back.
    frame->RouteCommand(F::ID_SWITCH_MODE);
    EXPECT_FALSE(Enabled(*frame, F::ID_SWITCH_MODE));
    EXPECT_FALSE(document.GetViewModeFlag());
}

// A formula sheet inserted in design mode computes what is typed into it,
// and its sheet keeps formula cells; a grid sheet keeps the text.
TEST_F(ZentryWorkbookFrameTest, AnInsertedFormulaSheetComputesItsFormulas)
{
    CZentryDoc& document = Workbook({L"A"});
    auto frame = Frame(document);
    document.SetViewModeFlag(true);
    for (const auto& [command, shown] : {std::pair{CZentryWorkbookFrame::ID_INSERT_FORMULA_SHEET, L"5"},
                                         std::pair{CZentryWorkbookFrame::ID_INSERT_GRID_SHEET, L"=A1+3"}})
    {
        frame->RouteCommand(command);
        CZentryGridView* view = frame->GetCurrentGridView();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->GetSheet(), nullptr);
        EXPECT_EQ(view->GetSheet()->IsFormulaSheet(), command == CZentryWorkbookFrame::ID_INSERT_FORMULA_SHEET);
        view->SetValueRange(gridmodel::CGXRange(1, 1), L"2");
        view->SetValueRange(gridmodel::CGXRange(1, 2), L"=A1+3");
        EXPECT_EQ(view->GetValueRowCol(1, 2), shown) << command;
    }
}

// A trader renames a watch list in trading mode; other sheets are renamed in
// design mode only.
TEST_F(ZentryWorkbookFrameTest, AWatchListIsRenamedInTradingModeOtherSheetsInDesignMode)
{
    FakeWatchListMaker maker;
    CZentryDoc& document = Workbook({L"Rates"});
    document.AddWatchListSheet()->SetName(L"Watch");
    auto frame = Frame(document);
    ASSERT_EQ(TabsOf(*frame), (Labels{L"Rates", L"Watch"}));
    testsupport::ScriptedModalEdit edit;
    edit.entries = {L"Favourites", L"Prices"};

    frame->SwitchToTab(0);
    EXPECT_FALSE(frame->CanRenameCurrentSheet());
    frame->RenameCurrentSheet();
    EXPECT_TRUE(edit.requests.empty());

    frame->SwitchToTab(1);
    EXPECT_TRUE(frame->CanRenameCurrentSheet());
    frame->RenameCurrentSheet();
    EXPECT_EQ(TabsOf(*frame), (Labels{L"Rates", L"Favourites"}));
    EXPECT_EQ(SheetNames(document), (Labels{L"Rates", L"Favourites"}));

    document.SetViewModeFlag(true);
    frame->SwitchToTab(0);
    EXPECT_TRUE(frame->CanRenameCurrentSheet());
    frame->RenameCurrentSheet();
    EXPECT_EQ(TabsOf(*frame), (Labels{L"Prices", L"Favourites"}));
}

TEST_F(ZentryWorkbookFrameTest, OtherCommandsGoToTheInstalledHandler)
{
    auto frame = Frame(Workbook({L"A"}));
    EXPECT_FALSE(Enabled(*frame, 32896));
    auto handler = std::make_unique<FakeCommandHandler>();
    FakeCommandHandler& held = *handler;
    frame->SetCommandHandler(std::move(handler));
    gui::CCmdUI ui(32896);
    EXPECT_TRUE(frame->OnCmdMsg(32896, &ui));
    EXPECT_FALSE(ui.m_enabled);
    EXPECT_TRUE(frame->RouteCommand(32896));
    // The frame's own commands never reach it.
    frame->RouteCommand(CZentryWorkbookFrame::ID_NEXT_TAB);
    EXPECT_EQ(held.ran, std::vector<unsigned>{32896});
}

TEST_F(ZentryWorkbookFrameTest, TabsMoveAndGoWithTheDocumentsSheets)
{
    using F = CZentryWorkbookFrame;
    struct Case
    {
        const char* what;
        int current;
        uint32_t command;
        Labels tabs;
        int currentAfter;
    } cases[] = {
        {"delete tab 0 of three", 0, F::ID_DELETE_SHEET, {L"B", L"C"}, 0},
        {"delete the middle tab", 1, F::ID_DELETE_SHEET, {L"A", L"C"}, 0},
        {"delete the last tab", 2, F::ID_DELETE_SHEET, {L"A", L"B"}, 1},
        {"move the middle tab left", 1, F::ID_MOVE_TAB_LEFT, {L"B", L"A", L"C"}, 0},
        {"move the middle tab right", 1, F::ID_MOVE_TAB_RIGHT, {L"A", L"C", L"B"}, 2},
        {"previous on the first tab", 0, F::ID_PREVIOUS_TAB, {L"A", L"B", L"C"}, 0},
        {"next on the last tab", 2, F::ID_NEXT_TAB, {L"A", L"B", L"C"}, 2},
        {"next", 0, F::ID_NEXT_TAB, {L"A", L"B", L"C"}, 1},
    };
    for (const Case& c : cases)
    {
        CZentryDoc& document = Workbook({L"A", L"B", L"C"});
        auto frame = Frame(document);
        frame->SwitchToTab(c.current);
        prompter.answers.push_back(platform::IDYES);
        frame->RouteCommand(c.command);
        prompter.answers.clear();
        EXPECT_EQ(TabsOf(*frame), c.tabs) << c.what;
        EXPECT_EQ(SheetNames(document), c.tabs) << c.what;
        EXPECT_EQ(frame->GetCurrentTab(), c.currentAfter) << c.what;
    }

    // The question's No keeps the sheet; a single sheet is never deleted.
    CZentryDoc& document = Workbook({L"A", L"B"});
    auto frame = Frame(document);
    prompter.answers.push_back(platform::IDNO);
    frame->RouteCommand(F::ID_DELETE_SHEET);
    EXPECT_EQ(prompter.asked.back().text, F::kDeleteSheetQuestion);
    EXPECT_EQ(frame->GetTabCount(), 2);
    frame->DeleteCurrentSheet();
    frame->DeleteCurrentSheet();
    EXPECT_EQ(SheetNames(document), Labels{L"B"});
    EXPECT_EQ(frame->GetTabCount(), 1);

    // A tab removed while a grid view handles a click keeps its view until
    // the click ends, and the frame does not close meanwhile.
    CZentryDoc& clicked = Workbook({L"A", L"B"});
    auto clickFrame = Frame(clicked);
    QPointer<QWidget> view = clickFrame->GetTabView(1);
    clickFrame->SetInClick(true);
    clickFrame->RemoveTab(1);
    EXPECT_EQ(clickFrame->GetTabCount(), 1);
    EXPECT_FALSE(view.isNull());
    EXPECT_TRUE(clickFrame->RefusesClose());
    clickFrame->SetInClick(false);
    EXPECT_TRUE(view.isNull());
    EXPECT_FALSE(clickFrame->RefusesClose());
}

// The formatting bar shows a cell of the grid the user clicked, until
// another grid view shows a cell; a watch list shows none. A grid sheet
// deleted while the bar shows its cell, also while a click is handled (the
// view is then kept until the click ends, its sheet goes at once), lets go
// of the bar first: the mode switch that follows reads the format of no
// grid and no sheet that has gone.
TEST_F(ZentryWorkbookFrameTest, TheFormattingBarLetsGoOfTheGridOfADeletedSheet)
{
    FakeWatchListMaker maker;
    frameContext.withStyleBar = true;
    for (const bool inClick : {false, true})
    {
        SCOPED_TRACE(inClick ? "in a click" : "from the menu");
        CZentryDoc& document = Workbook({L"Rates"});
        document.AddWatchListSheet()->SetName(L"Watch");
        auto frame = Frame(document);
        CHoverStyleBar* bar = frameContext.toolbars->styleBar;
        ASSERT_NE(bar, nullptr);
        document.SetViewModeFlag(true);
        frame->SwitchToTab(0);
        auto* rates = dynamic_cast<CZentryGridView*>(frame->GetTabView(0));
        ASSERT_NE(rates, nullptr);
        rates->SetCurrentCell(3, 2);
        ASSERT_EQ(bar->GetAttachedGrid(), rates);
        frame->SetInClick(inClick);
        prompter.answers.push_back(platform::IDYES);
        frame->RouteCommand(CZentryWorkbookFrame::ID_DELETE_SHEET);
        ASSERT_EQ(TabsOf(*frame), Labels{L"Watch"});
        EXPECT_EQ(bar->GetAttachedGrid(), nullptr);
        document.SetViewModeFlag(false);
        frame->SetInClick(false);
    }
}

TEST_F(ZentryWorkbookFrameTest, AModifiedWorkbookWithoutANameHoldsBackTheEndOfTheSession)
{
    CZentryDoc& document = Workbook({L"A"});
    auto frame = Frame(document);
    SingleFrameMode(true);
    services.settings.SetSaveWorkspaceOnExit(true);
    EXPECT_TRUE(frame->OnQueryEndSession());
    document.SetModifiedFlag(true);
    EXPECT_FALSE(frame->OnQueryEndSession());
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, CZentryWorkbookFrame::kSaveWorkspaceOnExitText);
    EXPECT_EQ(prompter.asked[0].caption, CZentryWorkbookFrame::kSaveWorkspaceOnExitCaption);
    document.SetPathName(L"/home/ann/Desk.ru8", false);
    EXPECT_TRUE(frame->OnQueryEndSession());
    SingleFrameMode(false);
    document.SetPathName(L"", false);
    EXPECT_TRUE(frame->OnQueryEndSession());
}

TEST_F(ZentryWorkbookFrameTest, NewDuplicatedAndImportedSheetsTakeTheCurrentPlace)
{
    CZentryDoc& document = Workbook({L"A", L"~Web", L"C"});
    auto frame = Frame(document);
    document.SetViewModeFlag(true);
    frame->SwitchToTab(1);
    frame->RouteCommand(CZentryWorkbookFrame::ID_DUPLICATE_SHEET);
    // The copy of the web sheet has its tab, under a name of its own.
    EXPECT_EQ(TabsOf(*frame), (Labels{L"A", L"Web (2)", L"Web", L"C"}));
    EXPECT_EQ(SheetNames(document), TabsOf(*frame));
    EXPECT_NE(dynamic_cast<CZentryWebView*>(frame->GetTabView(1)), nullptr);
    EXPECT_EQ(frame->GetCurrentTab(), 1);
    EXPECT_EQ(Logical(frame->GetTabView(1)), 1);
    EXPECT_EQ(Logical(frame->GetTabView(2)), 2);

    frame->SwitchToTab(3);
    frame->RouteCommand(CZentryWorkbookFrame::ID_INSERT_GRID_SHEET);
    EXPECT_EQ(frame->GetTabCount(), 5);
    EXPECT_EQ(frame->GetCurrentTab(), 3);
    EXPECT_NE(frame->GetCurrentGridView(), nullptr);
    EXPECT_EQ(SheetNames(document), TabsOf(*frame));

    // Export C, import it back: the taken name gets a number.
    testsupport::AnsweringFileDialog files;
    const std::wstring exported = (settingsFolder.Path() / "C.zwt").wstring();
    frame->SwitchToTab(4);
    files.answers = {exported, exported};
    frame->RouteCommand(CZentryWorkbookFrame::ID_EXPORT_SHEET);
    frame->RouteCommand(CZentryWorkbookFrame::ID_IMPORT_SHEET);
    EXPECT_EQ(files.asked[1].filter, L"Worksheets (*.zwt)|*.zwt||");
    EXPECT_EQ(frame->GetTabLabel(4), L"C (2)");
    EXPECT_EQ(frame->GetTabCount(), 6);

    // A file of another format adds nothing and says why.
    const std::filesystem::path other = settingsFolder.Path() / "other.zwt";
    testsupport::WriteFileBytes(other, "not a sheet at all");
    files.answers = {other.wstring()};
    frame->RouteCommand(CZentryWorkbookFrame::ID_IMPORT_SHEET);
    EXPECT_EQ(prompter.asked.back().text, CZentryWorkbookFrame::kInvalidImportFormat);
    EXPECT_EQ(frame->GetTabCount(), 6);
    EXPECT_EQ(document.GetSheets().GetCount(), 6u);
}

TEST_F(ZentryWorkbookFrameTest, AWorkbookTakesNoMoreSheetsThanOneCanBeOpenedWith)
{
    // Whatever the user builds must open again: a workbook read holds at most
    // kMostSheets, so no command adds a sheet beyond them, and says why.
    CZentryDoc& document = Workbook({L"A"});
    auto frame = Frame(document);
    while (document.GetSheets().GetCount() + 1 < CZentrySheetContainer::kMostSheets)
        document.AddGridSheet();
    frame->RouteCommand(CZentryWorkbookFrame::ID_INSERT_GRID_SHEET);
    ASSERT_EQ(document.GetSheets().GetCount(), CZentrySheetContainer::kMostSheets);
    EXPECT_TRUE(prompter.asked.empty());

    for (uint32_t command : {CZentryWorkbookFrame::ID_INSERT_GRID_SHEET, CZentryWorkbookFrame::ID_INSERT_FORMULA_SHEET,
                             CZentryWorkbookFrame::ID_INSERT_WEB_SHEET, CZentryWorkbookFrame::ID_IMPORT_SHEET,
                             CZentryWorkbookFrame::ID_DUPLICATE_SHEET})
    {
        prompter.asked.clear();
        frame->RouteCommand(command);
        ASSERT_EQ(prompter.asked.size(), 1u) << command;
        EXPECT_EQ(prompter.asked.back().text, CZentryWorkbookFrame::kTooManySheets);
        EXPECT_EQ(document.GetSheets().GetCount(), CZentrySheetContainer::kMostSheets) << command;
    }
    EXPECT_EQ(document.AddGridSheet(), nullptr);

    const std::wstring path = (settingsFolder.Path() / "Full.ru8").wstring();
    ASSERT_TRUE(document.OnSaveDocument(path));
    documents.push_back(std::make_unique<CZentryDoc>(services));
    ASSERT_TRUE(documents.back()->OnOpenDocument(path));
    EXPECT_EQ(documents.back()->GetSheets().GetCount(), CZentrySheetContainer::kMostSheets);
}

TEST_F(ZentryWorkbookFrameTest, SplitterPanesAndSheetsShowInProportionToTheirCountAndTooManyAreRefused)
{
    // A stranger's workbook once took minutes to show a splitter sheet of
    // 6,000 panes; those that may be read show in proportion.
    const auto costOfPanes = [&](size_t panes) {
        CZentryDoc& document = Workbook({});
        auto& sheet = dynamic_cast<CSplitterSheet&>(*document.AddSplitterSheet());
        sheet.SetPaneCount(panes);
        sheet.SetName(L"Curves");
        std::unique_ptr<CZentryWorkbookFrame> frame;
        return testsupport::ThreadSecondsOf(
            [&] {
                frame = Frame(document);
                auto* view = dynamic_cast<CZentrySplitterView*>(frame->GetTabView(0));
                ASSERT_NE(view, nullptr);
                EXPECT_EQ(view->GetPaneCount(), panes);
            },
            1);
    };
    const double fewerPanes = costOfPanes(CSplitterSheet::kMostPanes / 8);
    const double morePanes = costOfPanes(CSplitterSheet::kMostPanes);
    EXPECT_LT(testsupport::CostRatio(fewerPanes, morePanes), 24.0) << fewerPanes << " s, " << morePanes << " s";

    const auto costOfSheets = [&](size_t sheets) {
        CZentryDoc& document = Workbook(std::vector<std::wstring>(sheets, L"Sheet"));
        std::unique_ptr<CZentryWorkbookFrame> frame;
        return testsupport::ThreadSecondsOf(
            [&] {
                frame = Frame(document);
                EXPECT_EQ(frame->GetTabCount(), static_cast<int>(sheets));
            },
            1);
    };
    const double fewerSheets = costOfSheets(4);
    const double moreSheets = costOfSheets(32);
    EXPECT_LT(testsupport::CostRatio(fewerSheets, moreSheets), 24.0) << fewerSheets << " s, " << moreSheets << " s";

    // An exported splitter sheet of one pane more than a sheet may have is
    // refused as a sheet the program cannot read.
    CZentryDoc& exporting = Workbook({});
    dynamic_cast<CSplitterSheet&>(*exporting.AddSplitterSheet()).SetPaneCount(CSplitterSheet::kMostPanes + 1);
    const std::wstring exported = (settingsFolder.Path() / "Curves.zwt").wstring();
    exporting.ExportSheetToFile(0, exported);
    CZentryDoc& document = Workbook({L"A"});
    auto frame = Frame(document);
    testsupport::AnsweringFileDialog files;
    files.answers = {exported};
    frame->RouteCommand(CZentryWorkbookFrame::ID_IMPORT_SHEET);
    ASSERT_FALSE(prompter.asked.empty());
    EXPECT_EQ(prompter.asked.back().text, CZentryWorkbookFrame::kInvalidImportFormat);
    EXPECT_EQ(frame->GetTabCount(), 1);
    EXPECT_EQ(document.GetSheets().GetCount(), 1u);
}

TEST_F(ZentryWorkbookFrameTest, DetachingKeepsTheModifiedFlagAndClosingPutsTheViewBackInOrder)
{
    CZentryDoc& document = Workbook({L"A", L"B", L"C"});
    auto frame = Frame(document);
    frame->resize(800, 600);
    for (const bool modified : {false, true})
    {
        document.SetModifiedFlag(modified);
        frame->SwitchToTab(1);
        QWidget* old = frame->GetTabView(1);
        const QRect expected = QRect(old->mapToGlobal(QPoint(0, 0)), old->size()).translated(30, 30);
        frame->RouteCommand(CZentryWorkbookFrame::ID_DETACH_TAB);
        ASSERT_EQ(frame->GetDetachedWindows().size(), 1u);
        FakeDetachedWindow& window = *windows.made.back();
        EXPECT_EQ(window.placed, expected);
        EXPECT_EQ(TabsOf(*frame), (Labels{L"A", L"C"}));
        EXPECT_EQ(frame->GetCurrentTab(), 0);
        EXPECT_EQ(document.IsModified(), modified);
        auto* view = dynamic_cast<CZentryGridView*>(window.GetView());
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->IsDetached());
        EXPECT_EQ(view->GetLogicalPosition(), 1);
        EXPECT_EQ(view->GetSheet(), document.GetSheets().GetAt(1));

        // Closing the window puts B back before C, the first tab whose place
        // lies after it.
        window.close();
        testsupport::ProcessEvents();
        EXPECT_TRUE(frame->GetDetachedWindows().empty());
        EXPECT_EQ(TabsOf(*frame), (Labels{L"A", L"B", L"C"}));
        EXPECT_EQ(SheetNames(document), TabsOf(*frame));
        EXPECT_EQ(frame->GetCurrentTab(), 1);
        EXPECT_FALSE(dynamic_cast<CZentryDetachableView&>(*frame->GetTabView(1)).IsDetached());
        EXPECT_EQ(document.IsModified(), modified);
        windows.made.clear();
    }

    // The last tab of a frame stays.
    CZentryDoc& single = Workbook({L"Only"});
    auto lone = Frame(single);
    lone->DetachTab(0);
    EXPECT_EQ(lone->GetTabCount(), 1);
    EXPECT_TRUE(windows.made.empty());
}

TEST_F(ZentryWorkbookFrameTest, ADetachedGridShowsTheRowsAndColumnsItsTabShowed)
{
    workbookframetest::RecordingDetachedWndMaker maker;
    CZentryDoc& document = Workbook({L"A", L"Prices"});
    auto frame = Frame(document);
    frame->SetDetachedWindowMaker(&maker);
    frame->show();
    frame->SwitchToTab(1);
    auto* tab = dynamic_cast<CZentryGridView*>(frame->GetTabView(1));
    ASSERT_NE(tab, nullptr);
    tab->SetRowCount(300);
    tab->SetColCount(40);
    testsupport::ProcessEvents();
    tab->verticalScrollBar()->setValue(59);
    tab->horizontalScrollBar()->setValue(11);
    ASSERT_EQ(tab->GetTopRow(), 60u);
    ASSERT_EQ(tab->GetLeftCol(), 12u);

    frame->DetachTab(1);
    ASSERT_NE(maker.made, nullptr);
    testsupport::ProcessEvents();
    auto* view = dynamic_cast<CZentryGridView*>(maker.made->GetView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetTopRow(), 60u);
    EXPECT_EQ(view->GetLeftCol(), 12u);
    // The window shows them too, not the top-left cell.
    EXPECT_EQ(view->rowAt(0), 59);
    EXPECT_EQ(view->columnAt(0), 11);
    testsupport::GrabToPng(maker.made->GetFrameWnd(), "detached_grid_scrolled");
    maker.made->Destroy();
    testsupport::ProcessEvents();
}

TEST_F(ZentryWorkbookFrameTest, AWebViewKeepsItsPageWhenDetached)
{
    CZentryDoc& document = Workbook({L"A", L"~Web"});
    static_cast<CWebSheet*>(document.GetSheets().GetAt(1))->SetHomeUrl(L"about:blank");
    auto frame = Frame(document);
    document.SetModifiedFlag(false);
    frame->DetachTab(1);
    ASSERT_EQ(windows.made.size(), 1u);
    auto* web = dynamic_cast<CZentryWebView*>(windows.made.back()->GetView());
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->GetLocation(), L"about:blank");
    EXPECT_EQ(web->GetWebSheet()->GetCurrentUrl(), L"about:blank");
    frame->CloseDetachedWindows(false);
    auto* back = dynamic_cast<CZentryWebView*>(frame->GetTabView(1));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetLocation(), L"about:blank");
    EXPECT_FALSE(document.IsModified());
}

TEST_F(ZentryWorkbookFrameTest, ReorderingWithADetachedTitleSetsItsPlaceWithoutMovingTabs)
{
    CZentryDoc& document = Workbook({L"A", L"B", L"C", L"D"});
    auto frame = Frame(document);
    frame->DetachTab(1);
    EXPECT_EQ(frame->GetReorderLabels(), (Labels{L"A", L"B #", L"C", L"D"}));

    frame->SwitchToTab(1);
    testsupport::WhenModal<CTabReorderDialog>([](CTabReorderDialog& dialog) {
        dialog.EndDialog(gui::IDOK);
    });
    frame->RouteCommand(CZentryWorkbookFrame::ID_REORDER_TABS);
    EXPECT_TRUE(frame->IsTabOrderCustomised());

    frame->ReorderTabs({L"D", L"B #", L"C", L"A"}, true);
    EXPECT_EQ(TabsOf(*frame), (Labels{L"D", L"C", L"A"}));
    EXPECT_EQ(Logical(frame->GetTabView(0)), 0);
    EXPECT_EQ(Logical(frame->GetTabView(1)), 2);
    EXPECT_EQ(Logical(frame->GetTabView(2)), 3);
    EXPECT_EQ(Logical(windows.made.back()->GetView()), 1);
    EXPECT_EQ(frame->GetTabLabel(frame->GetCurrentTab()), L"C");
    EXPECT_TRUE(document.IsModified());
    // Back from its window, B goes before C.
    frame->CloseDetachedWindows(true);
    testsupport::ProcessEvents();
    EXPECT_EQ(TabsOf(*frame), (Labels{L"D", L"B", L"C", L"A"}));
}

TEST_F(ZentryWorkbookFrameTest, ThreeTabsAreSavedAndLoadedWithTheirOrderCurrentTabAndDetachedView)
{
    CZentryDoc& document = Workbook({L"A", L"B", L"C"});
    auto frame = Frame(document);
    testsupport::WhenModal<CTabReorderDialog>([](CTabReorderDialog& dialog) { dialog.EndDialog(gui::IDOK); });
    frame->RouteCommand(CZentryWorkbookFrame::ID_REORDER_TABS);
    frame->ReorderTabs({L"C", L"A", L"B"}, false);
    frame->SwitchToTabByLabel(L"A");
    frame->DetachTab(2);
    frame->SetName(L"/home/ann/Desk.ru8");

    CPersistableDetails details(frame->GetPersistName());
    frame->Save(details);
    EXPECT_EQ(details.GetName(), L"/home/ann/Desk.ru8");
    // One byte of the flag, the count, then each label by the bucket's
    // string form (its length in bytes and UTF-16 text).
    kx::CBitBucket order;
    ASSERT_TRUE(details.GetBytes(CZentryWorkbookFrame::kTabOrderKey, order));
    const std::vector<uint8_t> expected = {1, 2, 0, 0, 0, 2, 0, 0, 0, 'C', 0, 2, 0, 0, 0, 'A', 0};
    EXPECT_EQ(order.GetBytes(), expected);
    std::wstring text;
    EXPECT_TRUE(details.GetString(CZentryWorkbookFrame::kCurrentTabNameKey, text));
    EXPECT_EQ(text, L"A");
    EXPECT_TRUE(details.GetString(CZentryWorkbookFrame::kWorkbookUrlKey, text));
    EXPECT_EQ(text, L"/home/ann/Desk.ru8");
    EXPECT_EQ(windows.made.back()->stored, 1);
    EXPECT_EQ(details.FindValue(CZentryWorkbookFrame::kAlwaysOnTopKey), nullptr);

    // The same workbook read again shows the saved layout.
    windows.made.clear();
    CZentryDoc& again = Workbook({L"A", L"B", L"C"});
    auto reopened = Frame(again);
    reopened->Load(details);
    EXPECT_EQ(TabsOf(*reopened), (Labels{L"C", L"A"}));
    EXPECT_EQ(reopened->GetTabLabel(reopened->GetCurrentTab()), L"A");
    ASSERT_EQ(reopened->GetDetachedWindows().size(), 1u);
    EXPECT_EQ(windows.made.back()->windowTitle(), QStringLiteral("B"));
    EXPECT_TRUE(reopened->IsTabOrderCustomised());
    EXPECT_FALSE(again.IsModified());

    // A layout from before tabs could be reordered keeps the document's
    // order; a list that does not read completely is ignored.
    for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{}, std::vector<uint8_t>{1, 9, 0, 0, 0, 2, 0}})
    {
        CPersistableDetails old(L"old");
        if (!bytes.empty())
            old.SetBytes(CZentryWorkbookFrame::kTabOrderKey, bytes);
        CZentryDoc& plain = Workbook({L"A", L"B", L"C"});
        auto restored = Frame(plain);
        restored->Load(old);
        EXPECT_EQ(TabsOf(*restored), (Labels{L"A", L"B", L"C"}));
        EXPECT_EQ(Logical(restored->GetTabView(2)), 2);
        EXPECT_EQ(restored->GetCurrentTab(), 0);
    }
}

// Two web sheets, one in a window of its own: each view keeps its details
// apart, so only the detached one is detached again and each keeps its place.
TEST_F(ZentryWorkbookFrameTest, TwoWebSheetsAreSavedAndLoadedEachWithItsOwnDetails)
{
    CZentryDoc& document = Workbook({L"A", L"~W1", L"~W2"});
    auto frame = Frame(document);
    frame->DetachTab(2);
    CPersistableDetails details(frame->GetPersistName());
    frame->Save(details);
    EXPECT_NE(details.FindChild(L"W1"), nullptr);
    EXPECT_NE(details.FindChild(L"W2"), nullptr);

    windows.made.clear();
    CZentryDoc& again = Workbook({L"A", L"~W1", L"~W2"});
    auto reopened = Frame(again);
    reopened->Load(details);
    EXPECT_EQ(TabsOf(*reopened), (Labels{L"A", L"W1"}));
    ASSERT_EQ(reopened->GetDetachedWindows().size(), 1u);
    EXPECT_EQ(windows.made.back()->windowTitle(), QStringLiteral("W2"));
    EXPECT_EQ(Logical(reopened->GetTabView(1)), 1);
    EXPECT_EQ(Logical(windows.made.back()->GetView()), 2);
}

TEST_F(ZentryWorkbookFrameTest, AlwaysOnTopIsSavedAndAppliedInSingleFrameModeOnly)
{
    auto frame = Frame(Workbook({L"A"}));
    CPersistableDetails on(L"on");
    on.SetBool(CZentryWorkbookFrame::kAlwaysOnTopKey, true);
    frame->Load(on);
    EXPECT_FALSE(frame->IsTopmost());

    SingleFrameMode(true);
    frame->Load(on);
    EXPECT_TRUE(frame->IsTopmost());
    CPersistableDetails saved(L"saved");
    frame->Save(saved);
    bool topmost = false;
    EXPECT_TRUE(saved.GetBool(CZentryWorkbookFrame::kAlwaysOnTopKey, topmost));
    EXPECT_TRUE(topmost);
}

// The grid menus' Edit menu undoes and redoes the sheet's last change and
// names it; in single-frame mode "Always On Top" joins the Window menu.
TEST_F(ZentryWorkbookFrameTest, TheEditMenuUndoesAndRedoesTheSheetsChanges)
{
    CMfcBasedFrameMenuManager::CMyFactory menus;
    frameContext.menus = &menus;
    CZentryDoc& document = Workbook({L"A"});
    auto frame = Frame(document);
    document.SetViewModeFlag(true);
    CZentryGridView* view = frame->GetCurrentGridView();
    ASSERT_NE(view, nullptr);
    const auto topMenu = [&frame](const QString& title) -> QMenu* {
        for (QAction* top : frame->menuBar()->actions())
            if (top->text() == title)
                return top->menu();
        return nullptr;
    };
    const auto item = [](QMenu& menu, uint32_t id) -> QAction* {
        for (QAction* action : menu.actions())
            if (gui::CommandOf(action) == id)
                return action;
        return nullptr;
    };
    QMenu* edit = topMenu(QStringLiteral("&Edit"));
    ASSERT_NE(edit, nullptr);
    QAction* undo = item(*edit, gui::GX_ID_EDIT_UNDO);
    QAction* redo = item(*edit, gui::GX_ID_EDIT_REDO);
    ASSERT_TRUE(undo && redo);

    view->SetValueRange(gridmodel::CGXRange(2, 2), L"bid");
    view->EmptyUndoRedoLists();
    frame->UpdateMenu(edit);
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo\tCtrl+Z"));
    EXPECT_FALSE(undo->isEnabled());
    view->SetCurrentCell(2, 2);
    QTest::keyClick(view, Qt::Key_Delete);
    frame->UpdateMenu(edit);
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo Delete\tCtrl+Z"));
    ASSERT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    // A menu's command comes on the loop's next turn.
    undo->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(view->GetValueRowCol(2, 2), L"bid");
    frame->UpdateMenu(edit);
    EXPECT_EQ(redo->text(), QStringLiteral("&Redo Delete\tCtrl+Y"));
    ASSERT_TRUE(redo->isEnabled());
    redo->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(view->GetValueRowCol(2, 2), L"");

    SingleFrameMode(true);
    frame->AdaptMenu(0);
    QMenu* window = topMenu(QStringLiteral("&Window"));
    ASSERT_NE(window, nullptr);
    EXPECT_NE(item(*window, CZentryWorkbookFrame::ID_ALWAYS_ON_TOP), nullptr);
}

TEST_F(ZentryWorkbookFrameTest, ScreenshotOfThreeTabsAndADetachedView)
{
    CZentryDoc& document = Workbook({L"Rates", L"Spreads", L"Futures", L"Options"});
    auto frame = Frame(document);
    for (int tab = 0; tab < frame->GetTabCount(); ++tab)
        if (auto* grid = dynamic_cast<CZentryGridView*>(frame->GetTabView(tab)))
        {
            gridmodel::CGXStyle style;
            style.SetValue(frame->GetTabLabel(tab));
            grid->GetParam()->GetData().StoreStyleRowCol(1, 1, &style, gridmodel::modifyOverride);
        }
    frame->DetachTab(3);
    frame->SwitchToTab(0);
    testsupport::ProcessEvents();
    EXPECT_FALSE(testsupport::GrabToPng(*frame, "workbook_frame").empty());
    ASSERT_EQ(windows.made.size(), 1u);
    EXPECT_FALSE(testsupport::GrabToPng(*windows.made.back(), "workbook_detached_view").empty());
}

// A formula sheet made by Insert > Formula Sheet computes what is typed into
// it, in design and trading mode and after the workbook is saved and opened
// again; a grid sheet keeps typed text as it is.
TEST_F(ZentryWorkbookFrameTest, AFormulaSheetComputesWhatIsTypedIntoItAGridSheetKeepsTheText)
{
    CZentryDoc& document = Workbook({L"Plain"});
    auto frame = Frame(document);
    frame->show();
    document.SetViewModeFlag(true);
    auto typeColumn = [](CZentryGridView& grid) {
        const wchar_t* typed[] = {L"5", L"=A1*2", L"=SUM(A1:A2)"};
        for (gridmodel::ROWCOL row = 1; row <= 3; ++row)
        {
            grid.SetCurrentCell(row, 1);
            TypeText(grid, QString::fromWCharArray(typed[row - 1]), Qt::Key_Return);
        }
    };
    auto column = [](CZentryGridView& grid) {
        std::vector<std::wstring> texts;
        for (gridmodel::ROWCOL row = 1; row <= 3; ++row)
            texts.push_back(grid.GetCellText(row, 1));
        return texts;
    };
    using Texts = std::vector<std::wstring>;

    CZentryGridView* plain = frame->GetCurrentGridView();
    ASSERT_NE(plain, nullptr);
    typeColumn(*plain);
    EXPECT_EQ(column(*plain), (Texts{L"5", L"=A1*2", L"=SUM(A1:A2)"}));

    ASSERT_TRUE(Enabled(*frame, CZentryWorkbookFrame::ID_INSERT_FORMULA_SHEET));
    frame->RouteCommand(CZentryWorkbookFrame::ID_INSERT_FORMULA_SHEET);
    CGridSheet* sheet = nullptr;
    CZentryGridView* formulas = frame->GetCurrentGridView(&sheet);
    ASSERT_TRUE(formulas && formulas != plain && sheet);
    EXPECT_TRUE(sheet->IsFormulaSheet());
    typeColumn(*formulas);
    const Texts values{L"5", L"10", L"15"};
    EXPECT_EQ(column(*formulas), values);
    document.SetViewModeFlag(false);
    EXPECT_EQ(column(*formulas), values);

    const std::wstring path = (settingsFolder.Path() / "Formulas.ru8").wstring();
    ASSERT_TRUE(document.OnSaveDocument(path));
    documents.push_back(std::make_unique<CZentryDoc>(services));
    CZentryDoc& reopened = *documents.back();
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    auto again = Frame(reopened);
    ASSERT_EQ(again->GetTabCount(), 2);
    again->SwitchToTabByLabel(sheet->GetName());
    ASSERT_EQ(again->GetTabLabel(again->GetCurrentTab()), sheet->GetName());
    CGridSheet* read = nullptr;
    CZentryGridView* shown = again->GetCurrentGridView(&read);
    ASSERT_TRUE(shown && read);
    EXPECT_TRUE(read->IsFormulaSheet());
    EXPECT_EQ(column(*shown), values);
    reopened.SetViewModeFlag(true);
    shown->SetCurrentCell(1, 1);
    TypeText(*shown, QStringLiteral("7"), Qt::Key_Return);
    EXPECT_EQ(column(*shown), (Texts{L"7", L"14", L"21"}));

    // F2 on a formula cell edits its formula, not the value it shows, and
    // Enter keeps the formula.
    shown->SetCurrentCell(2, 1);
    PressKey(*shown, Qt::Key_F2);
    ASSERT_TRUE(shown->IsCurrentCellEditing());
    auto* editor = shown->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("=A1*2"));
    PressKey(*shown, Qt::Key_Return);
    shown->SetCurrentCell(1, 1);
    TypeText(*shown, QStringLiteral("8"), Qt::Key_Return);
    EXPECT_EQ(column(*shown), (Texts{L"8", L"16", L"24"}));
    frame->hide();
}

// Enter ends the edit and moves to the next row, so that the next typed text
// goes into the cell below; Enter on the last row stays there.
TEST_F(ZentryWorkbookFrameTest, EnterMovesTheCurrentCellToTheNextRow)
{
    CZentryDoc& document = Workbook({L"Rates"});
    auto frame = Frame(document);
    frame->show();
    document.SetViewModeFlag(true);
    CZentryGridView& grid = *frame->GetCurrentGridView();
    auto current = [&grid] {
        gridmodel::ROWCOL row = 0, col = 0;
        grid.GetCurrentCell(row, col);
        return std::make_pair(row, col);
    };
    using Cell = std::pair<gridmodel::ROWCOL, gridmodel::ROWCOL>;
    grid.SetCurrentCell(1, 2);
    TypeText(grid, QStringLiteral("a"), Qt::Key_Return);
    EXPECT_FALSE(grid.IsCurrentCellEditing());
    EXPECT_EQ(current(), (Cell{2, 2}));
    TypeText(grid, QStringLiteral("b"), Qt::Key_Enter);
    EXPECT_EQ(current(), (Cell{3, 2}));
    EXPECT_EQ(grid.GetCellText(1, 2), L"a");
    EXPECT_EQ(grid.GetCellText(2, 2), L"b");
    // Without an edit Enter moves on too.
    PressKey(grid, Qt::Key_Return);
    EXPECT_EQ(current(), (Cell{4, 2}));

    const gridmodel::ROWCOL last = grid.GetRowCount();
    grid.SetCurrentCell(last, 2);
    TypeText(grid, QStringLiteral("z"), Qt::Key_Return);
    EXPECT_EQ(current(), (Cell{last, 2}));
    EXPECT_EQ(grid.GetCellText(last, 2), L"z");
    frame->hide();
}

// A value typed in trading mode, into a cell the workbook's author left
// open to input, is a change of the workbook: closing the frame asks to
// save it, as it does after a change made in design mode.
TEST_F(ZentryWorkbookFrameTest, AValueTypedInTradingModeAsksToBeSavedAtClose)
{
    CZentryDoc& document = Workbook({L"Rates"});
    auto frame = Frame(document);
    frame->show();
    CZentryGridView& grid = *frame->GetCurrentGridView();
    document.SetViewModeFlag(true);
    gridmodel::CGXStyle input;
    input.SetReadOnly(false);
    ASSERT_TRUE(grid.SetStyleRange(gridmodel::CGXRange(2, 2), &input));
    document.SetViewModeFlag(false);
    document.SetModifiedFlag(false);
    grid.SetCurrentCell(2, 2);
    TypeText(grid, QStringLiteral("42"), Qt::Key_Return);
    ASSERT_EQ(grid.GetCellText(2, 2), L"42");
    EXPECT_TRUE(document.IsModified());

    prompter.answers = {platform::IDCANCEL};
    EXPECT_FALSE(frame->close());
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"Save changes to Desk.ru8?");
    EXPECT_EQ(prompter.asked[0].flags & platform::MB_TYPEMASK, platform::MB_YESNOCANCEL);
    document.SetModifiedFlag(false);
    frame->hide();
}

// Switching the row numbers off and on again gives column A back its whole
// width beside them.
TEST_F(ZentryWorkbookFrameTest, TheHeaderColumnSwitchedOffAndOnLeavesColumnABesideIt)
{
    CZentryDoc& document = Workbook({L"Rates"});
    auto frame = Frame(document);
    frame->show();
    CZentryGridView& grid = *frame->GetCurrentGridView();
    testsupport::ProcessEvents();
    auto besideHeader = [&grid] {
        return grid.viewport()->geometry().left() == grid.verticalHeader()->geometry().right() + 1;
    };
    ASSERT_FALSE(grid.IsColHidden(0));
    const int width = grid.verticalHeader()->width();
    EXPECT_GT(width, 0);
    EXPECT_TRUE(besideHeader());
    frame->RouteCommand(CBaseGridView::ID_HEADER_COL);
    testsupport::ProcessEvents();
    EXPECT_TRUE(grid.IsColHidden(0));
    EXPECT_EQ(grid.viewport()->geometry().left(), grid.frameWidth());
    frame->RouteCommand(CBaseGridView::ID_HEADER_COL);
    testsupport::ProcessEvents();
    EXPECT_FALSE(grid.IsColHidden(0));
    EXPECT_EQ(grid.verticalHeader()->width(), width);
    EXPECT_TRUE(besideHeader()) << grid.viewport()->geometry().left() << " "
                                << grid.verticalHeader()->geometry().right();
    frame->hide();
}

// Format > Underline draws a line under the cell's text: the cell shows a
// row of dark pixels as wide as most of its text that it lacked before.
TEST_F(ZentryWorkbookFrameTest, FormatUnderlineDrawsALineUnderTheText)
{
    CZentryDoc& document = Workbook({L"Rates"});
    auto frame = Frame(document);
    frame->show();
    document.SetViewModeFlag(true);
    CZentryGridView& grid = *frame->GetCurrentGridView();
    grid.SetValueRange(gridmodel::CGXRange(2, 2), L"WWWWWW");
    grid.SetCurrentCell(2, 2);
    testsupport::ProcessEvents();
    // The longest run of dark pixels in one pixel row of the cell.
    auto longestDarkRow = [&grid] {
        const QImage cell = grid.viewport()->grab(grid.CalcRectFromRowCol(2, 2)).toImage();
        int longest = 0;
        for (int y = 0; y < cell.height(); ++y)
        {
            int run = 0;
            for (int x = 0; x < cell.width(); ++x)
            {
                run = qGray(cell.pixel(x, y)) < 100 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        return longest;
    };
    const int plain = longestDarkRow();
    frame->RouteCommand(CBaseGridView::ID_UNDERLINE);
    testsupport::ProcessEvents();
    EXPECT_TRUE(grid.LookupStyleRowCol(2, 2).GetFont().GetUnderline());
    const int width = QFontMetrics(grid.font()).horizontalAdvance(QStringLiteral("WWWWWW"));
    const int underlined = longestDarkRow();
    EXPECT_GT(underlined, width / 2) << plain << " " << underlined;
    EXPECT_GT(underlined, plain + 10) << plain << " " << underlined;
    frame->hide();
}
}

namespace zentry_workbook_frame_test
{
// A workspace load in single-frame mode closes the one frame and opens
// another: the tool windows the closed frame still owns when it is freed
// (those the load reopened meanwhile) pass to the frame that replaced it,
// where they stood and as they showed. With several frames, a frame's
// windows go with it.
TEST_F(ZentryWorkbookFrameTest, TheWindowsOfAFrameReplacedInSingleFrameModePassToItsSuccessor)
{
    for (const bool single : {true, false})
    {
        SCOPED_TRACE(single ? "single frame" : "several frames");
        SingleFrameMode(single);
        CMwiMarshaller marshaller{nullptr};
        auto replaced = std::make_unique<CZentryWorkbookFrame>(&marshaller, frameContext, nullptr, &loop);
        replaced->setAttribute(Qt::WA_DeleteOnClose, false);
        replaced->ShowDocument(Workbook({L"Sheet 1"}), true);
        QPointer<QWidget> shown = new QWidget(replaced.get(), Qt::Tool);
        shown->setGeometry(140, 180, 320, 160);
        shown->show();
        QPointer<QWidget> hidden = new QWidget(replaced.get(), Qt::Tool);
        ASSERT_TRUE(replaced->close());

        auto successor = std::make_unique<CZentryWorkbookFrame>(&marshaller, frameContext, nullptr, &loop);
        successor->setAttribute(Qt::WA_DeleteOnClose, false);
        successor->ShowDocument(Workbook({L"Sheet 1"}), true);
        ASSERT_EQ(marshaller.GetMainWindow(), successor.get());
        replaced.reset();
        if (single)
        {
            ASSERT_TRUE(shown && hidden);
            EXPECT_EQ(shown->parentWidget(), successor.get());
            EXPECT_TRUE(shown->isVisible());
            EXPECT_EQ(shown->geometry(), QRect(140, 180, 320, 160));
            EXPECT_EQ(hidden->parentWidget(), successor.get());
            EXPECT_FALSE(hidden->isVisible());
        }
        else
            EXPECT_FALSE(shown || hidden);
        successor.reset();
        EXPECT_FALSE(shown || hidden);
    }
}
}

namespace zentry_workbook_frame_test
{
// The windows a replaced frame hands over come back as they were: the window
// that was active stays active (the successor the start activated, or the
// handed-over window the user worked in), and a window that never had a place
// of its own still has none, so that it is placed over its owner when it
// first shows.
TEST_F(ZentryWorkbookFrameTest, AFramesHandedOverWindowsKeepTheActivationAndAnUnplacedWindowStaysUnplaced)
{
    SingleFrameMode(true);
    for (const bool toolActive : {false, true})
    {
        SCOPED_TRACE(toolActive ? "the handed-over window active" : "the successor active");
        CMwiMarshaller marshaller{nullptr};
        auto replaced = std::make_unique<CZentryWorkbookFrame>(&marshaller, frameContext, nullptr, &loop);
        replaced->setAttribute(Qt::WA_DeleteOnClose, false);
        replaced->ShowDocument(Workbook({L"Sheet 1"}), true);
        QPointer<QWidget> tool = new QWidget(replaced.get(), Qt::Tool);
        tool->setGeometry(140, 180, 320, 160);
        tool->show();
        QPointer<QWidget> unplaced = new QWidget(replaced.get(), Qt::Tool);
        unplaced->resize(200, 100);
        ASSERT_FALSE(unplaced->testAttribute(Qt::WA_Moved));
        ASSERT_TRUE(replaced->close());

        auto successor = std::make_unique<CZentryWorkbookFrame>(&marshaller, frameContext, nullptr, &loop);
        successor->setAttribute(Qt::WA_DeleteOnClose, false);
        successor->ShowDocument(Workbook({L"Sheet 1"}), true);
        successor->show();
        QWidget* const active = toolActive ? static_cast<QWidget*>(tool) : successor.get();
        active->activateWindow();
        QCoreApplication::processEvents();
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            ASSERT_EQ(QApplication::activeWindow(), active);

        replaced.reset();
        QCoreApplication::processEvents();
        ASSERT_TRUE(tool && unplaced);
        EXPECT_EQ(tool->parentWidget(), successor.get());
        EXPECT_TRUE(tool->isVisible());
        EXPECT_EQ(tool->geometry(), QRect(140, 180, 320, 160));
        // The offscreen platform activates every window it shows; on an X
        // server with a window manager the activation is checked as well.
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            EXPECT_EQ(QApplication::activeWindow(), active);
        EXPECT_EQ(unplaced->parentWidget(), successor.get());
        EXPECT_FALSE(unplaced->isVisible());
        EXPECT_FALSE(unplaced->testAttribute(Qt::WA_Moved));
        EXPECT_EQ(unplaced->size(), QSize(200, 100));
        successor.reset();
    }
}
}
