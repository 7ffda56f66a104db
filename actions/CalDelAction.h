#pragma once
// An implied price the server calculated and deleted.
// Registered so that received ones are made, visited, logged and passed on;
// the body is kept as received.

#include "actions/OpaqueBodyAction.h"

namespace DuviZode
{
class CCalDelAction : public COpaqueLoggingAction<CCalDelAction>
{
public:
    static constexpr ActionTypeCode kTypeCode = 0x80000c;
    static constexpr const wchar_t* kLogTag = L"CALDEL";

    CCalDelAction() : COpaqueLoggingAction(kTypeCode) {}
    CCalDelAction(const CCalDelAction&) = default;

    const wchar_t* GetName() const override { return L"Implied Price Delete"; }
};
}
