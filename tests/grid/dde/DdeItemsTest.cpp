#include <gtest/gtest.h>

#include "platform/dbus/DdeItems.h"
#include "tests/support/WorkCost.h"

namespace
{
struct RangeItemCase
{
    const wchar_t* item;
    bool ok;
    uint32_t top, left, bottom, right;
};

TEST(DdeItems, RangeItemsParseWithAnyLetters)
{
    const RangeItemCase cases[] = {
        {L"R1C1", true, 1, 1, 1, 1},
        {L"R2C3:R10C5", true, 2, 3, 10, 5},
        {L"X3Y4", true, 3, 4, 3, 4},
        {L"Z1S1:Z3S2", true, 1, 1, 3, 2},
        {L"R2C2:R1C1", false},
        {L"R0C1", false},
        {L"R1C0", false},
        {L"RC1", false},
        {L"R1C", false},
        {L"1C1", false},
        {L"R1C1:", false},
        {L"xR1C1", false},
        {L"R4294967296C1", false},
        {L"", false},
    };
    for (const RangeItemCase& c : cases)
    {
        uint32_t top = 0, left = 0, bottom = 0, right = 0;
        EXPECT_EQ(c.ok, ParseDdeRangeItem(c.item, top, left, bottom, right)) << c.item;
        if (c.ok)
            EXPECT_EQ(std::make_tuple(c.top, c.left, c.bottom, c.right), std::make_tuple(top, left, bottom, right))
                << c.item;
    }
}

TEST(DdeItems, FormattingAndLetters)
{
    std::wstring text;
    EXPECT_TRUE(FormatDdeRangeItem(L'R', L'C', 2, 3, 10, 5, text));
    EXPECT_EQ(L"R2C3:R10C5", text);
    text.clear();
    EXPECT_TRUE(FormatDdeRangeItem(L'R', L'C', 2, 3, 2, 3, text));
    EXPECT_EQ(L"R2C3", text);
    text.clear();
    EXPECT_FALSE(FormatDdeRangeItem(L'R', L'C', 3, 3, 2, 3, text));
    EXPECT_TRUE(text.empty());

    const struct
    {
        const wchar_t* item;
        bool ok;
        wchar_t row, col;
    } letters[] = {{L"Z1S1", true, L'Z', L'S'}, {L"L2C3:L4C5", true, L'L', L'C'}, {L"R1C1:Z2C2", false},
                   {L"R1C1x", false}, {L"R1", false}};
    for (const auto& c : letters)
    {
        wchar_t row = 0, col = 0;
        EXPECT_EQ(c.ok, GetDdeItemLetters(c.item, row, col)) << c.item;
        if (c.ok)
            EXPECT_EQ(std::make_pair(c.row, c.col), std::make_pair(row, col)) << c.item;
    }
}

TEST(DdeItems, RangeTextRendersAndParses)
{
    std::wstring text;
    EXPECT_TRUE(RenderDdeRangeText({L"1", L"", L"3", L"4"}, 2, 2, text));
    EXPECT_EQ(L"1\t#N/A\r\n3\t4\r\n", text);
    std::wstring none;
    EXPECT_FALSE(RenderDdeRangeText({L"1", L"2", L"3"}, 2, 2, none));
    EXPECT_TRUE(none.empty());

    const struct
    {
        const wchar_t* text;
        uint32_t rows, cols;
        bool ok;
        std::vector<std::wstring> cells;
    } parses[] = {
        {L"x\ty\r\n", 1, 2, true, {L"x", L"y"}},
        {L"x", 1, 1, false, {L"#N/A"}},
        {L"1\t\r\n3\t4\r\n", 2, 2, true, {L"1", L"#N/A", L"3", L"4"}},
        {L"5\r\n", 1, 1, true, {L"5"}},
        {L"", 1, 1, true, {L"#N/A"}},
        {L"a\tb\r\n", 1, 1, false, {L"a"}},
        // No separator after "y": it and every later cell stay "#N/A".
        {L"x\ty", 2, 2, false, {L"x", L"#N/A", L"#N/A", L"#N/A"}},
        {L"x\ty\n\n", 3, 1, false, {L"x", L"#N/A", L"#N/A"}},
        // Line feeds at the start of rows are passed over.
        {L"\n\n\n", 3, 1, true, {L"#N/A", L"#N/A", L"#N/A"}},
    };
    for (const auto& c : parses)
    {
        std::vector<std::wstring> cells;
        EXPECT_EQ(c.ok, ParseDdeRangeText(c.text, c.rows, c.cols, cells)) << c.text;
        EXPECT_EQ(c.cells, cells) << c.text;
    }
    // A count far beyond what the text can fill is refused before anything
    // is allocated for it.
    std::vector<std::wstring> cells;
    EXPECT_FALSE(ParseDdeRangeText(L"1\r\n", 100000, 100000, cells));
    EXPECT_TRUE(cells.empty());
}

// A text that holds no separator is not searched again for every later
// cell: four times the cells and text cost about four times as much.
TEST(DdeItems, RangeTextWithoutSeparatorsParsesInLinearTime)
{
    const std::wstring smallText(4000, L'y'), largeText(16000, L'y');
    std::vector<std::wstring> largeCells;
    bool parsed = false;
    const auto parsing = [&parsed](const std::wstring& text, std::vector<std::wstring>& cells) {
        return [&parsed, &text, &cells] {
            cells.clear();
            parsed = ParseDdeRangeText(text, 1, static_cast<uint32_t>(text.size()), cells) || parsed;
        };
    };
    std::vector<std::wstring> smallCells;
    const double ratio = testsupport::CostRatio(parsing(smallText, smallCells), parsing(largeText, largeCells));
    EXPECT_FALSE(parsed);
    ASSERT_EQ(largeCells.size(), 16000u);
    EXPECT_EQ(largeCells.back(), L"#N/A");
    EXPECT_LT(ratio, 8.0) << "four times the cells cost " << ratio << " times as much";
}

TEST(DdeItems, LinkFormulasBytesAndTopicFiles)
{
    std::wstring formula = L"unchanged";
    EXPECT_FALSE(MakeLinkFormula(L"App", L"", L"R1C1", formula));
    EXPECT_EQ(L"unchanged", formula);
    EXPECT_TRUE(MakeLinkFormula(L"App", L"Topic", L"R1C1", formula));
    EXPECT_EQ(L"={App|Topic!R1C1}", formula);

    std::wstring application, topic, item;
    EXPECT_TRUE(ParseLinkFormula(L"={App|Topic!R1C1}", application, topic, item));
    EXPECT_EQ(std::make_tuple(std::wstring(L"App"), std::wstring(L"Topic"), std::wstring(L"R1C1")),
              std::make_tuple(application, topic, item));
    EXPECT_FALSE(ParseLinkFormula(L"={App|Topic R1C1}", application, topic, item));
    EXPECT_TRUE(GetLinkFormulaItem(L"={Sheet|[Prices.xls]S1!Z1S1}", item));
    EXPECT_EQ(L"Z1S1", item);

    // Hand-built bytes: three ANSI names with their NULs and one more.
    const char raw[] = "Spreadsheet\0[Pr\xE9ise.xls]Sheet1\0R2C3\0\0";
    const std::string bytes(raw, sizeof raw - 1);
    EXPECT_EQ(bytes, WriteLinkBytes(L"Spreadsheet", L"[Pr\u00e9ise.xls]Sheet1", L"R2C3"));
    EXPECT_TRUE(ReadLinkBytes(bytes, application, topic, item));
    EXPECT_EQ(L"[Pr\u00e9ise.xls]Sheet1", topic);
    EXPECT_TRUE(MakeLinkFormula(application, topic, item, formula));
    EXPECT_EQ(L"={Spreadsheet|[Pr\u00e9ise.xls]Sheet1!R2C3}", formula);
    EXPECT_FALSE(ReadLinkBytes(std::string("App\0Topic\0", 10), application, topic, item));
    EXPECT_FALSE(ReadLinkBytes(std::string("App\0\0R1C1\0\0", 11), application, topic, item));

    const struct
    {
        const wchar_t* topic;
        const wchar_t* file;
    } files[] = {{L"C:\\Data\\[Prices.xls]Sheet1", L"C:\\Data\\Prices.xls"},
                 {L"[Book1]Sheet1", L""},
                 {L"Sheet1", L"Sheet1"},
                 {L"[Book1.xlsx]Sheet1", L""}};
    for (const auto& c : files)
    {
        std::wstring file;
        EXPECT_EQ(*c.file != 0, WorkbookFileFromTopic(c.topic, file)) << c.topic;
        EXPECT_EQ(c.file, file) << c.topic;
    }
}
}
