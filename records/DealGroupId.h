#pragma once
// The group id of a deal: member 3 of the deal record, which travels on
// sessions whose server lists the deal-record tag 3. Deal lists show it in
// their "Group ID" column.

#include "records/DynamicMember.h"
#include "records/StrongId.h"

#include <cstdint>

class CBlobArchive;

namespace DealGroupId
{
struct CTag;
using CGroupId = CStrongId<CTag, uint32_t>;

class CDealGroupIdMetadata : public DynamicStructures::CMember
{
public:
    CGroupId Value;
};

// Blob form: the id as an unsigned 32-bit integer. Failures throw
// CBlobArchive::XBadBlob; the unchangeable form throws
// CBlobArchive::XConstError in the reading pass.
class CSerializer
{
public:
    void Serialize(CDealGroupIdMetadata& member, CBlobArchive& archive) const;
    void Serialize(const CDealGroupIdMetadata& member, CBlobArchive& archive) const;
};
}

// Start-up: member 3 of the deal record, mandatory.
void RegisterDealGroupId();
