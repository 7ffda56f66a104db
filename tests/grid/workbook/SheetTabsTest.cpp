// The workbook frame's sheet tabs: the tab window (beam only with several
// sheets, its width within the window and saved with the layout, double
// clicks that edit or detach, checked renaming), the beam's sheet menu and
// the reorder dialog.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "grid/workbook/SheetTabView.h"
#include "grid/workbook/TabReorderDialog.h"
#include "grid/workbook/WorkbookTabFrame.h"
#include "grid/workbook/ZentryTabBeam.h"
#include "grid/workbook/ZentryTabWnd.h"
#include "platform/gui/DocView.h"
#include "platform/gui/QtText.h"
#include "settings/PersistableDetails.h"
#include "tests/grid/GridTesting.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/gui/GuiTest.h"

namespace sheet_tabs_test
{
// A sheet view as the tab window sees one: it answers the label question as
// every sheet view does.
class CSheetStandInView : public gui::CView, public ISheetTabView
{
public:
    bool CanEditTabLabel() const override { return IsSheetViewInDesignMode(*this); }
};

// The workbook frame as the tabs reach it: it records what it is asked.
class CRecordingFrame : public gui::CFrameWnd, public IWorkbookTabFrame
{
public:
    CRecordingFrame()
    {
        OnCommand(CZentryTabBeam::kReorderCommand, [this] { commands.push_back(CZentryTabBeam::kReorderCommand); });
        OnCommand(CZentryTabBeam::kDetachCommand, [this] { commands.push_back(CZentryTabBeam::kDetachCommand); });
    }
    void DetachTab(int index) override { detached.push_back(index); }
    bool CanRenameCurrentSheet() const override { return canRename; }
    void RenameCurrentSheet() override { ++renames; }

    bool canRename = false;
    int renames = 0;
    std::vector<int> detached;
    std::vector<uint32_t> commands;
};

// Shows the popup it is given and answers a queued command.
class CChoosingMenus : public platform::IMenuPlatform
{
public:
    CChoosingMenus() : m_previous(platform::SetMenuPlatform(this)) {}
    ~CChoosingMenus() override { platform::SetMenuPlatform(m_previous); }
    std::unique_ptr<platform::Menu> LoadMenu(unsigned) const override { return nullptr; }
    int TrackPopupMenu(const platform::Menu& popup, unsigned flags, int, int, platform::IWindow*,
                       const platform::Rect*) override
    {
        EXPECT_TRUE(flags & platform::TPM_RETURNCMD);
        std::vector<std::wstring> items;
        for (int i = 0; i < popup.GetItemCount(); ++i)
        {
            const platform::MenuItem& item = popup.GetItem(i);
            items.push_back(item.IsSeparator() ? L"-" : item.text + (item.checked ? L" *" : L""));
        }
        shown.push_back(items);
        return choice;
    }
    int choice = 0;
    std::vector<std::vector<std::wstring>> shown;

private:
    platform::IMenuPlatform* m_previous;
};

class SheetTabs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        m_window = new CZentryTabWnd(&m_frame);
        m_frame.setCentralWidget(m_window);
        m_frame.resize(520, 300);
    }
    // A tab showing a new grid sheet of the workbook.
    CSheetStandInView* AddSheetTab(const std::wstring& name)
    {
        CBaseSheet* sheet = m_document.AddGridSheet();
        sheet->SetName(name);
        auto* view = new CSheetStandInView;
        m_document.AddView(view);
        m_window->AttachWnd(view, name);
        return view;
    }
    std::vector<std::wstring> Labels() const
    {
        std::vector<std::wstring> labels;
        for (int i = 0; i < m_window->GetTabCount(); ++i)
            labels.push_back(m_window->GetTabLabel(i));
        return labels;
    }

    testsupport::CGuiApplication m_app;
    testsupport::AnsweringPrompter m_prompter;
    gridtest::GridWorkbookServices m_services;
    CZentryDoc m_document{m_services};
    CRecordingFrame m_frame;
    CZentryTabWnd* m_window = nullptr;
};

