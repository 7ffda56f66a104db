#pragma once
// The dynamic members of the price insert and update actions: their member
// numbers and the two process-wide member factories ("CPriceInsAction",
// "CPriceUpdAction") with their builders. The members register themselves
// with the builders at start-up; the factories are finalised afterwards, in
// the same start-up, before the first price action is made.

#include "records/DynamicFactory.h"

#include <cstdint>

namespace ActionMemberTypes
{
enum EMembers : int32_t
{
    GoodForSessionName = 0,
};

DynamicStructures::CFactory& GetPriceInsActionFactory();
DynamicStructures::CFactory::CBuilder& GetPriceInsActionFactoryBuilder();
DynamicStructures::CFactory& GetPriceUpdActionFactory();
DynamicStructures::CFactory::CBuilder& GetPriceUpdActionFactoryBuilder();

// Finalises the insert's factory from its builder, then the update's. A
// second call throws XBuilderAlreadyFinalised.
void FinalisePriceActionFactories();
}
