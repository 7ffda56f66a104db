// Column widths of the order book kept by field and side.
#include "trading/orderbook/OrderBookColumnWidths.h"

#include "pricefmt/DataTypeDefContainer.h"
#include "pricefmt/DataTypeDefInteger.h"
#include "settings/PersistableDetails.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <map>
#include <memory>

namespace
{
using CWidthColumn = COrderBookColumnWidths::CColumn;

// The book's own fields of the order book object in these tests.
class CWidthsTestBook : public IOrderBookFieldCaptions
{
public:
    bool HasFieldCaption(int32_t field) const override
    {
        return field == 0 || field == 3 || field == 6 || field == 14 || field == 28;
    }
};

CDataTypeDefContainer WidthsFormat(std::initializer_list<const wchar_t*> labels)
{
    CDataTypeDefContainer format;
    for (const wchar_t* label : labels)
    {
        auto attribute = std::make_unique<CDataTypeDefInteger>();
        attribute->Label = label;
        format.AddDefinition(std::move(attribute));
    }
    return format;
}

std::vector<uint8_t> WidthEntryBytes(const std::wstring& key, int32_t width)
{
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(key.size() * 2), 0, 0, 0};
    for (wchar_t ch : key)
    {
        bytes.push_back(static_cast<uint8_t>(ch));
        bytes.push_back(0);
    }
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(width) >> shift));
    return bytes;
}

std::vector<uint8_t> WidthBuffer(uint8_t count, std::initializer_list<std::vector<uint8_t>> entries)
{
    std::vector<uint8_t> bytes = {count, 0, 0, 0};
    for (const std::vector<uint8_t>& entry : entries)
        bytes.insert(bytes.end(), entry.begin(), entry.end());
    return bytes;
}
}

