#pragma once
// The price formats of the deal review tests: format 3, the primary, holds
// "Lots" (deal category, common), "Fee" (deal category, a value per side)
// and "Term" (instrument category); format 2, the first entry, holds
// "Venue" (common, no category) and, when asked, "Desk" (deal category, a
// value per side).

#include "pricefmt/DataTypeControl.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "pricefmt/DataTypeDefInteger.h"

#include <memory>

namespace confirmtest
{
inline CDataTypeDefContainer ConfirmFormat(int32_t id, bool withDesk = false)
{
    CDataTypeDefContainer format;
    format.SetFormatId(id);
    const auto add = [&format](const wchar_t* label, int32_t phase, int32_t counterparty, int32_t value) {
        auto definition = std::make_unique<CDataTypeDefInteger>();
        definition->Label = label;
        definition->SetPhase(phase);
        definition->SetCounterparty(counterparty);
        definition->Default = value;
        definition->CreateControl(CDataTypeControl::KindText, DataTypeInteger);
        format.AddDefinition(std::move(definition));
    };
    if (id == 3)
    {
        add(L"Lots", 1, 4, 7);
        add(L"Fee", 1, 3, 2);
        add(L"Term", 1000, 4, 4);
    }
    else
    {
        add(L"Venue", 0, 4, 5);
        if (withDesk)
            add(L"Desk", 1, 3, 1);
    }
    return format;
}
}
