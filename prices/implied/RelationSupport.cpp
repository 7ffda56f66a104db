#include "prices/implied/RelationSupport.h"

#include "staticdata/instruments/Sequence.h"

namespace DuviZode
{
std::optional<uint32_t> FirstTradingPosition(const CSequence& sequence, const CSystemTime& now)
{
    const CSequenceItemContainer& items = sequence.GetItems();
    for (size_t index = 0; index < items.GetCount(); ++index)
        if (const CSequenceItem* item = items.GetItem(index); item && now < item->GetTradingEnd())
            return item->GetPosition();
    return std::nullopt;
}
}
