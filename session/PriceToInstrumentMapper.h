#pragma once
// The instrument a price belongs to, by its price locator.

#include "records/InstLocator.h"

#include <optional>

class CPriceLocator;

class IPriceToInstrumentMapper
{
public:
    virtual ~IPriceToInstrumentMapper() = default;
    // None when the price is not known.
    virtual std::optional<CInstLocator> MapPriceToInstrument(const CPriceLocator& price) const = 0;
};
