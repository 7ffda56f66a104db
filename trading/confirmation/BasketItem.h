#pragma once
// One entry of the deal basket: a private copy of another party's price as
// it was when added, the session it belongs to, the quantity to deal and
// the party that deals it. Copied by value; the copies share the price.

#include "records/ActionTarget.h"
#include "records/PriceLocator.h"
#include "records/ZQRecord.h"

#include <cstdint>
#include <memory>

class CBasketItem
{
public:
    using CQuantity = CZQRecord::CQuantity;

    // The price copy, taken when the entry is made.
    std::shared_ptr<const CZQRecord> price;
    // The key of the price's session (its connector id).
    int32_t sessionKey = 0;
    // Finds the live price.
    CPriceLocator locator;
    CQuantity quantity{0, 1};
    // The dealing party; the broker id stays 0, the account id is the
    // window's choice.
    int32_t companyId = 0;
    int32_t traderId = 0;
    int32_t userId = 0;
    int32_t brokerId = 0;
    int32_t accountId = 0;

    // The party as a deal action names it.
    CActionTarget GetAggressor() const noexcept
    {
        return CActionTarget(companyId, traderId, userId, brokerId, accountId);
    }
};
