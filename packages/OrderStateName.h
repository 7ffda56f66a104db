#pragma once
// Order state codes, as order state records and price actions carry them:
// 1 to 6 describe a live order, 57006 to 57010 end its life; codes outside 1
// to 57010 are not valid.

#include <cstdint>

namespace OrderTrackingTypes
{
enum EOrderState : int32_t
{
    OrderInserted = 1,
    OrderUpdated = 2,
    OrderPartiallyDealt = 3,
    OrderDealtHadHiddenQuantity = 4,
    OrderExpired = 5,
    OrderActivated = 6,
    OrderDealt = 57006,
    OrderCancelled = 57007,
    OrderFillDropped = 57008,
    OrderExpiredDeleted = 57009,
    OrderExpiredInstrument = 57010,
};

constexpr bool IsValidOrderState(int32_t code) noexcept
{
    return code >= OrderInserted && code <= OrderExpiredInstrument;
}

// The state's name; "Inserted" for any code without one of its own.
const wchar_t* GetOrderStateName(int32_t code) noexcept;
}
