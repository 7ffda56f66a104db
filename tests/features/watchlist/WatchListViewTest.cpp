// The watch-list view over a sheet of a session's instruments: its columns
// (kinds, alignment and widths), the current row's instrument published on
// 0x81AA and the watch-list shortcuts, the code search once typing pauses
// (on the fake clock), and the instrument and column choosers.

#include "features/watchlist/WatchListColReorderDlg.h"
#include "features/watchlist/WatchListInstSelectionDialog.h"
#include "features/watchlist/WatchListInterest.h"
#include "features/watchlist/WatchListSheetServices.h"
#include "features/watchlist/ZentryWatchListView.h"

#include "features/instruments/InstSelectDlg.h"
#include "session/OrdoSession.h"
#include "session/SessionTradingDB.h"
#include "settings/WorkspaceManager.h"

namespace grouptest
{
using Zentry::ServerConnection::COrdoSession;
using Zentry::ServerConnection::ISessionTradingDB;
}
#include "tests/grid/interests/GroupObjectTesting.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/PumpedWindowLoop.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"

#include "grid/workbook/WatchListSheet.h"
#include "platform/files/ResourcePackage.h"
#include "platform/gui/DocView.h"

#include <QFocusEvent>
#include <QListWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace watchlisttest
{
const CInstLocator kWatchA10(10, 0, 0, 0, 0);
const CInstLocator kWatchB11(11, 0, 0, 0, 0);
const CInstLocator kWatchC12(12, 0, 0, 0, 0);

class CFakeChoosers : public IWatchListChoosers
{
public:
    bool ChooseInstruments(CWatchListSheet& sheet, QWidget*) override
    {
        ++instrumentRuns;
        if (answer)
            sheet.GetInstSet().SetInstruments(sheet.GetSetAccount(), {kWatchC12});
        return answer;
    }
    bool ChooseColumns(CWatchListSheet&, QWidget*) override
    {
        ++columnRuns;
        return answer;
    }
    int instrumentRuns = 0;
    int columnRuns = 0;
    bool answer = true;
};

// A frame that records the commands its views send it.
class CRecordingFrame : public gui::CFrameWnd
{
public:
    bool OnCmdMsg(uint32_t id, gui::CCmdUI* ui) override
    {
        if (!ui)
            commands.push_back(id);
        return true;
    }
    std::vector<uint32_t> commands;
};

class WatchListViewTest : public grouptest::GroupObjectFixture
{
protected:
    WatchListViewTest()
    {
        // The window positions the view and its dialogs keep go to a folder
        // of the test's own.
        CWorkspaceManager::Instance(m_settingsFolder.Path().wstring());
        CInterestContext::SetProcessWide(&m_context);
        m_servicesBefore = SetWatchListSheetServices(&m_services);
        m_choosersBefore = CZentryWatchListView::SetChoosers(&m_choosers);
        m_sheet = std::make_unique<CWatchListSheet>(1);
        m_sheet->GetInstSet().SetInstruments(kConnector, {kWatchA10, kWatchB11, kWatchC12});
        m_view = std::make_unique<CZentryWatchListView>(nullptr, &m_loop);
        m_view->Attach(*m_sheet, nullptr, nullptr);
        m_view->resize(700, 200);
    }
    ~WatchListViewTest() override
    {
        m_view.reset();
        m_sheet.reset();
        CZentryWatchListView::SetChoosers(m_choosersBefore);
        SetWatchListSheetServices(m_servicesBefore);
        CInterestContext::SetProcessWide(nullptr);
        CWorkspaceManager::ReleaseInstance();
    }

    // The view's column of a caption; 0 when it shows none.
    gridmodel::ROWCOL ColumnOf(const std::wstring& caption)
    {
        for (gridmodel::ROWCOL col = 1; col <= m_view->GetColCount(); ++col)
            if (m_view->GetShownText(0, static_cast<int>(col)) == caption)
                return col;
        return 0;
    }

    void Wait(uint64_t ms)
    {
        m_clock.Advance(ms);
        m_loop.Pump();
    }

    gridmodel::ROWCOL CurrentRow()
    {
        gridmodel::ROWCOL row = 0;
        gridmodel::ROWCOL col = 0;
        m_view->GetCurrentCell(row, col);
        return row;
    }

    testsupport::TempDir m_settingsFolder;
    testsupport::FakeMonotonicClock m_clock;
    testsupport::PumpedWindowLoop m_loop{m_clock};
    CWatchListSheetServices m_services;
    IWatchListSheetServices* m_servicesBefore = nullptr;
    CFakeChoosers m_choosers;
    IWatchListChoosers* m_choosersBefore = nullptr;
    std::unique_ptr<CWatchListSheet> m_sheet;
    std::unique_ptr<CZentryWatchListView> m_view;
};
}
using namespace watchlisttest;

