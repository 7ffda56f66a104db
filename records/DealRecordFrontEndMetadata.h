#pragma once
// The time at which this client received a deal: member 0 of the deal record.
// It is stamped whenever the deal's fixed section is read and never travels.

#include "foundation/SystemTime.h"
#include "records/DynamicMember.h"

namespace DealRecordFrontEndMetadata
{
class CDealRecordFrontEndMetadata : public DynamicStructures::CMember
{
public:
    CSystemTime Value; // all fields 0 until the deal is read
};
}

// Start-up: member 0 of the deal record, mandatory.
void RegisterDealRecordFrontEndMetadata();
