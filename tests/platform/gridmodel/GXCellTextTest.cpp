// The text a cell shows for a number under the fixed and number formats:
// the cell's places, whatever digits the stored value keeps.

#include "platform/gridmodel/GXGridCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <iomanip>
#include <locale>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace gx_cell_text_test
{
using namespace gridmodel;

TEST(GXCellText, NumbersShowTheirCellsPlaces)
{
    struct Case
    {
        const char* name;
        CGXStyle style;
        std::wstring shown;
    };
    const auto cell = [](auto value, std::optional<uint16_t> format, std::optional<uint16_t> places) {
        CGXStyle style;
        style.SetValue(value);
        if (format)
            style.SetFormat(*format);
        if (places)
            style.SetPlaces(*places);
        return style;
    };
    const Case cases[] = {
        {"price, places 2", cell(131.3, CGXGridCore::kNumberFormat, 2), L"131.30"},
        {"fixed, places 0", cell(10.0, CGXGridCore::kFixedFormat, 0), L"10"},
        {"rounded to the places", cell(117.055, CGXGridCore::kFixedFormat, 1), L"117.1"},
        {"negative", cell(-0.5, CGXGridCore::kNumberFormat, 3), L"-0.500"},
        {"places capped", cell(1.0, CGXGridCore::kNumberFormat, 40), L"1.000000000000000"},
        {"the standard style's places", cell(131.3, CGXGridCore::kNumberFormat, std::nullopt), L"131.30"},
        {"another format", cell(131.3, uint16_t{22}, 2), L"131.3"},
        {"no format", cell(131.3, std::nullopt, 2), L"131.3"},
        {"text with marks", cell(std::wstring(L"10*"), CGXGridCore::kFixedFormat, 0), L"10*"},
        {"text", cell(std::wstring(L"n/a"), CGXGridCore::kNumberFormat, 2), L"n/a"},
    };
    CGXGridCore grid;
    ASSERT_TRUE(grid.SetRowCount(1));
    ASSERT_TRUE(grid.SetColCount(1));
    for (const Case& c : cases)
    {
        grid.StoreStyleRowCol(1, 1, &c.style, modifyCopy);
        EXPECT_EQ(grid.GetCellText(1, 1), c.shown) << c.name;
    }
    // The places as the "C" locale prints them, ties and large numbers
    // included: the text of a stream with the classic locale.
    std::mt19937_64 random(115);
    std::vector<double> numbers = {0.125, 0.375, 2.5, -2.5, 1e20, -0.0, 0.005, 1.0 / 3, 9.995, 1e300, 4.35, 5e-324};
    for (int i = 0; i < 2000; ++i)
        numbers.push_back(std::ldexp(static_cast<double>(random() % 1000000) - 500000, static_cast<int>(random() % 40) - 30));
    for (const double number : numbers)
        for (const uint16_t places : {uint16_t{0}, uint16_t{1}, uint16_t{2}, uint16_t{4}, uint16_t{15}})
        {
            const CGXStyle style = cell(number, CGXGridCore::kNumberFormat, places);
            grid.StoreStyleRowCol(1, 1, &style, modifyCopy);
            std::wostringstream expected;
            expected.imbue(std::locale::classic());
            expected << std::fixed << std::setprecision(places) << std::wcstod(style.GetValue().c_str(), nullptr);
            ASSERT_EQ(grid.GetCellText(1, 1), expected.str()) << number << " places " << places;
        }
    // The value itself is kept as it was written.
    const CGXStyle price = cell(131.3, CGXGridCore::kNumberFormat, 2);
    grid.StoreStyleRowCol(1, 1, &price, modifyCopy);
    EXPECT_EQ(grid.GetValueRowCol(1, 1), L"131.3");
}
}
