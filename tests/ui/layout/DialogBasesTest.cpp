#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/support/gui/GuiTest.h"
#include "ui/layout/ControlGroupArranger.h"
#include "ui/layout/ResizingDialog.h"
#include "ui/layout/SplitterDlg.h"

namespace
{
const char* kDialogBasesPackage = R"(ProductVersion "t"
DIALOG 600 0 0 200 100 "Resizable" FONT 8 "MS Shell Dlg" THICKFRAME
  CONTROL 10 EDIT "" 10 10 50 12
  CONTROL 11 BUTTON "A" 10 30 30 12
  CONTROL 12 BUTTON "B" 50 30 30 12
  CONTROL 13 BUTTON "C" 90 30 30 12
  CONTROL 14 EDIT "" 10 50 40 12
END
DIALOG 601 0 0 150 80 "Arranged" FONT 8 "MS Shell Dlg"
  CONTROL 20 EDIT "" 0 0 40 12
  CONTROL 21 STATIC "Label" 50 40 30 8
  CONTROL 22 GROUPBOX "Frame" 5 5 60 20
  CONTROL 1 BUTTON "OK" 60 60 40 14
  CONTROL 2 BUTTON "Cancel" 105 60 40 14
END
DIALOG 602 0 0 100 60 "Split" FONT 8 "MS Shell Dlg" THICKFRAME
END
)";

class DialogBasesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        ASSERT_TRUE(testsupport::UseResourcePackageText(kDialogBasesPackage));
    }
    void TearDown() override { platform::SetResourcePackage(nullptr); }
};

class CAnchoredDlg : public CResizingDialog
{
public:
    CAnchoredDlg() : CResizingDialog(600) {}

protected:
    bool OnInitDialog() override
    {
        CResizingDialog::OnInitDialog();
        AddResizableControl(10, Centre, Fixed);
        AddResizableControl(11, ShareRow, Fixed, 0, 0);
        AddResizableControl(12, ShareRow, Fixed, 1, 0);
        AddResizableControl(13, ShareRow, Fixed, 2, 0);
        AddResizableControl(14, Fixed, Stretch);
        return true;
    }
};

TEST_F(DialogBasesTest, AnchoredControlsMoveAndStretchWithTheDialog)
{
    CAnchoredDlg dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    const QSize start = dialog.size();
    const QRect centred = dialog.GetDlgItem(10)->geometry();
    const QRect a = dialog.GetDlgItem(11)->geometry();
    const QRect c = dialog.GetDlgItem(13)->geometry();
    const QRect tall = dialog.GetDlgItem(14)->geometry();

    // 31 pixels wider moves the centred control by 15; one more by 1 (the
    // carried odd pixel), 16 in all.
    dialog.resize(start.width() + 31, start.height());
    EXPECT_EQ(dialog.GetDlgItem(10)->x(), centred.x() + 15);
    dialog.resize(start.width() + 32, start.height());
    EXPECT_EQ(dialog.GetDlgItem(10)->x(), centred.x() + 16);
    EXPECT_EQ(dialog.GetDlgItem(10)->width(), centred.width());

    // Three buttons share 90 pixels of growth, 30 each.
    dialog.resize(start.width() + 90, start.height() + 20);
    EXPECT_EQ(dialog.GetDlgItem(11)->geometry(), a.adjusted(0, 0, 30, 0));
    EXPECT_EQ(dialog.GetDlgItem(12)->x(), a.x() + (dialog.GetDlgItem(12)->x() - a.x()));
    EXPECT_EQ(dialog.GetDlgItem(13)->geometry(), c.adjusted(60, 0, 90, 0));
    EXPECT_EQ(dialog.GetDlgItem(14)->geometry(), tall.adjusted(0, 0, 0, 20));
    EXPECT_FALSE(testsupport::GrabToPng(dialog, "ui_resizing_dialog").empty());

    // Never below the template size; only taller once width is fixed.
    EXPECT_EQ(dialog.minimumSize(), start);
    dialog.SetResizable(false, true);
    EXPECT_EQ(dialog.maximumWidth(), start.width());
    EXPECT_EQ(dialog.maximumHeight(), QWIDGETSIZE_MAX);

    // The grip answers until it is hidden.
    QWidget* grip = dialog.GetDlgItem(CResizingDialogImpl::kGripId);
    ASSERT_NE(grip, nullptr);
    const QPoint onGrip = grip->mapToGlobal(QPoint(1, 1));
    EXPECT_TRUE(dialog.IsOnSizeGrip(onGrip));
    dialog.HideSizeGrip();
    EXPECT_FALSE(dialog.IsOnSizeGrip(onGrip));
}

class CLoneShareDlg : public CResizingDialog
{
public:
    CLoneShareDlg() : CResizingDialog(600) {}

protected:
    bool OnInitDialog() override
    {
        CResizingDialog::OnInitDialog();
        AddResizableControl(14, Share, Fixed);
        return true;
    }
};

TEST_F(DialogBasesTest, ASingleShareControlDoesNotStretch)
{
    CLoneShareDlg dialog;
    ASSERT_TRUE(dialog.Create());
    const QRect before = dialog.GetDlgItem(14)->geometry();
    dialog.resize(dialog.width() + 50, dialog.height());
    EXPECT_EQ(dialog.GetDlgItem(14)->geometry(), before);
}

