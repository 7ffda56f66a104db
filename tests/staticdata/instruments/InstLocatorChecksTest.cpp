// The locator and pattern checks of the instrument kinds, against a small
// collection: one failure code per case, at the first check that fails, and
// an all-zero locator in the failure.
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/instruments/InstTypeCombination.h"
#include "staticdata/instruments/InstValidationContext.h"
#include "tests/staticdata/CollectionBuilders.h"
#include "tests/support/SystemTimes.h"

#include <gtest/gtest.h>

using namespace testsupport;
using XFailure = CInstCollection::XValidationFailure;

namespace
{
constexpr uint32_t kWildcardId = CInstLocator::kWildcard;
constexpr int kPasses = -1;

class InstLocatorChecksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        collection.ResetIdCounters();
        AddTo(collection, std::make_unique<CInstTypeAtomic>(1, L"A", L"Atomic"));
        AddTo(collection, std::make_unique<CInstTypeCombination>(2, L"C", L"Combination"));
        // Sequence 12: item 3 trades in January, item 5 in March, item 8 in
        // May. Instrument 7 takes single periods and spreads on it, ranges on
        // sequence 13, and has an adaptor for sequence 14, which does not
        // exist.
        AddTo(collection, MakeSequential(7, L"Power", {{12, 0x300, 0}, {13, 0x400, 0}, {14, 0x700, 0}}));
        auto months = MakeSequence(12, L"Months", {{3, L"Jan"}, {5, L"Mar"}, {8, L"May"}});
        SetWindow(*months, 3, 1);
        SetWindow(*months, 5, 3);
        SetWindow(*months, 8, 5);
        AddTo(collection, std::move(months));
        auto quarters = MakeSequence(13, L"Quarters", {{3, L"Q1"}, {5, L"Q2"}});
        SetWindow(*quarters, 3, 1);
        SetWindow(*quarters, 5, 4);
        AddTo(collection, std::move(quarters));
    }

    static void SetWindow(CSequence& sequence, uint32_t itemId, int month)
    {
        sequence.GetItems().FindItem(itemId)->SetTradingWindow(MakeSystemTime(2024, month, 1),
                                                               MakeSystemTime(2024, month + 1, 1));
    }

    // The failure code, or kPasses.
    int Check(const CInstLocator& locator, bool pattern, uint32_t options, int month = 3) const
    {
        const CInstValidationContext context{collection, MakeSystemTime(2024, month, 15), options};
        const CInstTypeBase* instrument = collection.FindInstrument(
            locator.GetInstrumentId() == kWildcardId ? 1 : (locator.GetInstrumentId() == 8 ? 7 : locator.GetInstrumentId()));
        try
        {
            if (pattern)
                instrument->ValidatePattern(context, locator);
            else
                instrument->ValidateLocator(context, locator);
            return kPasses;
        }
        catch (const XFailure& failure)
        {
            EXPECT_EQ(failure.GetLocator(), CInstLocator());
            return failure.GetCode();
        }
    }

    CInstCollection collection;
};

struct Case
{
    CInstLocator locator;
    uint32_t options;
    int expected;
};
}

