// The collapsible layout base: a group's rectangle and its header while
// collapsed (13 logical pixels, 16 at 120 DPI), clicks on the header, the
// persisted collapse state, the DPI-scaled vertical gap, and the pending
// repaint region.

#include "platform/text/Text.h"
#include "settings/PersistableDetails.h"
#include "tests/support/gui/GuiTest.h"
#include "trading/priceentry/CollapsibleLayoutDlg.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace
{
// Two sections: a frame with an edit (group 1, collapsible) and a label
// (group 2) placed below it.
class TwoSectionDlg : public CCollapsibleLayoutDlg
{
public:
    explicit TwoSectionDlg(int dpi) : CCollapsibleLayoutDlg(0)
    {
        SetLogicalDpi(dpi);
        resize(300, 200);
        frame = Child(new QLabel(this), 10, QRect(20, 20, 200, 60));
        edit = Child(new QLineEdit(this), 11, QRect(30, 40, 100, 20));
        label = Child(new QLabel(QStringLiteral("below"), this), 12, QRect(20, 150, 80, 14));
        AddControl(10, 1, 0);
        AddControl(11, 1, 0);
        AddControl(12, 2, 0);
        SetGroupCollapsible(1, true, L"Details", frame, nullptr);
        SetSuppressInvalidation(false);
    }
    void ArrangeGroups() override
    {
        ++arrangements;
        PlaceGroupBelow(2, 1);
    }
    template <typename W> W* Child(W* widget, int id, const QRect& rect)
    {
        gui::SetDlgCtrlID(widget, id);
        widget->setGeometry(rect);
        widget->show();
        return widget;
    }

    QLabel* frame;
    QLineEdit* edit;
    QLabel* label;
    int arrangements = 0;
};
}

TEST(CollapsibleLayoutDlg, ACollapsedGroupMeasuresItsHeaderAndTwoClicksRestoreTheLayout)
{
    testsupport::CGuiApplication application;
    for (const auto& [dpi, header, gap] : {std::tuple{96, 13, 5}, std::tuple{120, 16, 6}})
    {
        SCOPED_TRACE(dpi);
        TwoSectionDlg dialog(dpi);
        dialog.show();
        dialog.ArrangeAndRepaint();
        const auto group = dialog.FindGroup(1);
        ASSERT_TRUE(group && group->IsCollapsible());
        EXPECT_EQ(QRect(20, 20, 200, 60), group->GetRect());
        // The section below sits the scaled gap under the frame.
        EXPECT_EQ(80 + gap, dialog.label->y());
        const QRect expanded = dialog.label->geometry();

        group->GetButton()->click();
        EXPECT_TRUE(dialog.IsGroupCollapsed(1));
        EXPECT_EQ(header, group->GetRect().height());
        EXPECT_FALSE(dialog.edit->isVisible());
        EXPECT_TRUE(group->GetButton()->GetLabel()->isVisible());
        EXPECT_TRUE(group->GetButton()->GetLine()->isVisible());
        EXPECT_EQ(20 + header + gap, dialog.label->y());
        if (dpi == 96)
            testsupport::GrabToPng(dialog, "CollapsibleLayoutDlg_Collapsed");

        group->GetButton()->click();
        EXPECT_FALSE(dialog.IsGroupCollapsed(1));
        EXPECT_TRUE(dialog.edit->isVisible());
        EXPECT_FALSE(group->GetButton()->GetLabel()->isVisible());
        EXPECT_EQ(expanded, dialog.label->geometry());
        // PlaceGroupRightOf keeps its gap unscaled.
        dialog.PlaceGroupRightOf(2, 1);
        EXPECT_EQ(20 + 200 + 5, dialog.label->x());
    }
}

TEST(CollapsibleLayoutDlg, EveryGroupIsSavedAndOnlyExactlyTrueCollapsesAGroupWithAHeader)
{
    testsupport::CGuiApplication application;
    TwoSectionDlg dialog(96);
    dialog.SetGroupCollapsed(1, true);
    CPersistableDetails saved(L"PriceEntry");
    dialog.SaveCollapseState(saved);
    std::wstring text;
    ASSERT_TRUE(saved.GetString(L"Group_1_Collapsed", text));
    EXPECT_EQ(L"true", text);
    ASSERT_TRUE(saved.GetString(L"Group_2_Collapsed", text));
    EXPECT_EQ(L"false", text);

    for (const auto& [value, collapsed] : {std::pair{L"true", true}, std::pair{L"True", false},
                                           std::pair{L"1", false}, std::pair{L"false", false}})
    {
        TwoSectionDlg fresh(96);
        CPersistableDetails details(L"PriceEntry");
        details.SetString(L"Group_1_Collapsed", value);
        details.SetString(L"Group_2_Collapsed", L"true");
        fresh.LoadCollapseState(details);
        EXPECT_EQ(collapsed, fresh.IsGroupCollapsed(1)) << platform::ToUtf8(value);
        // A group without a header never collapses.
        EXPECT_FALSE(fresh.IsGroupCollapsed(2));
    }
}

TEST(CollapsibleLayoutDlg, MovesGatherOneRegionUnlessSuppressedAndMissingGroupsAnswerFalse)
{
    testsupport::CGuiApplication application;
    TwoSectionDlg dialog(96);
    dialog.SetSuppressInvalidation(true);
    dialog.PlaceGroupAtOrigin(2);
    EXPECT_FALSE(dialog.GetPendingRegion().has_value());
    dialog.SetSuppressInvalidation(false);
    dialog.SetOriginX(40);
    dialog.PlaceGroupAtOrigin(2);
    ASSERT_TRUE(dialog.GetPendingRegion().has_value());
    const int repaints = dialog.GetRepaintCount();
    dialog.RepaintPending();
    EXPECT_EQ(repaints + 1, dialog.GetRepaintCount());
    EXPECT_FALSE(dialog.GetPendingRegion().has_value());

    EXPECT_FALSE(dialog.ShowGroup(7, true));
    EXPECT_FALSE(dialog.PlaceGroupBelow(7, 1));
    EXPECT_FALSE(dialog.SetGroupCollapsed(2, true));
    // With no other visible group there is nothing to align with.
    dialog.ShowGroup(1, false);
    EXPECT_FALSE(dialog.AlignToOutermostGroup(CCollapsibleLayoutDlg::SideBottom, 2));
    EXPECT_FALSE(dialog.FindGroup(1)->GetButton()->isVisible());
    EXPECT_FALSE(dialog.SetGroupCollapsible(3, true, L"No anchor", nullptr, nullptr));
    // Removing from a group that does not exist makes it, empty.
    EXPECT_FALSE(dialog.RemoveControl(11, 9));
    ASSERT_TRUE(dialog.FindGroup(9));
    EXPECT_EQ(QRect(0, 0, 0, 0), dialog.FindGroup(9)->GetRect());
}
