// The splitter view: panes kept horizontally in step, expand all, the
// shared scroll bar, the saved layout and the tab label question.

#include <QScrollBar>
#include <QSplitter>

#include <gtest/gtest.h>

#include "grid/interests/GridWriteGuard.h"
#include "grid/interests/InterestContext.h"
#include "grid/views/DynamicInstLinkRegistry.h"
#include "grid/views/ZentrySplitterView.h"
#include "grid/workbook/GridSheet.h"
#include "grid/workbook/SplitterSheet.h"
#include "platform/gui/GXTabWnd.h"
#include "settings/PersistableDetails.h"
#include "settings/ToolsOptionsManager.h"
#include "settings/WorkspaceManager.h"
#include "tests/grid/GridTesting.h"
#include "tests/support/PumpedWindowLoop.h"
#include "tests/support/SessionCollectionWiring.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"

namespace zentry_splitter_view_test
{
using gridmodel::ROWCOL;
using namespace gridtest;

// An instrument-details stand-in whose rows below its first can be hidden.
class CExpandableObject : public TestObject, public IExpandableGridObject
{
public:
    using TestObject::TestObject;
    bool IsExpandable() const override { return true; }
};

// Counts the notices that reach the view.
class CCountingSplitterView : public CZentrySplitterView
{
public:
    intptr_t OnPaneMessage(uint32_t message, CZentryGridPaneView& pane) override
    {
        received.push_back(message);
        return CZentrySplitterView::OnPaneMessage(message, pane);
    }
    std::vector<uint32_t> received;
};

struct SplitterInstaller
{
    explicit SplitterInstaller(CInterestContext& context) { CInterestContext::SetProcessWide(&context); }
    ~SplitterInstaller() { CInterestContext::SetProcessWide(nullptr); }
};

struct ZentrySplitterViewTest : testsupport::SessionCollectionWiring<>, ::testing::Test
{
    testsupport::CGuiApplication app;
    testsupport::TempDir settingsFolder;
    testsupport::PumpedWindowLoop loop{m_clock};
    CDynamicInstLinkRegistry links{&m_sessions, loop, m_clock};
    CInterestContext context{nullptr, &m_sessions, nullptr, nullptr, &links, &m_delayed, nullptr};
    SplitterInstaller installer{context};
    GridWorkbookServices services;
    TestObjectFactory factory;
    TestLinkFactory linkFactory;
    CZentryDoc document{services};
    CSplitterSheet sheet{0, 5};
    std::unique_ptr<gui::CGXTabWnd> tabs;
    CCountingSplitterView* view = nullptr;

    void SetUp() override
    {
        CToolsOptionsManager::Instance(settingsFolder.Path().wstring().c_str(), nullptr);
        CWorkspaceManager::Instance(settingsFolder.Path().wstring());
        sheet.SetPaneCount(3);
        sheet.SetName(L"Rates");
        tabs = std::make_unique<gui::CGXTabWnd>();
        tabs->resize(640, 420);
        view = MakeView(sheet);
        tabs->AttachWnd(view, L"Rates");
        tabs->SwitchTab(0);
        view->received.clear();
    }
    void TearDown() override
    {
        tabs.reset();
        CToolsOptionsManager::ReleaseInstance();
    }
    // As the workbook frame shows a splitter sheet.
    CCountingSplitterView* MakeView(CSplitterSheet& shown)
    {
        auto* made = new CCountingSplitterView;
        made->SetSheet(&shown);
        made->CreatePanes(&document, &loop);
        std::vector<CGridSheet*> children;
        shown.GetPanes(children);
        for (size_t i = 0; i < children.size(); ++i)
        {
            CZentryGridPaneView* pane = made->GetPane(i);
            pane->AttachSheet(children[i]);
            pane->OnInitialUpdate();
        }
        return made;
    }
    CZentryGridPaneView& Pane(size_t index) { return *view->GetPane(index); }
};

TEST_F(ZentrySplitterViewTest, CreatesOnePaneNamedAfterEachChild)
{
    ASSERT_EQ(view->GetPaneCount(), 3u);
    ASSERT_NE(view->GetSplitter(), nullptr);
    EXPECT_EQ(view->GetSplitter()->orientation(), Qt::Vertical);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Pane(i).GetPersistName(), L"Rates." + std::to_wstring(i));
        EXPECT_EQ(Pane(i).horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_TRUE(Pane(i).GetNotifyParent());
    }
    EXPECT_EQ(view->GetPane(3), nullptr);
    EXPECT_EQ(view->GetPersistName(), L"Rates");

    for (size_t i = 0; i < 3; ++i)
        Pane(i).SetValueRange(gridmodel::CGXRange(1, 1), L"Section " + std::to_wstring(i + 1));
    tabs->show();
    view->OnActivateView(true);
    testsupport::ProcessEvents();
    EXPECT_FALSE(testsupport::GrabToPng(*tabs, "splitter_sheet").empty());
}