TEST_F(InstLocatorChecksTest, ExactLocators)
{
    const Case cases[] = {
        // Atomic and combination instruments take the plain instrument only.
        {CInstLocator(1, 0, 0, 0, 0), 0, kPasses},
        {CInstLocator(2, 0, 0, 0, 0), 0, kPasses},
        {CInstLocator(1, 0x105, 12, 3, 0), 0, XFailure::PeriodOnPlainInstrument},
        {CInstLocator(2, 0x20D, 12, 3, 5), 0, XFailure::PeriodOnPlainInstrument},
        // Sequential: each check in order. (8 is asked of instrument 7.)
        {CInstLocator(8, 0x105, 12, 3, 0), 0, XFailure::NoSuchInstrument},
        {CInstLocator(7, 0, 0, 0, 0), 0, XFailure::NoPeriod},
        {CInstLocator(7, 0x107, 12, 3, 0), 0, XFailure::SecondSequenceKind},
        {CInstLocator(7, 0x105, 15, 3, 0), 0, XFailure::NoAdaptor},
        {CInstLocator(7, 0x40D, 12, 3, 5), 0, XFailure::FormNotAllowed},
        {CInstLocator(7, 0x105, 13, 3, 0), 0, XFailure::FormNotAllowed},
        {CInstLocator(7, 0x105, 14, 3, 0), 0, XFailure::NoSuchSequence},
        {CInstLocator(7, 0x105, 12, 4, 0), 0, XFailure::BadSequenceItem},
        {CInstLocator(7, 0x105, 12, 5, 0), 0, kPasses},
        {CInstLocator(7, 0x20D, 12, 3, 5), 0, kPasses},
        {CInstLocator(7, 0x20D, 12, 5, 5), 0, XFailure::BadSequenceItem},
        {CInstLocator(7, 0x20D, 12, 5, 3), 0, XFailure::BadSequenceItem},
        {CInstLocator(7, 0x20D, 12, 3, 4), 0, XFailure::BadSequenceItem},
        // A range may start and end on one item.
        {CInstLocator(7, 0x40D, 13, 3, 3), 0, kPasses},
        {CInstLocator(7, 0x40D, 13, 5, 3), 0, XFailure::BadSequenceItem},
        // Trading windows count only with option 0x1: it is March 15th.
        {CInstLocator(7, 0x105, 12, 3, 0), 0, kPasses},
        {CInstLocator(7, 0x105, 12, 3, 0), 0x1, XFailure::OutsideTradingWindow},
        {CInstLocator(7, 0x105, 12, 5, 0), 0xFF, kPasses},
        {CInstLocator(7, 0x20D, 12, 5, 8), 0x1, XFailure::OutsideTradingWindow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Check(c.locator, false, c.options), c.expected) << c.locator.ToString().c_str();
}

TEST_F(InstLocatorChecksTest, Patterns)
{
    const Case cases[] = {
        {CInstLocator(1, 0, 0, 0, 0), 0, kPasses},
        {CInstLocator(kWildcardId, 0, kWildcardId, kWildcardId, kWildcardId), 0, kPasses},
        {CInstLocator(1, 0x105, kWildcardId, kWildcardId, kWildcardId), 0, kPasses},
        {CInstLocator(1, 0x105, 12, 3, 0), 0, XFailure::PeriodOnPlainInstrument},
        {CInstLocator(1, 0, kWildcardId, kWildcardId, 0), 0, XFailure::PeriodOnPlainInstrument},
        // Sequential: the wildcard instrument is not accepted; a wildcard
        // sequence or first item ends the checks.
        {CInstLocator(8, 0x105, kWildcardId, kWildcardId, kWildcardId), 0, XFailure::NoSuchInstrument},
        {CInstLocator(7, 0x107, kWildcardId, kWildcardId, kWildcardId), 0, kPasses},
        {CInstLocator(7, 0x107, 12, kWildcardId, kWildcardId), 0, XFailure::SecondSequenceKind},
        {CInstLocator(7, 0x20D, 12, kWildcardId, kWildcardId), 0, kPasses},
        {CInstLocator(7, 0x20D, 15, 3, kWildcardId), 0, XFailure::NoAdaptor},
        {CInstLocator(7, 0x20D, 14, 3, kWildcardId), 0, XFailure::NoSuchSequence},
        {CInstLocator(7, 0x20D, 12, 3, kWildcardId), 0, kPasses},
        {CInstLocator(7, 0x20D, 12, 5, 3), 0, XFailure::BadSequenceItem},
        {CInstLocator(7, 0x20D, 12, 4, kWildcardId), 0, XFailure::BadSequenceItem},
        // A single period names no second item: its 0 is not an item.
        {CInstLocator(7, 0x105, 12, 5, 0), 0, kPasses},
        // With option 0x1 an item fails only once its trading has ended; the
        // first item's failure is tolerated, the second item's is not.
        {CInstLocator(7, 0x105, 12, 3, 0), 0x1, kPasses},
        {CInstLocator(7, 0x105, 12, 8, 0), 0x1, kPasses},
        {CInstLocator(7, 0x40D, 13, 3, 3), 0x1, XFailure::OutsideTradingWindow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Check(c.locator, true, c.options), c.expected) << c.locator.ToString().c_str();

    // In May the January and March items have ended, the May item has not.
    EXPECT_EQ(Check(CInstLocator(7, 0x20D, 12, 3, 5), true, 0x1, 5), XFailure::OutsideTradingWindow);
    EXPECT_EQ(Check(CInstLocator(7, 0x20D, 12, 3, 8), true, 0x1, 5), kPasses);
}
