#pragma once
// Rules shared by rolling items and the price sheet wizard: following a
// sequence item through a tenor, and how many positions apart two items are
// once followed.

#include <cstdint>
#include <stdexcept>

#include "foundation/Exception.h"

class CSequence;
class CSequenceItem;

namespace nsRollingUtils
{
// An item that cannot be followed through the tenor asked for.
class XInvalidRollingItem : public kx::_std_exception<std::runtime_error>
{
public:
    XInvalidRollingItem() : kx::_std_exception<std::runtime_error>(L"Invalid sequence for rolling") {}
};

// The item of the sequence that the item names for the tenor; the item
// itself for tenor 0; null when the item is null or names none.
const CSequenceItem* FollowTenor(const CSequence& sequence, const CSequenceItem* item, uint32_t tenor);

// b's position minus a's once both are followed through the tenor; 0 when
// either is null. Throws XInvalidRollingItem when either cannot be followed.
int32_t RollingDistance(const CSequence& sequence, const CSequenceItem* a, const CSequenceItem* b, uint32_t tenor);
}
