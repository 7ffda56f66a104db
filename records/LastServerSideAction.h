#pragma once
// The last server-side action of a price: a dynamic member of the price record
// (member 2) that travels on sessions whose server lists the price-record
// extension tag 1. The client carries its value unchanged and never reads it.

#include "records/DynamicMember.h"
#include "records/ValueMemberSerializer.h"

#include <cstdint>

namespace LastServerSideAction
{
class CLastServerSideAction : public DynamicStructures::CMember
{
public:
    int32_t Value = 1;
};

// Blob form: a signed 32-bit integer.
class CLastServerSideActionSerializer : public CValueMemberSerializer<CLastServerSideAction>
{
};

// Reset handler of the price record: the value becomes 1; returns 1.
uint32_t Reset(DynamicStructures::MemberNumber number, DynamicStructures::CMember& member, void* argument);

// Start-up: member 2 of the price record, mandatory, with its reset handler.
void Register();
}
