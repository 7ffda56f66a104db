#pragma once
// An instrument's attribute record, pushed by the server. Its section is kept
// as bytes and passed on unchanged.

#include "actions/BaseAction.h"
#include "actions/OpaqueBodyAction.h"

class CInstAttributesDataAction : public COpaqueBodyAction<CInstAttributesDataAction, CoreActionTypes::CBaseAction>
{
public:
    static constexpr ActionTypeCode kTypeCode = 0x800020;

    CInstAttributesDataAction() : COpaqueBodyAction(kTypeCode) {}
    CInstAttributesDataAction(const CInstAttributesDataAction&) = default;

    const wchar_t* GetName() const override { return L"Instrument Attributes Data"; }
};
