// Editing a workbook's grid sheet as a spreadsheet user does: undo and redo
// by key and command with the change's name, the cell menu's Copy and Cut,
// cut cells that wait for the paste that moves them (with their links),
// paste link beside grid objects, and values that other programs send
// while the user types in a cell.

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "grid/dde/LinkClient.h"
#include "grid/dde/LinkClipboard.h"
#include "grid/dde/SheetLinkFactory.h"
#include "grid/views/ZentryGridView.h"
#include "grid/workbook/GridSheet.h"
#include "platform/gridmodel/GXFormulaSheet.h"
#include "settings/ToolsOptionsManager.h"
#include "settings/WorkspaceManager.h"
#include "tests/grid/CellMenu.h"
#include "tests/grid/GridTesting.h"
#include "tests/grid/dde/SpreadsheetTopic.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/FakeLinkBus.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/PumpedWindowLoop.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/controls/MenuMgr.h"

namespace grid_editing_test
{
using gridmodel::CGXRange;
using gridmodel::ROWCOL;
using namespace gridtest;

constexpr uint32_t kCopy = 57634;
constexpr uint32_t kCut = 57635;
constexpr uint32_t kUndo = 57643;
constexpr uint32_t kRedo = 57644;
constexpr uint32_t kPasteLink = 32846;

// Counts the recalculations of its formulas.
class CCountingView : public CZentryGridView
{
public:
    using CZentryGridView::CZentryGridView;
    void Recalc(bool force) override
    {
        ++recalcs;
        CZentryGridView::Recalc(force);
    }
    int recalcs = 0;
};

// Whether the program's cell menu, as the view leaves it for the current
// cell, offers the command enabled.
bool CellMenuOffers(CZentryGridView& view, uint32_t id)
{
    const std::shared_ptr<CMenuMgr> manager = CStandardWindowsMenuManager::CMyFactory().Create();
    view.UpdateMenuItemStates(*manager, nullptr);
    const std::unique_ptr<platform::Menu> menu = cellmenutest::LoadProgramCellMenu(*manager);
    if (!menu)
        return false;
    for (int at = 0; at < menu->GetItemCount(); ++at)
        if (menu->GetItem(at).id == id)
            return !menu->GetItem(at).grayed;
    return false;
}

// A design-mode workbook view of a sheet that serves and takes live links,
// beside a spreadsheet program on the same (in-memory) bus.
struct GridEditingTest : ::testing::Test
{
    testsupport::CGuiApplication app;
    testsupport::TempDir settingsFolder;
    testsupport::FakeMonotonicClock clock;
    testsupport::PumpedWindowLoop loop{clock};
    testsupport::AnsweringPrompter prompter;
    CFakeLinkNetwork network;
    CFakeLinkBus partnerBus{network, ":1.1"};
    CFakeLinkBus programBus{network, ":1.2"};
    CDDEServer partner;
    CDDEServer program;
    std::shared_ptr<ddetest::SpreadsheetTopic> spreadsheet = std::make_shared<ddetest::SpreadsheetTopic>();
    CSheetLinkFactory linkFactory{program};
    ISheetLinkFactory* previousLinks = nullptr;
    GridWorkbookServices services;
    TestObjectFactory objects;
    CZentryDoc document{services};
    CGridSheet sheet{CGridSheet::kServeLinks | CGridSheet::kTakeLinks, 1};
    std::unique_ptr<CCountingView> view;

    void SetUp() override
    {
        CToolsOptionsManager::Instance(settingsFolder.Path().wstring().c_str(), nullptr);
        CWorkspaceManager::Instance(settingsFolder.Path().wstring());
        partner.SetBus(&partnerBus);
        partner.SetServiceNameOverride(L"Spreadsheet");
        ASSERT_TRUE(partner.Start());
        ASSERT_TRUE(CDDEServer::CTopic::Register(partner, spreadsheet, L"[Prices.xls]Sheet1"));
        program.SetBus(&programBus);
        program.SetLoop(&loop);
        program.SetServiceNameOverride(L"Zentry8");
        ASSERT_TRUE(program.Start());
        previousLinks = SetSheetLinkFactory(&linkFactory);
        QApplication::clipboard()->clear();

        // Formula data, as a spreadsheet user's sheets hold.
        sheet.GetParam().SetData(std::make_unique<gridmodel::CGXFormulaSheet>(sheet.GetParam().GetData()));
        view = std::make_unique<CCountingView>(nullptr, &loop);
        view->OnCreate(1);
        view->SetDocument(&document);
        view->AttachSheet(&sheet);
        view->OnInitialUpdate();
        ASSERT_TRUE(sheet.RegisterLinkTopic(L"Book"));
        Design(true);
    }
    void TearDown() override
    {
        view.reset();
        SetSheetLinkFactory(previousLinks);
        QApplication::clipboard()->clear();
        CWorkspaceManager::ReleaseInstance();
        CToolsOptionsManager::ReleaseInstance();
    }

