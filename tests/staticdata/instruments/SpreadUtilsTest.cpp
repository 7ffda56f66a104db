// Spread utilities over a small instrument collection, and the locator names
// they rest on.
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/instruments/InstTypeCombination.h"
#include "staticdata/instruments/InstTypeSequential.h"
#include "staticdata/instruments/SpreadUtils.h"
#include "tests/staticdata/CollectionBuilders.h"

#include <gtest/gtest.h>

using namespace Instruments::SpreadUtils;
using namespace testsupport;

namespace
{
void ExpectLocator(const CInstLocator& l, uint32_t id, uint32_t flags, uint32_t seq, uint32_t seq2, uint32_t first,
                   uint32_t second)
{
    EXPECT_EQ(l.GetInstrumentId(), id);
    EXPECT_EQ(l.GetFlags(), flags);
    EXPECT_EQ(l.GetFirstSequenceId(), seq);
    EXPECT_EQ(l.GetSecondSequenceId(), seq2);
    EXPECT_EQ(l.GetFirstItemId(), first);
    EXPECT_EQ(l.GetSecondItemId(), second);
}

class SpreadUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        collection.ResetIdCounters();
        AddTo(collection, std::make_unique<CInstTypeAtomic>(1, L"ATM", L"Atomic"));
        AddTo(collection, std::make_unique<CInstTypeCombination>(2, L"CMB", L"Combination"));
        AddTo(collection, MakeSequential(9, L"Later", {{12, 0x700, 0x00}}));
        AddTo(collection, MakeSequential(7, L"Power", {{12, 0x700, 0x10}}));
        AddTo(collection, MakeSequential(8, L"Gas", {{13, 0x700, 0x20}}));
        AddTo(collection, MakeSequence(12, L"Months", {{3, L"Mar"}, {5, L"May"}}));
    }

    CInstCollection collection;
};
}

TEST(SplitSpreadLocatorTest, LegsOfTheSpread)
{
    CInstLocator spread;
    ASSERT_TRUE(spread.SetFromRawImage(
        std::array<uint8_t, 24>{7, 0, 0, 0, 0x0D, 2, 0, 0, 12, 0, 0, 0, 12, 0, 0, 0, 3, 0, 0, 0, 5, 0, 0, 0}.data(),
        24));
    const auto [first, second] = SplitSpreadLocator(spread);
    ExpectLocator(first, 7, 0x105, 12, 12, 3, 0);
    ExpectLocator(second, 7, 0x105, 12, 12, 5, 0);

    // The copy of the sequence id is not used.
    CInstLocator odd;
    ASSERT_TRUE(odd.SetFromRawImage(
        std::array<uint8_t, 24>{7, 0, 0, 0, 0, 2, 0, 0, 12, 0, 0, 0, 99, 0, 0, 0, 3, 0, 0, 0, 5, 0, 0, 0}.data(), 24));
    ExpectLocator(SplitSpreadLocator(odd).second, 7, 0x105, 12, 12, 5, 0);
}

TEST_F(SpreadUtilsTest, FindSequentialInstrumentTakesTheLowestSequentialId)
{
    const CInstTypeSequential* found = FindSequentialInstrument(collection, 12);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetInstrumentId(), 7u);
    ASSERT_NE(FindSequentialInstrument(collection, 13), nullptr);
    EXPECT_EQ(FindSequentialInstrument(collection, 13)->GetInstrumentId(), 8u);
    EXPECT_EQ(FindSequentialInstrument(collection, 14), nullptr);
}

TEST_F(SpreadUtilsTest, AdaptorFlagAndItsErrors)
{
    EXPECT_TRUE(IsAdaptorFlagSet(collection, CInstLocator(7, 0x20D, 12, 3, 5)));
    EXPECT_FALSE(IsAdaptorFlagSet(collection, CInstLocator(8, 0x20D, 13, 3, 5)));

    struct Case
    {
        CInstLocator locator;
        const wchar_t* message;
    };
    const Case cases[] = {
        {CInstLocator(1, 0, 0, 0, 0), L"Instrument not found"},
        {CInstLocator(2, 0, 0, 0, 0), L"Instrument not found"},
        {CInstLocator(42, 0x105, 12, 3, 0), L"Instrument not found"},
        {CInstLocator(7, 0x105, 13, 3, 0), L"Adaptor not present for sequence"},
    };
    for (const Case& c : cases)
    {
        try
        {
            IsAdaptorFlagSet(collection, c.locator);
            ADD_FAILURE() << "no error for " << c.locator.GetInstrumentId();
        }
        catch (const XError& error)
        {
            EXPECT_EQ(GetExceptionMessage(error), c.message);
            EXPECT_EQ(error.GetLocator(), c.locator);
            const XError copy = error;
            EXPECT_EQ(GetExceptionMessage(copy), c.message);
        }
    }
}

TEST_F(SpreadUtilsTest, InstrumentAndItemNames)
{
    std::wstring name = L"unchanged";
    EXPECT_FALSE(collection.GetInstrumentName(CInstLocator(42, 0, 0, 0, 0), name));
    EXPECT_EQ(name, L"unchanged");
    EXPECT_TRUE(collection.GetInstrumentName(CInstLocator(7, 0x105, 12, 3, 0), name));
    EXPECT_EQ(name, L"Power");

    std::wstring item = L"x";
    EXPECT_TRUE(collection.GetSequenceItemName(CInstLocator(7, 0x105, 12, 3, 0), 5, item));
    EXPECT_EQ(item, L"May");
    item = L"x";
    EXPECT_TRUE(collection.GetSequenceItemName(CInstLocator(7, 0x105, 12, 3, 0), 4, item));
    EXPECT_EQ(item, L"x");
    EXPECT_TRUE(collection.GetSequenceItemName(CInstLocator(8, 0x105, 12, 3, 0), 3, item));
    EXPECT_EQ(item, L"x");
    EXPECT_TRUE(collection.GetSequenceItemName(CInstLocator(1, 0, 0, 0, 0), 3, item));
    EXPECT_EQ(item, L"");
    EXPECT_FALSE(collection.GetSequenceItemName(CInstLocator(42, 0, 0, 0, 0), 3, item));

    EXPECT_TRUE(collection.IsSequentialInstrument(9));
    EXPECT_FALSE(collection.IsSequentialInstrument(1));
    EXPECT_STREQ(collection.FindInstrument(2)->GetTypeName(), L"Combination Instrument");

    std::unique_ptr<CInstTypeBase> sameName = std::make_unique<CInstTypeAtomic>(50, L"P", L"Power");
    EXPECT_FALSE(collection.AddInstrument(sameName));
    EXPECT_NE(sameName, nullptr);
    std::unique_ptr<CInstTypeBase> otherCase = std::make_unique<CInstTypeAtomic>(50, L"P", L"power");
    EXPECT_TRUE(collection.AddInstrument(otherCase));
}