TEST_F(WatchListViewTest, ColumnsTakeTheirKindsAlignmentAndWidth)
{
    struct Case
    {
        const wchar_t* caption;
        int kind;
        gridmodel::GXHorizontalAlignment alignment;
        int pixels;
    };
    const Case cases[] = {
        {L"Last Traded Price", 1, gridmodel::GXHorizontalAlignment::right, 150},
        {L"Last Traded Time", 2, gridmodel::GXHorizontalAlignment::right, 190},
        // Its stored 65 pixels cannot hold the heading: the heading's width.
        {L"Market Movement Picture Indicator", 3, gridmodel::GXHorizontalAlignment::centre, 0},
    };
    EXPECT_EQ(m_view->GetRowCount(), 3u);
    EXPECT_EQ(m_view->GetShownText(2, 0), L"Bravo");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(platform::ToUtf8(c.caption));
        const gridmodel::ROWCOL col = ColumnOf(c.caption);
        ASSERT_NE(col, 0u);
        const CWatchListColumn* column = CWatchListInterest::GetVisibleColumns(*m_sheet)[col - 1];
        EXPECT_EQ(column->GetKind(), c.kind);
        if (c.pixels != 0)
            EXPECT_EQ(m_view->GetColWidth(col), c.pixels);
        else
            EXPECT_GT(m_view->GetColWidth(col), 65);
        gridmodel::CGXStyle style;
        m_view->ComposeStyleRowCol(1, col, style);
        EXPECT_EQ(style.GetHorizontalAlignment(), c.alignment);
    }
    EXPECT_EQ(CZentryWatchListView::GetKindAlignment(0), 0);
    // Every heading of a new list shows whole.
    for (gridmodel::ROWCOL col = 1; col <= m_view->GetColCount(); ++col)
        EXPECT_GE(m_view->GetColWidth(col), m_view->CalcCellSize(0, col).first)
            << platform::ToUtf8(m_view->GetShownText(0, static_cast<int>(col)));

    // A hidden column leaves the view.
    const gridmodel::ROWCOL before = m_view->GetColCount();
    m_sheet->GetColumns().GetColumns().front()->SetVisible(false);
    m_view->Rebuild();
    EXPECT_EQ(m_view->GetColCount(), before - 1);
    testsupport::GrabToPng(*m_view, "watch_list_view");
}

TEST_F(WatchListViewTest, TheCurrentRowIsPublishedAndTheShortcutsRunTheirCommands)
{
    m_view->SetCurrentCell(2, 1);
    const int before = m_view->GetPublishedCount();
    EXPECT_EQ(m_view->GetCurrentInstrument(), kWatchB11);
    EXPECT_TRUE(m_view->OnWindowMessage(CZentryWatchListView::kPublishSelectionMessage));
    EXPECT_EQ(m_view->GetPublishedCount(), before + 1);
    EXPECT_FALSE(m_view->OnWindowMessage(0x81AB));
    // Design mode publishes nothing.
    m_view->SetViewMode(true);
    EXPECT_FALSE(m_view->PublishSelection());
    m_view->SetViewMode(false);

    CRecordingFrame frame;
    frame.setCentralWidget(m_view.get());
    EXPECT_TRUE(m_view->OnShortcutCommand(CZentryWatchListView::kNewWatchListShortcut));
    EXPECT_EQ(frame.commands, std::vector<uint32_t>{33179});
    EXPECT_TRUE(m_view->OnShortcutCommand(CZentryWatchListView::kChangeColumnsShortcut));
    EXPECT_EQ(m_choosers.columnRuns, 1);
    EXPECT_TRUE(m_view->OnShortcutCommand(CZentryWatchListView::kChangeInstrumentsShortcut));
    EXPECT_EQ(m_choosers.instrumentRuns, 1);
    // The new instruments show at once.
    EXPECT_EQ(m_view->GetRowCount(), 1u);
    EXPECT_EQ(m_view->GetShownText(1, 0), L"Charlie");
    EXPECT_FALSE(m_view->OnShortcutCommand(0x10001));
    frame.takeCentralWidget();
}

TEST_F(WatchListViewTest, TypedCodesFindTheirRowOnceTheTypingPauses)
{
    m_view->SetCurrentCell(1, 1);
    m_view->AddSearchKey(L'c');
    Wait(300);
    m_view->AddSearchKey(L'1');
    Wait(499);
    EXPECT_EQ(CurrentRow(), 1u);
    Wait(1);
    EXPECT_EQ(CurrentRow(), 3u);
    m_view->AddSearchKey(L'b');
    Wait(500);
    EXPECT_EQ(CurrentRow(), 2u);
    // A code no instrument has leaves the row.
    m_view->AddSearchKey(L'z');
    Wait(500);
    EXPECT_EQ(CurrentRow(), 2u);
}

