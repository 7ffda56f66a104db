#include "ui/layout/LayoutDialog.h"

#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include "platform/gui/QtWindow.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
const char* kLayoutDialogPackage = R"(ProductVersion "t"
DIALOG 700 0 0 160 100 "Deal Basket" FONT 8 "MS Shell Dlg" THICKFRAME
  CONTROL 1063 LISTVIEW "" 0 0 50 30
  CONTROL 1 BUTTON "OK" 0 0 50 14
  CONTROL 2 BUTTON "Cancel" 0 0 50 14
END
DIALOG 701 0 0 160 100 "" FONT 8 "MS Shell Dlg" CHILD
  CONTROL 1063 LISTVIEW "" 0 0 50 30
  CONTROL 1 BUTTON "OK" 0 0 50 14
  CONTROL 2 BUTTON "Cancel" 0 0 50 14
END
DIALOG 702 0 0 160 100 "Chooser" FONT 8 "MS Shell Dlg" THICKFRAME
  CONTROL 1000 COMBOBOX "" 0 0 80 60
  CONTROL 1 BUTTON "OK" 0 0 50 14
END
)";

// A drop-down above a button.
class CChooserDlg : public Layout::CLayoutDialog
{
public:
    CChooserDlg() : Layout::CLayoutDialog(702) {}

protected:
    Layout::CObjectPtr CreateLayout() override
    {
        auto root = Layout::AddVertical(0, 1, 7);
        root->Add(Layout::MakeDropDown(gui::WindowOf(GetDlgItem(1000))))
            ->Add(Layout::MakeControl(gui::WindowOf(GetDlgItem(1))));
        return root;
    }
};

class CBasketDlg : public Layout::CLayoutDialog
{
public:
    explicit CBasketDlg(uint32_t id = 700, QWidget* parent = nullptr) : Layout::CLayoutDialog(id, parent) {}
    bool withMaximum = false;

protected:
    Layout::CObjectPtr CreateLayout() override
    {
        SetRepositionMode(Layout::CLayoutContext::RedrawAfterPlace);
        auto buttons = Layout::AddHorizontal(0, 1, 0);
        buttons->Add(Layout::MakeControl(gui::WindowOf(GetDlgItem(1))))
            ->Add(Layout::MakePadding(Layout::CConstraint(4, -1, 1.0f),
                                      Layout::CConstraint(0, withMaximum ? 0 : -1, 0.0f)))
            ->Add(Layout::MakeControl(gui::WindowOf(GetDlgItem(2))));
        auto root = Layout::AddVertical(0, 1, 7);
        root->Add(Layout::MakeControl(gui::WindowOf(GetDlgItem(1063)),
                                      Layout::CConstraint(50, -1, 1.0f),
                                      withMaximum ? Layout::CConstraint(30, 120, 1.0f) : Layout::CConstraint(1.0f)))
            ->Add(buttons);
        return root;
    }
};

class LayoutDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        ASSERT_TRUE(testsupport::UseResourcePackageText(kLayoutDialogPackage));
        platform::SetWindowMetricsSource(&m_metrics);
    }
    void TearDown() override
    {
        platform::SetWindowMetricsSource(nullptr);
        platform::SetResourcePackage(nullptr);
    }
    gui::CQtWindowMetrics m_metrics;
};

TEST_F(LayoutDialogTest, ControlsArePlacedInsideTheMarginsOnEverySize)
{
    CBasketDlg dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    const int vertical = dialog.GetBaseUnits().cy;
    const int margin = platform::MulDiv(7, vertical, 8);
    EXPECT_EQ(dialog.GetMargins(), (gui::RECT{margin, margin, margin, margin}));
    const int gap = platform::MulDiv(7, vertical, 8);
    QWidget* list = dialog.GetDlgItem(1063);
    QWidget* ok = dialog.GetDlgItem(1);
    QWidget* cancel = dialog.GetDlgItem(2);
    for (QSize size : {QSize(400, 300), QSize(520, 260)})
    {
        dialog.resize(size);
        // The list takes all width and the height the buttons leave.
        EXPECT_EQ(list->geometry(), QRect(margin, margin, size.width() - 2 * margin,
                                          size.height() - 2 * margin - gap - ok->height()));
        EXPECT_EQ(ok->pos(), QPoint(margin, size.height() - margin - ok->height()));
        // The padding pushes Cancel to the right margin.
        EXPECT_EQ(cancel->geometry().right() + 1, size.width() - margin);
        EXPECT_EQ(cancel->y(), ok->y());
    }
    // Never smaller than the layout and its margins allow.
    const platform::MinMaxInfo limits = dialog.GetMinMaxInfo();
    EXPECT_EQ(dialog.minimumWidth(), limits.ptMinTrackSize.x);
    EXPECT_GE(limits.ptMinTrackSize.x, platform::MulDiv(50, dialog.GetBaseUnits().cx, 4) + 2 * margin);
    // With no maximum anywhere the system's largest size stays, plus the extra.
    EXPECT_EQ(limits.ptMaxTrackSize.x, m_metrics.GetMaximumTrackSize().cx + 2 * margin);
    EXPECT_FALSE(testsupport::GrabToPng(dialog, "ui_layout_dialog").empty());
}