    void Design(bool on)
    {
        document.SetViewModeFlag(on);
        view->OnViewModeChanged(on);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(view.get(), key, modifiers);
    }
    // What the update of a command shows: its text, "(greyed)" after it
    // when it is disabled.
    std::wstring Shown(uint32_t id)
    {
        gui::CCmdUI ui(id);
        EXPECT_TRUE(view->OnCmdMsg(id, &ui)) << id;
        return ui.m_text + (ui.m_enabled ? L"" : L" (greyed)");
    }
    bool Enabled(uint32_t id)
    {
        gui::CCmdUI ui(id);
        return view->OnCmdMsg(id, &ui) && ui.m_enabled;
    }
    void Select(const CGXRange& range, ROWCOL row, ROWCOL col)
    {
        view->ClearSelection();
        view->SetCurrentCell(row, col);
        view->SelectRange(range);
    }
    std::wstring Value(ROWCOL row, ROWCOL col) { return view->GetValueRowCol(row, col); }
    // Copies cells of the spreadsheet: the "Link" format names them.
    void CopySpreadsheetCells(const std::wstring& item)
    {
        auto* data = new QMimeData;
        PutLinkData(*data, WriteLinkBytes(L"Spreadsheet", L"[Prices.xls]Sheet1", item));
        QApplication::clipboard()->setMimeData(data);
    }
    std::wstring Formula(const std::wstring& item) { return L"={Spreadsheet|[Prices.xls]Sheet1!" + item + L"}"; }
    // The link formula of a cell, or "" when it holds none.
    std::wstring LinkAt(ROWCOL row, ROWCOL col)
    {
        const auto* client = dynamic_cast<const CLinkClient*>(sheet.GetLinkClient());
        const std::wstring* formula = client ? client->GetContainer().FindFormulaAt(CGXRange(row, col)) : nullptr;
        return formula ? *formula : std::wstring();
    }
    void PasteLinkAt(const std::wstring& item, ROWCOL row, ROWCOL col)
    {
        CopySpreadsheetCells(item);
        view->ClearSelection();
        view->SetCurrentCell(row, col);
        ASSERT_TRUE(Enabled(kPasteLink));
        ASSERT_TRUE(view->OnCmdMsg(kPasteLink, nullptr));
    }
};

// Delete, then Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z and the Undo and Redo
// commands take the change back and forth; the items name it and are
// greyed when there is nothing to undo or redo.
TEST_F(GridEditingTest, UndoAndRedoByKeyAndCommandNameTheChange)
{
    view->SetValueRange(CGXRange(3, 2), L"bid");
    view->EmptyUndoRedoLists();
    EXPECT_EQ(Shown(kUndo), L"&Undo\tCtrl+Z (greyed)");
    EXPECT_EQ(Shown(kRedo), L"&Redo\tCtrl+Y (greyed)");

    view->SetCurrentCell(3, 2);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Value(3, 2), L"");
    EXPECT_EQ(Shown(kUndo), L"&Undo Delete\tCtrl+Z");
    EXPECT_EQ(Shown(kRedo), L"&Redo\tCtrl+Y (greyed)");