TEST_F(SheetTabs, BeamOnlyWithSeveralSheetsAndItsWidthWithinTheWindow)
{
    AddSheetTab(L"Rates");
    m_frame.show();
    testsupport::ProcessEvents();
    gui::CGXTabBeam& beam = m_window->GetBeam();
    EXPECT_FALSE(beam.isVisible());
    EXPECT_EQ(m_window->GetHorizontalBar()->geometry().left(), 0);
    EXPECT_EQ(m_window->GetBeamWidth(), 200) << "the width is kept while hidden";

    AddSheetTab(L"Bonds");
    testsupport::ProcessEvents();
    EXPECT_TRUE(beam.isVisible());
    EXPECT_EQ(beam.geometry().width(), 200);
    EXPECT_EQ(m_window->GetHorizontalBar()->geometry().left(), 200 + m_window->GetGap());

    // Saved widths come back; one outside the window becomes 80 % of it.
    const int client = m_window->width();
    struct Case
    {
        std::vector<uint8_t> stored;
        int expected;
    };
    const Case cases[] = {
        {{0x2C, 0x01, 0x00, 0x00}, 300},
        {{0x84, 0x03, 0x00, 0x00}, client * 8 / 10},
        {{0xFB, 0xFF, 0xFF, 0xFF}, client * 8 / 10},
        {{0xFF, 0xFF, 0xFF, 0x7F}, client * 8 / 10},
        {{0x64, 0x00, 0x00}, client * 8 / 10},
    };
    for (const Case& c : cases)
    {
        CPersistableDetails details(L"Layout");
        details.SetBytes(CZentryTabWnd::kWidthKey, c.stored);
        m_window->SetBeamWidth(250);
        if (c.stored.size() != 4)
            m_window->SetBeamWidth(5000);
        m_window->LoadSettings(details);
        EXPECT_EQ(m_window->GetBeamWidth(), c.expected) << c.stored.size();
        EXPECT_EQ(m_window->GetBeamWidthHundredths(), c.expected * 100);
        EXPECT_EQ(beam.geometry().width(), c.expected);
    }
    m_window->SetBeamWidth(321);
    CPersistableDetails saved(L"Layout");
    m_window->SaveSettings(saved);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(saved.GetBytes(CZentryTabWnd::kWidthKey, bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x41, 0x01, 0x00, 0x00}));
    // Without the key nothing changes.
    m_window->LoadSettings(CPersistableDetails(L"Layout"));
    EXPECT_EQ(m_window->GetBeamWidth(), 321);
    testsupport::GrabToPng(m_frame, "workbook_sheet_tabs");
}

TEST_F(SheetTabs, DoubleClickEditsInDesignModeAndDetachesInTradingMode)
{
    AddSheetTab(L"Rates");
    AddSheetTab(L"Bonds");
    AddSheetTab(L"Swaps");
    m_frame.show();
    testsupport::ProcessEvents();
    gui::CGXTabBeam& beam = m_window->GetBeam();

    // The first click of a double click makes the tab current.
    QTest::mouseClick(&beam, Qt::LeftButton, {}, beam.GetTabRect(1).center());
    QTest::mouseDClick(&beam, Qt::LeftButton, {}, beam.GetTabRect(1).center());
    EXPECT_EQ(m_window->GetLabelEditor(), nullptr);
    EXPECT_EQ(m_frame.detached, (std::vector<int>{1}));

    m_document.SetViewModeFlag(true);
    QTest::mouseDClick(&beam, Qt::LeftButton, {}, beam.GetTabRect(2).center());
    ASSERT_NE(m_window->GetLabelEditor(), nullptr);
    EXPECT_EQ(m_frame.detached.size(), 1u);
    // A second double click while the editor is open does nothing.
    m_window->OnTabDoubleClicked(0);
    EXPECT_EQ(m_window->GetLabelEditor()->text(), QStringLiteral("Swaps"));

    // A taken name is refused with the checker's message; the editor stays
    // open with it and nothing is renamed.
    m_document.SetModifiedFlag(false);
    m_window->GetLabelEditor()->setText(QStringLiteral("Rates"));
    QTest::keyClick(m_window->GetLabelEditor(), Qt::Key_Return);
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text, nsSheetManagementHelp::kNameTakenText);
    EXPECT_EQ(m_prompter.asked[0].flags & platform::MB_ICONMASK, platform::MB_ICONERROR);
    ASSERT_NE(m_window->GetLabelEditor(), nullptr);
    EXPECT_EQ(m_window->GetLabelEditor()->text(), QStringLiteral("Rates"));
    EXPECT_EQ(Labels(), (std::vector<std::wstring>{L"Rates", L"Bonds", L"Swaps"}));
    EXPECT_NE(m_document.FindSheetByName(L"Swaps"), nullptr);
    EXPECT_FALSE(m_document.IsModified());

    // An accepted name goes to the sheet as the sheet holds it (trimmed).
    m_window->GetLabelEditor()->setText(QStringLiteral("  Spreads "));
    QTest::keyClick(m_window->GetLabelEditor(), Qt::Key_Return);
    EXPECT_EQ(m_window->GetLabelEditor(), nullptr);
    EXPECT_EQ(Labels(), (std::vector<std::wstring>{L"Rates", L"Bonds", L"Spreads"}));
    EXPECT_NE(m_document.FindSheetByName(L"Spreads"), nullptr);
    EXPECT_TRUE(m_document.IsModified());
    EXPECT_EQ(m_prompter.asked.size(), 1u);
}