TEST_F(LayoutDialogTest, TheGripSitsInTheCornerUntilItIsSwitchedOff)
{
    CBasketDlg dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    dialog.resize(300, 200);
    const int w = m_metrics.GetHorizontalScrollBarHeight();
    const int h = m_metrics.GetVerticalScrollBarWidth();
    EXPECT_EQ(dialog.GetGripRect(), (gui::RECT{300 - w, 200 - h, 300, 200}));
    EXPECT_EQ(dialog.WindowHitTest(QPoint(299, 199)), Layout::CLayoutDialog::HitBottomRight);
    EXPECT_EQ(dialog.WindowHitTest(QPoint(10, 10)), Layout::CLayoutDialog::HitClient);
    dialog.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(dialog.WindowHitTest(QPoint(299, 199)), Layout::CLayoutDialog::HitBottomLeft);
    dialog.setLayoutDirection(Qt::LeftToRight);

    dialog.showMaximized();
    testsupport::ProcessEvents();
    if (dialog.isMaximized())
    {
        EXPECT_TRUE(gui::IsRectEmpty(dialog.GetGripRect()));
        dialog.showNormal();
        testsupport::ProcessEvents();
        EXPECT_FALSE(gui::IsRectEmpty(dialog.GetGripRect()));
    }
    dialog.SetFlags(Layout::CLayoutDialog::NoGrip);
    EXPECT_TRUE(gui::IsRectEmpty(dialog.GetGripRect()));
    EXPECT_EQ(dialog.WindowHitTest(QPoint(299, 199)), Layout::CLayoutDialog::HitClient);
}

TEST_F(LayoutDialogTest, AChildDialogHasNoMarginsAndKeepsItsSize)
{
    QWidget parent;
    parent.resize(500, 400);
    parent.show();
    CBasketDlg dialog(701, &parent);
    ASSERT_TRUE(dialog.Create(&parent));
    dialog.setGeometry(10, 10, 300, 200);
    dialog.show();
    EXPECT_EQ(dialog.GetMargins(), (gui::RECT{0, 0, 0, 0}));
    EXPECT_EQ(dialog.size(), QSize(300, 200));
    EXPECT_TRUE(gui::IsRectEmpty(dialog.GetGripRect()));
    // The layout is still placed in its client area.
    EXPECT_EQ(dialog.GetDlgItem(1063)->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(dialog.GetDlgItem(1063)->width(), 300);
}

TEST_F(LayoutDialogTest, ALayoutMaximumLimitsTheWindow)
{
    CBasketDlg dialog;
    dialog.withMaximum = true;
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    const platform::MinMaxInfo limits = dialog.GetMinMaxInfo();
    const int margin = dialog.GetMargins().left;
    EXPECT_EQ(limits.ptMaxTrackSize.y,
              static_cast<int>(dialog.GetHost().GetMaximumWindowHeight()) + 2 * margin);
    dialog.resize(300, 2000);
    EXPECT_EQ(dialog.height(), limits.ptMaxTrackSize.y);
    EXPECT_EQ(dialog.GetDlgItem(1063)->height(), platform::MulDiv(120, dialog.GetBaseUnits().cy, 8));
    // Flag 2 leaves the limits to the default.
    dialog.SetFlags(Layout::CLayoutDialog::NoLimits);
    dialog.resize(300, 2000);
    EXPECT_EQ(dialog.height(), 2000);
}

TEST_F(LayoutDialogTest, ADropDownKeepsItsClosedHeightThroughEveryMeasure)
{
    CChooserDlg dialog;
    ASSERT_TRUE(dialog.Create());
    auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(1000));
    ASSERT_NE(combo, nullptr);
    combo->addItems({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    dialog.show();
    const int closed = combo->sizeHint().height();
    QWidget* ok = dialog.GetDlgItem(1);
    for (int measure = 0; measure < 3; ++measure)
    {
        dialog.Remeasure();
        dialog.resize(320, 240 + measure);
        EXPECT_EQ(combo->height(), closed) << measure;
        EXPECT_EQ(ok->y(), combo->y() + closed + platform::MulDiv(7, dialog.GetBaseUnits().cy, 8)) << measure;
    }
}
}
