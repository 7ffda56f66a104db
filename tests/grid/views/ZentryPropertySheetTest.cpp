// The cell format sheet: its pages read the edited style when it opens and
// write it back when it is accepted (after the kit's own pages), the font
// page's style entries and fields, the colour page's interiors and frames,
// and the borders page's buttons and pens.

#include <QComboBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "grid/views/ZentryBordersPropertyPage.h"
#include "grid/views/ZentryColourPropertyPage.h"
#include "grid/views/ZentryFontPropertyPage.h"
#include "grid/views/ZentryPropertySheet.h"
#include "platform/gridmodel/GXGridParam.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/controls/ColourCombo.h"

namespace zentry_property_sheet_test
{
using gridmodel::CGXBrush;
using gridmodel::CGXFont;
using gridmodel::CGXPen;
using gridmodel::CGXStyle;

// The grid's format sheet: the three own pages, then the kit's alignment.
class CFormatSheet : public CZentryPropertySheet
{
public:
    using CZentryPropertySheet::CZentryPropertySheet;
    CZentryFontPropertyPage* font = nullptr;
    CZentryColourPropertyPage* colour = nullptr;
    CZentryBordersPropertyPage* borders = nullptr;

protected:
    void CreatePages() override
    {
        auto f = std::make_shared<CZentryFontPropertyPage>();
        auto c = std::make_shared<CZentryColourPropertyPage>();
        auto b = std::make_shared<CZentryBordersPropertyPage>();
        font = f.get();
        colour = c.get();
        borders = b.get();
        AddOwnedPage(f);
        AddOwnedPage(c);
        AddOwnedPage(b);
        AddKitPage(pageAlignment);
    }
};

struct FormatSheetTest : ::testing::Test
{
    testsupport::CGuiApplication app;
    gridmodel::CGXGridParam param;

    void SetUp() override { ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE)); }

    // Opens the sheet on the style, runs the script on the page shown (the
    // page's index), presses OK and answers the style.
    CGXStyle Edit(const CGXStyle& start, int page, const std::function<void(CFormatSheet&)>& script,
                  int* result = nullptr, const char* screenshot = nullptr)
    {
        CFormatSheet sheet(L"Format Cells", &param);
        sheet.SetStyle(start);
        QTimer::singleShot(0, [&] {
            sheet.SetActivePage(page);
            script(sheet);
            if (screenshot)
                testsupport::GrabToPng(sheet, screenshot);
            sheet.PressButton(gui::IDOK);
        });
        const int ended = sheet.DoModal();
        if (result)
            *result = ended;
        return sheet.GetStyle();
    }
    static QComboBox* Combo(gui::CDialog& page, int id) { return qobject_cast<QComboBox*>(page.GetDlgItem(id)); }
    static void Choose(gui::CDialog& page, int id, int index)
    {
        QComboBox* combo = Combo(page, id);
        ASSERT_NE(combo, nullptr) << id;
        combo->setCurrentIndex(index);
        gui::NotifyDialog(combo, gui::CBN_SELCHANGE);
    }
    static void Type(gui::CDialog& page, int id, const QString& text)
    {
        QComboBox* combo = Combo(page, id);
        ASSERT_NE(combo, nullptr) << id;
        combo->setEditText(text);
    }
    static void Click(gui::CDialog& page, int id) { gui::NotifyDialog(page.GetDlgItem(id), gui::BN_CLICKED); }
};

