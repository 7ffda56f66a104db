#pragma once
// The clearing information of a deal.
// Registered so that received ones are made, visited, logged and passed on;
// the body is kept as received.

#include "actions/OpaqueBodyAction.h"

class CClearingDealInfoAction : public COpaqueLoggingAction<CClearingDealInfoAction>
{
public:
    static constexpr ActionTypeCode kTypeCode = 0x80000f;
    static constexpr const wchar_t* kLogTag = L"CLEARING_DEAL_INFO";

    CClearingDealInfoAction() : COpaqueLoggingAction(kTypeCode) {}
    CClearingDealInfoAction(const CClearingDealInfoAction&) = default;

    const wchar_t* GetName() const override { return L"Clearing Deal Information"; }
};
