#pragma once
// A user-defined sequence of calendar months of 2024 for the instrument list
// tests: items 1 to count, named "M1"..., each trading from the first of its
// month to the first of the next.

#include "staticdata/instruments/SequenceUserDefined.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace monthlysequence
{
inline std::unique_ptr<CSequence> MakeMonths(uint32_t sequenceId, uint16_t count)
{
    auto months = std::make_unique<CSequenceUserDefined>(sequenceId, L"Months");
    for (uint16_t month = 1; month <= count; ++month)
    {
        auto item = std::make_unique<CSequenceItem>(month, L"M" + std::to_wstring(month));
        item->SetTradingWindow(CSystemTime(2024, month, 0, 1, 0, 0, 0, 0),
                               CSystemTime(2024, static_cast<uint16_t>(month + 1), 0, 1, 0, 0, 0, 0));
        EXPECT_TRUE(months->GetItems().Add(item));
    }
    return months;
}
}
