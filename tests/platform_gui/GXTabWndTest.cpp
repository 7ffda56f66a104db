// The grid kit's tab beam and tab window: tab clicks report the new and the
// old tab, the window switches panes and shares its scroll bars with the
// shown one, and the label editor renames a tab through its end-of-edit
// notice.

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/gui/GXGridView.h"
#include "platform/gui/GXTabBeam.h"
#include "platform/gui/GXTabWnd.h"
#include "tests/support/gui/GuiTest.h"

namespace gx_tab_wnd_test
{
struct CNotice
{
    int message, wParam, lParam;
    bool operator==(const CNotice&) const = default;
};

// A window that records the beam's notices and refuses labels with a space.
class CRecordingTabWnd : public gui::CGXTabWnd
{
public:
    void OnTabSelected(int newTab, int oldTab) override
    {
        selected.push_back({newTab, oldTab});
        gui::CGXTabWnd::OnTabSelected(newTab, oldTab);
    }
    bool OnEndEditLabel(int index, std::wstring& text) override
    {
        ended.push_back(index);
        return text.find(L' ') == std::wstring::npos && gui::CGXTabWnd::OnEndEditLabel(index, text);
    }
    std::vector<std::pair<int, int>> selected;
    std::vector<int> ended;
};

// A grid whose label may be edited.
class CLabelledGrid : public gui::CGXGridView
{
public:
    bool CanEditLabel(gridmodel::ROWCOL, gridmodel::ROWCOL) override { return true; }
};

TEST(GXTabBeam, ClickingATabReportsTheNewAndTheOldTab)
{
    testsupport::EnsureGuiApplication();
    gui::CGXTabBeam beam;
    std::vector<CNotice> notices;
    beam.SetNotifyHandler([&](int m, int w, int l) { notices.push_back({m, w, l}); });
    for (const wchar_t* label : {L"Sheet1", L"Sheet2", L"Sheet3"})
        beam.InsertTab(-1, label);
    beam.resize(400, 20);
    beam.show();
    EXPECT_EQ(beam.GetCurSel(), 0);
    QTest::mouseClick(&beam, Qt::LeftButton, {}, beam.GetTabRect(2).center());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], (CNotice{gui::GX_WM_TABSELECTED, 2, 0}));
    QTest::mouseDClick(&beam, Qt::LeftButton, {}, beam.GetTabRect(1).center());
    EXPECT_EQ(notices.back(), (CNotice{gui::GX_WM_TABDBLCLK, 1, 0}));
    // Tabs scrolled away are not hit; the arrows scroll.
    QTest::mouseClick(&beam, Qt::LeftButton, {}, QPoint(gui::CGXTabBeam::kArrowsWidth - 4, 10));
    EXPECT_EQ(beam.GetFirstTab(), 1);
    EXPECT_TRUE(beam.GetTabRect(0).isEmpty());
    EXPECT_EQ(beam.TabAt(QPoint(gui::CGXTabBeam::kArrowsWidth + 4, 10)), 1);
    beam.EnsureVisible(0);
    EXPECT_EQ(beam.GetFirstTab(), 0);
}

TEST(GXTabWnd, TabsSwitchPanesThatShareTheScrollBars)
{
    testsupport::EnsureGuiApplication();
    CRecordingTabWnd window;
    auto* first = new CLabelledGrid;
    first->SetRowCount(300);
    first->SetColCount(40);
    first->SetValueRange(gridmodel::CGXRange(1, 1), L"first sheet");
    auto* second = new CLabelledGrid;
    second->SetRowCount(20);
    second->SetColCount(5);
    window.AttachWnd(first, L"Prices");
    window.AttachWnd(second, L"Orders");
    window.AttachWnd(new QLabel(QStringLiteral("third")), L"Notes");
    window.resize(640, 360);
    window.show();
    testsupport::ProcessEvents();
    EXPECT_EQ(window.GetActivePane(), first);
    EXPECT_EQ(window.GetBeamWidth(), 200);
    EXPECT_EQ(window.GetBeam().geometry().width(), 200);
    EXPECT_EQ(window.GetHorizontalBar()->geometry().left(), 200 + window.GetGap());

    // The shared vertical bar scrolls the shown grid.
    ASSERT_GT(window.GetVerticalBar()->maximum(), 0);
    window.GetVerticalBar()->setValue(50);
    EXPECT_EQ(first->verticalScrollBar()->value(), 50);
    testsupport::GrabToPng(window, "grid_tab_window");

    gui::CGXTabBeam& beam = window.GetBeam();
    QTest::mouseClick(&beam, Qt::LeftButton, {}, beam.GetTabRect(1).center());
    ASSERT_EQ(window.selected.size(), 1u);
    EXPECT_EQ(window.selected[0], std::make_pair(1, 0));
    EXPECT_EQ(window.GetActivePane(), second);
    EXPECT_EQ(beam.GetCurSel(), 1);
    EXPECT_EQ(window.GetVerticalBar()->value(), 0);

    // A double click opens the label editor; Enter ends it through the
    // notice, which may refuse the text.
    QTest::mouseDClick(&beam, Qt::LeftButton, {}, beam.GetTabRect(1).center());
    ASSERT_NE(window.GetLabelEditor(), nullptr);
    EXPECT_EQ(window.GetLabelEditor()->text(), QStringLiteral("Orders"));
    window.GetLabelEditor()->setText(QStringLiteral("Fills"));
    QTest::keyClick(window.GetLabelEditor(), Qt::Key_Return);
    EXPECT_EQ(beam.GetTabLabel(1), L"Fills");
    ASSERT_TRUE(window.BeginEditLabel(1));
    window.GetLabelEditor()->setText(QStringLiteral("Two words"));
    QTest::keyClick(window.GetLabelEditor(), Qt::Key_Return);
    EXPECT_EQ(beam.GetTabLabel(1), L"Fills");
    EXPECT_EQ(window.ended, (std::vector<int>{1, 1}));
    // Escape drops the edit without a notice.
    ASSERT_TRUE(window.BeginEditLabel(0));
    QTest::keyClick(window.GetLabelEditor(), Qt::Key_Escape);
    EXPECT_EQ(window.ended.size(), 2u);

    // Taking a pane out gives it back and shows another.
    QWidget* taken = window.DetachWnd(1);
    EXPECT_EQ(taken, second);
    delete taken;
    EXPECT_EQ(beam.GetCount(), 2);
    EXPECT_EQ(beam.GetTabLabel(1), L"Notes");
}
}