TEST_F(ZentrySplitterViewTest, ColumnFiveIsSynchronisedBetweenPanesAndNothingComesBack)
{
    const int32_t before = Pane(2).GetColWidth(5);
    Pane(1).SetColWidth(5, 5, before + 37);
    EXPECT_EQ(view->received, std::vector<uint32_t>{CZentryGridPaneView::kColWidthsChanged});
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Pane(i).GetColWidth(5), before + 37) << i;

    // Hiding it hides it everywhere; the others keep their width under it.
    view->received.clear();
    Pane(0).HideCols(5, 5, true);
    EXPECT_EQ(view->received, std::vector<uint32_t>{CZentryGridPaneView::kColWidthsChanged});
    for (size_t i = 1; i < 3; ++i)
        EXPECT_TRUE(Pane(i).IsColHidden(5)) << i;
    for (size_t i = 1; i < 3; ++i)
    {
        Pane(i).SetNotifyParent(false);
        Pane(i).HideCols(5, 5, false);
        Pane(i).SetNotifyParent(true);
        EXPECT_EQ(Pane(i).GetColWidth(5), before + 37) << i;
    }
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Pane(i).GetNotifyParent());
}

// A width a live object sets (no undo, the workbook left as it was) reaches
// the other panes the same way: nothing for them to undo either.
TEST_F(ZentrySplitterViewTest, AWidthSetWithoutUndoEntersNoPanesUndoList)
{
    for (size_t i = 0; i < 3; ++i)
    {
        Pane(i).GetParam()->GetUndoList().clear();
        ASSERT_TRUE(Pane(i).GetParam()->IsEnableUndo()) << i;
    }
    document.SetModifiedFlag(false);
    const int32_t wider = Pane(0).GetColWidth(3) + 41;
    {
        CGridWriteGuard guard(&Pane(1), false);
        Pane(1).SetColWidth(3, 3, wider, gridmodel::kUpdateNone);
    }
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Pane(i).GetColWidth(3), wider) << i;
        EXPECT_TRUE(Pane(i).GetParam()->GetUndoList().empty()) << i;
        EXPECT_TRUE(Pane(i).GetParam()->IsEnableUndo()) << i;
    }
    EXPECT_FALSE(document.IsModified());

    // The user's own width still enters the undo lists.
    Pane(1).SetColWidth(3, 3, wider + 5);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(Pane(i).GetParam()->GetUndoList().empty()) << i;
}

TEST_F(ZentrySplitterViewTest, EveryOtherHorizontalChangeFollowsTheSender)
{
    struct Case
    {
        const char* what;
        std::function<void(CZentryGridPaneView&)> change;
        std::function<bool(const CZentryGridPaneView&)> followed;
    };
    const Case cases[] = {
        {"left column", [](CZentryGridPaneView& p) { p.SetLeftCol(4); },
         [](const CZentryGridPaneView& p) { return p.GetLeftCol() == 4; }},
        {"zoom", [](CZentryGridPaneView& p) { p.SetZoom(150, true, gridmodel::kUpdateNow); },
         [](const CZentryGridPaneView& p) { return p.GetZoom() == 150; }},
        {"frozen columns", [](CZentryGridPaneView& p) { p.SetFrozenCols(2); },
         [](const CZentryGridPaneView& p) { return p.GetFrozenCols() == 2; }},
        {"row headers hidden",
         [](CZentryGridPaneView& p)
         {
             p.HideCols(0, 0, true);
             p.OnColWidthsChanged(0, 0);
         },
         [](const CZentryGridPaneView& p) { return p.IsColHidden(0); }},
        {"column headers hidden",
         [](CZentryGridPaneView& p)
         {
             p.HideRows(0, 0, true);
             p.OnRowHeightsChanged(0, 0);
         },
         [](const CZentryGridPaneView& p) { return p.IsRowHidden(0); }},
    };
    for (const Case& c : cases)
    {
        c.change(Pane(1));
        for (size_t i = 0; i < 3; ++i)
            EXPECT_TRUE(c.followed(Pane(i))) << c.what << " pane " << i;
    }
}

TEST_F(ZentrySplitterViewTest, ExpandAllTwiceRestoresEveryDetailObject)
{
    std::vector<CGridSheet*> children;
    sheet.GetPanes(children);
    for (size_t i = 0; i < 3; ++i)
    {
        auto object = std::make_unique<CExpandableObject>(3, 2);
        object->SetGrid(&Pane(i));
        object->SetTopLeft(2, 2);
        children[i]->AddDispObj(std::move(object));
        ASSERT_TRUE(Pane(i).SetCoveredCellsRowCol(2, 2, 4, 3));
    }
    auto hiddenEverywhere = [&](bool hidden)
    {
        for (size_t i = 0; i < 3; ++i)
            for (ROWCOL row : {3u, 4u})
                if (Pane(i).IsRowHidden(row) != hidden)
                    return false;
        return true;
    };
    ASSERT_TRUE(hiddenEverywhere(false));
    EXPECT_EQ(view->OnPaneMessage(CZentrySplitterView::kExpandAll, Pane(2)), 1);
    EXPECT_FALSE(view->IsExpanded());
    EXPECT_TRUE(hiddenEverywhere(true));
    EXPECT_FALSE(Pane(0).IsRowHidden(2));
    view->OnPaneMessage(CZentrySplitterView::kExpandAll, Pane(0));
    EXPECT_TRUE(view->IsExpanded());
    EXPECT_TRUE(hiddenEverywhere(false));
}