TEST(ZentryFontStyleEntries, WeightAndItalicSelectAndComeFromTheEntries)
{
    struct Case
    {
        int weight;  // -1 unset
        int italic;  // -1 unset
        int entry;
    };
    const Case cases[] = {{400, 0, 0}, {700, 1, 3}, {400, 1, 1}, {-1, 1, 1},  {700, -1, 2},
                          {700, 0, 2}, {400, -1, 4}, {-1, 0, 5}, {-1, -1, -1}};
    for (const Case& c : cases)
    {
        CGXFont font;
        if (c.weight >= 0)
            font.SetWeight(c.weight);
        if (c.italic >= 0)
            font.SetItalic(c.italic == 1);
        EXPECT_EQ(CZentryFontPropertyPage::StyleEntryOf(font), c.entry) << c.weight << "/" << c.italic;
    }
    // The entries give back weight and italic (unset where the table says so).
    const Case back[] = {{400, 0, 0}, {-1, 1, 1}, {700, -1, 2}, {700, 1, 3}, {400, -1, 4}, {-1, 0, 5}};
    for (const Case& c : back)
    {
        CGXFont font;
        font.SetWeight(100).SetItalic(true);
        CZentryFontPropertyPage::ApplyStyleEntry(c.entry, font);
        EXPECT_EQ(font.GetInclude(CGXFont::partWeight), c.weight >= 0) << c.entry;
        if (c.weight >= 0)
            EXPECT_EQ(font.GetWeight(), c.weight);
        EXPECT_EQ(font.GetInclude(CGXFont::partItalic), c.italic >= 0) << c.entry;
        if (c.italic >= 0)
            EXPECT_EQ(font.GetItalic(), c.italic == 1);
    }
}

TEST_F(FormatSheetTest, AStyleWithoutFontStaysWithoutFontAndColourWhenNothingChanges)
{
    CGXStyle start;
    start.SetValue(L"x");
    int result = 0;
    const CGXStyle out = Edit(start, 0, [](CFormatSheet&) {}, &result, "cell_format_sheet");
    EXPECT_EQ(result, gui::IDOK);
    EXPECT_FALSE(out.GetIncludeFont());
    EXPECT_FALSE(out.GetIncludeTextColour());
    EXPECT_FALSE(out.GetIncludeInterior());
    EXPECT_FALSE(out.GetIncludeBorders());
    EXPECT_FALSE(out.GetIncludeDraw3dFrame());
    EXPECT_EQ(out.GetValue(), L"x");
}

