#pragma once
// The check of a price field against its instrument's stepping rules and
// price range, for order prices (the order entry dialog) or deal prices (the
// deal editor).

#include "foundation/DataHandle.h"
#include "platform/windowing/EditControl.h"
#include "records/InstLocator.h"

#include <cstdint>
#include <utility>

class CNumEdit;
class IInstrumentPropertiesSource;

struct PriceFieldCheck
{
    enum : int32_t
    {
        OrderPrice = 1, // checked by the first stepping rules
        DealPrice = 2,  // checked by the second
    };

    // The properties tree of the session's trading database, keyed by its
    // server: a properties update (a foreign tree's among them) replaces it
    // while the check lives, so it is looked up at every check.
    using CPropertiesHandle = CDataHandle<IInstrumentPropertiesSource, int32_t>;

    PriceFieldCheck(CPropertiesHandle properties, const CInstLocator& locator, int32_t kind)
        : properties(std::move(properties)), locator(locator), kind(kind)
    {
    }

    // The field holds text, and the edit's value is a price on the grid of
    // the kind's stepping rules within the instrument's lowest and highest
    // price (1e-7 allowed either way). Any other kind fails, and so does a
    // check whose properties went.
    bool IsValid(const platform::IEditControl& window, const CNumEdit& edit) const;

    CPropertiesHandle properties;
    CInstLocator locator;
    int32_t kind;
};