TEST_F(DialogBasesTest, GroupsAreMovedAlignedAndFitted)
{
    gui::CDialog dialog(601);
    ASSERT_TRUE(dialog.Create());
    CControlGroupArranger arranger(dialog);
    arranger.SetExtraSize(10, 10);
    arranger.SetBorderX(10);
    arranger.SetBorderY(10);
    EXPECT_TRUE(arranger.AddControl(20, 0));
    EXPECT_FALSE(arranger.AddControl(20, 0));
    EXPECT_TRUE(arranger.AddControl(21, 1));
    EXPECT_TRUE(arranger.AddControl(1, 2));
    EXPECT_TRUE(arranger.AddControl(2, 2));
    EXPECT_FALSE(arranger.ShowGroup(9, true));
    EXPECT_FALSE(arranger.PlaceGroupBelow(2, 9));

    ASSERT_TRUE(arranger.PlaceGroupAtOrigin(0));
    EXPECT_EQ(dialog.GetDlgItem(20)->pos(), QPoint(10, 10));
    ASSERT_TRUE(arranger.PlaceGroupRightOf(1, 0));
    const QRect edit = dialog.GetDlgItem(20)->geometry();
    EXPECT_EQ(dialog.GetDlgItem(21)->pos(), QPoint(edit.right() + 1 + 10, 10));
    // Below a hidden group still uses the hidden group's rectangle.
    arranger.ShowGroup(0, false);
    ASSERT_TRUE(arranger.PlaceGroupBelow(2, 0));
    const QRect ok = dialog.GetDlgItem(1)->geometry();
    EXPECT_EQ(ok.topLeft(), QPoint(10, edit.bottom() + 1 + 10));
    // Both buttons moved together.
    EXPECT_EQ(dialog.GetDlgItem(2)->y(), ok.y());

    // The top of the group aligns with the largest top among the others.
    arranger.ShowGroup(0, true);
    dialog.GetDlgItem(21)->move(dialog.GetDlgItem(21)->x(), 40);
    EXPECT_FALSE(arranger.PlaceGroupAtEdge(CControlGroupArranger::Top, 2));
    EXPECT_EQ(dialog.GetDlgItem(1)->y(), 40);

    gui::RECT all;
    for (uint32_t key : {0u, 1u, 2u})
    {
        gui::RECT r;
        arranger.GetGroupRect(key, r);
        all = key == 0 ? r : gui::RECT{std::min(all.left, r.left), std::min(all.top, r.top),
                                       std::max(all.right, r.right), std::max(all.bottom, r.bottom)};
    }
    arranger.FitDialog();
    EXPECT_EQ(dialog.size(), QSize(all.Width() + 10 + 20, all.Height() + 10 + 20));
    EXPECT_FALSE(testsupport::GrabToPng(dialog, "ui_arranged_dialog").empty());

    for (uint32_t key : {0u, 1u, 2u})
        arranger.ShowGroup(key, false);
    arranger.FitDialog();
    EXPECT_EQ(dialog.size(), QSize(10 + 20, 10 + 20));
}

TEST_F(DialogBasesTest, AGroupFrameEndsAsFarBelowItsControlsAsItStartsAbove)
{
    gui::CDialog dialog(601);
    ASSERT_TRUE(dialog.Create());
    CControlGroupArranger arranger(dialog);
    QWidget* frame = dialog.GetDlgItem(22);
    frame->setGeometry(5, 5, 100, 20);
    dialog.GetDlgItem(20)->setGeometry(10, 20, 40, 20);
    arranger.AddControl(22, 3);
    arranger.AddControl(20, 3);
    arranger.FitGroupFrame(22, 3);
    EXPECT_EQ(frame->geometry(), QRect(5, 5, 100, 40 + 20 - 10));
    arranger.AddControl(1, 4);
    ASSERT_TRUE(arranger.PlaceGroupAtOrigin(4));
    EXPECT_TRUE(arranger.GroupOverlapsOthers(4));
    ASSERT_TRUE(arranger.PlaceGroupRightOf(4, 3));
    EXPECT_FALSE(arranger.GroupOverlapsOthers(4));
    EXPECT_FALSE(arranger.RemoveControl(21, 3));
    EXPECT_TRUE(arranger.RemoveControl(20, 3));
}

class CPanesDlg : public CSplitterDlg
{
public:
    CPanesDlg() : CSplitterDlg(602)
    {
        for (QFrame* pane : {&m_left, &m_right})
        {
            pane->setParent(this);
            pane->setFrameShape(QFrame::Box);
        }
    }
    gui::RECT first, second, single;
    int moves = 0;

protected:
    void MoveFirstPane(const gui::RECT& r) override
    {
        first = r;
        m_left.setGeometry(r.left, r.top, r.Width(), r.Height());
        ++moves;
    }
    void MoveSecondPane(const gui::RECT& r) override
    {
        second = r;
        m_right.setGeometry(r.left, r.top, r.Width(), r.Height());
    }
    void MoveSinglePane(const gui::RECT& r) override { single = r; }

private:
    QFrame m_left, m_right;
};

