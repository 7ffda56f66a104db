#pragma once
// A deal on one price.
// Registered so that received ones are made, visited, logged and passed on;
// the body is kept as received.

#include "actions/OpaqueBodyAction.h"

class CDealPriceAction : public COpaqueLoggingAction<CDealPriceAction>
{
public:
    static constexpr ActionTypeCode kTypeCode = 0x800007;
    static constexpr const wchar_t* kLogTag = L"DEALPRICE";

    CDealPriceAction() : COpaqueLoggingAction(kTypeCode) {}
    CDealPriceAction(const CDealPriceAction&) = default;

    const wchar_t* GetName() const override { return L"Deal Price"; }
};
