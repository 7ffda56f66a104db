#include "features/wizard/PersistantStyle.h"

#include <gtest/gtest.h>

#include "features/wizard/SheetSettings.h"
#include "platform/gridmodel/GXStyle.h"
#include "tests/features/wizard/LayoutText.h"

using namespace nsWorkbookWiz;
using gridmodel::CGXPen;
using gridmodel::CGXStyle;
using wizardtest::EmptyLayoutManager;
using wizardtest::LayoutBytes;
using wizardtest::ReadLayoutBytes;

namespace
{
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kYellow = 0x00FFFF;

// Sheet settings of named entries, and one unnamed style, each read from
// the lines of its element's body.
class StyleElements : public ::testing::Test
{
protected:
    void Settings(const std::vector<std::wstring>& body)
    {
        std::vector<std::wstring> lines{L"x", L"<SheetSettings>"};
        lines.insert(lines.end(), body.begin(), body.end());
        lines.push_back(L"</SheetSettings>");
        m_settingsManager = EmptyLayoutManager();
        ASSERT_TRUE(ReadLayoutBytes(LayoutBytes(lines), *m_settingsManager));
        m_settings = std::make_unique<CSheetSettings>(*m_settingsManager->GetSection(0), nullptr);
    }

    std::unique_ptr<CPersistantStyle> Style(const std::vector<std::wstring>& body)
    {
        std::vector<std::wstring> lines{L"x", L"<Style>"};
        lines.insert(lines.end(), body.begin(), body.end());
        lines.push_back(L"</Style>");
        auto manager = EmptyLayoutManager();
        EXPECT_TRUE(ReadLayoutBytes(LayoutBytes(lines), *manager));
        return std::make_unique<CPersistantStyle>(*manager->GetSection(0), false);
    }

    // The cell style after laying the style over it.
    CGXStyle Applied(const std::vector<std::wstring>& body, CGXStyle style = CGXStyle())
    {
        Style(body)->Apply(style, m_settings.get());
        return style;
    }

    std::unique_ptr<CPersistableDataManager> m_settingsManager;
    std::unique_ptr<CSheetSettings> m_settings;
};
}