TEST_F(SheetTabs, BeamMenuListsSheetsAndHandsCommandsToTheFrame)
{
    CChoosingMenus menus;
    AddSheetTab(L"Rates");
    m_frame.show();
    testsupport::ProcessEvents();
    auto& beam = static_cast<CZentryTabBeam&>(m_window->GetBeam());
    EXPECT_EQ(beam.GetNearestFrame(), &m_frame);
    // One sheet: no sheet menu.
    EXPECT_FALSE(beam.OnContextMenu(beam.mapToGlobal(QPoint(40, 5))));

    for (int i = 1; i < 12; ++i)
        AddSheetTab(L"Sheet " + std::to_wstring(i));
    testsupport::ProcessEvents();
    // A right click makes the tab under it current before the menu shows.
    QTest::mouseClick(&beam, Qt::RightButton, {}, beam.GetTabRect(1).center());
    EXPECT_EQ(beam.GetCurSel(), 1);
    EXPECT_EQ(m_window->GetActivePane(), m_window->GetPane(1));
    EXPECT_FALSE(beam.OnContextMenu(beam.mapToGlobal(QPoint(-3, 5)))) << "outside the beam";
    menus.shown.clear();

    ASSERT_TRUE(beam.OnContextMenu(beam.mapToGlobal(QPoint(40, 5))));
    ASSERT_EQ(menus.shown.size(), 1u);
    const std::vector<std::wstring>& items = menus.shown[0];
    ASSERT_EQ(items.size(), 15u);
    EXPECT_EQ(items[0], L"Rates");
    EXPECT_EQ(items[1], L"Sheet 1 *");
    EXPECT_EQ((std::vector<std::wstring>(items.end() - 3, items.end())),
              (std::vector<std::wstring>{L"-", L"Reorder...", L"Detach tab"}));
    m_frame.canRename = true;
    EXPECT_EQ(beam.BuildContextMenu().GetItem(14).text, L"Rename...");

    // A tab chosen far along becomes current and is scrolled into view.
    menus.choice = static_cast<int>(CZentryTabBeam::kFirstTabCommand) + 11;
    beam.OnContextMenu(beam.mapToGlobal(QPoint(40, 5)));
    EXPECT_EQ(beam.GetCurSel(), 11);
    EXPECT_EQ(m_window->GetActivePane(), m_window->GetPane(11));
    EXPECT_GT(beam.GetFirstTab(), 0);
    EXPECT_FALSE(beam.GetTabRect(11).isEmpty());
    EXPECT_LE(beam.GetTabRect(11).right(), beam.width());
    // Back to the first: it becomes the first tab shown.
    EXPECT_TRUE(beam.OnBeamCommand(CZentryTabBeam::kFirstTabCommand));
    EXPECT_EQ(beam.GetFirstTab(), 0);
    EXPECT_EQ(beam.GetCurSel(), 0);

    for (const uint32_t command :
         {CZentryTabBeam::kReorderCommand, CZentryTabBeam::kDetachCommand, CZentryTabBeam::kRenameCommand})
        EXPECT_TRUE(beam.OnBeamCommand(command));
    EXPECT_EQ(m_frame.commands,
              (std::vector<uint32_t>{CZentryTabBeam::kReorderCommand, CZentryTabBeam::kDetachCommand}));
    EXPECT_EQ(m_frame.renames, 1);
}

std::vector<int> SelectedRows(CTabReorderDialog& dialog)
{
    std::vector<int> rows;
    for (int i = 0; i < dialog.GetList().GetCount(); ++i)
        if (dialog.GetList().GetSel(i))
            rows.push_back(i);
    return rows;
}

