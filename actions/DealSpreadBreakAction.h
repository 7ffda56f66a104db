#pragma once
// The break of a spread deal into its two legs.
// Registered so that received ones are made, visited, logged and passed on;
// the body is kept as received.

#include "actions/OpaqueBodyAction.h"

class CDealSpreadBreakAction : public COpaqueLoggingAction<CDealSpreadBreakAction>
{
public:
    static constexpr ActionTypeCode kTypeCode = 0x80000e;
    static constexpr const wchar_t* kLogTag = L"SPREADBREAK";

    CDealSpreadBreakAction() : COpaqueLoggingAction(kTypeCode) {}
    CDealSpreadBreakAction(const CDealSpreadBreakAction&) = default;

    const wchar_t* GetName() const override { return L"Deal Spread Break"; }
};