TEST_F(StyleElements, Borders)
{
    Settings({L"<BorderStyle>", L"<Value Id=\"Thick\"/>", L"<Value Width=\"3\"/>", L"<Value Colour=\"255;0;0\"/>",
              L"</BorderStyle>",
              L"<BorderStyle>", L"<Value Id=\"Odd\"/>", L"<Value Position=\"gxBorderMiddle\"/>",
              L"<Value Width=\"3\"/>", L"</BorderStyle>"});
    CGXStyle bordered;
    bordered.SetBorders(gridmodel::borderBottom, CGXPen(CGXPen::dot, 1, kBlue));
    struct Case
    {
        const char* what;
        std::vector<std::wstring> border;
        int side;           // -1: no border of the case's own
        CGXPen pen;         // the pen of that side
    };
    const Case cases[] = {
        {"position only", {L"<Value Position=\"gxBorderTop\"/>"}, -1, {}},
        {"top width 2", {L"<Value Position=\"gxBorderTop\"/>", L"<Value Width=\"2\"/>"}, 2, {CGXPen::solidLine, 2, 0}},
        {"dash colour", {L"<Value Position=\"gxBorderRight\"/>", L"<Value Style=\"PS_DASH\"/>",
                         L"<Value Colour=\"0;0;255\"/>"}, 1, {CGXPen::dash, 1, kBlue}},
        {"unknown style", {L"<Value Position=\"gxBorderTop\"/>", L"<Value Style=\"PS_THICK\"/>",
                           L"<Value Width=\"2\"/>"}, -1, {}},
        {"no position", {L"<Value Width=\"2\"/>"}, -1, {}},
        {"id only", {L"<Value Id=\"Thick\"/>"}, 0, {CGXPen::solidLine, 3, kRed}},
        {"id with side", {L"<Value Id=\"Thick\"/>", L"<Value Position=\"gxBorderTop\"/>", L"<Value Width=\"9\"/>"},
         2, {CGXPen::solidLine, 3, kRed}},
        {"unknown id", {L"<Value Id=\"None\"/>", L"<Value Position=\"gxBorderTop\"/>", L"<Value Width=\"9\"/>"},
         -1, {}},
        {"invalid named", {L"<Value Id=\"Odd\"/>"}, -1, {}},
        {"unknown side keeps left", {L"<Value Position=\"gxBorderMiddle\"/>", L"<Value Width=\"4\"/>"}, 0,
         {CGXPen::solidLine, 4, 0}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::wstring> body{L"<Border>"};
        body.insert(body.end(), c.border.begin(), c.border.end());
        body.push_back(L"</Border>");
        const CGXStyle style = Applied(body, bordered);
        for (int side = 0; side < 3; ++side)
        {
            const auto border = static_cast<gridmodel::GXBorderType>(side);
            EXPECT_EQ(style.GetIncludeBorders(border), side == c.side) << c.what << " side " << side;
            if (side == c.side)
                EXPECT_EQ(style.GetBorders(border), c.pen) << c.what;
        }
        // The cell style's other border stays.
        EXPECT_EQ(style.GetBorders(gridmodel::borderBottom), CGXPen(CGXPen::dot, 1, kBlue)) << c.what;
    }
    // PS_NONE removes the side's border.
    const CGXStyle removed =
        Applied({L"<Border>", L"<Value Position=\"gxBorderBottom\"/>", L"<Value Style=\"PS_NONE\"/>", L"</Border>"},
                bordered);
    EXPECT_FALSE(removed.GetIncludeBorders(gridmodel::borderBottom));
    // Border styles: valid without a side, invalid with an unknown one.
    EXPECT_TRUE(m_settings->FindBorderStyle(L"Thick")->IsValid());
    EXPECT_FALSE(m_settings->FindBorderStyle(L"Odd")->IsValid());
}

TEST_F(StyleElements, FontAlignmentAndFrame)
{
    const CGXStyle bold = Applied({L"<Font>", L"<Value FontStyle=\"xBIy\"/>", L"<Value Pitch=\"12\"/>", L"</Font>",
                                   L"<Value Frame=\"Inset\"/>"});
    EXPECT_EQ(bold.GetFont().GetFaceName(), L"Arial");
    EXPECT_EQ(bold.GetFont().GetSize(), 12);
    EXPECT_EQ(bold.GetFont().GetWeight(), 700);
    EXPECT_TRUE(bold.GetFont().GetItalic());
    EXPECT_FALSE(bold.GetFont().GetUnderline());
    EXPECT_EQ(bold.GetDraw3dFrame(), gridmodel::GX3dFrame::inset);

    const CGXStyle lower = Applied({L"<Font>", L"<Value FontStyle=\"bi\"/>", L"<Value Typeface=\"Courier\"/>",
                                    L"</Font>", L"<Value Frame=\"Sunken\"/>"});
    EXPECT_EQ(lower.GetFont().GetFaceName(), L"Courier");
    EXPECT_EQ(lower.GetFont().GetSize(), 10);
    EXPECT_EQ(lower.GetFont().GetWeight(), 400);
    EXPECT_FALSE(lower.GetFont().GetItalic());
    EXPECT_EQ(lower.GetDraw3dFrame(), gridmodel::GX3dFrame::none);
    EXPECT_FALSE(Applied({}).GetIncludeDraw3dFrame());

    CGXStyle aligned;
    aligned.SetHorizontalAlignment(gridmodel::GXHorizontalAlignment::right);
    struct Case
    {
        const wchar_t* horizontal;
        gridmodel::GXHorizontalAlignment expected;
    };
    const Case cases[] = {{L"Centre", gridmodel::GXHorizontalAlignment::centre},
                          {L"Left", gridmodel::GXHorizontalAlignment::left},
                          {L"centre", gridmodel::GXHorizontalAlignment::right},
                          {L"Center", gridmodel::GXHorizontalAlignment::right}};
    for (const Case& c : cases)
    {
        const CGXStyle style = Applied({L"<Alignment>", std::wstring(L"<Value HorzAlign=\"") + c.horizontal + L"\"/>",
                                        L"<Value VertAlign=\"Bottom\"/>", L"</Alignment>"},
                                       aligned);
        EXPECT_EQ(style.GetHorizontalAlignment(), c.expected) << platform::ToUtf8(c.horizontal);
        EXPECT_EQ(style.GetVerticalAlignment(), gridmodel::GXVerticalAlignment::bottom);
    }
}

TEST_F(StyleElements, Brushes)
{
    struct Case
    {
        std::vector<std::wstring> brush;
        gridmodel::CGXBrush expected;
    };
    const Case cases[] = {
        {{}, {gridmodel::CGXBrush::solid, 0, 0xFFFFFF, 0xFFFFFF}},
        {{L"<Value Style=\"BS_HATCHED\"/>", L"<Value Hatch=\"HS_DIAGCROSS\"/>", L"<Value Colour=\"255;0;0\"/>",
          L"<Value BackColour=\"0;0;255\"/>"},
         {gridmodel::CGXBrush::hatched, 5, kRed, kBlue}},
        {{L"<Value Style=\"BS_HATCHED\"/>", L"<Value Hatch=\"HS_CROSS\"/>"},
         {gridmodel::CGXBrush::hatched, 0, 0xFFFFFF, 0xFFFFFF}},
        {{L"<Value Style=\"BS_SOLID\"/>", L"<Value Hatch=\"HS_DIAGCROSS\"/>", L"<Value Colour=\"255;0;0\"/>"},
         {gridmodel::CGXBrush::solid, 0, kRed, 0xFFFFFF}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::wstring> body{L"<Brush>"};
        body.insert(body.end(), c.brush.begin(), c.brush.end());
        body.push_back(L"</Brush>");
        const CGXStyle style = Applied(body);
        EXPECT_TRUE(style.GetIncludeInterior());
        EXPECT_EQ(style.GetInterior(), c.expected);
    }
}

TEST_F(StyleElements, ColoursAndTransparency)
{
    CGXStyle red;
    red.SetTextColour(kRed).SetInterior(kRed);
    // Transparent takes the cell's own colour out so that it inherits.
    const CGXStyle transparent = Applied({L"<Value TextColour=\"Transparent\"/>"}, red);
    EXPECT_FALSE(transparent.GetIncludeTextColour());
    EXPECT_TRUE(transparent.GetIncludeInterior());
    EXPECT_FALSE(Applied({L"<Value BackColour=\"Transparent\"/>"}, red).GetIncludeInterior());
    // An absent colour pins the one the cell style had.
    const CGXStyle pinned = Applied({});
    EXPECT_TRUE(pinned.GetIncludeTextColour());
    EXPECT_TRUE(pinned.GetIncludeInterior());
    EXPECT_EQ(Applied({L"<Value TextColour=\"0;0;255\"/>"}, red).GetTextColour(), kBlue);
    EXPECT_EQ(Applied({L"<Value TextColour=\"InvalidColour\"/>"}).GetTextColour(), 0x7FFFFFFFu);
}

TEST_F(StyleElements, NamedStyleUnderneath)
{
    Settings({L"<Style>", L"<Value Id=\"Yellow\"/>", L"<Value BackColour=\"255;255;0\"/>", L"<Value Frame=\"Raised\"/>",
              L"<Value Id=\"Yellow\"/>", L"<Border>", L"<Value Id=\"Edge\"/>", L"</Border>", L"</Style>",
              L"<BorderStyle>", L"<Value Id=\"Edge\"/>", L"<Value Style=\"PS_DOT\"/>", L"</BorderStyle>"});
    const CGXStyle blue = Applied({L"<Value Id=\"Yellow\"/>", L"<Value BackColour=\"0;0;255\"/>"});
    EXPECT_EQ(blue.GetInterior(), gridmodel::CGXBrush::Solid(kBlue));
    EXPECT_EQ(blue.GetDraw3dFrame(), gridmodel::GX3dFrame::raised);
    EXPECT_EQ(blue.GetBorders(gridmodel::borderLeft).GetStyle(), CGXPen::dot);
    EXPECT_EQ(Applied({L"<Value Id=\"Yellow\"/>"}).GetInterior(), gridmodel::CGXBrush::Solid(kYellow));
    // Without the tables nothing is looked up.
    CGXStyle alone;
    Style({L"<Value Id=\"Yellow\"/>"})->Apply(alone, nullptr);
    EXPECT_FALSE(alone.GetIncludeDraw3dFrame());
    // The invalid-combination style through the sheet settings.
    Settings({L"<InvalidInstrumentCombination>", L"<Style>", L"<Value BackColour=\"255;0;0\"/>", L"</Style>",
              L"</InvalidInstrumentCombination>"});
    CGXStyle cell;
    m_settings->ApplyInvalidCombinationStyle(cell);
    EXPECT_EQ(cell.GetInterior(), gridmodel::CGXBrush::Solid(kRed));
}
