#include <gtest/gtest.h>
#include <algorithm>

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include "grid/dde/LinkClient.h"
#include "grid/dde/LinkClipboard.h"
#include "platform/dbus/DdeItems.h"
#include "platform/gridmodel/GXGridCore.h"
#include "platform/gridmodel/GXGridParam.h"
#include "tests/grid/dde/SpreadsheetTopic.h"
#include "tests/support/FakeLinkBus.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/PumpedWindowLoop.h"
#include "tests/support/WorkCost.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
using gridmodel::CGXRange;

struct SheetLinks : ::testing::Test
{
    SheetLinks()
    {
        partner.SetBus(&partnerBus);
        partner.SetServiceNameOverride(L"Spreadsheet");
        EXPECT_TRUE(partner.Start());
        EXPECT_TRUE(CDDEServer::CTopic::Register(partner, sheet, L"[Prices.xls]Sheet1"));
        program.SetBus(&programBus);
        program.SetLoop(&loop);
        program.SetServiceNameOverride(L"Zentry8");
        program.SetStartConfirmer([this](const std::wstring& command) {
            asked.push_back(command);
            return confirm;
        });
        program.SetFileStarter([this](const std::wstring& file) {
            started.push_back(file);
            return true;
        });
        EXPECT_TRUE(program.Start());
        grid.SetRowCount(20);
        grid.SetColCount(10);
    }

    std::unique_ptr<CLinkClient> MakeClient(std::unique_ptr<ILinkContainer> links = nullptr)
    {
        auto client = std::make_unique<CLinkClient>(program, &grid, std::move(links));
        EXPECT_TRUE(client->Register(L"Book[Sheet1]"));
        return client;
    }

    void CopyPartnerCells(const std::wstring& item)
    {
        auto* data = new QMimeData;
        PutLinkData(*data, WriteLinkBytes(L"Spreadsheet", L"[Prices.xls]Sheet1", item));
        QGuiApplication::clipboard()->setMimeData(data);
    }

    std::wstring Formula(const std::wstring& item) { return L"={Spreadsheet|[Prices.xls]Sheet1!" + item + L"}"; }

    testsupport::CGuiApplication app;
    CFakeLinkNetwork network;
    CFakeLinkBus partnerBus{network, ":1.1"};
    CFakeLinkBus programBus{network, ":1.2"};
    testsupport::FakeMonotonicClock clock;
    testsupport::PumpedWindowLoop loop{clock};
    CDDEServer partner;
    CDDEServer program;
    std::shared_ptr<ddetest::SpreadsheetTopic> sheet = std::make_shared<ddetest::SpreadsheetTopic>();
    gridmodel::CGXGridCore grid;
    std::vector<std::wstring> asked;
    std::vector<std::wstring> started;
    bool confirm = false;
};

TEST_F(SheetLinks, PasteLinkOfABlockWithOtherLettersLinksEachCellAndUndoes)
{
    auto client = MakeClient();
    CopyPartnerCells(L"Z1S1:Z3S2");
    grid.SetCurrentCell(5, 2);
    CGXRange target;
    EXPECT_TRUE(client->CanPasteLinkAt(target));
    EXPECT_EQ(target, CGXRange(5, 2, 7, 3));
    ASSERT_TRUE(client->PasteLink());

    const struct
    {
        uint32_t row, col;
        const wchar_t* item;
    } cells[] = {{5, 2, L"Z1S1"}, {5, 3, L"Z1S2"}, {6, 2, L"Z2S1"}, {6, 3, L"Z2S2"}, {7, 2, L"Z3S1"}, {7, 3, L"Z3S2"}};
    for (const auto& c : cells)
    {
        const std::wstring* formula = client->GetContainer().FindFormulaAt(CGXRange(c.row, c.col));
        ASSERT_NE(nullptr, formula) << c.item;
        EXPECT_EQ(Formula(c.item), *formula);
        EXPECT_EQ(std::wstring(L"v") + c.item, grid.GetValueRowCol(c.row, c.col));
        EXPECT_EQ(1, sheet->advised[c.item]);
    }
    EXPECT_EQ(1u, client->GetConversationCount());

    // An update reaches the cell and is no undo step of its own.
    sheet->Set(L"Z2S2", L"42");
    EXPECT_EQ(L"42", grid.GetValueRowCol(6, 3));

    // Undo removes the links (and the loops); redo makes them again.
    while (grid.CanUndo() && client->GetContainer().IsEmpty() == false)
        ASSERT_TRUE(grid.Undo());
    EXPECT_TRUE(client->GetContainer().IsEmpty());
    EXPECT_TRUE(sheet->advised.empty());
    ASSERT_TRUE(grid.Redo());
    EXPECT_EQ(6u, client->GetContainer().GetFormulas().size());
    EXPECT_EQ(1, sheet->advised[L"Z3S2"]);
}

