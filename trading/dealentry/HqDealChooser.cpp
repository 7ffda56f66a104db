#include "trading/dealentry/HqDealChooser.h"

#include "prices/implied/PriceAdapt.h"

#include <cmath>

namespace
{
constexpr double kHiddenTolerance = 1e-7;
}

bool CHqDealChooser::CollectDeals(const CQuantity& wanted, CDeals& deals, CPrice& averagePrice)
{
    CQuantity remaining;
    CQuantity allocated;
    CPrice value;
    if (!CollectVisible(wanted, deals, averagePrice, remaining, allocated, value))
        return false;
    // Prices taken whole that hide more at the same price.
    CCandidates hiddenPrices;
    for (const auto& [price, quantity] : deals)
        if (quantity == m_adaptor->GetMaximumDealQuantity(*price) &&
            m_adaptor->GetHiddenQuantity(*price).ToDouble() > kHiddenTolerance &&
            std::abs(price->GetHiddenPriceDelta().ToDouble()) <= kHiddenTolerance)
            hiddenPrices.push_back(price);
    CDeals hiddenDeals;
    Allocate(hiddenPrices, true, remaining, allocated, value, hiddenDeals);
    auto deal = deals.begin();
    for (const auto& [price, quantity] : hiddenDeals)
    {
        while (deal != deals.end() && !(deal->first->GetPriceLocator() == price->GetPriceLocator()))
            ++deal;
        if (deal == deals.end())
            break;
        deal->second += quantity;
    }
    if (!allocated)
        return false;
    averagePrice = Average(value, allocated);
    return m_predicate->Finished(remaining);
}