    struct Step
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        uint32_t command;
        const wchar_t* value;
    };
    const Step steps[] = {
        {Qt::Key_Z, Qt::ControlModifier, 0, L"bid"},
        {Qt::Key_Y, Qt::ControlModifier, 0, L""},
        {Qt::Key_Z, Qt::ControlModifier, 0, L"bid"},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 0, L""},
        {Qt::Key_unknown, Qt::NoModifier, kUndo, L"bid"},
        {Qt::Key_unknown, Qt::NoModifier, kRedo, L""},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << step.key << " " << step.command);
        if (step.command)
            EXPECT_TRUE(view->OnCmdMsg(step.command, nullptr));
        else
            Key(step.key, step.modifiers);
        EXPECT_EQ(Value(3, 2), step.value);
    }
    EXPECT_EQ(Shown(kUndo), L"&Undo Delete\tCtrl+Z");
    EXPECT_EQ(Shown(kRedo), L"&Redo\tCtrl+Y (greyed)");

    // Trading mode starts with nothing to undo, and undoes what the grid
    // records there (a column made wider).
    Design(false);
    EXPECT_EQ(Shown(kUndo), L"&Undo\tCtrl+Z (greyed)");
    const int32_t width = view->GetColWidth(2);
    ASSERT_TRUE(view->SetColWidth(2, 2, width + 40));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view->GetColWidth(2), width);
}

// The cell menu's Copy and Cut are enabled in design mode and do what
// Ctrl+C and Ctrl+X do.
TEST_F(GridEditingTest, TheCellMenusCopyAndCutActOnTheSelection)
{
    view->SetValueRange(CGXRange(2, 2), L"ask");
    Select(CGXRange(2, 2), 2, 2);
    EXPECT_TRUE(CellMenuOffers(*view, kCopy));
    EXPECT_TRUE(CellMenuOffers(*view, kCut));

    ASSERT_TRUE(view->OnCmdMsg(kCopy, nullptr));
    ASSERT_NE(QApplication::clipboard()->mimeData(), nullptr);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("ask\r\n"));
    EXPECT_FALSE(view->GetParam()->IsCutPending());

    ASSERT_TRUE(view->OnCmdMsg(kCut, nullptr));
    EXPECT_TRUE(view->GetParam()->IsCutPending());
    EXPECT_EQ(Value(2, 2), L"ask") << "a cut cell stays until the paste";
    view->SetCurrentCell(4, 4);
    EXPECT_TRUE(view->OnCmdMsg(57637, nullptr));
    EXPECT_EQ(Value(4, 4), L"ask");
    EXPECT_EQ(Value(2, 2), L"");
}

// Cut cells wait for the paste that moves them with their links; the undo
// names the paste and puts the links back.
TEST_F(GridEditingTest, CutLinkedCellsMoveWithTheirLinksOnThePaste)
{
    ASSERT_NO_FATAL_FAILURE(PasteLinkAt(L"R1C1", 2, 2));
    ASSERT_EQ(LinkAt(2, 2), Formula(L"R1C1"));
    EXPECT_EQ(Value(2, 2), L"vR1C1");

    Select(CGXRange(2, 2), 2, 2);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(view->GetParam()->IsCutPending());
    EXPECT_EQ(LinkAt(2, 2), Formula(L"R1C1")) << "the link stays until the paste";
    EXPECT_FALSE(Enabled(kPasteLink)) << "no paste link while cut cells wait";

    view->ClearSelection();
    view->SetCurrentCell(5, 3);
    EXPECT_TRUE(Enabled(57637));
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(view->GetParam()->IsCutPending());
    EXPECT_EQ(LinkAt(5, 3), Formula(L"R1C1"));
    EXPECT_EQ(LinkAt(2, 2), L"");
    EXPECT_EQ(Value(5, 3), L"vR1C1");
    EXPECT_EQ(Value(2, 2), L"");
    EXPECT_EQ(Shown(kUndo), L"&Undo Paste\tCtrl+Z");

    // A value the spreadsheet sends now reaches the cell the link went to.
    spreadsheet->Set(L"R1C1", L"17");
    EXPECT_EQ(Value(5, 3), L"17");

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(LinkAt(2, 2), Formula(L"R1C1"));
    EXPECT_EQ(LinkAt(5, 3), L"");
}

