#pragma once
// The number edit that suits an instrument's prices: a decimal edit with the
// instrument's decimals in the user's currency notation, or a treasury price
// edit bounded by the instrument's lowest and highest price.

#include <memory>

#include "records/InstLocator.h"

class CNumEditWnd;
class IInstrumentPropertiesSource;

namespace InstrumentProperties
{
class CRecord;
}

// A new, unparented edit for the record's price display kind (0 decimal,
// 1 treasury); null for any other kind.
std::unique_ptr<CNumEditWnd> CreatePriceEdit(const InstrumentProperties::CRecord& record);
// The same for the property record that applies to the locator.
std::unique_ptr<CNumEditWnd> CreatePriceEditForLocator(IInstrumentPropertiesSource& properties,
                                                       const CInstLocator& locator);
