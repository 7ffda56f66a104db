// Cell styles: the modify modes, user attributes kept by id, and the
// effective style of a cell composed from its own, its row's, its column's,
// its base style's and the standard style.
#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXGridCore.h"
#include "platform/gridmodel/GXStyle.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace gx_style_test
{
using namespace gridmodel;

// A user attribute of a class of its own, stored as two numbers.
class CRangeAttribute : public CGXAbstractUserAttribute
{
public:
    static constexpr const char* kName = "TestRangeAttribute";
    int32_t low = 0, high = 0;

    std::unique_ptr<CGXAbstractUserAttribute> Clone() const override { return std::make_unique<CRangeAttribute>(*this); }
    std::string GetClassName() const override { return kName; }
    std::wstring GetValue() const override { return std::to_wstring(low) + L"-" + std::to_wstring(high); }
    CGXAbstractUserAttribute& SetValue(const std::wstring&) override { return *this; }
    void Serialize(platform::Archive& ar) override
    {
        if (ar.IsStoring())
            ar << low << high;
        else
            ar >> low >> high;
    }
};

TEST(GXStyle, ModifyModesChangeOnlyTheAttributesTheyShould)
{
    CGXStyle target;
    target.SetValue(L"old").SetReadOnly(true).SetFont(CGXFont().SetFaceName(L"Arial").SetSize(10));
    CGXStyle change;
    change.SetValue(L"new").SetTextColour(RGB(255, 0, 0)).SetFont(CGXFont().SetBold(true).SetSize(12));

    struct Case
    {
        GXModifyType mode;
        bool hasValue;
        const wchar_t* value;
        bool readOnly, textColour, face, weight;
        double size;
    };
    const Case cases[] = {
        {modifyOverride, true, L"new", true, true, true, true, 12},
        {modifyApplyNew, true, L"old", true, true, true, true, 10},
        {modifyCopy, true, L"new", false, true, false, true, 12},
        {modifyExclude, false, L"", true, false, true, false, 0},
        {modifyRemove, false, L"", false, false, false, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mode));
        CGXStyle style = target;
        style.ChangeStyle(change, c.mode);
        EXPECT_EQ(style.GetIncludeValue(), c.hasValue);
        if (c.hasValue)
            EXPECT_EQ(style.GetValue(), c.value);
        EXPECT_EQ(style.GetIncludeReadOnly(), c.readOnly);
        EXPECT_EQ(style.GetIncludeTextColour(), c.textColour);
        EXPECT_EQ(style.GetFont().GetInclude(CGXFont::partFaceName), c.face);
        EXPECT_EQ(style.GetFont().GetInclude(CGXFont::partWeight), c.weight);
        EXPECT_EQ(style.GetFont().GetInclude(CGXFont::partSize), c.size != 0);
        if (c.size)
            EXPECT_EQ(style.GetFont().GetSize(), c.size);
    }
}

// The style written to its stored form and read back.
CGXStyle StoredAndRead(const CGXStyle& style)
{
    platform::MemoryStream stream;
    platform::Archive out(stream, platform::Archive::Mode::store);
    style.Write(out);
    stream.SeekToBegin();
    platform::Archive in(stream, platform::Archive::Mode::load);
    CGXStyle read;
    read.Read(in);
    return read;
}

