#include "prices/implied/PricePredicate.h"

#include "records/CalculatedZqRecord.h"

namespace DuviZode
{
const CNullPredicate& CNullPredicate::Get()
{
    static const CNullPredicate instance;
    return instance;
}

bool CPriceStatePredicate::Accept(const CZQRecord& price) const
{
    if (!price.HasStateIn(m_stateMask))
        return false;
    const CCalculatedZqRecord* implied = CCalculatedZqRecord::AsImplied(price);
    if (!implied)
        return !price.IsDeletePending();
    return implied->GetGenerationDepth() <= m_maximumDepth && implied->GetConstituentCount() <= m_maximumCount;
}

bool CNotGeneratedByCals::Accept(const CZQRecord& price) const
{
    return !IsLocallyCalculatedPrice(price);
}

const CNotGeneratedByCals& CNotGeneratedByCals::Get()
{
    static const CNotGeneratedByCals instance;
    return instance;
}
}
