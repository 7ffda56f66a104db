#include "records/TotalOrderQuantity.h"

#include "records/ZQRecordOperations.h"

namespace TotalOrderQuantity
{
uint32_t Reset(DynamicStructures::MemberNumber, DynamicStructures::CMember& member, void*)
{
    static_cast<CTotalOrderQuantity&>(member).Value = CTotalOrderQuantity::CQuantity();
    return DynamicStructures::kContinueWalk;
}

uint32_t EquivTo(DynamicStructures::MemberNumber, const DynamicStructures::CMember*, const DynamicStructures::CMember*,
                 void* argument)
{
    static_cast<ZQRecordOperations::CCompareArgument*>(argument)->verdict = true;
    return DynamicStructures::kContinueWalk;
}

void Register()
{
    const auto number = ZQRecordMemberTypes::TotalOrderQuantity;
    ZQRecordOperations::GetFactoryBuilder().RegisterMember<CTotalOrderQuantity>(number, DynamicStructures::Mandatory);
    ZQRecordOperations::GetResetBuilder().SetHandler(number, &Reset);
    ZQRecordOperations::GetContentComparisonBuilder().SetHandler(number, &EquivTo);
}
}