// A number's text is printf's "%.15g" of it, "-0" written "0": for the
// numbers of a price sheet, for the edges of the fixed form (magnitudes near
// 1e-4 and 1e15, roundings that carry into another digit, ties) and for
// numbers of every magnitude.
TEST(GXStyle, NumberTextIsTheGeneralFormOfFifteenDigits)
{
    const auto expected = [](double value) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.15g", value);
        std::wstring text(buffer, buffer + std::strlen(buffer));
        return text == L"-0" ? std::wstring(L"0") : text;
    };
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 97.53, 0.1, 0.3, 1.0 / 3, 2.0 / 3, 123456789012345.0,
                                  123456789012345.5, 123456789012346.5, 999999999999999.4, 999999999999999.6,
                                  1e15, 1e14, 99999999999999.99, 0.0001, 0.00009999999999999999, 0.0001000000000000001,
                                  0.09999999999999999, 9.999999999999999, 0.5, 0.125, 1.5e-5, 2.5, 0.15, 1e-300,
                                  DBL_MAX, DBL_MIN, 4.9e-324, 1e100, 12345.678901234567, std::nan(""), INFINITY,
                                  -INFINITY};
    std::mt19937_64 random(118);
    for (int i = 0; i < 20000; ++i)
    {
        // Prices and quantities in hundredths and thousandths.
        values.push_back(static_cast<double>(static_cast<int64_t>(random() % 20000000) - 10000000) / 100);
        values.push_back(static_cast<double>(random() % 100000000) / 1000);
        // Any bits of a finite number, and numbers of every decimal magnitude.
        uint64_t bits = random();
        double any = 0;
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any))
            values.push_back(any);
        values.push_back(std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 120) - 110));
    }
    for (double value : values)
        EXPECT_EQ(CGXStyle().SetValue(value).GetValue(), expected(value)) << value;
}

TEST(GXStyle, UserAttributesAreKeptByIdThroughModesAndTheStoredForm)
{
    CGXAbstractUserAttribute::RegisterClass(CRangeAttribute::kName, [] { return std::make_unique<CRangeAttribute>(); });
    CRangeAttribute range;
    range.low = 3;
    range.high = 9;
    CGXStyle style;
    style.SetUserAttribute(52792, L"2").SetUserAttribute(16961, range);
    CGXStyle other;
    other.SetUserAttribute(107, L"x").SetUserAttribute(52792, L"1");

    CGXStyle merged = style;
    merged.ChangeStyle(other, modifyApplyNew);
    EXPECT_EQ(merged.GetUserAttributeIds(), (std::vector<uint16_t>{107, 16961, 52792}));
    EXPECT_EQ(merged.GetUserAttribute(52792)->GetValue(), L"2");
    merged.ChangeStyle(other, modifyOverride);
    EXPECT_EQ(merged.GetUserAttribute(52792)->GetValue(), L"1");

    // Excluding one id leaves the others.
    CGXStyle exclude;
    exclude.SetUserAttribute(16961, L"");
    merged.ChangeStyle(exclude, modifyExclude);
    EXPECT_EQ(merged.GetUserAttributeIds(), (std::vector<uint16_t>{107, 52792}));
    // The copy the style kept is its own.
    EXPECT_EQ(style.GetUserAttribute(16961)->GetValue(), L"3-9");

    // Stored and read back as the same classes and values.
    const CGXStyle read = StoredAndRead(style);
    EXPECT_EQ(read, style);
    ASSERT_NE(dynamic_cast<const CRangeAttribute*>(read.GetUserAttribute(16961)), nullptr);
}