TEST_F(SheetLinks, PasteLinkReplacesLinksShrinksAtTheEdgeAndIsRefusedWhereItMustBe)
{
    auto client = MakeClient();
    CopyPartnerCells(L"R1C1");
    grid.SetCurrentCell(20, 10);
    ASSERT_TRUE(client->PasteLink());
    CopyPartnerCells(L"R5C5:R7C7");
    ASSERT_TRUE(client->PasteLink());
    // Only the cell that fits is linked, and it replaced the link there.
    EXPECT_EQ(1u, client->GetContainer().GetFormulas().size());
    EXPECT_EQ(Formula(L"R5C5"), *client->GetContainer().FindFormulaAt(CGXRange(20, 10)));
    EXPECT_EQ(0u, sheet->advised.count(L"R1C1"));

    // With cut cells waiting, or cells of this very sheet overlapping the
    // target, paste-link is unavailable.
    gridmodel::CGXRangeList cut;
    cut.push_back(CGXRange(1, 1));
    grid.GetParam()->SetCutRanges(cut);
    CGXRange target;
    EXPECT_FALSE(client->CanPasteLinkAt(target));
    grid.GetParam()->ClearCut();
    auto* own = new QMimeData;
    PutLinkData(*own, WriteLinkBytes(L"Zentry8", L"Book[Sheet1]", L"R2C2:R3C3"));
    QGuiApplication::clipboard()->setMimeData(own);
    grid.SetCurrentCell(3, 3);
    EXPECT_FALSE(client->CanPasteLinkAt(target));
    grid.SetCurrentCell(9, 9);
    EXPECT_TRUE(client->CanPasteLinkAt(target));
    EXPECT_EQ(target, CGXRange(9, 9, 10, 10));
}

TEST_F(SheetLinks, LinksMoveWithRowsRemovedAndInserted)
{
    auto client = MakeClient();
    for (uint32_t row : {3u, 4u, 10u, 20u})
    {
        CLinkEntryList entry{{Formula(L"R" + std::to_wstring(row) + L"C1"), CGXRange(row, 2)}};
        CLinkClient::CInsertLinkCommand(*client, entry).Execute(grid, gridmodel::cmdDo);
    }
    ASSERT_EQ(4u, client->GetContainer().GetFormulas().size());

    bool removed = false;
    ASSERT_TRUE(client->ShiftLinks(CGXRange::Rows(3, 4), true, [&] { return removed = grid.RemoveRows(3, 4); }));
    EXPECT_TRUE(removed);
    EXPECT_EQ(2u, client->GetContainer().GetFormulas().size());
    EXPECT_EQ(Formula(L"R10C1"), *client->GetContainer().FindFormulaAt(CGXRange(8, 2)));
    EXPECT_EQ(Formula(L"R20C1"), *client->GetContainer().FindFormulaAt(CGXRange(18, 2)));
    EXPECT_EQ(0u, sheet->advised.count(L"R3C1"));

    // Rows inserted above the last row: its link moves below them.
    ASSERT_EQ(18u, grid.GetRowCount());
    ASSERT_TRUE(client->ShiftLinks(CGXRange::Rows(5, 6), false, [&] { return grid.InsertRows(5, 2); }));
    EXPECT_EQ(Formula(L"R10C1"), *client->GetContainer().FindFormulaAt(CGXRange(10, 2)));
    EXPECT_EQ(Formula(L"R20C1"), *client->GetContainer().FindFormulaAt(CGXRange(20, 2)));
    EXPECT_EQ(L"vR20C1", grid.GetValueRowCol(20, 2));
}

TEST_F(SheetLinks, DeletingLinksIsOneUndoableStepAndUndoAsksForTheValuesAgain)
{
    auto client = MakeClient();
    CopyPartnerCells(L"R1C1:R2C2");
    grid.SetCurrentCell(1, 1);
    ASSERT_TRUE(client->PasteLink());
    grid.SetValueRange(CGXRange(1, 1), L"stale");
    gridmodel::CGXRangeList block;
    block.push_back(CGXRange(1, 1, 2, 2));
    ASSERT_TRUE(client->DeleteLinks(block));
    EXPECT_TRUE(client->GetContainer().IsEmpty());
    EXPECT_TRUE(sheet->advised.empty());
    EXPECT_EQ(0u, client->GetConversationCount());
    ASSERT_TRUE(grid.Undo());
    EXPECT_EQ(4u, client->GetContainer().GetFormulas().size());
    EXPECT_EQ(L"vR1C1", grid.GetValueRowCol(1, 1));
}

