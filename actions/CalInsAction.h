#pragma once
// An implied price the server calculated and inserted.
// Registered so that received ones are made, visited, logged and passed on;
// the body is kept as received.

#include "actions/OpaqueBodyAction.h"

namespace DuviZode
{
class CCalInsAction : public COpaqueLoggingAction<CCalInsAction>
{
public:
    static constexpr ActionTypeCode kTypeCode = 0x80000b;
    static constexpr const wchar_t* kLogTag = L"CALINS";

    CCalInsAction() : COpaqueLoggingAction(kTypeCode) {}
    CCalInsAction(const CCalInsAction&) = default;

    const wchar_t* GetName() const override { return L"Implied Price Insert"; }
};
}
