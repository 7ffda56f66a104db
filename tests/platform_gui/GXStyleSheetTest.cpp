// The grid kit's style sheet: its own pages fill from the edited style and
// write into it on OK; Cancel leaves it alone.

#include <QComboBox>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/gridmodel/GXGridParam.h"
#include "platform/gui/GXStyleSheet.h"
#include "tests/support/gui/GuiTest.h"

namespace gx_style_sheet_test
{
using gridmodel::CGXStyle;

struct GXStyleSheetTest : ::testing::Test
{
    testsupport::CGuiApplication app;
    gridmodel::CGXGridParam param;
    void SetUp() override { ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE)); }
    static QComboBox* Combo(gui::CPropertySheet& sheet, int id)
    {
        return sheet.GetActivePage() ? qobject_cast<QComboBox*>(sheet.GetActivePage()->GetDlgItem(id)) : nullptr;
    }
};

TEST_F(GXStyleSheetTest, ReturnsTheEditedAlignmentAndBaseStyle)
{
    gui::CGXStyleSheet sheet(L"Cell Style", &param);
    CGXStyle start;
    start.SetHorizontalAlignment(gridmodel::GXHorizontalAlignment::left).SetWrapText(true).SetFormat(3);
    sheet.SetStyle(start);
    QTimer::singleShot(0, [&] {
        QComboBox* horizontal = Combo(sheet, gui::CGXAlignmentPage::kHorizontal);
        ASSERT_NE(horizontal, nullptr);
        EXPECT_EQ(horizontal->currentIndex(), 1);
        horizontal->setCurrentIndex(3);
        Combo(sheet, gui::CGXAlignmentPage::kVertical)->setCurrentIndex(2);
        // The wrap box made indeterminate takes wrapping out.
        gui::CheckDlgButton(sheet.GetActivePage(), gui::CGXAlignmentPage::kWrap, 2);
        testsupport::GrabToPng(sheet, "grid_style_sheet");
        sheet.SetActivePage(3);
        QComboBox* base = Combo(sheet, gui::CGXBaseStylePage::kBaseStyle);
        ASSERT_NE(base, nullptr);
        ASSERT_GT(base->count(), 1);
        base->setCurrentIndex(1);
        sheet.PressButton(gui::IDOK);
    });
    ASSERT_EQ(sheet.DoModal(), gui::IDOK);
    const CGXStyle& out = sheet.GetStyle();
    EXPECT_EQ(out.GetHorizontalAlignment(), gridmodel::GXHorizontalAlignment::right);
    EXPECT_EQ(out.GetVerticalAlignment(), gridmodel::GXVerticalAlignment::centre);
    EXPECT_FALSE(out.GetIncludeWrapText());
    // Pages never shown keep what the style held.
    EXPECT_EQ(out.GetFormat(), 3);
    ASSERT_TRUE(out.GetIncludeBaseStyle());
    EXPECT_EQ(out.GetBaseStyle(), param.GetStylesMap().GetStyleIds().front());

    gui::CGXStyleSheet cancelled(L"Cell Style", &param);
    cancelled.SetStyle(start);
    QTimer::singleShot(0, [&] {
        Combo(cancelled, gui::CGXAlignmentPage::kHorizontal)->setCurrentIndex(0);
        cancelled.PressButton(gui::IDCANCEL);
    });
    EXPECT_EQ(cancelled.DoModal(), gui::IDCANCEL);
    EXPECT_EQ(cancelled.GetStyle(), start);
}
}
