// The grid cell utilities: the keypad commands, an instrument attribute's
// text from the server's values or the format's defaults, and the summary
// cells of an instrument group row.

#include "grid/objects/GridCellUtils.h"

#include "actions/InstAttributesDataAction.h"
#include "platform/gridmodel/GXStyle.h"
#include "records/AttribValueList.h"
#include "records/BlobField.h"
#include "tests/grid/PriceWindowFixture.h"
#include "tests/session/InstAttributesTesting.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace gridcellutilstest
{
using namespace pricewindowtest;

TEST(GridCellUtils, KeypadCommandsTypeDigitsMinusAndPoint)
{
    const std::vector<std::pair<uint32_t, wchar_t>> table = {
        {65561, 0},     {65562, L'0'}, {65563, L'1'}, {65564, L'2'}, {65565, L'3'}, {65566, L'4'}, {65567, L'5'},
        {65568, L'6'},  {65569, L'7'}, {65570, L'8'}, {65571, L'9'}, {65572, L'-'}, {65573, L'.'}, {65574, 0},
        {0, 0},         {32879, 0},
    };
    for (const auto& [command, character] : table)
    {
        SCOPED_TRACE(command);
        EXPECT_EQ(character, GetKeypadCharacter(command));
        EXPECT_EQ(character != 0, IsKeypadCommand(command));
    }
}

TEST(GridCellUtils, SummaryFieldsClassifyByKindSideAndSelector)
{
    struct Row
    {
        int32_t id;
        int32_t extra;
        std::optional<std::tuple<int32_t, int32_t, int32_t, bool>> expected; // kind, side, selector, deal
    };
    const std::vector<Row> table = {
        {2008, 0, {{0, 0, 1, false}}}, {2009, 0, {{0, 0, 2, false}}}, {2010, 0, {{0, 1, 1, false}}},
        {2011, 0, {{0, 1, 2, false}}}, {2028, 0, {{1, 0, 1, false}}}, {2031, 0, {{1, 1, 2, false}}},
        {2040, 0, {{0, 0, 3, false}}}, {2041, 0, {{1, 0, 3, false}}}, {2042, 0, {{0, 1, 3, false}}},
        {2043, 0, {{1, 1, 3, false}}},
        // The extra value gives the selector, and ids 4, 6, 36 and 38 need it.
        {2008, 3, {{0, 0, 3, false}}}, {4, 0, std::nullopt}, {4, 2, {{0, 0, 2, false}}}, {38, 1, {{0, 0, 1, false}}},
        {1013, 0, {{0, 0, 3, true}}}, {1014, 0, {{0, 0, 1, true}}}, {1015, 0, {{0, 0, 2, true}}},
        {1044, 0, {{0, 1, 3, true}}}, {1045, 0, {{0, 1, 1, true}}}, {1046, 0, {{0, 1, 2, true}}},
        {1073, 0, {{2, 0, 3, true}}}, {1074, 0, {{2, 1, 3, true}}}, {1075, 0, {{1, 0, 3, true}}},
        {1076, 0, {{1, 1, 3, true}}},
        // Not summary figures.
        {2012, 0, std::nullopt}, {1016, 0, std::nullopt}, {5, 1, std::nullopt},
    };
    for (const Row& row : table)
    {
        SCOPED_TRACE(testing::Message() << row.id << "/" << row.extra);
        CSummaryFieldClass found;
        ASSERT_EQ(row.expected.has_value(), ClassifySummaryField(row.id, row.extra, found));
        if (row.expected)
            EXPECT_EQ(*row.expected, std::make_tuple(found.kind, found.side, found.selector, found.deal));
    }
}

// A row's figures by (deal, kind, side, selector, implied); decimals 0 to 4
// for quantities, 1 to 2 for values.
class FakeRowProvider : public ISummaryRowProvider
{
public:
    std::map<std::tuple<bool, int32_t, int32_t, int32_t, bool>, double> values;

    bool GetPriceSummaryValue(int32_t kind, int32_t side, int32_t selector, bool implied, double& value) const override
    {
        return Find({false, kind, side, selector, implied}, value);
    }
    bool GetDealSummaryValue(int32_t kind, int32_t side, int32_t selector, double& value) const override
    {
        return Find({true, kind, side, selector, false}, value);
    }
    std::pair<uint8_t, uint8_t> quantityDecimals{0, 4};
    std::pair<uint8_t, uint8_t> valueDecimals{1, 2};

    void GetDisplayDecimals(int pair, uint8_t& minimum, uint8_t& maximum) const override
    {
        const auto& range = pair == 0 ? quantityDecimals : valueDecimals;
        minimum = range.first;
        maximum = range.second;
    }

private:
    bool Find(const std::tuple<bool, int32_t, int32_t, int32_t, bool>& key, double& value) const
    {
        const auto found = values.find(key);
        if (found == values.end())
            return false;
        value = found->second;
        return true;
    }
};

class FakeRowObject : public ISummaryRowObject
{
public:
    struct Column
    {
        int32_t id;
        int32_t extra;
        bool implied;
    };
    std::vector<Column> columns;
    std::map<size_t, gridmodel::CGXStyle> styles;

    size_t GetSummaryColumnCount() const override { return columns.size() + 1; }
    bool GetSummaryColumnField(size_t column, int32_t& fieldId, int32_t& extra) const override
    {
        if (column >= columns.size())
            return false;
        fieldId = columns[column].id;
        extra = columns[column].extra;
        return true;
    }
    bool IsSummaryColumnImplied(size_t column) const override { return columns[column].implied; }
    void SetSummaryCellStyle(gridmodel::ROWCOL row, size_t column, const gridmodel::CGXStyle& style) override
    {
        EXPECT_EQ(4u, row);
        styles[column] = style;
    }
};

class SummaryCells : public PriceWindowFixture
{
};

TEST_F(SummaryCells, EachColumnShowsItsFigureWithTheFewestDecimalsThatShowIt)
{
    FakeRowProvider provider;
    provider.values[{false, 0, 0, 1, false}] = 1.25;  // 2008 plain
    provider.values[{false, 0, 0, 1, true}] = 7;      // 2008 implied
    provider.values[{false, 1, 1, 2, false}] = 3.1;   // 2031
    provider.values[{true, 2, 1, 3, false}] = 12.5;   // 1074: no decimals
    provider.values[{true, 0, 0, 1, false}] = 0.12345; // 1014: at most 4
    FakeRowObject object;
    object.columns = {{2008, 0, false}, {2008, 0, true}, {2031, 0, false}, {1074, 0, false},
                      {1014, 0, false}, {1015, 0, false}, {2012, 0, false}, {4, 0, false}};

    FillSummaryCells(Session(), provider, object, 4, true);

    // The field without a figure is emptied; ids that name none are left.
    ASSERT_EQ((std::vector<size_t>{0, 1, 2, 3, 4, 5}), [&] {
        std::vector<size_t> written;
        for (const auto& entry : object.styles)
            written.push_back(entry.first);
        return written;
    }());
    const std::vector<std::pair<double, uint16_t>> expected = {{1.25, 2}, {7, 0}, {3.1, 1}, {12.5, 0}, {0.12345, 4}};
    for (size_t column = 0; column < expected.size(); ++column)
    {
        SCOPED_TRACE(column);
        const gridmodel::CGXStyle& style = object.styles[column];
        EXPECT_DOUBLE_EQ(expected[column].first, std::stod(style.GetValue()));
        EXPECT_EQ(expected[column].second, style.GetPlaces());
        EXPECT_EQ(gridmodel::GXHorizontalAlignment::right, style.GetHorizontalAlignment());
        // The session is not connected.
        EXPECT_TRUE(style.GetFont().GetStrikeOut());
    }
    EXPECT_EQ(L"", object.styles[5].GetValue());
    EXPECT_FALSE(object.styles[5].GetIncludeHorizontalAlignment());

    // Left-justified numbers keep the grid's alignment.
    object.styles.clear();
    FillSummaryCells(Session(), provider, object, 4, false);
    EXPECT_FALSE(object.styles[0].GetIncludeHorizontalAlignment());
}

TEST_F(SummaryCells, DecimalsAreTheFewestWithinTheProvidersRange)
{
    // 1.25 in 0 to 4 decimals needs 2; the range's ends bound the count.
    const std::vector<std::tuple<double, uint8_t, uint8_t, uint16_t>> table = {
        {1.25, 0, 4, 2}, {1.25, 3, 4, 3}, {1.25, 0, 1, 1}, {2.0, 0, 4, 0}, {0.1 + 0.2, 0, 4, 1}, {-1.005, 0, 4, 3},
    };
    for (const auto& [value, minimum, maximum, places] : table)
    {
        SCOPED_TRACE(value);
        FakeRowProvider provider;
        provider.quantityDecimals = {minimum, maximum};
        provider.values[{false, 0, 0, 3, false}] = value;
        FakeRowObject object;
        object.columns = {{2040, 0, false}};
        FillSummaryCells(Session(), provider, object, 4, true);
        EXPECT_EQ(places, object.styles[0].GetPlaces());
    }
}

class AttributeText : public PriceWindowFixture
{
protected:
    AttributeText() : PriceWindowFixture(true, AddAttributeFormats) {}

    // The server's attribute record for instrument 10 with the values.
    static std::unique_ptr<CInstAttributesDataAction> Pushed(const PrcFmt::CAttribValueList& values)
    {
        return sessiontest::AttributeValuesFor(10, values);
    }
};

TEST_F(AttributeText, ThePushedValueElseTheFormatsDefault)
{
    const CInstLocator instrument(10, 0, 0, 0, 0);
    const CDataTypeDefContainer& primary =
        RealDatabase().GetInstrumentProperties().GetOwnTree().GetPriceFormats(instrument).GetPrimaryFormat();
    ASSERT_EQ(3u, primary.GetDefinitionCount());
    // Defaults: the format's own default values.
    EXPECT_EQ(primary.GetDefinition(1)->GetDefaultText(), GetInstrumentAttributeText(Session(), instrument, 1));
    // Past the format's attributes, and for an unknown instrument: nothing.
    EXPECT_EQ(L"", GetInstrumentAttributeText(Session(), instrument, 3));
    EXPECT_EQ(L"", GetInstrumentAttributeText(Session(), CInstLocator(99, 0, 0, 0, 0), 0));

    PrcFmt::CAttribValueList values;
    primary.MakeAllDefaultList(values);
    values.GetWritableValue(0, PrcFmt::SideCommon).SetString(L"abc");
    values.GetWritableValue(1, PrcFmt::SideCommon).SetInt32(42);
    ASSERT_TRUE(Session().ApplyInstrumentAttributes(*Pushed(values)));
    EXPECT_EQ(L"abc", GetInstrumentAttributeText(Session(), instrument, 0));
    EXPECT_EQ(L"42", GetInstrumentAttributeText(Session(), instrument, 1));

    // A record without a value at the index: the default.
    ASSERT_TRUE(Session().ApplyInstrumentAttributes(*Pushed(PrcFmt::CAttribValueList())));
    EXPECT_EQ(primary.GetDefinition(1)->GetDefaultText(), GetInstrumentAttributeText(Session(), instrument, 1));
}
}
