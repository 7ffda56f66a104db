#include "ui/edits/PriceFieldCheck.h"

#include "tests/support/FakeInstrumentProperties.h"
#include "tests/support/FakeEditControl.h"
#include "ui/edits/DoubleEdit.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

TEST(PriceFieldCheck, StepsAndBoundsOfTheKind)
{
    testsupport::FakeInstrumentProperties properties;
    properties.record->PriceStepping = CPriceStepping(1e-7);
    properties.record->SecondPriceStepping = CPriceStepping(0.5);
    properties.record->FirstPriceBounds[0] = InstrumentProperties::CPrice(1);
    properties.record->FirstPriceBounds[1] = InstrumentProperties::CPrice(2);
    testsupport::FakeEditControl window;
    window.SetText(L"1");
    CDoubleEdit edit(0, 0, 8, -10, 10); // no control: the value is kept as given
    const CInstLocator locator(17, 0, 0, 0, 0);

    struct Case
    {
        int32_t kind;
        double value;
        bool valid;
    };
    const Case cases[] = {
        {1, 1.5, true},       {1, 1 - 1e-8, true}, // within 1e-7 of the lowest price
        {1, 1 - 1e-6, false}, {1, 2 + 1e-8, true}, {1, 2.5, false},
        {2, 1.5, true},       {2, 1.25, false}, // off the deal prices' grid of 0.5
        {0, 1.5, false},      {3, 1.5, false},
    };
    for (const Case& test : cases)
    {
        ASSERT_TRUE(edit.SetValue(test.value));
        const PriceFieldCheck check(properties.Held(), locator, test.kind);
        EXPECT_EQ(test.valid, check.IsValid(window, edit)) << test.kind << " " << test.value;
    }
    EXPECT_EQ(17u, properties.asked.GetInstrumentId());

    // An empty field is invalid whatever its value.
    window.SetText(L"");
    ASSERT_TRUE(edit.SetValue(1.5));
    EXPECT_FALSE(PriceFieldCheck(properties.Held(), locator, 1).IsValid(window, edit));
}
}
