#include "pricefmt/PriceIntrinsicFacetDefinitions.h"

#include "StreamBytes.h"

#include <gtest/gtest.h>

using namespace pricefmttest;

namespace
{
using Facets = CPriceIntrinsicFacetDefinitions;

std::vector<int32_t> Settings(const Facets& facets)
{
    std::vector<int32_t> settings;
    for (size_t i = 0; i < facets.GetCount(); ++i)
        settings.push_back(facets.GetSetting(i));
    return settings;
}

// A stream of the given version carrying the settings.
Bytes Stream(int version, const std::vector<int32_t>& settings, int entryVersion = 0)
{
    CBytes b;
    b.Begin().U8(version).U32(static_cast<uint32_t>(settings.size()));
    for (int32_t s : settings)
        b.Begin().U8(entryVersion).I32(s).End();
    return b.End().Get();
}
}

TEST(PriceIntrinsicFacetsTest, NamesAndNumericFacets)
{
    const wchar_t* names[] = {L"Quantity",         L"Hidden Quantity",      L"Hidden Quantity Price Delta",
                              L"Order Expiry",     L"Quantity All Or None", L"Trading Account",
                              L"Total Quantity"};
    for (int32_t code = 0; code < 7; ++code)
        EXPECT_EQ(Facets::GetFacetName(code), names[code]);
    EXPECT_EQ(Facets::GetFacetName(7), L"<Unknown>");
    EXPECT_EQ(Facets::GetFacetName(-1), L"<Unknown>");
    const bool numeric[] = {true, true, true, false, false, false, true};
    for (int32_t code = 0; code < 7; ++code)
        EXPECT_EQ(Facets::IsNumericFacet(code), numeric[code]) << code;
    EXPECT_FALSE(Facets::IsNumericFacet(7));
}

TEST(PriceIntrinsicFacetsTest, StreamReadsCompleteTheKnownFacets)
{
    EXPECT_EQ(Settings(Facets()), std::vector<int32_t>(7, 0)) << "a new table holds 0 for Total Quantity";

    struct Case
    {
        Bytes stream;
        bool ok;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {Stream(0, {}), true, {0, 0, 0, 0, 0, 0, 3}},
        {Stream(0, {1, 2, 3, 4, 5, 6}), true, {1, 2, 3, 4, 5, 6, 3}},
        {Stream(0, {1, 2, 3, 4, 5, 6, 7, 8, 9}), true, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {Stream(5, {1, 2}, 9), true, {1, 2, 0, 0, 0, 0, 3}}, // any version byte
        // Count 4, two entries present: the read fails, the two stay and the rest is completed.
        {CBytes().Begin().U8(0).U32(4).Begin().U8(0).I32(8).End().Begin().U8(0).I32(9).End().End().Get(),
         false,
         {8, 9, 0, 0, 0, 0, 3}},
    };
    for (const Case& c : cases)
    {
        Facets facets;
        facets.SetSetting(6, 77);
        CBlobField blob;
        Load(blob, c.stream);
        EXPECT_EQ(facets.Deserialise(blob), c.ok);
        EXPECT_EQ(Settings(facets), c.expected);
    }

    Facets facets;
    CBlobField blob;
    Load(blob, CBytes().Begin().U8(0).End().Get());
    EXPECT_FALSE(facets.Deserialise(blob)) << "count missing";
    Load(blob, CBytes().U32(50).U8(0).U32(0).Get());
    EXPECT_FALSE(facets.Deserialise(blob)) << "section past the blob";

    // A huge count does not grow the table beyond what the bytes hold.
    Load(blob, CBytes().Begin().U8(0).U32(0xFFFFFFFF).Begin().U8(0).I32(5).End().End().Get());
    EXPECT_FALSE(facets.Deserialise(blob));
    EXPECT_EQ(Settings(facets), (std::vector<int32_t>{5, 0, 0, 0, 0, 0, 3}));
}

TEST(PriceIntrinsicFacetsTest, RoundTripsWithItsSize)
{
    Facets facets;
    for (int32_t code = 0; code < 9; ++code)
        facets.SetSetting(code, code * 10 - 5);
    ASSERT_EQ(facets.GetSerialisedSize(), 9 + 9 * 9);
    const std::vector<int32_t> settings = Settings(facets);
    const Bytes written = WriteExact(facets, 90);
    EXPECT_EQ(written, Stream(0, settings));

    Facets read;
    CBlobField blob;
    Load(blob, written);
    ASSERT_TRUE(read.Deserialise(blob));
    EXPECT_EQ(read, facets);
    EXPECT_EQ(*facets.Clone(), facets);
}

TEST(PriceIntrinsicFacetsTest, EqualityComparesLengthsToo)
{
    Facets seven, nine;
    nine.SetSetting(8, 0);
    EXPECT_EQ(seven.GetCount(), 7u);
    EXPECT_EQ(nine.GetCount(), 9u);
    EXPECT_NE(seven, nine);
    Facets other;
    other.SetSetting(3, 1);
    EXPECT_NE(seven, other);
}

TEST(PriceIntrinsicFacetsTest, FieldVectorForm)
{
    Facets facets;
    facets.SetSetting(2, 42);
    CDataFieldVector fields;
    ASSERT_TRUE(facets.WriteToFields(fields));
    ASSERT_EQ(fields.size(), 2u + 2 * 7);

    Facets read;
    size_t index = 0;
    ASSERT_TRUE(read.ReadFromFields(fields, index));
    EXPECT_EQ(index, fields.size());
    EXPECT_EQ(Settings(read), (std::vector<int32_t>{0, 0, 42, 0, 0, 0, 0}));

    // Missing count: success, the table is left as it was.
    Facets untouched;
    untouched.SetSetting(1, 5);
    index = 0;
    EXPECT_TRUE(untouched.ReadFromFields(CFields().Byte(0).Get(), index));
    EXPECT_EQ(untouched.GetSetting(1), 5);
    index = 0;
    EXPECT_TRUE(untouched.ReadFromFields(CFields().Byte(0).Int(3).Get(), index)) << "count of another type";
    EXPECT_EQ(untouched.GetSetting(1), 5);

    index = 0;
    EXPECT_FALSE(read.ReadFromFields(CFields().Byte(1).UInt(0).Get(), index)) << "version 1";
    index = 0;
    EXPECT_FALSE(read.ReadFromFields(CFields().Int(0).UInt(0).Get(), index)) << "version of another type";

    // Two entries, the second with a non-zero version: the first stays.
    index = 0;
    Facets partly;
    EXPECT_FALSE(partly.ReadFromFields(CFields().Byte(0).UInt(2).Byte(0).Int(4).Byte(1).Int(5).Get(), index));
    EXPECT_EQ(Settings(partly), (std::vector<int32_t>{4, 0, 0, 0, 0, 0, 3}));
}
