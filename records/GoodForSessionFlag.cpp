#include "records/GoodForSessionFlag.h"

#include "foundation/Exception.h"
#include "records/ZQRecordOperations.h"

uint32_t CGoodForSessionFlag::EquivTo(DynamicStructures::MemberNumber, const DynamicStructures::CMember* first,
                                      const DynamicStructures::CMember* second, void* argument)
{
    if (!first || !second)
        throw kx::_std_exception<std::invalid_argument>(
            L"NULL CGoodForSessionFlag passed to CGoodForSessionFlag::EquivTo");
    static_cast<ZQRecordOperations::CCompareArgument*>(argument)->verdict =
        static_cast<const CGoodForSessionFlag*>(first)->Value == static_cast<const CGoodForSessionFlag*>(second)->Value;
    return DynamicStructures::kContinueWalk;
}

uint32_t CGoodForSessionFlag::Reset(DynamicStructures::MemberNumber, DynamicStructures::CMember& member, void*)
{
    static_cast<CGoodForSessionFlag&>(member).Value = false;
    return DynamicStructures::kContinueWalk;
}

void CGoodForSessionFlag::Register()
{
    const auto number = ZQRecordMemberTypes::GoodForSessionFlag;
    ZQRecordOperations::GetFactoryBuilder().RegisterMember<CGoodForSessionFlag>(number, DynamicStructures::Mandatory);
    ZQRecordOperations::GetResetBuilder().SetHandler(number, &Reset);
    ZQRecordOperations::GetContentComparisonBuilder().SetHandler(number, &EquivTo);
}
