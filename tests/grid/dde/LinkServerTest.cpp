#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QMimeData>

#include "grid/dde/LinkServer.h"
#include "grid/dde/SheetLinkFactory.h"
#include "grid/workbook/GridSheet.h"
#include "platform/dbus/DdeItems.h"
#include "platform/gridmodel/GXGridCore.h"
#include "tests/support/FakeLinkBus.h"
#include "tests/support/WorkCost.h"

namespace
{
using gridmodel::CGXRange;

struct UpdateLog : platform::ILinkPartnerSink
{
    void OnAdviseData(const std::wstring&, const std::wstring&, const std::wstring& item,
                      const std::wstring& text) override
    {
        updates.push_back(item + L"=" + text);
    }
    void OnPartnerLeft(const std::wstring&) override {}
    std::vector<std::wstring> updates;
};

struct ServedSheet : ::testing::Test
{
    ServedSheet()
    {
        server.SetBus(&bus);
        server.SetServiceNameOverride(L"Zentry8");
        EXPECT_TRUE(server.Start());
        grid.SetRowCount(2);
        grid.SetColCount(2);
        grid.SetValueRange(CGXRange(1, 1), L"1");
        grid.SetValueRange(CGXRange(2, 1), L"3");
        grid.SetValueRange(CGXRange(2, 2), L"4");
        EXPECT_TRUE(links->RegisterLinkServer(L"Prices (old)[EUR]", 7));
        first.SetPartnerSink(&firstLog);
        second.SetPartnerSink(&secondLog);
    }

    std::wstring Request(const std::wstring& item)
    {
        std::wstring text;
        first.CallRequest(L"Zentry8", L"Prices (old)[EUR]", item, text);
        return text;
    }

