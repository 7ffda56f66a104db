#include "records/PrecisionDoubleBlob.h"
#include "records/RationalBlob.h"

#include "foundation/PrecisionDouble.h"
#include "records/BlobField.h"
#include "tests/records/BlobBytes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Quintrel_Numeric;
using Price = CDiscriminatedRational<CPriceTag>;

using namespace recordstest;

TEST(RationalBlob, WritesNumeratorThenDenominator)
{
    CBlobField blob(16, nullptr, 3);
    EXPECT_TRUE(WriteRational(blob, Price(3, 4)));
    EXPECT_EQ((Bytes{3, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}), Written(blob));
    EXPECT_FALSE(WriteRational(blob, Price(1)));

    CBlobField negative(16, nullptr, 3);
    EXPECT_TRUE(WriteRational(negative, Price(-1, 2)));
    EXPECT_EQ((Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0, 0, 0, 0}), Written(negative));

    // Half a rational fits: the numerator stays written, as composite values
    // keep the parts already transferred.
    CBlobField small(12, nullptr, 3);
    EXPECT_FALSE(WriteRational(small, Price(3, 4)));
    EXPECT_EQ(8u, small.GetPosition());
    EXPECT_EQ((Bytes{3, 0, 0, 0, 0, 0, 0, 0}), Written(small));

    // Read back from those bytes: the numerator is consumed, the value kept.
    CBlobField cut;
    Load(cut, {3, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0});
    Price unchanged(5, 7);
    EXPECT_FALSE(ReadRational(cut, unchanged));
    EXPECT_EQ(Price(5, 7), unchanged);
    EXPECT_EQ(8u, cut.GetPosition());
}

TEST(RationalBlob, ReadingNormalisesAndRefusesBadValues)
{
    const struct
    {
        Bytes bytes;
        bool ok;
        std::int64_t numerator, denominator;
    } cases[] = {
        {{6, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, true, -3, 4},
        {{0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}, true, 0, 1},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0, 0, 0, 0, 0}, true, INT64_MAX, 1},
        // A zero denominator.
        {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, 0, 0},
        // INT64_MIN over 1, and 1 over INT64_MIN: no positive counterpart.
        {{0, 0, 0, 0, 0, 0, 0, 0x80, 1, 0, 0, 0, 0, 0, 0, 0}, false, 0, 0},
        {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}, false, 0, 0},
        {{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, false, 0, 0},
        // INT64_MIN over 2 normalises within range.
        {{0, 0, 0, 0, 0, 0, 0, 0x80, 2, 0, 0, 0, 0, 0, 0, 0}, true, -(INT64_C(1) << 62), 1},
        // Missing bytes.
        {{3, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0}, false, 0, 0},
        {{}, false, 0, 0},
    };
    for (const auto& c : cases)
    {
        CBlobField blob;
        Load(blob, c.bytes);
        Price value(5, 7);
        EXPECT_EQ(c.ok, ReadRational(blob, value)) << testing::PrintToString(c.bytes);
        EXPECT_EQ(c.ok ? c.numerator : 5, value.numerator());
        EXPECT_EQ(c.ok ? c.denominator : 7, value.denominator());
    }
}

TEST(RationalBlob, RoundTripsThroughWriteAndRead)
{
    const Price values[] = {Price(0), Price(-7, 3), Price(INT64_MAX, 3), Price(-INT64_MAX, INT64_MAX - 1)};
    CBlobField blob(16 * std::size(values), nullptr, 3);
    for (const Price& v : values)
        ASSERT_TRUE(WriteRational(blob, v));
    blob.SeekToBegin();
    for (const Price& v : values)
    {
        Price read;
        ASSERT_TRUE(ReadRational(blob, read));
        EXPECT_EQ(v, read);
    }
}

TEST(PrecisionDoubleBlob, PlacesThenTheDouble)
{
    const CPrecisionDouble value(1.5, 2);
    EXPECT_EQ(9u, GetBlobSize(value));
    CBlobField blob(9, nullptr, 3);
    EXPECT_TRUE(WriteToBlob(blob, value));
    EXPECT_EQ((Bytes{2, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}), Written(blob));
    EXPECT_FALSE(WriteToBlob(blob, value));

    CBlobField small(8, nullptr, 3);
    EXPECT_FALSE(WriteToBlob(small, value));
    EXPECT_EQ(0u, small.GetPosition());

    blob.SeekToBegin();
    CPrecisionDouble read;
    EXPECT_TRUE(ReadFromBlob(blob, read));
    EXPECT_EQ(1.5, read.GetValue());
    EXPECT_EQ(2, read.GetDecimalPlaces());
}

TEST(PrecisionDoubleBlob, ReadingSnapsNearZeroAndNeedsAllNineBytes)
{
    // 1e-9 as an IEEE double: 0x3E112E0BE826D695.
    CBlobField tiny;
    Load(tiny, {4, 0x95, 0xD6, 0x26, 0xE8, 0x0B, 0x2E, 0x11, 0x3E});
    CPrecisionDouble read(7, 1);
    EXPECT_TRUE(ReadFromBlob(tiny, read));
    EXPECT_EQ(0.0, read.GetValue());
    EXPECT_EQ(4, read.GetDecimalPlaces());

    CBlobField cut;
    Load(cut, {2, 0, 0, 0, 0, 0, 0, 0xF8});
    CPrecisionDouble unchanged(7, 1);
    EXPECT_FALSE(ReadFromBlob(cut, unchanged));
    EXPECT_EQ(7.0, unchanged.GetValue());
    EXPECT_EQ(1, unchanged.GetDecimalPlaces());
    EXPECT_EQ(0u, cut.GetPosition());
}
