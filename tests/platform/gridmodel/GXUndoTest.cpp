// Undo and redo of the grid model: how commands are filed by their type,
// transactions that undo as one and roll back together, and every operation
// undone and redone back to the same stored bytes.
#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXClipboard.h"
#include "platform/gridmodel/GXFormulaSheet.h"
#include "platform/gridmodel/GXGridCore.h"

#include <gtest/gtest.h>

#include <functional>

namespace gx_undo_test
{
using namespace gridmodel;

std::vector<uint8_t> StoredBytes(const CGXGridParam& param)
{
    platform::MemoryStream stream;
    platform::Archive ar(stream, platform::Archive::Mode::store);
    param.Write(ar);
    return stream.Detach();
}

// A command that only counts how it ran.
class CCountingCommand : public CGXCommand
{
public:
    explicit CCountingCommand(int& runs) : m_runs(runs) {}
    bool Execute(CGXGridCore&, GXCmdType) override
    {
        ++m_runs;
        return true;
    }

private:
    int& m_runs;
};

TEST(GXUndo, CommandsAreFiledByTheirType)
{
    struct Case
    {
        GXCmdType type;
        size_t undo, redo;
    };
    // Each starts with one command on either list.
    const Case cases[] = {
        {cmdDo, 2, 0},
        {cmdRollback, 1, 2},
        {cmdUndo, 1, 2},
        {cmdRedo, 2, 1},
    };
    int runs = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.type));
        CGXGridCore grid;
        grid.AddCommand(std::make_unique<CCountingCommand>(runs), cmdDo);
        grid.AddCommand(std::make_unique<CCountingCommand>(runs), cmdUndo);
        grid.AddCommand(std::make_unique<CCountingCommand>(runs), c.type);
        EXPECT_EQ(grid.GetParam()->GetUndoList().size(), c.undo);
        EXPECT_EQ(grid.GetParam()->GetRedoList().size(), c.redo);
    }
    // With undo off nothing is kept.
    CGXGridCore grid;
    grid.GetParam()->EnableUndo(false);
    grid.AddCommand(std::make_unique<CCountingCommand>(runs), cmdDo);
    EXPECT_FALSE(grid.CanUndo());
    EXPECT_EQ(runs, 0);
}

class GXUndoGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto sheet = std::make_unique<CGXFormulaSheet>();
        sheet->StoreRowCount(8);
        sheet->StoreColCount(6);
        m_grid.GetParam()->SetData(std::move(sheet));
        CGXStyle bold;
        bold.SetFont(CGXFont().SetBold(true)).SetValue(L"7");
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(2, 2, 3, 3), &bold));
        ASSERT_TRUE(m_grid.SetValueRange(CGXRange(5, 1), L"=SUM(B2:B3) + 1.23456789012"));
        ASSERT_TRUE(m_grid.SetValueRange(CGXRange(6, 1), L"=b4*2"));
        ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 6), L"=$C$3"));
        ASSERT_TRUE(m_grid.SetCoveredCellsRowCol(4, 4, 6, 5));
        ASSERT_TRUE(m_grid.HideRows(7, 7));
        ASSERT_TRUE(m_grid.SetRowHeight(3, 3, 31));
        ASSERT_TRUE(m_grid.SetFrozenRows(3, 1));
        ASSERT_TRUE(m_grid.SetRowBreak(4));
        CGXStyle rowStyle;
        rowStyle.SetInterior(RGB(1, 2, 3));
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange::Rows(3, 3), &rowStyle));
        m_grid.EmptyUndoRedoLists();
    }

    CGXGridCore m_grid;
};

