#pragma once
// The total order quantity of a price: a dynamic member of the price record
// (member 3) that travels on sessions whose server lists the price-record
// extension tag 0. It never makes two prices differ in content.

#include "foundation/DiscriminatedRational.h"
#include "records/DynamicMember.h"
#include "records/ValueMemberSerializer.h"

#include <cstdint>

namespace TotalOrderQuantity
{
class CTotalOrderQuantity : public DynamicStructures::CMember
{
public:
    using CQuantity = Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CQuantityTag>;

    CQuantity Value; // 0/1
};

// Blob form: the rational, 16 bytes; a read value is normalised, and a
// failed read leaves the value as it was.
class CTotalOrderQuantitySerializer : public CValueMemberSerializer<CTotalOrderQuantity>
{
};

// Generic-operation handlers of the price record: reset to 0/1, and a content
// verdict of true. Both return 1.
uint32_t Reset(DynamicStructures::MemberNumber number, DynamicStructures::CMember& member, void* argument);
uint32_t EquivTo(DynamicStructures::MemberNumber number, const DynamicStructures::CMember* first,
                 const DynamicStructures::CMember* second, void* argument);

// Start-up: member 3 of the price record, mandatory, with its reset and
// content-comparison handlers.
void Register();
}
