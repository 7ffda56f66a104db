#pragma once
// The check of a price field against its instrument's stepping rules and
// price range, for order prices (the order entry dialog) or deal prices (the
// deal editor).

#include "platform/windowing/EditControl.h"
#include "records/InstLocator.h"

#include <cstdint>

class CNumEdit;
class IInstrumentPropertiesSource;

struct PriceFieldCheck
{
    enum : int32_t
    {
        OrderPrice = 1, // checked by the first stepping rules
        DealPrice = 2,  // checked by the second
    };

    // properties: those of the session's trading database (not owned).
    PriceFieldCheck(IInstrumentPropertiesSource* properties, const CInstLocator& locator, int32_t kind)
        : properties(properties), locator(locator), kind(kind)
    {
    }

    // The field holds text, and the edit's value is a price on the grid of
    // the kind's stepping rules within the instrument's lowest and highest
    // price (1e-7 allowed either way). Any other kind fails.
    bool IsValid(const platform::IEditControl& window, const CNumEdit& edit) const;

    IInstrumentPropertiesSource* properties;
    CInstLocator locator;
    int32_t kind;
};
