#include "prices/implied/CalsClient.h"

#include "prices/implied/PricePredicate.h"

namespace DuviZode
{
const CZQRecord* CCalsClientProxy::FindBestPrice(const CInstLocator& locator, int32_t side,
                                                 const CPricePredicate& predicate, const CPricePredicate&)
{
    return m_inner.FindBestPrice(locator, side, predicate, CNullPredicate::Get());
}
}