TEST(OrderBookColumnWidthsTest, KeysNameFieldOrAttributeAndSide)
{
    const CWidthsTestBook book;
    const CDataTypeDefContainer format = WidthsFormat({L"Tenor", L"Venue"});
    struct Case
    {
        CWidthColumn column;
        const CDataTypeDefContainer* format;
        std::wstring key;
    };
    const Case cases[] = {
        {{28, 3}, &format, L"28.3"},
        {{3, 1}, &format, L"3.1"},
        {{3, 1}, nullptr, L"3.1"},
        {{4000, 2}, &format, L"Tenor.2"},
        {{4001, 1}, &format, L"Venue.1"},
        // An attribute index beyond the format, or no format: no name.
        {{4002, 1}, &format, L".1"},
        {{4000, 2}, nullptr, L".2"},
        // Neither the book's field nor an attribute.
        {{77, 3}, &format, L".3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(COrderBookColumnWidths::MakeColumnKey(book, c.column, c.format), c.key) << c.column.field;
}

TEST(OrderBookColumnWidthsTest, WidthsFollowTheirColumnsThroughRebuilds)
{
    const CWidthsTestBook book;
    // Two attributes of one name on one side share their width.
    const CDataTypeDefContainer format = WidthsFormat({L"Tenor", L"Tenor"});
    COrderBookColumnWidths widths;
    widths.BuildColumnKeys(book, {{28, 3}, {14, 1}, {3, 1}, {3, 2}, {14, 2}}, &format);
    const int32_t stored[] = {120, 41, 60, 61, 42};
    for (size_t i = 0; i < 5; ++i)
        widths.SetWidth(i, stored[i]);
    widths.SetWidth(5, 999);
    EXPECT_EQ(widths.GetWidths().size(), 5u);

    // Attribute columns switched on: the owner columns move.
    widths.BuildColumnKeys(book, {{28, 3}, {14, 1}, {4000, 1}, {4001, 1}, {3, 1}, {3, 2}, {14, 2}}, &format);
    int32_t width = 0;
    ASSERT_TRUE(widths.GetWidth(1, width));
    EXPECT_EQ(width, 41);
    ASSERT_TRUE(widths.GetWidth(6, width));
    EXPECT_EQ(width, 42);
    EXPECT_FALSE(widths.GetWidth(2, width));
    EXPECT_FALSE(widths.GetWidth(7, width));
    widths.SetWidth(2, 33);
    ASSERT_TRUE(widths.GetWidth(3, width));
    EXPECT_EQ(width, 33);

    // Back without them: the widths of columns not on show stay stored.
    widths.BuildColumnKeys(book, {{28, 3}, {3, 1}}, &format);
    ASSERT_TRUE(widths.GetWidth(1, width));
    EXPECT_EQ(width, 60);
    EXPECT_EQ(widths.GetWidths().count(L"Tenor.1"), 1u);
}

TEST(OrderBookColumnWidthsTest, ShowingAllColumnsForgetsOnlyHiddenWidths)
{
    const CWidthsTestBook book;
    COrderBookColumnWidths widths;
    widths.BuildColumnKeys(book, {{28, 3}, {14, 1}, {3, 1}, {3, 2}}, nullptr);
    const int32_t stored[] = {0, 1, 2, 80};
    for (size_t i = 0; i < 4; ++i)
        widths.SetWidth(i, stored[i]);
    widths.RemoveHiddenWidths();
    EXPECT_EQ(widths.GetColumnKeys().size(), 4u);
    int32_t width = 0;
    EXPECT_FALSE(widths.GetWidth(0, width));
    EXPECT_FALSE(widths.GetWidth(1, width));
    ASSERT_TRUE(widths.GetWidth(2, width));
    EXPECT_EQ(width, 2);
    ASSERT_TRUE(widths.GetWidth(3, width));
    EXPECT_EQ(width, 80);
}

TEST(OrderBookColumnWidthsTest, PersistedBytes)
{
    const CWidthsTestBook book;
    COrderBookColumnWidths widths;
    EXPECT_EQ(widths.GetPersistName(), L"COrderBooKColumnWidths");
    widths.BuildColumnKeys(book, {{3, 1}, {14, 1}}, nullptr);
    widths.SetWidth(0, 300);
    widths.SetWidth(1, -2);
    CPersistableDetails saved(widths.GetPersistName());
    widths.Save(saved);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(saved.GetBytes(L"ColumnWidths", bytes));
    // Ascending key order: "14.1" before "3.1".
    EXPECT_EQ(bytes, WidthBuffer(2, {WidthEntryBytes(L"14.1", -2), WidthEntryBytes(L"3.1", 300)}));

    struct Case
    {
        const char* name;
        bool present;
        std::vector<uint8_t> bytes;
        std::map<std::wstring, int32_t> expected;
    };
    const std::vector<uint8_t> whole = WidthBuffer(3, {WidthEntryBytes(L"28.3", 5), WidthEntryBytes(L"3.1", 7),
                                                       WidthEntryBytes(L"28.3", 9)});
    const std::vector<uint8_t> firstEntry = WidthBuffer(2, {WidthEntryBytes(L"28.3", 5)});
    const Case cases[] = {
        {"a repeated key keeps its first width", true, whole, {{L"28.3", 5}, {L"3.1", 7}}},
        {"absent", false, {}, {}},
        {"cut inside the second key", true,
         std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(firstEntry.size()) + 6),
         {{L"28.3", 5}}},
        {"cut inside the second width", true,
         std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(firstEntry.size()) + 12),
         {{L"28.3", 5}}},
        {"a count far beyond the bytes", true, WidthBuffer(0xff, {WidthEntryBytes(L"3.1", 7)}), {{L"3.1", 7}}},
        {"too short for a count", true, {1, 0}, {}},
    };
    for (const Case& c : cases)
    {
        COrderBookColumnWidths loaded(widths);
        CPersistableDetails details(L"COrderBooKColumnWidths");
        if (c.present)
            details.SetBytes(L"ColumnWidths", c.bytes);
        loaded.Load(details);
        EXPECT_EQ(loaded.GetWidths(), c.expected) << c.name;
    }
}
