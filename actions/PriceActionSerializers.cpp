#include "actions/PriceActionSerializers.h"

#include "actions/PriceInsAction.h"
#include "actions/PriceUpdAction.h"
#include "records/ActionMemberTypes.h"
#include "records/GoodForSessionName.h"
#include "records/OrderProcessingCapability.h"
#include "records/SerializerTrampolines.h"

namespace
{
template <typename A> void RegisterPriceAction(Serialization::CSerializerRegistry& registry)
{
    using Members = ActionMemberTypes::EMembers;
    registry.RegisterNonDynamic<A, typename A::CLegacySerializer>(A::kSerializerTypeId);
    registry.RegisterMember<A, Members,
                            DynamicStructures::CMemberSelector<Members::GoodForSessionName, CGoodForSessionName>,
                            CMemberSerializer<CGoodForSessionName::CSerializer>, OrderProcessing::CSubManifest>(
        A::kSerializerTypeId, OrderProcessing::kGoodForSessionCapability);
}
}

void RegisterPriceActionSerializers(Serialization::CSerializerRegistry& registry)
{
    RegisterPriceAction<CPriceInsAction>(registry);
    RegisterPriceAction<CPriceUpdAction>(registry);
}
