#include "packages/OrderStateName.h"

namespace OrderTrackingTypes
{
const wchar_t* GetOrderStateName(int32_t code) noexcept
{
    switch (code)
    {
    case OrderUpdated:
        return L"Updated";
    case OrderPartiallyDealt:
        return L"Partially Dealt";
    case OrderDealtHadHiddenQuantity:
        return L"Dealt (Had Hidden Quantity)";
    case OrderExpired:
        return L"Expired";
    case OrderActivated:
        return L"Activated";
    case OrderDealt:
        return L"Dealt";
    case OrderCancelled:
        return L"Cancelled";
    case OrderFillDropped:
        return L"Fill Order Dropped";
    case OrderExpiredDeleted:
        return L"Expired (Deleted)";
    case OrderExpiredInstrument:
        return L"Expired Instrument";
    default:
        return L"Inserted";
    }
}
}
