#include "records/GoodForSessionName.h"

#include "records/ActionMemberTypes.h"

void CGoodForSessionName::Register()
{
    const auto number = ActionMemberTypes::GoodForSessionName;
    ActionMemberTypes::GetPriceInsActionFactoryBuilder().RegisterMember<CGoodForSessionName>(
        number, DynamicStructures::Mandatory);
    ActionMemberTypes::GetPriceUpdActionFactoryBuilder().RegisterMember<CGoodForSessionName>(
        number, DynamicStructures::Mandatory);
}
