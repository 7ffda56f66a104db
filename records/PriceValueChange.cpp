#include "records/PriceValueChange.h"

#include "records/ZQRecord.h"

namespace
{
constexpr uint32_t kIgnoredControlFlags = 0x2 | 0x10;
constexpr uint32_t kRightsBit = 0x10;
}

bool IsPriceValueChange(const CZQRecord& oldRecord, const CZQRecord& newRecord)
{
    return oldRecord.EqualsExceptAll(newRecord, CZQRecord::CMP_CONTROL_FLAGS) &&
           ((oldRecord.GetControlFlags() ^ newRecord.GetControlFlags()) & ~kIgnoredControlFlags) == 0 &&
           (newRecord.GetPermittedActions() & kRightsBit) == 0 && newRecord.GetSystemRank() != 0 &&
           newRecord.GetSystemRank() == oldRecord.GetSystemRank();
}