// Applying a style's user attributes to another's, id by id, in each mode:
// the ids of both, of either and of neither, and afterwards each style keeps
// its own attributes when the other changes.
TEST(GXStyle, UserAttributesMergeIdByIdInEveryMode)
{
    using CAttributes = std::vector<std::pair<uint16_t, std::wstring>>;
    const auto make = [](const CAttributes& attributes) {
        CGXStyle style;
        for (const auto& [id, value] : attributes)
            style.SetUserAttribute(id, value);
        return style;
    };
    const auto read = [](const CGXStyle& style) {
        CAttributes attributes;
        for (const uint16_t id : style.GetUserAttributeIds())
            attributes.emplace_back(id, style.GetUserAttribute(id)->GetValue());
        return attributes;
    };
    struct CCase
    {
        const char* name;
        CAttributes target;
        CAttributes source;
        GXModifyType mode;
        CAttributes expected;
    };
    const CCase cases[] = {
        {"override, same ids", {{5, L"a"}, {9, L"b"}}, {{5, L"x"}, {9, L"y"}}, modifyOverride, {{5, L"x"}, {9, L"y"}}},
        {"override, more ids", {{9, L"b"}}, {{5, L"x"}, {9, L"y"}, {12, L"z"}}, modifyOverride,
         {{5, L"x"}, {9, L"y"}, {12, L"z"}}},
        {"override, ids of both", {{1, L"a"}, {9, L"b"}, {20, L"c"}}, {{5, L"x"}, {9, L"y"}}, modifyOverride,
         {{1, L"a"}, {5, L"x"}, {9, L"y"}, {20, L"c"}}},
        {"override, no common id", {{1, L"a"}}, {{2, L"x"}}, modifyOverride, {{1, L"a"}, {2, L"x"}}},
        {"override, target without any", {}, {{2, L"x"}}, modifyOverride, {{2, L"x"}}},
        {"apply new, same ids", {{5, L"a"}, {9, L"b"}}, {{5, L"x"}, {9, L"y"}}, modifyApplyNew,
         {{5, L"a"}, {9, L"b"}}},
        {"apply new, ids of both", {{1, L"a"}, {9, L"b"}}, {{5, L"x"}, {9, L"y"}, {30, L"z"}}, modifyApplyNew,
         {{1, L"a"}, {5, L"x"}, {9, L"b"}, {30, L"z"}}},
        {"apply new, fewer ids", {{1, L"a"}, {9, L"b"}}, {{9, L"y"}}, modifyApplyNew, {{1, L"a"}, {9, L"b"}}},
        {"copy", {{1, L"a"}}, {{2, L"x"}}, modifyCopy, {{2, L"x"}}},
    };
    for (const CCase& c : cases)
    {
        CGXStyle target = make(c.target);
        CGXStyle source = make(c.source);
        target.ChangeStyle(source, c.mode);
        EXPECT_EQ(read(target), c.expected) << c.name;
        EXPECT_EQ(read(source), c.source) << c.name;
        // Neither style's later change reaches the other.
        target.SetUserAttribute(5, L"t");
        source.SetUserAttribute(9, L"s");
        EXPECT_EQ(read(source), read(make(c.source).SetUserAttribute(9, L"s"))) << c.name;
        CGXStyle expected = make(c.expected);
        expected.SetUserAttribute(5, L"t");
        EXPECT_EQ(read(target), read(expected)) << c.name;
    }
}

TEST(GXStyle, EnabledAndChoiceListGoThroughModesAndTheStoredForm)
{
    CGXStyle style;
    style.SetEnabled(false).SetChoiceList(L"Firm\nWithheld\n");
    CGXStyle merged;
    merged.SetEnabled(true).ChangeStyle(style, modifyApplyNew);
    EXPECT_TRUE(merged.GetEnabled());
    EXPECT_EQ(merged.GetChoiceList(), L"Firm\nWithheld\n");
    merged.ChangeStyle(style, modifyOverride);
    EXPECT_FALSE(merged.GetEnabled());

    CGXStyle read = StoredAndRead(style);
    EXPECT_EQ(read, style);

    // An attribute bit beyond the choice list is refused.
    const uint8_t unknown[] = {0, 0, 4, 0};
    platform::MemoryStream bad(unknown, sizeof unknown);
    platform::Archive badIn(bad, platform::Archive::Mode::load);
    EXPECT_THROW(read.Read(badIn), platform::ArchiveError);
}

class GXComposition : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_grid.SetRowCount(5);
        m_grid.SetColCount(5);
        CGXStylesMap& map = m_grid.GetParam()->GetStylesMap();
        CGXStyle base;
        base.SetTextColour(RGB(0, 0, 4)).SetInterior(RGB(0, 0, 4)).SetHorizontalAlignment(GXHorizontalAlignment::centre);
        m_baseId = map.RegisterStyle(L"Prices", base);
        map.GetStandardStyle().SetTextColour(RGB(0, 0, 5)).SetInterior(RGB(0, 0, 5)).SetFormat(5);
    }

    CGXGridCore m_grid;
    uint16_t m_baseId = 0;
};

