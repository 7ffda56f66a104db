#pragma once
// An instrument built from legs (kind 400).

#include "staticdata/InstTypeBase.h"

class CInstTypeCombination : public CInstTypeBase
{
public:
    CInstTypeCombination(uint32_t instrumentId, std::wstring code, std::wstring name)
        : CInstTypeBase(KindCombination, instrumentId, std::move(code), std::move(name))
    {
    }
    const wchar_t* GetTypeName() const noexcept override { return GetInstrumentTypeName(KindCombination); }
};
