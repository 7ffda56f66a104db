#pragma once
// A deal on an implied price as a whole.
// Registered so that received ones are made, visited, logged and passed on;
// the body is kept as received.

#include "actions/OpaqueBodyAction.h"

namespace DuviZode
{
class CDealAction : public COpaqueLoggingAction<CDealAction>
{
public:
    static constexpr ActionTypeCode kTypeCode = 0x800009;
    static constexpr const wchar_t* kLogTag = L"DEALCALCULATION";

    CDealAction() : COpaqueLoggingAction(kTypeCode) {}
    CDealAction(const CDealAction&) = default;

    const wchar_t* GetName() const override { return L"Deal Implied Price"; }
};
}