TEST_F(SheetLinks, AFailedAdviseLeavesNoLinkAndTheSecondLinkKeepsTheLoop)
{
    auto client = MakeClient();
    EXPECT_TRUE(client->InsertLinkAt(Formula(L"R1C1"), CGXRange(1, 1), gridmodel::cmdDo));
    EXPECT_TRUE(client->InsertLinkAt(Formula(L"R1C1"), CGXRange(2, 1), gridmodel::cmdDo));
    EXPECT_EQ(1, sheet->advised[L"R1C1"]);
    EXPECT_TRUE(client->RemoveLinkAt(Formula(L"R1C1"), CGXRange(1, 1)));
    EXPECT_EQ(1, sheet->advised[L"R1C1"]);
    EXPECT_TRUE(client->RemoveLinkAt(Formula(L"R1C1"), CGXRange(2, 1)));
    EXPECT_EQ(0u, sheet->advised.count(L"R1C1"));

    sheet->refuseAdvise = true;
    EXPECT_FALSE(client->InsertLinkAt(Formula(L"R4C4"), CGXRange(4, 4), gridmodel::cmdDo));
    EXPECT_TRUE(client->GetContainer().IsEmpty());
    // A partner that does not run fails the link; nothing stays behind.
    EXPECT_FALSE(client->InsertLinkAt(L"={Other|[B.xls]S!R1C1}", CGXRange(5, 5), gridmodel::cmdDo));
    EXPECT_EQ(0u, client->GetConversationCount());
}

TEST_F(SheetLinks, RestoringAskOncePerCommandAndStartsNothingWhenDeclined)
{
    auto links = std::make_unique<CLinkContainer>();
    links->Insert(L"={Absent|/data/[Book.xls]S1!R1C1}", CGXRange(1, 1));
    links->Insert(L"={Absent|/data/[Book.xls]S2!R1C1}", CGXRange(2, 1));
    links->Insert(Formula(L"R3C3"), CGXRange(3, 1));
    auto client = MakeClient(std::move(links));
    EXPECT_EQ((std::vector<std::wstring>{L"xdg-open \"/data/Book.xls\""}), asked);
    EXPECT_TRUE(started.empty());
    // The running partner's link came back with its value.
    EXPECT_EQ(L"vR3C3", grid.GetValueRowCol(3, 1));
    EXPECT_EQ(1, sheet->advised[L"R3C3"]);
    EXPECT_EQ(3u, client->GetContainer().GetFormulas().size());

    // Agreed: the file is started once (the partner still does not answer,
    // and nothing more is asked).
    confirm = true;
    asked.clear();
    auto again = std::make_unique<CLinkClient>(program, &grid, client->ReleaseLinks());
    client.reset();
    EXPECT_TRUE(again->Register(L"Book[Sheet2]"));
    EXPECT_EQ(1u, asked.size());
    EXPECT_EQ((std::vector<std::wstring>{L"/data/Book.xls"}), started);

    // A running partner without the topic is asked to open the file, once
    // agreed.
    asked.clear();
    auto other = std::make_unique<CLinkContainer>();
    other->Insert(L"={Spreadsheet|/data/[Other.xls]S1!R1C1}", CGXRange(1, 1));
    CLinkClient third(program, &grid, std::move(other));
    EXPECT_TRUE(third.Register(L"Book[Sheet3]"));
    EXPECT_EQ((std::vector<std::wstring>{L"[open(\"/data/Other.xls\")]"}), asked);
    EXPECT_EQ(1, std::count(programBus.calls.begin(), programBus.calls.end(),
                            L"Execute Spreadsheet [open(\"/data/Other.xls\")]"));
}

TEST_F(SheetLinks, ThePartnerLeavingDropsItsConversations)
{
    auto client = MakeClient();
    EXPECT_TRUE(client->InsertLinkAt(Formula(L"R1C1"), CGXRange(1, 1), gridmodel::cmdDo));
    EXPECT_EQ(1u, client->GetConversationCount());
    partnerBus.Leave();
    EXPECT_EQ(0u, client->GetConversationCount());
    EXPECT_EQ(1u, client->GetContainer().GetFormulas().size());
}
}