TEST_F(GXComposition, CellOverRowOverColumnOverBaseOverStandard)
{
    // Each level sets one attribute the levels above it leave open, and the
    // text colour, which the highest level that sets it decides.
    CGXStyle column;
    column.SetTextColour(RGB(0, 0, 3)).SetPlaces(3).SetBaseStyle(m_baseId);
    CGXStyle row;
    row.SetTextColour(RGB(0, 0, 2)).SetReadOnly(true);
    CGXStyle cell;
    cell.SetTextColour(RGB(0, 0, 1)).SetValue(L"1");
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange::Cols(2, 2), &column));
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange::Rows(2, 2), &row));
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(2, 2), &cell));

    struct Case
    {
        ROWCOL row, col;
        COLORREF textColour;
        bool readOnly;
        uint16_t places;
        GXHorizontalAlignment alignment;
    };
    const GXHorizontalAlignment left = GXHorizontalAlignment::left, centre = GXHorizontalAlignment::centre;
    const Case cases[] = {
        {2, 2, RGB(0, 0, 1), true, 3, centre},  // the cell's own colour
        {2, 3, RGB(0, 0, 2), true, 2, left},    // the row's
        {3, 2, RGB(0, 0, 3), false, 3, centre}, // the column's
        {3, 3, RGB(0, 0, 5), false, 2, left},   // the standard style's
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        const CGXStyle style = m_grid.LookupStyleRowCol(c.row, c.col);
        EXPECT_EQ(style.GetTextColour(), c.textColour);
        EXPECT_EQ(style.GetIncludeReadOnly() && style.GetReadOnly(), c.readOnly);
        EXPECT_EQ(style.GetPlaces(), c.places);
        EXPECT_EQ(style.GetHorizontalAlignment(), c.alignment);
        EXPECT_EQ(style.GetFormat(), 5);
    }
    // Base styles reach cells of the column through it; the base style's
    // interior shows where nothing above sets one.
    EXPECT_EQ(m_grid.LookupStyleRowCol(3, 2).GetInterior().GetColour(), RGB(0, 0, 4));
}

TEST_F(GXComposition, HeaderCellsBuildOnTheHeaderStylesAndBaseStylesMayChain)
{
    CGXStylesMap& map = m_grid.GetParam()->GetStylesMap();
    map.GetColHeaderStyle().SetTextColour(RGB(9, 0, 0));
    map.GetRowHeaderStyle().SetTextColour(RGB(0, 9, 0));
    EXPECT_EQ(m_grid.LookupStyleRowCol(0, 3).GetTextColour(), RGB(9, 0, 0));
    EXPECT_EQ(m_grid.LookupStyleRowCol(3, 0).GetTextColour(), RGB(0, 9, 0));
    ASSERT_TRUE(m_grid.SetFrozenRows(1, 1));
    EXPECT_EQ(m_grid.LookupStyleRowCol(1, 3).GetTextColour(), RGB(9, 0, 0));

    // A base style built on another, and one built on itself (no loop).
    CGXStyle derived;
    derived.SetBaseStyle(m_baseId).SetPlaces(7);
    const uint16_t derivedId = map.RegisterStyle(L"Derived", derived);
    CGXStyle looping;
    looping.SetPlaces(8);
    const uint16_t loopingId = map.RegisterStyle(L"Loop", looping);
    map.LookupStyle(loopingId)->SetBaseStyle(loopingId);
    CGXStyle cell;
    cell.SetBaseStyle(derivedId);
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(4, 4), &cell));
    cell.SetBaseStyle(loopingId);
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(5, 5), &cell));
    EXPECT_EQ(m_grid.LookupStyleRowCol(4, 4).GetPlaces(), 7);
    EXPECT_EQ(m_grid.LookupStyleRowCol(4, 4).GetHorizontalAlignment(), GXHorizontalAlignment::centre);
    EXPECT_EQ(m_grid.LookupStyleRowCol(5, 5).GetPlaces(), 8);
}

TEST_F(GXComposition, ReadOnlyCellsRefuseChangesWhileLocked)
{
    CGXStyle readOnly;
    readOnly.SetReadOnly(true);
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(2, 2), &readOnly));
    m_grid.GetParam()->SetLockReadOnly(true);
    EXPECT_FALSE(m_grid.SetValueRange(CGXRange(1, 1, 3, 3), L"x"));
    EXPECT_EQ(m_grid.GetValueRowCol(1, 1), L"");
    EXPECT_TRUE(m_grid.SetValueRange(CGXRange(3, 3), L"y"));
    m_grid.GetParam()->SetLockReadOnly(false);
    EXPECT_TRUE(m_grid.SetValueRange(CGXRange(1, 1, 3, 3), L"x"));
}
}
