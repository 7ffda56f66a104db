#include "features/instruments/RollingUtils.h"

#include "staticdata/instruments/Sequence.h"
#include "staticdata/instruments/SequenceItem.h"

namespace nsRollingUtils
{
const CSequenceItem* FollowTenor(const CSequence& sequence, const CSequenceItem* item, uint32_t tenor)
{
    if (!item || tenor == 0)
        return item;
    const auto& entries = item->GetTenors().GetEntries();
    const auto found = entries.find(tenor);
    return found == entries.end() ? nullptr : sequence.GetItems().FindItem(found->second);
}

int32_t RollingDistance(const CSequence& sequence, const CSequenceItem* a, const CSequenceItem* b, uint32_t tenor)
{
    if (!a || !b)
        return 0;
    const CSequenceItem* from = FollowTenor(sequence, a, tenor);
    const CSequenceItem* to = FollowTenor(sequence, b, tenor);
    if (!from || !to)
        throw XInvalidRollingItem();
    return static_cast<int32_t>(static_cast<int64_t>(to->GetPosition()) - static_cast<int64_t>(from->GetPosition()));
}
}