    CFakeLinkNetwork network;
    CFakeLinkBus bus{network, ":1.1"};
    CFakeLinkBus first{network, ":1.2"};
    CFakeLinkBus second{network, ":1.3"};
    CDDEServer server;
    gridmodel::CGXGridCore grid;
    std::shared_ptr<CLinkServer> links = std::make_shared<CLinkServer>(server, &grid);
    UpdateLog firstLog;
    UpdateLog secondLog;
};

TEST_F(ServedSheet, ItemsRenderTheCellsOfTheGrid)
{
    EXPECT_EQ(L"Prices (old)", links->GetWorkbookIdentity());
    EXPECT_EQ(7u, links->GetSheetId());
    EXPECT_EQ(L"1\t#N/A\r\n3\t4\r\n", Request(L"R1C1:R2C2"));
    EXPECT_EQ(L"4\r\n", Request(L"Z2S2"));
    EXPECT_EQ(L"", Request(L"R1C1:R3C2"));
    EXPECT_FALSE(first.CallStartAdvise(L"Zentry8", L"Prices (old)[EUR]", L"R1C1:R2C3"));
    grid.SetRowCount(1);
    EXPECT_FALSE(links->IsValidItem(L"R1C1:R2C2"));
    EXPECT_EQ(L"", Request(L"R1C1:R2C2"));
}

TEST_F(ServedSheet, CellsAreServedAsTheGridShowsThem)
{
    gridmodel::CGXStyle price;
    price.SetValue(131.3).SetFormat(gridmodel::CGXGridCore::kNumberFormat).SetPlaces(2);
    grid.StoreStyleRowCol(1, 1, &price, gridmodel::modifyCopy);
    gridmodel::CGXStyle day;
    day.SetValue(45000.0).SetFormat(gridmodel::CGXGridCore::kDateFormat);
    grid.StoreStyleRowCol(1, 2, &day, gridmodel::modifyCopy);
    const std::wstring date = grid.GetCellText(1, 2);
    ASSERT_NE(L"45000", date);
    EXPECT_EQ(L"131.30\t" + date + L"\r\n3\t4\r\n", Request(L"R1C1:R2C2"));

    // Advise updates carry the same text.
    ASSERT_TRUE(first.CallStartAdvise(L"Zentry8", L"Prices (old)[EUR]", L"R1C1"));
    price.SetValue(131.0);
    grid.StoreStyleRowCol(1, 1, &price, gridmodel::modifyCopy);
    links->NotifyCellsChanged(CGXRange(1, 1));
    EXPECT_EQ((std::vector<std::wstring>{L"R1C1=131.00\r\n"}), firstLog.updates);
}

TEST_F(ServedSheet, ARequestCoversAtMostTheLargestRange)
{
    grid.SetRowCount(1000);
    grid.SetColCount(200);
    const std::wstring largest = Request(L"R1C1:R1000C100");
    // One separator after every cell.
    EXPECT_EQ(100000, std::count(largest.begin(), largest.end(), L'\t') +
                          std::count(largest.begin(), largest.end(), L'\n'));
    EXPECT_EQ(L"", Request(L"R1C1:R1000C101"));
    EXPECT_EQ(L"A range holds at most 100000 cells.", first.lastRefusal);
    EXPECT_FALSE(first.CallStartAdvise(L"Zentry8", L"Prices (old)[EUR]", L"R1C1:R1000C101"));
    EXPECT_EQ(L"A range holds at most 100000 cells.", first.lastRefusal);
    std::wstring text;
    EXPECT_FALSE(links->GetItemText(L"R1C1:R1000C101", text));
}

// The cells all callers follow together are bounded: five callers each
// following a range of the largest size fill the service, a sixth is
// refused; a change of the whole sheet renders the range once for all.
TEST_F(ServedSheet, TheCellsAllCallersFollowAreBounded)
{
    grid.SetRowCount(16384);
    grid.SetColCount(7);
    const std::wstring whole = L"R1C1:R14285C7";
    std::vector<UpdateLog> logs(6);
    std::vector<std::unique_ptr<CFakeLinkBus>> callers;
    for (size_t n = 0; n < logs.size(); ++n)
    {
        callers.push_back(std::make_unique<CFakeLinkBus>(network, ":2." + std::to_string(n)));
        callers.back()->SetPartnerSink(&logs[n]);
        EXPECT_EQ(n < 5, callers.back()->CallStartAdvise(L"Zentry8", L"Prices (old)[EUR]", whole)) << n;
    }
    EXPECT_EQ(L"The program follows at most 500000 cells at a time for all its callers.",
              callers.back()->lastRefusal);
    EXPECT_EQ(5u, links->GetAdviseCount(whole));
    grid.SetValueRange(CGXRange(9, 3), L"12.5");
    EXPECT_TRUE(links->NotifyCellsChanged(CGXRange().SetTable()));
    for (size_t n = 0; n < logs.size(); ++n)
        EXPECT_EQ(n < 5 ? 1u : 0u, logs[n].updates.size()) << n;
    EXPECT_NE(std::wstring::npos, logs[0].updates.front().find(L"\t12.5\t"));
}

TEST_F(ServedSheet, SpellingsOfOneRangeAreOneItemAndEachCallerHearsItsOwn)
{
    ASSERT_TRUE(first.CallStartAdvise(L"Zentry8", L"Prices (old)[EUR]", L"R02C0002"));
    ASSERT_TRUE(first.CallStartAdvise(L"Zentry8", L"Prices (old)[EUR]", L"R2C2"));
    ASSERT_TRUE(second.CallStartAdvise(L"Zentry8", L"Prices (old)[EUR]", L"Z2S2"));
    // One entry, with one count for each caller.
    EXPECT_EQ(2u, links->GetAdviseCount(L"R2C2"));
    grid.SetValueRange(CGXRange(2, 2), L"5");
    EXPECT_TRUE(links->NotifyCellsChanged(CGXRange(2, 2)));
    EXPECT_EQ((std::vector<std::wstring>{L"R02C0002=5\r\n"}), firstLog.updates);
    EXPECT_EQ((std::vector<std::wstring>{L"Z2S2=5\r\n"}), secondLog.updates);

    // Either spelling stops one of the caller's loops.
    EXPECT_TRUE(first.CallStopAdvise(L"Zentry8", L"Prices (old)[EUR]", L"R2C02"));
    EXPECT_EQ(2u, links->GetAdviseCount(L"R2C2"));
    EXPECT_TRUE(first.CallStopAdvise(L"Zentry8", L"Prices (old)[EUR]", L"R02C2"));
    EXPECT_EQ(1u, links->GetAdviseCount(L"R02C02"));
    EXPECT_FALSE(first.CallStopAdvise(L"Zentry8", L"Prices (old)[EUR]", L"R2C2"));
    second.Leave();
    EXPECT_EQ(0u, links->GetAdviseCount(L"R2C2"));
}

TEST_F(ServedSheet, ChangesReachEveryCallerUntilItsLastStop)
{
    ASSERT_TRUE(first.CallStartAdvise(L"Zentry8", L"Prices (old)[EUR]", L"R1C1:R2C2"));
    ASSERT_TRUE(second.CallStartAdvise(L"Zentry8", L"Prices (old)[EUR]", L"R1C1:R2C2"));
    EXPECT_EQ(2u, links->GetAdviseCount(L"R1C1:R2C2"));
    EXPECT_FALSE(links->IsRangeFree(CGXRange(2, 2)));

    grid.SetValueRange(CGXRange(1, 2), L"2");
    EXPECT_TRUE(links->NotifyCellsChanged(CGXRange(1, 2)));
    EXPECT_EQ((std::vector<std::wstring>{L"R1C1:R2C2=1\t2\r\n3\t4\r\n"}), firstLog.updates);
    EXPECT_EQ(firstLog.updates, secondLog.updates);
    // A change outside every advised item posts nothing.
    EXPECT_TRUE(links->NotifyCellsChanged(CGXRange(5, 5)));
    EXPECT_EQ(1u, firstLog.updates.size());

    // One caller stopping leaves the other's loop.
    EXPECT_TRUE(first.CallStopAdvise(L"Zentry8", L"Prices (old)[EUR]", L"R1C1:R2C2"));
    EXPECT_TRUE(links->NotifyCellsChanged(CGXRange(1, 1)));
    EXPECT_EQ(2u, secondLog.updates.size());
    EXPECT_EQ(1u, firstLog.updates.size());
    second.Leave();
    EXPECT_EQ(0u, links->GetAdviseCount(L"R1C1:R2C2"));
    EXPECT_TRUE(links->IsRangeFree(CGXRange(2, 2)));
}

TEST_F(ServedSheet, FormulaCellsAreAnnouncedOnceAfterTheDrawingPass)
{
    ASSERT_TRUE(first.CallStartAdvise(L"Zentry8", L"Prices (old)[EUR]", L"R2C2"));
    links->AddPendingChange(CGXRange(2, 2));
    links->AddPendingChange(CGXRange(2, 2));
    links->AddPendingChange(CGXRange(1, 1));
    EXPECT_TRUE(firstLog.updates.empty());
    EXPECT_TRUE(links->FlushPendingChanges());
    EXPECT_EQ((std::vector<std::wstring>{L"R2C2=4\r\n"}), firstLog.updates);
    EXPECT_TRUE(links->FlushPendingChanges());
    EXPECT_EQ(1u, firstLog.updates.size());
}

// A drawing pass that changes many cells of one advised item announces the
// item once: four times the cells cost about four times as much, where each
// cell rendered and sent the whole item again.
TEST_F(ServedSheet, ADrawingPassAnnouncesAnItemOnceWhateverItsCellsThatChanged)
{
    const auto pass = [this](uint32_t side) {
        grid.SetRowCount(side);
        grid.SetColCount(side);
        const std::wstring item = L"R1C1:R" + std::to_wstring(side) + L"C" + std::to_wstring(side);
        EXPECT_TRUE(first.CallStartAdvise(L"Zentry8", L"Prices (old)[EUR]", item));
        firstLog.updates.clear();
        const double cost = testsupport::CostOf(
            [&] {
                for (uint32_t row = 1; row <= side; ++row)
                    for (uint32_t col = 1; col <= side; ++col)
                        links->AddPendingChange(CGXRange(row, col));
                EXPECT_TRUE(links->FlushPendingChanges());
            },
            1);
        EXPECT_EQ(1u, firstLog.updates.size());
        EXPECT_TRUE(first.CallStopAdvise(L"Zentry8", L"Prices (old)[EUR]", item));
        return cost;
    };
    EXPECT_LT(testsupport::CostRatioOfSizes(pass, 25, 50), 8.0);
}

// A second sheet of the same topic name takes the topic over: the server
// registered first serves the second sheet's cells from then on, and its
// callers hear of the second sheet's changes. A gone sheet answers nothing.
TEST_F(ServedSheet, ASecondSheetOfTheNameTakesTheTopicOverAndAGoneSheetAnswersNothing)
{
    ASSERT_TRUE(first.CallStartAdvise(L"Zentry8", L"Prices (old)[EUR]", L"R1C1"));
    gridmodel::CGXGridCore other;
    other.SetRowCount(1);
    other.SetColCount(1);
    other.SetValueRange(CGXRange(1, 1), L"9");
    auto second = std::make_shared<CLinkServer>(server, &other);
    EXPECT_EQ(second->RegisterLinkServer(L"Prices (old)[EUR]", 9), links);
    EXPECT_FALSE(second->IsRegistered());
    EXPECT_EQ(9u, links->GetSheetId());
    EXPECT_EQ(L"Prices (old)", links->GetWorkbookIdentity());
    EXPECT_EQ(L"9\r\n", Request(L"R1C1"));
    other.SetValueRange(CGXRange(1, 1), L"10");
    EXPECT_TRUE(links->NotifyCellsChanged(CGXRange(1, 1)));
    EXPECT_EQ((std::vector<std::wstring>{L"R1C1=10\r\n"}), firstLog.updates);

    links.reset();
    EXPECT_EQ(L"", Request(L"R1C1"));
    EXPECT_EQ(second->RegisterLinkServer(L"Prices (old)[EUR]", 9), second);
}

// Two workbooks of one title: a sheet of the second takes the topic over.
// Once that workbook closes (its view, then its sheet goes), the first
// workbook's sheet, still shown, serves the topic again, and the callers
// following it hear of its changes.
TEST_F(ServedSheet, TheFirstSheetServesItsTopicAgainOnceTheSecondSheetIsGone)
{
    CSheetLinkFactory factory(server);
    ISheetLinkFactory* previous = SetSheetLinkFactory(&factory);
    const auto request = [this] {
        std::wstring text;
        second.CallRequest(L"Zentry8", L"Desk[EUR]", L"R1C1", text);
        return text;
    };
    {
        CGridSheet shown(CGridSheet::kServeLinks, 1);
        shown.SetName(L"EUR");
        shown.AttachGrid(&grid);
        ASSERT_TRUE(shown.RegisterLinkTopic(L"Desk"));
        ASSERT_TRUE(first.CallStartAdvise(L"Zentry8", L"Desk[EUR]", L"R1C1"));
        {
            gridmodel::CGXGridCore other;
            other.SetRowCount(1);
            other.SetColCount(1);
            other.SetValueRange(CGXRange(1, 1), L"9");
            CGridSheet closing(CGridSheet::kServeLinks, 1);
            closing.SetName(L"EUR");
            closing.AttachGrid(&other);
            ASSERT_TRUE(closing.RegisterLinkTopic(L"Desk"));
            EXPECT_EQ(L"9\r\n", request());
        }
        EXPECT_EQ(L"1\r\n", request());
        grid.SetValueRange(CGXRange(1, 1), L"5");
        EXPECT_TRUE(shown.NotifyLinksCellsChanged(CGXRange(1, 1)));
        EXPECT_EQ((std::vector<std::wstring>{L"R1C1=5\r\n"}), firstLog.updates);
        shown.AttachGrid(nullptr);
    }
    SetSheetLinkFactory(previous);
}

TEST_F(ServedSheet, CopiedCellsOfferTheirLink)
{
    QMimeData data;
    ASSERT_TRUE(links->CopyRangeLinkData(CGXRange(1, 2, 2, 2), &data));
    const QByteArray bytes = data.data(QString::fromLatin1(kLinkMimeType));
    EXPECT_EQ(std::string("Zentry8\0Prices (old)[EUR]\0R1C2:R2C2\0\0", 37), bytes.toStdString());
    std::wstring formula;
    std::wstring application, topic, item;
    ASSERT_TRUE(ReadLinkBytes(bytes.toStdString(), application, topic, item));
    ASSERT_TRUE(MakeLinkFormula(application, topic, item, formula));
    EXPECT_EQ(L"={Zentry8|Prices (old)[EUR]!R1C2:R2C2}", formula);
}
}