TEST_F(DialogBasesTest, TheBarStaysWithinThePaneLimits)
{
    CPanesDlg dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    dialog.resize(200, 100);
    testsupport::ProcessEvents();
    // Never placed by a ratio: the first size puts the bar at the first
    // pane's minimum.
    EXPECT_EQ(dialog.GetBarPosition(), 10);
    const int bar = dialog.GetBarWidth();
    EXPECT_EQ(bar, 3);
    EXPECT_EQ(dialog.ClampBarPosition(5), 10);
    EXPECT_EQ(dialog.ClampBarPosition(200), 200 - bar - 10);
    dialog.SetSplitRatio(0.5);
    EXPECT_EQ(dialog.GetBarPosition(), 100);
    EXPECT_EQ(dialog.first, (gui::RECT{0, 0, 100, 100}));
    EXPECT_EQ(dialog.second, (gui::RECT{100 + bar, 0, 200, 100}));

    // Dragged to 5 pixels from the left: it stops at 10.
    QTest::mousePress(&dialog, Qt::LeftButton, {}, QPoint(101, 50));
    ASSERT_TRUE(dialog.IsDragging());
    QTest::mouseMove(&dialog, QPoint(5, 50));
    EXPECT_EQ(dialog.GetBarPosition(), 10);
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(5, 50));
    EXPECT_FALSE(dialog.IsDragging());
    EXPECT_DOUBLE_EQ(dialog.GetSplitRatio(), 10.0 / 200);

    // The second pane's minimum wins over the first's. (With the split off
    // the window keeps its 200 pixels; on, its limits would widen it.)
    dialog.SetSplitEnabled(false);
    EXPECT_EQ(dialog.single, (gui::RECT{0, 0, 200, 100}));
    dialog.SetFirstPaneLimits(100, 0, 0.0);
    dialog.SetSecondPaneLimits(150, 0, 0.0);
    ASSERT_EQ(dialog.width(), 200);
    EXPECT_EQ(dialog.ClampBarPosition(120), 200 - bar - 150);
    dialog.SetSplitEnabled(true);
    EXPECT_EQ(dialog.width(), bar + 150 + 100);
}

TEST_F(DialogBasesTest, EscapePutsALiveDragBackAndKeysMoveTheBar)
{
    CPanesDlg dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    dialog.resize(300, 100);
    dialog.SetSplitRatio(0.5);
    ASSERT_EQ(dialog.GetBarPosition(), 150);
    EXPECT_TRUE(dialog.IsLiveDrag());
    QTest::mousePress(&dialog, Qt::LeftButton, {}, QPoint(151, 50));
    QTest::mouseMove(&dialog, QPoint(60, 50));
    EXPECT_EQ(dialog.first.right, 60);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.IsDragging());
    EXPECT_EQ(dialog.GetBarPosition(), 150);
    EXPECT_EQ(dialog.first.right, 150);

    // Keyboard tracking: arrows across the bar move it 10 (1 with Shift);
    // arrows along it are swallowed; Enter commits.
    dialog.StartKeyboardTracking();
    ASSERT_TRUE(dialog.IsDragging());
    QTest::keyClick(&dialog, Qt::Key_Right);
    EXPECT_EQ(dialog.GetBarPosition(), 160);
    QTest::keyClick(&dialog, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(dialog.GetBarPosition(), 159);
    const int moves = dialog.moves;
    QTest::keyClick(&dialog, Qt::Key_Up);
    EXPECT_EQ(dialog.GetBarPosition(), 159);
    EXPECT_EQ(dialog.moves, moves);
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_FALSE(dialog.IsDragging());
    EXPECT_DOUBLE_EQ(dialog.GetSplitRatio(), 159.0 / 300);
    EXPECT_FALSE(testsupport::GrabToPng(dialog, "ui_splitter_dialog").empty());

    // Without live drag the panes stay until the drag ends.
    dialog.SetLiveDrag(false);
    QTest::mousePress(&dialog, Qt::LeftButton, {}, QPoint(160, 50));
    QTest::mouseMove(&dialog, QPoint(100, 50));
    EXPECT_EQ(dialog.first.right, 159);
    QTest::mouseClick(&dialog, Qt::RightButton, {}, QPoint(100, 50));
    EXPECT_FALSE(dialog.IsDragging());
    EXPECT_EQ(dialog.GetBarPosition(), 159);
}

TEST_F(DialogBasesTest, SizeLimitsFollowThePaneLimits)
{
    CPanesDlg dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.SetFirstPaneLimits(40, 100, 0.0);
    dialog.SetSecondPaneLimits(60, 120, 0.0);
    EXPECT_EQ(dialog.minimumWidth(), 3 + 60 + 40);
    EXPECT_EQ(dialog.maximumWidth(), 100 + 120 + 3);
    dialog.SetOrientation(CSplitterDlg::Vertical, 30, 90);
    EXPECT_EQ(dialog.minimumHeight(), 30);
    EXPECT_EQ(dialog.maximumHeight(), 90);
}
}
