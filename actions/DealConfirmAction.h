#pragma once
// The confirmation of a deal, carrying the whole deal record.
// Registered so that received ones are made, visited, logged and passed on;
// the body is kept as received.

#include "actions/OpaqueBodyAction.h"

class CDealConfirmAction : public COpaqueLoggingAction<CDealConfirmAction>
{
public:
    static constexpr ActionTypeCode kTypeCode = 1;
    static constexpr const wchar_t* kLogTag = L"DEALCONFIRM";

    CDealConfirmAction() : COpaqueLoggingAction(kTypeCode) {}
    CDealConfirmAction(const CDealConfirmAction&) = default;

    const wchar_t* GetName() const override { return L"Deal Confirmation"; }
};