// Cut whole rows stay where they are (and the row count with them) until
// the paste; Escape ends the cut, and so does another copy.
TEST_F(GridEditingTest, CutRowsStayUntilThePasteAndEscapeEndsTheCut)
{
    const ROWCOL rows = view->GetRowCount();
    view->SetValueRange(CGXRange(3, 1), L"three");
    view->SetValueRange(CGXRange(4, 2), L"four");
    Select(CGXRange::Rows(3, 4), 3, 1);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(view->GetParam()->IsCutPending());
    EXPECT_EQ(view->GetRowCount(), rows);
    EXPECT_EQ(Value(3, 1), L"three");

    Key(Qt::Key_Escape);
    EXPECT_FALSE(view->GetParam()->IsCutPending());
    view->SetCurrentCell(10, 3);
    EXPECT_FALSE(view->Paste()) << "the cut cells left the clipboard";
    EXPECT_EQ(Value(10, 1), L"");

    // Another copy ends a cut too: its paste copies.
    Select(CGXRange::Rows(3, 4), 3, 1);
    Key(Qt::Key_X, Qt::ControlModifier);
    Select(CGXRange(4, 2), 4, 2);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(view->GetParam()->IsCutPending());
    view->ClearSelection();
    view->SetCurrentCell(8, 2);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Value(8, 2), L"four");
    EXPECT_EQ(Value(4, 2), L"four");

    // The rows move to row 10, whatever the column of the current cell.
    Select(CGXRange::Rows(3, 4), 3, 1);
    Key(Qt::Key_X, Qt::ControlModifier);
    view->ClearSelection();
    view->SetCurrentCell(10, 3);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(view->GetRowCount(), rows);
    EXPECT_EQ(Value(10, 1), L"three");
    EXPECT_EQ(Value(11, 2), L"four");
    EXPECT_EQ(Value(3, 1), L"");
    EXPECT_EQ(Value(4, 2), L"");
}

// Paste link fills the whole block the spreadsheet's cells make: no grid
// object may lie anywhere in it.
TEST_F(GridEditingTest, PasteLinkIsRefusedWhenAnObjectLiesInTheBlock)
{
    auto object = std::make_unique<TestObject>(1, 1);
    object->SetGrid(view.get());
    object->SetTopLeft(6, 3);
    sheet.AddDispObj(std::move(object));

    CopySpreadsheetCells(L"R1C1:R3C2");
    view->SetCurrentCell(5, 2);
    EXPECT_FALSE(Enabled(kPasteLink)) << "the 3 x 2 block at (5,2) reaches (6,3)";
    EXPECT_FALSE(CellMenuOffers(*view, kPasteLink));
    view->SetCurrentCell(5, 4);
    EXPECT_TRUE(Enabled(kPasteLink));
}

// A value that arrives while the user types in another cell is written and
// the edit stays open with what was typed; the formulas are worked out once
// for all the values that arrive together.
TEST_F(GridEditingTest, ALinkedValueArrivingWhileTypingLeavesTheEditOpen)
{
    ASSERT_NO_FATAL_FAILURE(PasteLinkAt(L"R1C1", 2, 2));
    ASSERT_NO_FATAL_FAILURE(PasteLinkAt(L"R1C1", 2, 4));
    view->resize(600, 400);
    view->show();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    view->setFocus();
    testsupport::ProcessEvents();
    loop.Pump();

    // The first key opens the edit, the next go to its editor.
    view->SetCurrentCell(5, 3);
    QTest::keyClick(view.get(), Qt::Key_1);
    ASSERT_TRUE(view->IsCurrentCellEditing());
    const QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "2");
    EXPECT_EQ(editor->text(), QStringLiteral("12"));

    view->recalcs = 0;
    spreadsheet->Set(L"R1C1", L"42");
    EXPECT_EQ(Value(2, 2), L"42");
    EXPECT_EQ(Value(2, 4), L"42");
    EXPECT_EQ(view->recalcs, 0) << "the recalculation waits in the window's queue";
    loop.Pump();
    testsupport::ProcessEvents();
    EXPECT_EQ(view->recalcs, 1);

    EXPECT_TRUE(view->IsCurrentCellEditing());
    ASSERT_NE(editor, nullptr) << "the editor was closed";
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(editor->text(), QStringLiteral("12"));
    EXPECT_EQ(Value(5, 3), L"") << "nothing typed is stored before the user ends the edit";
    QTest::keyClicks(editor, "5");
    QTest::keyClick(editor, Qt::Key_Return);
    testsupport::ProcessEvents();
    EXPECT_EQ(Value(5, 3), L"125");
}
}