void Select(CTabReorderDialog& dialog, const std::vector<int>& rows)
{
    dialog.GetList().clearSelection();
    for (const int row : rows)
        dialog.GetList().SetSel(row, true);
}

TEST(TabReorderDialog, MovesTheSelectedLabelsAndEnablesTheButtons)
{
    testsupport::EnsureGuiApplication();
    ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    CTabReorderDialog dialog({L"A", L"B", L"C", L"D"});
    testsupport::WhenModal<CTabReorderDialog>([](CTabReorderDialog& shown) {
        const auto enabled = [&shown] {
            std::string states;
            for (const int id : {CTabReorderDialog::kUpId, CTabReorderDialog::kDownId, CTabReorderDialog::kTopId,
                                 CTabReorderDialog::kBottomId})
                states += shown.GetDlgItem(id)->isEnabled() ? '1' : '0';
            return states;
        };
        EXPECT_EQ(enabled(), "0000");
        EXPECT_FALSE(qobject_cast<QAbstractButton*>(shown.GetDlgItem(CTabReorderDialog::kTopId))->icon().isNull());
        // Up, down, top, bottom by selection.
        const std::pair<std::vector<int>, std::string> states[] = {
            {{0}, "0111"}, {{3}, "1011"}, {{0, 3}, "0011"}, {{1, 2}, "1111"}};
        for (const auto& [rows, expected] : states)
        {
            Select(shown, rows);
            EXPECT_EQ(enabled(), expected) << rows.size();
        }
        Select(shown, {2, 3});
        qobject_cast<QAbstractButton*>(shown.GetDlgItem(CTabReorderDialog::kTopId))->click();
        EXPECT_EQ(shown.GetLabels(), (std::vector<std::wstring>{L"C", L"D", L"A", L"B"}));
        EXPECT_EQ(SelectedRows(shown), (std::vector<int>{0, 1}));
        EXPECT_EQ(enabled(), "0111");
        testsupport::GrabToPng(shown, "tab_reorder_dialog");
        // A block moves down as a whole; a move that is not enabled does nothing.
        qobject_cast<QAbstractButton*>(shown.GetDlgItem(CTabReorderDialog::kDownId))->click();
        EXPECT_EQ(shown.GetLabels(), (std::vector<std::wstring>{L"A", L"C", L"D", L"B"}));
        EXPECT_EQ(SelectedRows(shown), (std::vector<int>{1, 2}));
        Select(shown, {0});
        EXPECT_FALSE(shown.Move(CTabReorderDialog::EMove::Up));
        Select(shown, {0, 3});
        EXPECT_TRUE(shown.Move(CTabReorderDialog::EMove::Bottom));
        EXPECT_EQ(shown.GetLabels(), (std::vector<std::wstring>{L"C", L"D", L"A", L"B"}));
        EXPECT_EQ(SelectedRows(shown), (std::vector<int>{2, 3}));
        qobject_cast<QAbstractButton*>(shown.GetDlgItem(gui::IDOK))->click();
    });
    EXPECT_EQ(dialog.DoModal(), gui::IDOK);
    EXPECT_EQ(dialog.GetLabels(), (std::vector<std::wstring>{L"C", L"D", L"A", L"B"}));
}

TEST(TabReorderDialog, MovesOfBlocksAndEqualLabels)
{
    using EMove = CTabReorderDialog::EMove;
    struct Case
    {
        std::vector<std::wstring> labels;
        std::vector<int> selected;
        EMove move;
        std::vector<std::wstring> expected;
    };
    const Case cases[] = {
        {{L"A", L"B", L"C", L"D"}, {1, 2}, EMove::Up, {L"B", L"C", L"A", L"D"}},
        {{L"A", L"B", L"C", L"D"}, {0, 2}, EMove::Down, {L"B", L"A", L"D", L"C"}},
        {{L"A", L"B", L"C", L"D"}, {0, 2}, EMove::Bottom, {L"B", L"D", L"A", L"C"}},
        {{L"A", L"B", L"A", L"D"}, {2, 3}, EMove::Top, {L"A", L"D", L"A", L"B"}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::wstring> labels = c.labels;
        CTabReorderDialog::MoveLabels(labels, c.selected, c.move);
        EXPECT_EQ(labels, c.expected);
    }
}
}
