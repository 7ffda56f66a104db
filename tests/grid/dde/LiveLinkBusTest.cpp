// The live links on a real session bus of the test's own, with the
// zentrylink program as the other side.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <fstream>

#include "grid/dde/LinkClient.h"
#include "grid/dde/LinkServer.h"
#include "grid/dde/SheetLinkFactory.h"
#include "grid/views/ZentryGridView.h"
#include "grid/workbook/GridSheet.h"
#include "grid/workbook/SheetManagementHelp.h"
#include "grid/workbook/ZentryWorkbookFrame.h"
#include "settings/ToolsOptionsManager.h"
#include "settings/WorkspaceManager.h"
#include "tests/grid/workbook/WorkbookFrameFakes.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/PumpedWindowLoop.h"
#include "platform/dbus/DBusLinkBus.h"
#include "platform/gridmodel/GXGridCore.h"
#include "tests/grid/GridTesting.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/EventLoopSlice.h"

namespace
{
using gridmodel::CGXRange;

const QString kZentryLink = QStringLiteral(ZENTRY_BINARY_DIR "/zentrylink/zentrylink");

// Runs the loop until done() or the time is up.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    return testsupport::RunEventLoopUntil(done, timeoutMs);
}

// zentrylink run to its end while this program answers.
struct LinkRun
{
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

LinkRun RunZentryLink(const QStringList& arguments)
{
    QProcess process;
    process.start(kZentryLink, arguments);
    PumpUntil([&process] { return process.state() == QProcess::NotRunning; }, 15000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

class LiveLinksOnTheBus : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        testsupport::EnsureGuiApplication();
        s_bus = new testsupport::CPrivateSessionBus;
    }
    static void TearDownTestSuite()
    {
        delete s_bus;
        s_bus = nullptr;
    }

    LiveLinksOnTheBus()
    {
        EXPECT_TRUE(s_bus->IsRunning());
        server.SetBus(&bus);
        server.SetServiceNameOverride(L"Zentry8");
        EXPECT_TRUE(server.Start());
        EXPECT_TRUE(bus.HoldsServiceName());
        grid.SetRowCount(2);
        grid.SetColCount(2);
        grid.SetValueRange(CGXRange(1, 1), L"1");
        grid.SetValueRange(CGXRange(2, 1), L"3");
        grid.SetValueRange(CGXRange(2, 2), L"4");
    }

    static testsupport::CPrivateSessionBus* s_bus;
    platform::CDBusLinkBus bus;
    CDDEServer server;
    gridmodel::CGXGridCore grid;
};

testsupport::CPrivateSessionBus* LiveLinksOnTheBus::s_bus = nullptr;

TEST_F(LiveLinksOnTheBus, ZentryLinkReadsAndFollowsASheet)
{
    auto links = std::make_shared<CLinkServer>(server, &grid);
    ASSERT_TRUE(links->RegisterLinkServer(L"Book[Sheet1]", 1));

    LinkRun topics = RunZentryLink({"topics"});
    EXPECT_EQ(0, topics.exitCode);
    EXPECT_EQ("Book[Sheet1]\nSystem\n", topics.output.toStdString());
    LinkRun range = RunZentryLink({"request", "Book[Sheet1]", "R1C1:R2C2"});
    EXPECT_EQ(0, range.exitCode);
    EXPECT_EQ("1\t#N/A\r\n3\t4\r\n", range.output.toStdString());
    EXPECT_EQ(1, RunZentryLink({"request", "Book[Sheet1]", "R1C1:R3C3"}).exitCode);
    EXPECT_EQ(1, RunZentryLink({"--app", "Nobody", "topics"}).exitCode);
    // A refusal with a reason shows it.
    const LinkRun tooLarge = RunZentryLink({"request", "Book[Sheet1]", "R1C1:R1000C1000"});
    EXPECT_EQ(1, tooLarge.exitCode);
    EXPECT_EQ("zentrylink: the request was refused: A range holds at most 100000 cells.\n",
              tooLarge.errors.toStdString());

    // Usage: asked for, on the standard output; wrong arguments, on the
    // standard error with exit code 2.
    const LinkRun help = RunZentryLink({"--help"});
    EXPECT_EQ(0, help.exitCode);
    EXPECT_TRUE(help.output.startsWith("Usage: zentrylink")) << help.output.toStdString();
    EXPECT_TRUE(help.errors.isEmpty());
    const LinkRun wrong = RunZentryLink({"request", "Book[Sheet1]"});
    EXPECT_EQ(2, wrong.exitCode);
    EXPECT_TRUE(wrong.output.isEmpty());
    EXPECT_TRUE(wrong.errors.startsWith("Usage: zentrylink"));

    // advise prints the value, then every change (a write that leaves the
    // text as it was prints nothing); killed, it leaves the bus without a
    // stop and its loop ends.
    QProcess advise;
    advise.start(kZentryLink, {"advise", "Book[Sheet1]", "R2C2"});
    ASSERT_TRUE(PumpUntil([&] { return advise.canReadLine(); }));
    EXPECT_EQ("4\n", advise.readLine().toStdString());
    ASSERT_TRUE(PumpUntil([&] { return links->GetAdviseCount(L"R2C2") == 1; }));
    links->NotifyCellsChanged(CGXRange(2, 2));
    grid.SetValueRange(CGXRange(2, 2), L"5");
    links->NotifyCellsChanged(CGXRange(2, 2));
    links->NotifyCellsChanged(CGXRange(2, 2));
    grid.SetValueRange(CGXRange(2, 2), L"6");
    links->NotifyCellsChanged(CGXRange(2, 2));
    ASSERT_TRUE(PumpUntil([&] { return advise.bytesAvailable() >= 4; }));
    EXPECT_EQ("5\n", advise.readLine().toStdString());
    EXPECT_EQ("6\n", advise.readLine().toStdString());
    advise.kill();
    advise.waitForFinished();
    EXPECT_TRUE(PumpUntil([&] { return links->GetAdviseCount(L"R2C2") == 0; }));

    // Interrupted, it stops its loop itself.
    advise.start(kZentryLink, {"advise", "Book[Sheet1]", "R1C1"});
    ASSERT_TRUE(PumpUntil([&] { return advise.canReadLine() && links->GetAdviseCount(L"R1C1") == 1; }));
    advise.terminate();
    EXPECT_TRUE(PumpUntil([&] { return advise.state() == QProcess::NotRunning; }));
    EXPECT_EQ(0, advise.exitCode());
    EXPECT_EQ(0u, links->GetAdviseCount(L"R1C1"));

    // A burst of changes arrives whole and in order, also when the service
    // stops right after it: what was sent goes out before the program
    // leaves the bus.
    advise.start(kZentryLink, {"advise", "Book[Sheet1]", "R1C1"});
    ASSERT_TRUE(PumpUntil([&] { return advise.canReadLine() && links->GetAdviseCount(L"R1C1") == 1; }));
    EXPECT_EQ("1\n", advise.readLine().toStdString());
    std::string expected;
    for (int value = 100; value < 200; ++value)
    {
        grid.SetValueRange(CGXRange(1, 1), std::to_wstring(value));
        links->NotifyCellsChanged(CGXRange(1, 1));
        expected += std::to_string(value) + "\n";
    }
    server.Stop();
    EXPECT_TRUE(PumpUntil([&] { return advise.state() == QProcess::NotRunning; }));
    EXPECT_EQ(expected, advise.readAllStandardOutput().toStdString());
}

TEST_F(LiveLinksOnTheBus, ASheetTakesValuesFromAServedFileAndItsChanges)
{
    testsupport::TempDir folder;
    const std::string path = (folder.Path() / "cells.tsv").string();
    std::ofstream(path) << "[Prices.xls]Sheet1\tR1C1\t5\n[Prices.xls]Sheet1\tR1C2\t6\n";
    QProcess partner;
    partner.start(kZentryLink, {"serve", "Spreadsheet", QString::fromStdString(path)});
    ASSERT_TRUE(PumpUntil([&] { return partner.canReadLine(); }));
    ASSERT_EQ("ready\n", partner.readLine().toStdString());

    CLinkClient client(server, &grid, nullptr);
    ASSERT_TRUE(client.Register(L"Book[Sheet1]"));
    ASSERT_TRUE(client.InsertLinkAt(L"={Spreadsheet|[Prices.xls]Sheet1!R1C2}", CGXRange(2, 2), gridmodel::cmdDo));
    EXPECT_EQ(L"6", grid.GetValueRowCol(2, 2));
    partner.write("[Prices.xls]Sheet1\tR1C2\t7.5\n");
    EXPECT_TRUE(PumpUntil([&] { return grid.GetValueRowCol(2, 2) == L"7.5"; }));
    // A link to a topic the partner does not serve is not made.
    EXPECT_FALSE(client.InsertLinkAt(L"={Spreadsheet|[Other.xls]Sheet1!R1C1}", CGXRange(1, 1), gridmodel::cmdDo));
    partner.terminate();
    partner.waitForFinished();
    EXPECT_TRUE(PumpUntil([&] { return client.GetConversationCount() == 0; }));
}

TEST_F(LiveLinksOnTheBus, ARenamedSheetAnswersUnderItsNewNameAtOnce)
{
    CSheetLinkFactory factory(server);
    ISheetLinkFactory* previous = SetSheetLinkFactory(&factory);
    {
        gridtest::GridWorkbookServices services;
        CZentryDoc document(services);
        auto* sheet = static_cast<CGridSheet*>(document.AddGridSheet());
        sheet->SetName(L"Sheet1");
        sheet->AttachGrid(&grid);
        ASSERT_TRUE(sheet->RegisterLinkTopic(L"Book"));
        ASSERT_EQ(0, RunZentryLink({"request", "Book[Sheet1]", "R2C1"}).exitCode);

        ASSERT_TRUE(nsSheetManagementHelp::RenameSheet(document, *sheet, nullptr, nullptr, L"Rates"));
        const LinkRun renamed = RunZentryLink({"request", "Book[Rates]", "R2C1"});
        EXPECT_EQ(0, renamed.exitCode) << renamed.errors.toStdString();
        EXPECT_EQ("3\r\n", renamed.output.toStdString());
        EXPECT_EQ(1, RunZentryLink({"request", "Book[Sheet1]", "R2C1"}).exitCode);
        QProcess advise;
        advise.start(kZentryLink, {"advise", "Book[Rates]", "R1C1"});
        ASSERT_TRUE(PumpUntil([&] { return advise.canReadLine(); }));
        EXPECT_EQ("1\n", advise.readLine().toStdString());
        auto* links = dynamic_cast<CLinkServer*>(sheet->GetLinkServer());
        ASSERT_NE(nullptr, links);
        ASSERT_TRUE(PumpUntil([&] { return links->GetAdviseCount(L"R1C1") == 1; }));
        grid.SetValueRange(CGXRange(1, 1), L"2");
        sheet->NotifyLinksCellsChanged(CGXRange(1, 1));
        ASSERT_TRUE(PumpUntil([&] { return advise.canReadLine(); }));
        EXPECT_EQ("2\n", advise.readLine().toStdString());
        advise.kill();
        advise.waitForFinished();

        // A new grid for the sheet (its view made again) serves at once too.
        gridmodel::CGXGridCore other;
        other.SetRowCount(1);
        other.SetColCount(1);
        other.SetValueRange(CGXRange(1, 1), L"9");
        sheet->AttachGrid(&other);
        EXPECT_EQ("9\r\n", RunZentryLink({"request", "Book[Rates]", "R1C1"}).output.toStdString());
        sheet->AttachGrid(nullptr);
    }
    SetSheetLinkFactory(previous);
}

TEST_F(LiveLinksOnTheBus, AfterSaveAsTheSheetAnswersUnderItsNewNameOnly)
{
    CSheetLinkFactory factory(server);
    ISheetLinkFactory* previous = SetSheetLinkFactory(&factory);
    {
        CGridSheet sheet(CGridSheet::kServeLinks | CGridSheet::kTakeLinks, 1);
        sheet.SetName(L"Sheet1");
        sheet.AttachGrid(&grid);
        ASSERT_TRUE(sheet.RegisterLinkTopic(L"Untitled"));
        EXPECT_EQ(0, RunZentryLink({"request", "Untitled[Sheet1]", "R1C1"}).exitCode);
        ASSERT_TRUE(sheet.SetDocumentPath(L"/home/ann/Prices.ru8"));
        LinkRun renamed = RunZentryLink({"request", "Prices[Sheet1]", "R2C1"});
        EXPECT_EQ(0, renamed.exitCode);
        EXPECT_EQ("3\r\n", renamed.output.toStdString());
        EXPECT_EQ(1, RunZentryLink({"request", "Untitled[Sheet1]", "R1C1"}).exitCode);
    }
    SetSheetLinkFactory(previous);
}

// A caller following a sheet's cell goes on hearing of its changes while the
// sheet's tab is detached into a window of its own and after it is put
// back: each move shows the sheet in a new view. While detached, requests
// are answered from the new view too.
TEST_F(LiveLinksOnTheBus, AFollowerHearsOfChangesAcrossADetachedAndReattachedTab)
{
    testsupport::TempDir folder;
    CToolsOptionsManager::Instance(folder.Path().wstring().c_str(), nullptr);
    CWorkspaceManager::Instance(folder.Path().wstring());
    CSheetLinkFactory factory(server);
    ISheetLinkFactory* previous = SetSheetLinkFactory(&factory);
    {
        workbookframetest::RecordingDetachedWndMaker maker;
        gridtest::GridWorkbookServices services;
        CZentryDoc document(services);
        document.SetTitle(L"Desk");
        for (const wchar_t* name : {L"Rates", L"Other"})
            document.AddGridSheet()->SetName(name);
        auto* sheet = static_cast<CGridSheet*>(document.GetSheets().GetAt(0));
        workbookframetest::FakeFrameContext context;
        testsupport::FakeMonotonicClock clock;
        testsupport::PumpedWindowLoop loop{clock};
        auto frame = std::make_unique<CZentryWorkbookFrame>(nullptr, context, nullptr, &loop);
        frame->setAttribute(Qt::WA_DeleteOnClose, false);
        frame->SetDetachedWindowMaker(&maker);
        frame->ShowDocument(document, true);
        // In design mode every cell takes a value.
        document.SetViewModeFlag(true);

        // Writes the cell through the view that shows the sheet now.
        const auto write = [&sheet](const wchar_t* text) {
            auto* view = dynamic_cast<CZentryGridView*>(sheet->GetGrid());
            ASSERT_NE(view, nullptr);
            ASSERT_TRUE(view->SetValueRange(CGXRange(1, 1), text));
        };
        QProcess advise;
        const auto heard = [&advise] {
            return PumpUntil([&advise] { return advise.canReadLine(); }) ? advise.readLine().toStdString()
                                                                           : std::string("nothing");
        };
        ASSERT_NO_FATAL_FAILURE(write(L"1"));
        advise.start(kZentryLink, {"advise", "Desk[Rates]", "R1C1"});
        EXPECT_EQ("1\n", heard());
        auto* links = dynamic_cast<CLinkServer*>(sheet->GetLinkServer());
        ASSERT_NE(nullptr, links);
        ASSERT_TRUE(PumpUntil([&] { return links->GetAdviseCount(L"R1C1") == 1; }));
        ASSERT_NO_FATAL_FAILURE(write(L"2"));
        EXPECT_EQ("2\n", heard());

        frame->DetachTab(0);
        ASSERT_NE(maker.made, nullptr);
        ASSERT_EQ(maker.made->GetView(), dynamic_cast<QWidget*>(sheet->GetGrid()));
        ASSERT_NO_FATAL_FAILURE(write(L"3"));
        EXPECT_EQ("3\n", heard());
        EXPECT_EQ("3\r\n", RunZentryLink({"request", "Desk[Rates]", "R1C1"}).output.toStdString());

        maker.made->Destroy();
        testsupport::ProcessEvents();
        ASSERT_EQ(frame->GetTabLabel(0), L"Rates");
        ASSERT_EQ(frame->GetTabView(0), dynamic_cast<QWidget*>(sheet->GetGrid()));
        ASSERT_NO_FATAL_FAILURE(write(L"4"));
        EXPECT_EQ("4\n", heard());
        EXPECT_EQ(sheet->GetLinkServer(), links);
        advise.kill();
        advise.waitForFinished();
        frame.reset();
    }
    SetSheetLinkFactory(previous);
    CWorkspaceManager::ReleaseInstance();
    CToolsOptionsManager::ReleaseInstance();
}

// Two sheets of one topic name (two workbooks of one title): the second
// takes the topic over, with the callers following it, and serves its own
// cells under it.
TEST_F(LiveLinksOnTheBus, ASecondSheetOfOneTopicNameTakesTheTopicOver)
{
    CSheetLinkFactory factory(server);
    ISheetLinkFactory* previous = SetSheetLinkFactory(&factory);
    {
        CGridSheet first(CGridSheet::kServeLinks, 1);
        first.SetName(L"Sheet1");
        first.AttachGrid(&grid);
        ASSERT_TRUE(first.RegisterLinkTopic(L"Book"));
        QProcess advise;
        advise.start(kZentryLink, {"advise", "Book[Sheet1]", "R1C1"});
        ASSERT_TRUE(PumpUntil([&] { return advise.canReadLine(); }));
        EXPECT_EQ("1\n", advise.readLine().toStdString());

        gridmodel::CGXGridCore other;
        other.SetRowCount(1);
        other.SetColCount(1);
        other.SetValueRange(CGXRange(1, 1), L"9");
        CGridSheet second(CGridSheet::kServeLinks, 1);
        second.SetName(L"Sheet1");
        second.AttachGrid(&other);
        ASSERT_TRUE(second.RegisterLinkTopic(L"Book"));
        EXPECT_EQ(second.GetLinkServer(), first.GetLinkServer());
        EXPECT_EQ("9\r\n", RunZentryLink({"request", "Book[Sheet1]", "R1C1"}).output.toStdString());
        other.SetValueRange(CGXRange(1, 1), L"10");
        second.NotifyLinksCellsChanged(CGXRange(1, 1));
        ASSERT_TRUE(PumpUntil([&] { return advise.canReadLine(); }));
        EXPECT_EQ("10\n", advise.readLine().toStdString());
        advise.kill();
        advise.waitForFinished();
        // The second sheet's grid goes before the sheets: the topic serves
        // nothing meanwhile.
        second.AttachGrid(nullptr);
        EXPECT_EQ(1, RunZentryLink({"request", "Book[Sheet1]", "R1C1"}).exitCode);
        first.AttachGrid(nullptr);
    }
    SetSheetLinkFactory(previous);
}
}
