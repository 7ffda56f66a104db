#include "records/LastServerSideAction.h"

#include "records/ZQRecordOperations.h"

namespace LastServerSideAction
{
uint32_t Reset(DynamicStructures::MemberNumber, DynamicStructures::CMember& member, void*)
{
    static_cast<CLastServerSideAction&>(member).Value = 1;
    return DynamicStructures::kContinueWalk;
}

void Register()
{
    const auto number = ZQRecordMemberTypes::LastServerSideAction;
    ZQRecordOperations::GetFactoryBuilder().RegisterMember<CLastServerSideAction>(number,
                                                                                  DynamicStructures::Mandatory);
    ZQRecordOperations::GetResetBuilder().SetHandler(number, &Reset);
}
}