namespace
{
TEST_F(SheetLinks, AClientGoneWhileTheServiceWasStoppedIsNeverReachedAgain)
{
    auto client = MakeClient();
    EXPECT_TRUE(client->InsertLinkAt(Formula(L"R1C1"), CGXRange(1, 1), gridmodel::cmdDo));
    program.Stop();
    client.reset();
    ASSERT_TRUE(program.Start());
    // An update that still arrives for the link finds no client.
    CDDEServer::CTransaction update;
    update.type = CDDEServer::CTransaction::AdviseData;
    update.application = L"Spreadsheet";
    update.topic = L"[Prices.xls]Sheet1";
    update.item = L"R1C1";
    update.data = L"9\r\n";
    EXPECT_FALSE(program.DdeCallback(update).ok);
    EXPECT_EQ(L"vR1C1", grid.GetValueRowCol(1, 1));
}
}

namespace
{
// Cells a workbook links to one formula each take the partner's updates
// until each is removed, also after the links came back with the sheet.
TEST_F(SheetLinks, ARestoredCellStaysFollowedWhenAnotherCellOfItsFormulaIsRemoved)
{
    auto links = std::make_unique<CLinkContainer>();
    links->Insert(Formula(L"R1C1"), CGXRange(1, 1));
    links->Insert(Formula(L"R1C1"), CGXRange(2, 1));
    auto client = MakeClient(std::move(links));
    EXPECT_EQ(L"vR1C1", grid.GetValueRowCol(2, 1));
    ASSERT_TRUE(client->DeleteLinksIn(CGXRange(1, 1)));
    EXPECT_EQ(1, sheet->advised[L"R1C1"]);
    sheet->Set(L"R1C1", L"7");
    EXPECT_EQ(L"7", grid.GetValueRowCol(2, 1));
    ASSERT_TRUE(client->DeleteLinksIn(CGXRange(2, 1)));
    EXPECT_EQ(0u, sheet->advised.count(L"R1C1"));
    EXPECT_EQ(0u, client->GetConversationCount());
}

// A value the partner sends for another link while a cell is being linked
// reaches that link's cells.
TEST_F(SheetLinks, AValueArrivingWhileACellIsLinkedReachesItsOwnCells)
{
    auto client = MakeClient();
    ASSERT_TRUE(client->InsertLinkAt(Formula(L"R1C1"), CGXRange(1, 1), gridmodel::cmdDo));
    ASSERT_TRUE(client->InsertLinkAt(Formula(L"R1C1"), CGXRange(3, 1), gridmodel::cmdDo));
    sheet->onStartAdvise = [this](const std::wstring& item) {
        if (item == L"R2C2")
            sheet->Set(L"R1C1", L"9");
    };
    ASSERT_TRUE(client->InsertLinkAt(Formula(L"R2C2"), CGXRange(2, 1), gridmodel::cmdDo));
    sheet->onStartAdvise = nullptr;
    EXPECT_EQ(L"9", grid.GetValueRowCol(1, 1));
    EXPECT_EQ(L"9", grid.GetValueRowCol(3, 1));
    EXPECT_EQ(L"vR2C2", grid.GetValueRowCol(2, 1));
}

// Moving the cells a workbook links to one formula writes each moved cell
// once: four times the cells cost about four times as much.
TEST_F(SheetLinks, CellsOfOneFormulaMoveInTimeInProportionToTheirNumber)
{
    const auto shift = [this](uint32_t cells) {
        grid.SetRowCount(cells + 2);
        auto links = std::make_unique<CLinkContainer>();
        for (uint32_t row = 2; row <= cells + 1; ++row)
            links->Insert(Formula(L"R1C1"), CGXRange(row, 2));
        auto client = MakeClient(std::move(links));
        const double cost = testsupport::CostOf(
            [&] {
                EXPECT_TRUE(client->ShiftLinks(CGXRange::Rows(1, 1), false, [&] { return grid.InsertRows(1, 1); }));
            },
            1);
        EXPECT_EQ(cells, client->GetContainer().FindRanges(Formula(L"R1C1"))->size());
        EXPECT_EQ(L"vR1C1", grid.GetValueRowCol(cells + 2, 2));
        return cost;
    };
    EXPECT_LT(testsupport::CostRatioOfSizes(shift, 150, 600), 8.0);
}
}
