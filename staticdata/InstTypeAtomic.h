#pragma once
// A single instrument (kind 100).

#include "staticdata/InstTypeBase.h"

class CInstTypeAtomic : public CInstTypeBase
{
public:
    CInstTypeAtomic(uint32_t instrumentId, std::wstring code, std::wstring name)
        : CInstTypeBase(KindAtomic, instrumentId, std::move(code), std::move(name))
    {
    }
    const wchar_t* GetTypeName() const noexcept override { return GetInstrumentTypeName(KindAtomic); }
};
