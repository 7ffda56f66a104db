#pragma once
// A volume deal against the best prices.
// Registered so that received ones are made, visited, logged and passed on;
// the body is kept as received.

#include "actions/OpaqueBodyAction.h"

class CDealVolumeAction : public COpaqueLoggingAction<CDealVolumeAction>
{
public:
    static constexpr ActionTypeCode kTypeCode = 0x800008;
    static constexpr const wchar_t* kLogTag = L"DEALBEST";

    CDealVolumeAction() : COpaqueLoggingAction(kTypeCode) {}
    CDealVolumeAction(const CDealVolumeAction&) = default;

    const wchar_t* GetName() const override { return L"Find Best Single Deal"; }
};
