#pragma once
// The confirmation of a voice deal.
// Registered so that received ones are made, visited, logged and passed on;
// the body is kept as received.

#include "actions/OpaqueBodyAction.h"

class CVoiceDealConfirmAction : public COpaqueLoggingAction<CVoiceDealConfirmAction>
{
public:
    static constexpr ActionTypeCode kTypeCode = 0x80000a;
    static constexpr const wchar_t* kLogTag = L"VOICEDEAL_CONFIRM";

    CVoiceDealConfirmAction() : COpaqueLoggingAction(kTypeCode) {}
    CVoiceDealConfirmAction(const CVoiceDealConfirmAction&) = default;

    const wchar_t* GetName() const override { return L"Voice Deal Confirmation"; }
};