TEST_F(ZentrySplitterViewTest, TheSharedBarScrollsThePanesTogether)
{
    tabs->show();
    testsupport::ProcessEvents();
    view->OnActivateView(true);
    ASSERT_EQ(view->GetScrollBarCtrl(Qt::Horizontal), tabs->GetHorizontalBar());
    EXPECT_TRUE(tabs->GetHorizontalBar()->isVisible());
    EXPECT_FALSE(tabs->GetVerticalBar()->isVisible());

    QScrollBar* shared = tabs->GetHorizontalBar();
    ASSERT_GT(shared->maximum(), 3);
    shared->setValue(3);
    const ROWCOL left = Pane(0).GetLeftCol();
    EXPECT_GT(left, 1u);
    EXPECT_EQ(Pane(1).GetLeftCol(), left);
    EXPECT_EQ(Pane(2).GetLeftCol(), left);

    // Scrolling by cells moves each pane once.
    EXPECT_TRUE(view->ScrollPanes(CZentrySplitterView::EScrollDirection::Right, 2));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Pane(i).GetLeftCol(), left + 2) << i;
    view->ScrollPanes(CZentrySplitterView::EScrollDirection::Left, 100);
    EXPECT_EQ(Pane(2).GetLeftCol(), 1u);

    view->OnActivateView(false);
    EXPECT_TRUE(tabs->GetVerticalBar()->isVisible());
    shared->setValue(0);
    EXPECT_EQ(Pane(1).GetLeftCol(), 1u);

    CZentrySplitterView loose;
    EXPECT_EQ(loose.GetScrollBarCtrl(Qt::Horizontal), nullptr);
    loose.OnHScroll(5); // no panes: nothing happens
}

TEST_F(ZentrySplitterViewTest, TheLayoutRoundTripsAndIgnoresBadHeights)
{
    tabs->show();
    testsupport::ProcessEvents();
    view->GetSplitter()->setSizes({120, 0, 200});
    Pane(1).SetZoom(80, true, gridmodel::kUpdateNow);
    CPersistableDetails saved(L"Rates");
    view->Save(saved);
    ASSERT_NE(saved.FindChild(L"Rates.0"), nullptr);
    EXPECT_NE(saved.FindChild(L"Rates.0")->FindValue(CZentrySplitterView::kHeightKey), nullptr);
    EXPECT_EQ(saved.FindChild(L"Rates.1")->FindValue(CZentrySplitterView::kHeightKey), nullptr);
    EXPECT_NE(saved.FindChild(L"Rates.2")->FindChild(CZentrySplitterView::kPaneStateKey), nullptr);
    EXPECT_NE(saved.FindValue(CZentryDetachableView::kUniqueIdKey), nullptr);
    const QList<int> heights = view->GetSplitter()->sizes();

    // A view shown afresh takes the heights and each pane's state.
    tabs->DetachWnd(0);
    delete view;
    view = MakeView(sheet);
    tabs->AttachWnd(view, L"Rates");
    tabs->SwitchTab(0);
    testsupport::ProcessEvents();
    saved.FindChild(L"Rates.2")->SetBinary(CZentrySplitterView::kHeightKey, "\x10\x00", 2);
    view->Load(saved);
    const QList<int> loaded = view->GetSplitter()->sizes();
    EXPECT_EQ(loaded[0], heights[0]);
    EXPECT_EQ(Pane(0).GetZoom(), 80);
    EXPECT_EQ(Pane(2).GetZoom(), 80);
    GUID savedId{};
    ASSERT_TRUE(saved.GetGuid(CZentryDetachableView::kUniqueIdKey, savedId));
    EXPECT_EQ(view->GetUniqueId(), savedId);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Pane(i).GetNotifyParent());

    // Missing records change nothing.
    view->Load(CPersistableDetails(L"Rates"));
    EXPECT_EQ(view->GetSplitter()->sizes(), loaded);
}

TEST_F(ZentrySplitterViewTest, LabelEditingAndSaveFollowTheDocument)
{
    document.AddView(view);
    struct Case
    {
        bool design;
        bool modified;
    };
    for (const Case c : {Case{false, false}, Case{true, true}})
    {
        document.SetViewModeFlag(c.design);
        document.SetModifiedFlag(c.modified);
        EXPECT_EQ(view->CanEditTabLabel(), c.design);
        gui::CCmdUI save(CZentrySplitterView::kFileSaveCommand);
        ASSERT_TRUE(view->OnCmdMsg(CZentrySplitterView::kFileSaveCommand, &save));
        EXPECT_EQ(save.m_enabled, c.modified);
    }
    document.RemoveView(view);
    EXPECT_FALSE(view->CanEditTabLabel());
}
}
