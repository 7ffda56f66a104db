#pragma once
// Information added to a deal after it was made.
// Registered so that received ones are made, visited, logged and passed on;
// the body is kept as received.

#include "actions/OpaqueBodyAction.h"

class CPostDealInfoAction : public COpaqueLoggingAction<CPostDealInfoAction>
{
public:
    static constexpr ActionTypeCode kTypeCode = 0x80000d;
    static constexpr const wchar_t* kLogTag = L"POST_DEAL_INFO";

    CPostDealInfoAction() : COpaqueLoggingAction(kTypeCode) {}
    CPostDealInfoAction(const CPostDealInfoAction&) = default;

    const wchar_t* GetName() const override { return L"Post Deal Information"; }
};