TEST_F(WatchListViewTest, TheChoosersChangeTheSheetOnlyOnOk)
{
    ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    {
        CWatchListInstSelectionDialog dialog(&m_sessions, *m_sheet);
        // The set's instruments to start with.
        EXPECT_EQ(dialog.GetChosen(), (std::vector<CInstLocator>{kWatchA10, kWatchB11, kWatchC12}));
        dialog.RemoveChosen(0);
        dialog.RemoveChosen(0);
        dialog.show();
        testsupport::GrabToPng(dialog, "watch_list_instruments");
        dialog.reject();
        EXPECT_EQ(m_sheet->GetInstSet().GetInstrumentCount(), 3u);
    }
    {
        CWatchListInstSelectionDialog dialog(&m_sessions, *m_sheet);
        // The account's group adds its members.
        CKXTreeCtrl& tree = dialog.GetPane()->GetTree();
        ASSERT_NE(tree.GetRootItem(), nullptr);
        // The session's root stands for its group.
        gui::HTREEITEM group = tree.GetRootItem();
        ASSERT_NE(group, nullptr);
        tree.SelectItem(group);
        dialog.RemoveChosen(2);
        dialog.RemoveChosen(1);
        dialog.RemoveChosen(0);
        ASSERT_TRUE(dialog.AddSelection());
        EXPECT_EQ(dialog.GetChosen(), (std::vector<CInstLocator>{kWatchA10, kWatchB11}));
        dialog.accept();
        EXPECT_EQ(m_sheet->GetInstSet().GetInstruments(), (std::vector<CInstLocator>{kWatchA10, kWatchB11}));
        EXPECT_EQ(m_view->GetRowCount(), 2u);
    }
    {
        const size_t columns = m_sheet->GetColumns().GetColumns().size();
        CWatchListColReorderDlg dialog(*m_sheet);
        ASSERT_EQ(static_cast<size_t>(dialog.GetList().count()), columns);
        dialog.SetShown(0, false);
        dialog.show();
        testsupport::GrabToPng(dialog, "watch_list_columns");
        dialog.reject();
        EXPECT_TRUE(m_sheet->GetColumns().GetColumns().front()->IsVisible());
        CWatchListColReorderDlg again(*m_sheet);
        again.SetShown(0, false);
        again.accept();
        EXPECT_FALSE(m_sheet->GetColumns().GetColumns().front()->IsVisible());
    }
    {
        // The user's order: the first column goes to the end, the last one
        // to the front. It outlives the catalogue's next rebuild.
        auto captions = [this] {
            std::vector<std::wstring> texts;
            for (const CWatchListColumnPtr& column : m_sheet->GetColumns().GetColumns())
                texts.push_back(column->GetCaption());
            return texts;
        };
        std::vector<std::wstring> wanted = captions();
        ASSERT_GE(wanted.size(), 3u);
        CWatchListColReorderDlg dialog(*m_sheet);
        const int last = dialog.GetList().count() - 1;
        EXPECT_FALSE(dialog.Move(0, -1));
        EXPECT_FALSE(dialog.Move(last, 1));
        for (int row = 0; row < last; ++row)
            ASSERT_TRUE(dialog.Move(row, 1));
        for (int row = last - 1; row > 0; --row)
            ASSERT_TRUE(dialog.Move(row, -1));
        dialog.accept();
        std::rotate(wanted.begin(), wanted.begin() + 1, wanted.end());
        std::rotate(wanted.begin(), wanted.end() - 2, wanted.end() - 1);
        EXPECT_EQ(captions(), wanted);
        EXPECT_FALSE(m_sheet->GetColumns().GetColumns()[wanted.size() - 1]->IsVisible()) << "keeps its tick";
        m_sheet->RefreshColumns();
        EXPECT_EQ(captions(), wanted);
    }
    platform::SetResourcePackage(nullptr);
}

// Gaining the focus posts the publication of the current row; a view closed
// before the posted work runs is not touched by it.
TEST_F(WatchListViewTest, TheFocusPublicationOfAViewClosedMeanwhileDoesNothing)
{
    m_view->SetCurrentCell(2, 1);
    const int before = m_view->GetPublishedCount();
    QFocusEvent focus(QEvent::FocusIn);
    QCoreApplication::sendEvent(m_view.get(), &focus);
    m_loop.Pump();
    EXPECT_EQ(m_view->GetPublishedCount(), before + 1);
    QCoreApplication::sendEvent(m_view.get(), &focus);
    m_view.reset();
    EXPECT_EQ(m_loop.PendingCount(), 1u);
    m_loop.Pump();
}