TEST_F(GXUndoGrid, EveryOperationUndoesAndRedoesToTheSameBytes)
{
    CGXStyle italic;
    italic.SetFont(CGXFont().SetItalic(true));
    CGXStyle weight;
    weight.SetFont(CGXFont().SetWeight(0));
    const auto block = [this] { return m_grid.CopyToBlock(CGXRange(2, 1, 5, 2)); }();
    struct Case
    {
        const char* name;
        std::function<bool(CGXGridCore&)> change;
    };
    const Case cases[] = {
        {"style cells", [&](CGXGridCore& g) { return g.SetStyleRange(CGXRange(1, 1, 4, 4), &italic); }},
        {"exclude", [&](CGXGridCore& g) { return g.SetStyleRange(CGXRange(2, 2, 3, 3), &weight, modifyExclude); }},
        {"style rows", [&](CGXGridCore& g) { return g.SetStyleRange(CGXRange::Rows(2, 4), &italic); }},
        {"style columns", [&](CGXGridCore& g) { return g.SetStyleRange(CGXRange::Cols(1, 2), &italic); }},
        {"standard style", [&](CGXGridCore& g) { return g.SetStyleRange(CGXRange::Table(), &italic); }},
        {"remove all styles",
         [&](CGXGridCore& g) { return g.SetStyleRange(CGXRange::Table(), nullptr, modifyRemove); }},
        {"clear values", [&](CGXGridCore& g) { return g.ClearCells({CGXRange(1, 1, 8, 6)}, true); }},
        {"clear styles", [&](CGXGridCore& g) { return g.ClearCells({CGXRange::Rows(2, 5)}, false); }},
        {"copy cells", [&](CGXGridCore& g) { return g.CopyCells(CGXRange(2, 1, 6, 2), 4, 3); }},
        {"move cells", [&](CGXGridCore& g) { return g.MoveCells(CGXRange(2, 1, 6, 2), 3, 2); }},
        {"insert rows", [&](CGXGridCore& g) { return g.InsertRows(3, 2); }},
        {"insert columns", [&](CGXGridCore& g) { return g.InsertCols(2, 3); }},
        {"remove rows", [&](CGXGridCore& g) { return g.RemoveRows(3, 4); }},
        {"remove columns", [&](CGXGridCore& g) { return g.RemoveCols(2, 3); }},
        {"row count", [&](CGXGridCore& g) { return g.SetRowCount(4); }},
        {"hide columns", [&](CGXGridCore& g) { return g.HideCols(1, 2); }},
        {"show rows", [&](CGXGridCore& g) { return g.HideRows(1, 8, false); }},
        {"column widths", [&](CGXGridCore& g) { return g.SetColWidth(2, 4, 90); }},
        {"default height", [&](CGXGridCore& g) { return g.SetDefaultRowHeight(25); }},
        {"freeze", [&](CGXGridCore& g) { return g.SetFrozenCols(2, 0); }},
        {"cover", [&](CGXGridCore& g) { return g.SetCoveredCellsRowCol(1, 1, 2, 2); }},
        {"uncover", [&](CGXGridCore& g) { return g.SetCoveredCellsRowCol(4, 4, 4, 4); }},
        {"page break", [&](CGXGridCore& g) { return g.SetColBreak(3); }},
        {"fit widths", [&](CGXGridCore& g) { return g.ResizeColWidthsToFit(CGXRange::Table()); }},
        {"styles map",
         [&](CGXGridCore& g) {
             auto map = std::make_unique<CGXStylesMap>();
             map->RegisterStyle(L"Extra", italic);
             return g.SetStylesMap(std::move(map));
         }},
        {"paste block", [&](CGXGridCore& g) { return g.PasteBlock(block.data(), block.size(), 4, 5); }},
        {"paste text", [&](CGXGridCore& g) { return g.PasteText(L"a\tb\r\nc\r\n", 7, 5); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto before = StoredBytes(*m_grid.GetParam());
        ASSERT_TRUE(c.change(m_grid));
        const auto after = StoredBytes(*m_grid.GetParam());
        EXPECT_NE(after, before);
        ASSERT_TRUE(m_grid.Undo());
        EXPECT_EQ(StoredBytes(*m_grid.GetParam()), before);
        ASSERT_TRUE(m_grid.Redo());
        EXPECT_EQ(StoredBytes(*m_grid.GetParam()), after);
        ASSERT_TRUE(m_grid.Undo());
        EXPECT_EQ(StoredBytes(*m_grid.GetParam()), before);
        m_grid.EmptyUndoRedoLists();
    }
}

TEST_F(GXUndoGrid, ARolledBackTransactionLeavesTheSameBytes)
{
    const auto before = StoredBytes(*m_grid.GetParam());
    CGXStyle style;
    style.SetValue(L"x").SetTextColour(RGB(9, 9, 9));
    m_grid.BeginTrans(L"Outer");
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1, 8, 6), &style));
    m_grid.BeginTrans(L"Inner");
    ASSERT_TRUE(m_grid.InsertRows(2, 3));
    ASSERT_TRUE(m_grid.SetCoveredCellsRowCol(1, 1, 3, 3));
    m_grid.CommitTrans();
    ASSERT_TRUE(m_grid.RemoveCols(1, 2));
    m_grid.Rollback();
    EXPECT_EQ(StoredBytes(*m_grid.GetParam()), before);
    EXPECT_FALSE(m_grid.CanUndo());
    EXPECT_FALSE(m_grid.CanRedo());
}

TEST_F(GXUndoGrid, NestedTransactionsUndoAsOneEntry)
{
    const auto before = StoredBytes(*m_grid.GetParam());
    m_grid.BeginTrans(L"DeleteCells");
    ASSERT_TRUE(m_grid.ClearCells({CGXRange(2, 2)}));
    m_grid.BeginTrans(L"Inner");
    ASSERT_TRUE(m_grid.RemoveRows(1, 1));
    ASSERT_TRUE(m_grid.HideCols(2, 2));
    m_grid.CommitTrans();
    // A rollback of a transaction with nothing in it changes nothing.
    m_grid.BeginTrans(L"Empty");
    m_grid.Rollback();
    m_grid.CommitTrans();
    const auto after = StoredBytes(*m_grid.GetParam());
    ASSERT_EQ(m_grid.GetParam()->GetUndoList().size(), 1u);
    EXPECT_EQ(m_grid.GetUndoName(), L"DeleteCells");
    ASSERT_TRUE(m_grid.Undo());
    EXPECT_EQ(StoredBytes(*m_grid.GetParam()), before);
    EXPECT_EQ(m_grid.GetRedoName(), L"DeleteCells");
    ASSERT_TRUE(m_grid.Redo());
    EXPECT_EQ(StoredBytes(*m_grid.GetParam()), after);

    // An inner rollback takes back only the inner changes.
    m_grid.BeginTrans(L"Outer");
    ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 1), L"kept"));
    const auto kept = StoredBytes(*m_grid.GetParam());
    m_grid.BeginTrans(L"Inner");
    ASSERT_TRUE(m_grid.InsertCols(1, 1));
    m_grid.Rollback();
    m_grid.CommitTrans();
    EXPECT_EQ(StoredBytes(*m_grid.GetParam()), kept);
}
}
