#pragma once
// Price formats of deal terms for the deal editor's tests: one text term
// ("Term " and its party code) for each party given.

#include "pricefmt/DataTypeControl.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "pricefmt/DataTypeDefString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

namespace dealtermtest
{
inline CDataTypeDefContainer Format(int32_t id, std::initializer_list<int32_t> counterparties)
{
    CDataTypeDefContainer format;
    format.SetFormatId(id);
    for (int32_t counterparty : counterparties)
    {
        auto definition = std::make_unique<CDataTypeDefString>();
        definition->Label = L"Term " + std::to_wstring(counterparty);
        definition->SetCounterparty(counterparty);
        EXPECT_TRUE(definition->CreateControl(CDataTypeControl::KindText, DataTypeString));
        format.AddDefinition(std::move(definition));
    }
    return format;
}
}
