// The grid kit's style sheet: its own pages fill from the edited style and
// write into it on OK; Cancel leaves it alone.

#include <QComboBox>
#include <QTableWidget>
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

// An attribute class of the program's: its class must survive an edit.
class CStyleSheetTestAttribute : public gridmodel::CGXUserAttribute
{
public:
    using gridmodel::CGXUserAttribute::CGXUserAttribute;
    std::unique_ptr<gridmodel::CGXAbstractUserAttribute> Clone() const override
    {
        return std::make_unique<CStyleSheetTestAttribute>(GetValue());
    }
    std::string GetClassName() const override { return "CStyleSheetTestAttribute"; }
};

// The user attributes page lists the attributes the grid names: an edited
// value keeps its attribute's class, an emptied one goes, a new one comes,
// and attributes the grid does not name stay. A grid naming none has no page.
TEST_F(GXStyleSheetTest, UserAttributesPageEditsTheNamedAttributes)
{
    gui::CGXStyleSheet plain(L"Cell Style", &param);
    QTimer::singleShot(0, [&] { plain.PressButton(gui::IDCANCEL); });
    plain.DoModal();
    EXPECT_EQ(plain.GetPageCount(), 4);

    param.GetStylesMap().AddUserAttribute(500, L"Price colour");
    param.GetStylesMap().AddUserAttribute(501, L"Spin minimum");
    param.GetStylesMap().AddUserAttribute(502, L"Ellipsis");
    CGXStyle start;
    start.SetUserAttribute(500, CStyleSheetTestAttribute(L"red"));
    start.SetUserAttribute(501, L"3");
    start.SetUserAttribute(9, L"unnamed");
    gui::CGXStyleSheet sheet(L"Cell Style", &param);
    sheet.SetStyle(start);
    QTimer::singleShot(0, [&] {
        ASSERT_EQ(sheet.GetPageCount(), 5);
        // Before based-on.
        sheet.SetActivePage(3);
        auto* table = qobject_cast<QTableWidget*>(sheet.GetActivePage()->GetDlgItem(gui::CGXUserAttributePage::kList));
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->rowCount(), 3);
        EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("Price colour"));
        EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("red"));
        EXPECT_EQ(table->item(2, 1)->text(), QString());
        table->item(0, 1)->setText(QStringLiteral("blue"));
        table->item(1, 1)->setText(QString());
        table->item(2, 1)->setText(QStringLiteral("on"));
        testsupport::GrabToPng(sheet, "grid_style_sheet_user_attributes");
        sheet.PressButton(gui::IDOK);
    });
    ASSERT_EQ(sheet.DoModal(), gui::IDOK);
    const CGXStyle& out = sheet.GetStyle();
    const auto* colour = dynamic_cast<const CStyleSheetTestAttribute*>(out.GetUserAttribute(500));
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->GetValue(), L"blue");
    EXPECT_FALSE(out.GetIncludeUserAttribute(501));
    ASSERT_TRUE(out.GetIncludeUserAttribute(502));
    EXPECT_EQ(out.GetUserAttribute(502)->GetValue(), L"on");
    ASSERT_TRUE(out.GetIncludeUserAttribute(9));
    EXPECT_EQ(out.GetUserAttribute(9)->GetValue(), L"unnamed");
}

// While the grid floats and merges cells, the sheet has a page for each: the
// floating page's boxes set, clear or (indeterminate) take out the two
// switches, the merged page's list the directions.
TEST_F(GXStyleSheetTest, FloatingAndMergedCellsPagesEditTheirAttributes)
{
    param.SetFloatCellsMode(2);
    param.SetMergeCellsMode(2);
    CGXStyle start;
    start.SetFloatCell(false).SetMergeCell(gridmodel::GX_MERGE_VERTICAL);
    gui::CGXStyleSheet sheet(L"Cell Style", &param);
    sheet.SetStyle(start);
    QTimer::singleShot(0, [&] {
        ASSERT_EQ(sheet.GetPageCount(), 6);
        sheet.SetActivePage(3);
        gui::CPropertyPage* floating = sheet.GetActivePage();
        ASSERT_NE(dynamic_cast<gui::CGXFloatCellsPage*>(floating), nullptr);
        EXPECT_EQ(gui::IsDlgButtonChecked(floating, gui::CGXFloatCellsPage::kFloat), 0);
        EXPECT_EQ(gui::IsDlgButtonChecked(floating, gui::CGXFloatCellsPage::kFlood), 2);
        gui::CheckDlgButton(floating, gui::CGXFloatCellsPage::kFloat, 2);
        gui::CheckDlgButton(floating, gui::CGXFloatCellsPage::kFlood, 0);
        testsupport::GrabToPng(sheet, "grid_style_sheet_floating_cells");
        sheet.SetActivePage(4);
        QComboBox* merge = Combo(sheet, gui::CGXMergeCellsPage::kMerge);
        ASSERT_NE(merge, nullptr);
        EXPECT_EQ(merge->currentText(), QStringLiteral("Down"));
        merge->setCurrentIndex(merge->findText(QStringLiteral("Across and down")));
        testsupport::GrabToPng(sheet, "grid_style_sheet_merged_cells");
        sheet.PressButton(gui::IDOK);
    });
    ASSERT_EQ(sheet.DoModal(), gui::IDOK);
    const CGXStyle& out = sheet.GetStyle();
    EXPECT_FALSE(out.GetIncludeFloatCell());
    ASSERT_TRUE(out.GetIncludeFloodCell());
    EXPECT_FALSE(out.GetFloodCell());
    EXPECT_EQ(out.GetMergeCell(), gridmodel::GX_MERGE_BOTH);

    // "(unchanged)" takes the merging out.
    gui::CGXStyleSheet again(L"Cell Style", &param);
    again.SetStyle(out);
    QTimer::singleShot(0, [&] {
        again.SetActivePage(4);
        Combo(again, gui::CGXMergeCellsPage::kMerge)->setCurrentIndex(0);
        again.PressButton(gui::IDOK);
    });
    ASSERT_EQ(again.DoModal(), gui::IDOK);
    EXPECT_FALSE(again.GetStyle().GetIncludeMergeCell());
    EXPECT_FALSE(again.GetStyle().GetFloodCell());
}
}
