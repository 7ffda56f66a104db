#include "records/ActionTarget.h"
#include "records/BlobField.h"
#include "records/InstLocator.h"
#include "records/PriceLocator.h"

#include "platform/framework/Archive.h"

#include "BlobBytes.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <set>
#include <sstream>
#include <vector>

using recordstest::Bytes;

namespace
{
constexpr uint32_t W = CInstLocator::kWildcard;

// A locator whose second sequence id differs from the first.
CInstLocator WithSecondSequence(const CInstLocator& locator, uint32_t secondSequenceId)
{
    auto image = locator.GetRawImage();
    for (int b = 0; b < 4; ++b)
        image[12 + b] = static_cast<uint8_t>(secondSequenceId >> (8 * b));
    CInstLocator result;
    EXPECT_TRUE(result.SetFromRawImage(image.data(), image.size()));
    return result;
}
}

TEST(InstLocator, Validity)
{
    const struct
    {
        CInstLocator locator;
        bool valid;
    } cases[] = {
        {CInstLocator(), false},
        {CInstLocator(5, 0, 0, 0, 0), true},
        {CInstLocator(5, 0, 3, 0, 0), false},
        {CInstLocator(W, 0, 0, 0, 0), false},
        {CInstLocator(5, 0x105, 3, 10, 0), true},
        {CInstLocator(5, 0x105, 3, 10, 11), false},
        {CInstLocator(5, 0x105, W, 10, 0), false},
        {CInstLocator(5, 0x20D, 3, 10, 10), false},
        {CInstLocator(5, 0x20D, 3, 10, 11), true},
        {CInstLocator(5, 0x40D, 3, 10, 11), true},
        {CInstLocator(5, 0x40D, 3, 10, W), false},
        {CInstLocator(5, 0x101, 3, 10, 0), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.locator.IsValid(), c.valid) << c.locator.ToString();
}

TEST(InstLocator, PatternValidity)
{
    const struct
    {
        CInstLocator locator;
        bool valid;
    } cases[] = {
        {CInstLocator(W, 0, W, W, W), true},
        {CInstLocator(W, 0, 0, 0, 0), false}, // a wildcard instrument needs a wildcard sequence
        {CInstLocator(5, 0, 3, 1, 1), true},  // a non-zero sequence id is accepted
        {CInstLocator(5, 0, 0, 1, 0), false},
        {CInstLocator(5, 0x105, 3, W, 0), false}, // a wildcard first item needs a wildcard second item
        {CInstLocator(5, 0x105, 3, 10, 0), true},
        {CInstLocator(5, 0x20D, 3, 10, W), true},
        {CInstLocator(5, 0x40D, W, W, W), true},
        {CInstLocator(5, 0x40D, 3, 10, 9), false},
        {CInstLocator(5, 0x300, 3, 10, 9), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.locator.IsValidPattern(), c.valid) << c.locator.ToString();
}

TEST(InstLocator, MatchingWithWildcards)
{
    const struct
    {
        CInstLocator a, b;
        bool matches;
    } cases[] = {
        {CInstLocator(W, 0, 0, 0, 0), CInstLocator(5, 0x105, 3, 10, 0), true},
        {CInstLocator(W, 0, 0, 0, 0), CInstLocator(9, 0x40D, 3, 10, 12), true},
        {CInstLocator(5, 0x100, 3, 10, 0), CInstLocator(5, 0x200, 3, 10, 0), false},
        {CInstLocator(5, 0x105, 3, 10, 0), CInstLocator(5, 0, 0, 0, 0), true},
        {CInstLocator(5, 0, 0, 0, 0), CInstLocator(6, 0, 0, 0, 0), false},
        {CInstLocator(5, 0x105, 3, 10, 0), CInstLocator(5, 0x105, 4, 10, 0), false},
        {CInstLocator(5, 0x105, W, W, 0), CInstLocator(5, 0x105, 4, 10, 0), true},
        {CInstLocator(5, 0x105, 3, 10, 0), CInstLocator(5, 0x105, 3, 11, 0), false},
        {CInstLocator(5, 0x20D, 3, 10, 12), CInstLocator(5, 0x20D, 3, 10, W), true},
        {CInstLocator(5, 0x20D, 3, 10, 12), CInstLocator(5, 0x20D, 3, 10, 13), false},
        // Fields whose flag bit one side lacks are not compared.
        {CInstLocator(5, 0x105, 3, 10, 0), CInstLocator(5, 0x100, 4, 11, 0), true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.a.Matches(c.b), c.matches) << c.a.ToString() << L" " << c.b.ToString();
        EXPECT_EQ(c.b.Matches(c.a), c.matches) << c.b.ToString() << L" " << c.a.ToString();
    }
}

TEST(InstLocator, OrderingAndEquality)
{
    const CInstLocator a(5, 0x105, 3, 10, 0);
    const CInstLocator skewed = WithSecondSequence(a, 99);
    EXPECT_EQ(skewed.GetSecondSequenceId(), 99u);
    EXPECT_EQ(a, skewed);
    EXPECT_FALSE(a < skewed);
    EXPECT_FALSE(skewed < a);
    EXPECT_TRUE(CInstLocatorPatternOrder()(a, skewed) != CInstLocatorPatternOrder()(skewed, a));

    const CInstLocator ordered[] = {
        CInstLocator(4, 0x40D, 9, 9, 10), CInstLocator(5, 0, 0, 0, 0),       CInstLocator(5, 0x105, 2, 30, 0),
        CInstLocator(5, 0x105, 3, 9, 0),  CInstLocator(5, 0x105, 3, 10, 0),  CInstLocator(5, 0x20D, 3, 10, 11),
        CInstLocator(5, 0x20D, 3, 10, 12), CInstLocator(0x80000000, 0, 0, 0, 0),
    };
    for (size_t i = 0; i + 1 < std::size(ordered); ++i)
    {
        EXPECT_TRUE(ordered[i] < ordered[i + 1]) << i;
        EXPECT_FALSE(ordered[i + 1] < ordered[i]) << i;
    }
    // Fields the flags do not select do not order.
    EXPECT_FALSE(CInstLocator(5, 0, 0, 0, 1) < CInstLocator(5, 0, 0, 0, 2));

    const CInstLocatorPatternOrder patternLess;
    EXPECT_TRUE(patternLess(CInstLocator(5, 0, 0, 0, 0), CInstLocator(W, 0, 0, 0, 0)));
    EXPECT_FALSE(patternLess(CInstLocator(W, 0, 0, 0, 0), CInstLocator(5, 0, 0, 0, 0)));
    EXPECT_TRUE(patternLess(CInstLocator(5, 0, 3, 10, 0), CInstLocator(5, 0, 3, W, 0)));
    EXPECT_TRUE(patternLess(CInstLocator(5, 0x105, 3, 10, 0), CInstLocator(5, 0, 3, 10, 0)));
    EXPECT_FALSE(patternLess(CInstLocator(5, 0, 3, 10, 0), CInstLocator(5, 0x105, 3, 10, 0)));
    EXPECT_TRUE(patternLess(CInstLocator(5, 0x105, 3, 10, 0), CInstLocator(5, 0x20D, 3, 10, 0)));
    EXPECT_FALSE(patternLess(CInstLocator(5, 0, 0, 0, 0), CInstLocator(5, 0, 0, 0, 0)));

    std::set<CInstLocator> keys = {a, skewed, CInstLocator(5, 0, 0, 0, 0)};
    EXPECT_EQ(keys.size(), 2u);
}

TEST(InstLocator, KeyEqualityIsTheOrdersEquivalence)
{
    // Locators differing in each field in turn, under every combination of
    // the selecting flags and the period flags.
    std::vector<CInstLocator> locators;
    for (const uint32_t period : {0u, 0x100u, 0x200u})
        for (uint32_t select = 0; select < 8; ++select)
        {
            const uint32_t flags = period | (select & 1 ? CInstLocator::Sequence : 0) |
                                   (select & 2 ? CInstLocator::FirstItem : 0) |
                                   (select & 4 ? CInstLocator::SecondItem : 0);
            for (const uint32_t instrument : {5u, 6u})
                for (const uint32_t sequence : {3u, 4u})
                    for (const uint32_t first : {10u, 11u})
                        for (const uint32_t second : {20u, 21u})
                            locators.push_back(CInstLocator(instrument, flags, sequence, first, second));
        }
    locators.push_back(WithSecondSequence(CInstLocator(5, 0x105, 3, 10, 0), 99));
    const CInstLocatorKeyEqual equal;
    const CInstLocatorKeyHash hash;
    size_t equivalent = 0;
    for (const CInstLocator& a : locators)
        for (const CInstLocator& b : locators)
        {
            const bool expected = !(a < b) && !(b < a);
            ASSERT_EQ(equal(a, b), expected) << a.ToString() << L" " << b.ToString();
            if (expected)
            {
                ++equivalent;
                ASSERT_EQ(hash(a), hash(b)) << a.ToString() << L" " << b.ToString();
            }
        }
    EXPECT_GT(equivalent, locators.size()); // the unselected fields made some alike
}

TEST(InstLocator, TextForm)
{
    EXPECT_EQ(CInstLocator(1234, 0x105, 7, 31, 0).ToString(), L"InstLocator(1234,0x00000105,7,7,31,0)");
    EXPECT_EQ(CInstLocator().ToString(), L"InstLocator(0,0x00000000,0,0,0,0)");
    EXPECT_EQ(CInstLocator(4294967295u, 0xFFFFFFFF, 1, 2, 3).ToString(),
              L"InstLocator(4294967295,0xffffffff,1,1,2,3)");

    std::wostringstream stream;
    stream << CInstLocator(1, 0, 0, 0, 0) << std::setw(3) << 15;
    EXPECT_EQ(stream.str(), L"InstLocator(1,0x00000000,0,0,0,0)015");
}

TEST(InstLocator, BlobForm)
{
    const CInstLocator locator(1234, 0x105, 7, 31, 0);
    const Bytes golden = {0x19, 0, 0, 0, 0x01, 0xD2, 0x04, 0, 0, 0x05, 0x01, 0, 0, 0x07, 0, 0, 0,
                          0x07, 0, 0, 0, 0x1F, 0, 0, 0, 0, 0, 0, 0};
    CBlobField blob(CInstLocator::GetSerializedSize(), nullptr, 0);
    ASSERT_TRUE(locator.Write(blob));
    EXPECT_EQ(recordstest::Written(blob), golden);

    CBlobField tooSmall(28, nullptr, 0);
    EXPECT_FALSE(locator.Write(tooSmall));

    // A later writer's version 2 with an extra field: the six fields are read
    // and the cursor ends after the whole section.
    Bytes newer = golden;
    newer[0] = 0x1D;
    newer[4] = 0x02;
    newer.insert(newer.end(), {0xAA, 0xBB, 0xCC, 0xDD, 0x42});
    CBlobField reader;
    recordstest::Load(reader, newer);
    CInstLocator back;
    ASSERT_TRUE(back.Read(reader));
    EXPECT_EQ(back, locator);
    EXPECT_EQ(back.GetSecondSequenceId(), 7u);
    EXPECT_EQ(reader.GetPosition(), 33u);

    Bytes versionZero = golden;
    versionZero[4] = 0;
    CBlobField zero;
    recordstest::Load(zero, versionZero);
    EXPECT_FALSE(back.Read(zero));

    CBlobField truncated;
    recordstest::Load(truncated, Bytes(golden.begin(), golden.end() - 1));
    EXPECT_FALSE(back.Read(truncated));
}

TEST(InstLocator, DataFieldArchiveAndRawForms)
{
    const CInstLocator locator = WithSecondSequence(CInstLocator(1234, 0x40D, 7, 31, 40), 8);

    CDataFieldVector row;
    AppendDataFieldInt32(row, 99);
    ASSERT_TRUE(locator.AppendToDataFields(row));
    ASSERT_EQ(row.size(), 7u);
    EXPECT_EQ(row[2].GetType(), DataFieldHexWord);
    EXPECT_EQ(row[1].GetType(), DataFieldUInt32);
    size_t index = 1;
    CInstLocator back;
    ASSERT_TRUE(back.ReadFromDataFields(row, index));
    EXPECT_EQ(index, 7u);
    EXPECT_EQ(back.GetRawImage(), locator.GetRawImage());

    // A mistyped or missing field fails; fields already read stay assigned.
    CDataFieldVector mistyped(row.begin() + 1, row.end());
    mistyped[1] = CDataField();
    mistyped[1].SetUInt32(0x40D);
    CInstLocator partial;
    index = 0;
    EXPECT_FALSE(partial.ReadFromDataFields(mistyped, index));
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(partial.GetInstrumentId(), 1234u);
    index = 2;
    EXPECT_FALSE(partial.ReadFromDataFields(row, index));

    const auto image = locator.GetRawImage();
    const Bytes expected = {0xD2, 0x04, 0, 0, 0x0D, 0x04, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 31, 0, 0, 0, 40, 0, 0, 0};
    EXPECT_EQ(Bytes(image.begin(), image.end()), expected);
    CInstLocator fromImage;
    EXPECT_FALSE(fromImage.SetFromRawImage(image.data(), 23));
    EXPECT_FALSE(fromImage.SetFromRawImage(expected.data(), 25));
    EXPECT_EQ(fromImage, CInstLocator());

    platform::MemoryStream stream;
    {
        platform::Archive out(stream, platform::Archive::Mode::store);
        CInstLocator copy = locator;
        copy.Serialize(out);
    }
    EXPECT_EQ(stream.Bytes(), expected);
    stream.SeekToBegin();
    platform::Archive in(stream, platform::Archive::Mode::load);
    CInstLocator loaded;
    loaded.Serialize(in);
    EXPECT_EQ(loaded.GetRawImage(), image);
    EXPECT_THROW(loaded.Serialize(in), platform::ArchiveError);
}

TEST(PriceLocator, BlobForm)
{
    const CPriceLocator locator(CEngineId(0x01020304), COrderId(-2));
    const Bytes golden = {0x09, 0, 0, 0, 0x01, 0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF};
    CBlobField blob(CPriceLocator::GetSerializedSize(), nullptr, 0);
    ASSERT_TRUE(Write(blob, locator));
    EXPECT_EQ(GetSerializedSize(blob, locator), 13u);
    EXPECT_EQ(recordstest::Written(blob), golden);
    blob.SeekToBegin();
    CPriceLocator back;
    ASSERT_TRUE(Read(blob, back));
    EXPECT_EQ(back, locator);

    Bytes zero = golden;
    zero[4] = 0;
    CBlobField reader;
    recordstest::Load(reader, zero);
    EXPECT_FALSE(back.Read(reader));
}

TEST(ActionTarget, BlobFormAndOlderVersions)
{
    const CActionTarget target(1, 2, 3, 4, 5);
    const Bytes golden = {0x15, 0, 0, 0, 0x03, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0};
    CBlobField blob(CActionTarget::GetSerializedSize(), nullptr, 0);
    ASSERT_TRUE(target.Write(blob));
    EXPECT_EQ(recordstest::Written(blob), golden);
    blob.SeekToBegin();
    CActionTarget back;
    ASSERT_TRUE(back.Read(blob));
    EXPECT_EQ(back, target);

    // Version 1 carries three fields; broker company and account keep theirs.
    CBlobField v1;
    recordstest::Load(v1, {0x0D, 0, 0, 0, 0x01, 9, 0, 0, 0, 8, 0, 0, 0, 7, 0, 0, 0});
    CActionTarget older(0, 0, 0, 44, 55);
    ASSERT_TRUE(older.Read(v1));
    EXPECT_EQ(older, CActionTarget(9, 8, 7, 44, 55));

    CBlobField v2;
    recordstest::Load(v2, {0x11, 0, 0, 0, 0x02, 9, 0, 0, 0, 8, 0, 0, 0, 7, 0, 0, 0, 6, 0, 0, 0});
    ASSERT_TRUE(older.Read(v2));
    EXPECT_EQ(older, CActionTarget(9, 8, 7, 6, 55));
    EXPECT_TRUE(older.HasAccount());
    EXPECT_FALSE(CActionTarget().HasAccount());
}
