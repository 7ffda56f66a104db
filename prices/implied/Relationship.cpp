#include "prices/implied/Relationship.h"

#include "records/CalculatedZqRecord.h"

namespace DuviZode
{
bool CRelationship::Accept(const CZQRecord& price) const
{
    const CCalculatedZqRecord* implied = CCalculatedZqRecord::AsImplied(price);
    if (!implied)
        return true;
    if (implied->GetRelationship() == this)
        return false;
    return AcceptConstituents(*implied);
}

bool CRelationship::AcceptConstituents(const CCalculatedZqRecord& implied) const
{
    for (const CCalculatedZqRecord::CConstituent* entry : implied.GetConstituents())
        if (entry->GetRecord() && !Accept(*entry->GetRecord()))
            return false;
    return true;
}
}