TEST_F(FormatSheetTest, CancelLeavesTheStyleAlone)
{
    CFormatSheet sheet(L"Format Cells", &param);
    CGXStyle start;
    start.SetFont(CGXFont().SetSize(12));
    sheet.SetStyle(start);
    QTimer::singleShot(0, [&] {
        Type(*sheet.font, CZentryFontPropertyPage::kSizeCombo, QStringLiteral("20"));
        sheet.PressButton(gui::IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), gui::IDCANCEL);
    EXPECT_EQ(sheet.GetStyle(), start);
}

TEST_F(FormatSheetTest, FontPageSizesStylesAndThreeStateBoxes)
{
    // The font page shows what the style holds.
    CGXStyle start;
    start.SetFont(CGXFont().SetFaceName(L"Liberation Sans").SetSize(10.5).SetItalic(true).SetUnderline(true));
    start.SetTextColour(RGB(255, 0, 0));
    const CGXStyle out = Edit(start, 0, [](CFormatSheet& sheet) {
        CZentryFontPropertyPage& page = *sheet.font;
        EXPECT_EQ(Combo(page, CZentryFontPropertyPage::kSizeCombo)->currentText(), QStringLiteral("10.5"));
        EXPECT_EQ(Combo(page, CZentryFontPropertyPage::kStyleCombo)->currentIndex(), 1);
        EXPECT_EQ(gui::IsDlgButtonChecked(&page, CZentryFontPropertyPage::kUnderline), 1);
        // Strike-out is unset: indeterminate.
        EXPECT_EQ(gui::IsDlgButtonChecked(&page, CZentryFontPropertyPage::kStrikeOut), 2);
        // Bold (entry 2) on an italic font leaves italic unset.
        Choose(page, CZentryFontPropertyPage::kStyleCombo, 2);
        // The underline box made indeterminate takes underline out.
        gui::CheckDlgButton(&page, CZentryFontPropertyPage::kUnderline, 2);
        Click(page, CZentryFontPropertyPage::kUnderline);
        EXPECT_EQ(page.GetFont().GetSize(), 10.5);
    });
    ASSERT_TRUE(out.GetIncludeFont());
    const CGXFont& font = out.GetFont();
    EXPECT_EQ(font.GetFaceName(), L"Liberation Sans");
    EXPECT_EQ(font.GetSize(), 10.5);
    EXPECT_TRUE(font.GetInclude(CGXFont::partWeight));
    EXPECT_EQ(font.GetWeight(), 700);
    EXPECT_FALSE(font.GetInclude(CGXFont::partItalic));
    EXPECT_FALSE(font.GetInclude(CGXFont::partUnderline));
    EXPECT_FALSE(font.GetInclude(CGXFont::partStrikeOut));
    EXPECT_EQ(out.GetTextColour(), RGB(255, 0, 0));

    // Typed sizes: a decimal number above 0 counts, anything else leaves the
    // size unset; a face not in the list leaves the face unset.
    struct Case
    {
        const char* text;
        bool set;
        double size;
    };
    for (const Case& c : {Case{"10.5", true, 10.5}, Case{"0", false, 0}, Case{"large", false, 0},
                          Case{"-3", false, 0}, Case{"14", true, 14}})
    {
        const CGXStyle typed = Edit(CGXStyle(), 0, [&](CFormatSheet& sheet) {
            Type(*sheet.font, CZentryFontPropertyPage::kSizeCombo, QString::fromLatin1(c.text));
            Type(*sheet.font, CZentryFontPropertyPage::kFaceBox, QStringLiteral("No Such Face"));
        });
        EXPECT_EQ(typed.GetFont().GetInclude(CGXFont::partSize), c.set) << c.text;
        if (c.set)
            EXPECT_EQ(typed.GetFont().GetSize(), c.size) << c.text;
        EXPECT_FALSE(typed.GetFont().GetInclude(CGXFont::partFaceName));
    }

    // "Default" in the colour combo takes the text colour out.
    const CGXStyle plain = Edit(start, 0, [](CFormatSheet& sheet) {
        Choose(*sheet.font, CZentryFontPropertyPage::kColourCombo, 0);
    });
    EXPECT_FALSE(plain.GetIncludeTextColour());
}

TEST_F(FormatSheetTest, ColourPageChoosesHollowOrSolidByTheColourPicked)
{
    const COLORREF blue = RGB(0, 0, 255);
    // A background colour with no interior shown picks the hollow entry,
    // written as a solid brush of the background colour.
    CGXStyle out = Edit(CGXStyle(), 1, [&](CFormatSheet& sheet) {
        auto* combo = dynamic_cast<CColourCombo*>(sheet.colour->GetDlgItem(CZentryColourPropertyPage::kBackgroundCombo));
        ASSERT_NE(combo, nullptr);
        combo->SelectColourAndNotify(blue);
        EXPECT_EQ(Combo(*sheet.colour, CZentryColourPropertyPage::kPatternCombo)->currentIndex(),
                  CZentryColourPropertyPage::kEntryHollow);
        gui::CheckDlgButton(sheet.colour, CZentryColourPropertyPage::kFrameFirst + 1, 1);
        Click(*sheet.colour, CZentryColourPropertyPage::kFrameFirst + 1);
    }, nullptr, "cell_format_colour_page");
    ASSERT_TRUE(out.GetIncludeInterior());
    EXPECT_EQ(out.GetInterior(), CGXBrush(CGXBrush::solid, 0, blue, blue));
    EXPECT_EQ(out.GetDraw3dFrame(), gridmodel::GX3dFrame::raised);

    // A pattern colour picks the solid entry: both colours the pattern's.
    out = Edit(CGXStyle(), 1, [&](CFormatSheet& sheet) {
        auto* combo =
            dynamic_cast<CColourCombo*>(sheet.colour->GetDlgItem(CZentryColourPropertyPage::kPatternColourCombo));
        ASSERT_NE(combo, nullptr);
        combo->SelectColourAndNotify(RGB(0, 128, 0));
        EXPECT_EQ(Combo(*sheet.colour, CZentryColourPropertyPage::kPatternCombo)->currentIndex(),
                  CZentryColourPropertyPage::kEntrySolid);
    });
    EXPECT_EQ(out.GetInterior(), CGXBrush::Solid(RGB(0, 128, 0)));
    EXPECT_FALSE(out.GetIncludeDraw3dFrame());

    // Entries for stored brushes; entry 0 takes the interior out.
    EXPECT_EQ(CZentryColourPropertyPage::EntryOf(CGXBrush(CGXBrush::pattern, 32, 0, 0)), 35);
    EXPECT_EQ(CZentryColourPropertyPage::EntryOf(CGXBrush(CGXBrush::hatched, 5, 0, 0)), 41);
    EXPECT_EQ(CZentryColourPropertyPage::EntryOf(CGXBrush(CGXBrush::hatched, 7, 0, 0)), -1);
    CGXStyle hatched;
    hatched.SetInterior(CGXBrush(CGXBrush::hatched, 2, RGB(1, 1, 1), RGB(2, 2, 2)));
    out = Edit(hatched, 1, [&](CFormatSheet& sheet) {
        EXPECT_EQ(Combo(*sheet.colour, CZentryColourPropertyPage::kPatternCombo)->currentIndex(), 38);
        Choose(*sheet.colour, CZentryColourPropertyPage::kPatternCombo, 0);
    });
    EXPECT_FALSE(out.GetIncludeInterior());
}

TEST_F(FormatSheetTest, BordersPageButtonsPensAndColour)
{
    CGXStyle framed;
    framed.SetBorders(gridmodel::borderLeft, CGXPen(CGXPen::dash, 1, RGB(0, 0, 0)));
    framed.SetBorders(gridmodel::borderTop, CGXPen(CGXPen::solidLine, 2, RGB(0, 0, 0)));
    // All four borders off: the borders go altogether.
    CGXStyle out = Edit(framed, 2, [](CFormatSheet& sheet) {
        CZentryBordersPropertyPage& page = *sheet.borders;
        EXPECT_TRUE(page.IsBorderOn(CZentryBordersPropertyPage::kLeftButton));
        EXPECT_TRUE(page.IsBorderOn(CZentryBordersPropertyPage::kTopButton));
        EXPECT_FALSE(page.IsBorderOn(CZentryBordersPropertyPage::kRightButton));
        Click(page, CZentryBordersPropertyPage::kLeftButton);
        Click(page, CZentryBordersPropertyPage::kTopButton);
    }, nullptr, "cell_format_borders_page");
    EXPECT_FALSE(out.GetIncludeBorders());

    // Line style 7 on the current (left) border: set, drawing no line; the
    // colour chosen colours the current border and the line styles.
    out = Edit(CGXStyle(), 2, [](CFormatSheet& sheet) {
        CZentryBordersPropertyPage& page = *sheet.borders;
        EXPECT_EQ(page.GetCurrentBorder(), CZentryBordersPropertyPage::kLeftButton);
        Click(page, CZentryBordersPropertyPage::kFirstStyleButton + 7);
        Click(page, CZentryBordersPropertyPage::kBottomButton);
        auto* combo = dynamic_cast<CColourCombo*>(page.GetDlgItem(CZentryBordersPropertyPage::kColourCombo));
        ASSERT_NE(combo, nullptr);
        combo->SelectColourAndNotify(RGB(255, 0, 0));
    });
    ASSERT_TRUE(out.GetIncludeBorders(gridmodel::borderLeft));
    EXPECT_EQ(out.GetBorders(gridmodel::borderLeft).GetStyle(), CGXPen::nullLine);
    ASSERT_TRUE(out.GetIncludeBorders(gridmodel::borderBottom));
    EXPECT_EQ(out.GetBorders(gridmodel::borderBottom), CGXPen(CGXPen::nullLine, 1, RGB(255, 0, 0)));
    EXPECT_FALSE(out.GetIncludeBorders(gridmodel::borderRight));
    EXPECT_FALSE(out.GetIncludeBorders(gridmodel::borderTop));
}
}
