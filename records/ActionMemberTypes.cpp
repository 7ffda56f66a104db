#include "records/ActionMemberTypes.h"

namespace ActionMemberTypes
{
namespace
{
// The factory of each price action, followed by its builder.
struct CStatics
{
    DynamicStructures::CFactory insertFactory{L"CPriceInsAction"};
    DynamicStructures::CFactory::CBuilder insertBuilder;
    DynamicStructures::CFactory updateFactory{L"CPriceUpdAction"};
    DynamicStructures::CFactory::CBuilder updateBuilder;
};

CStatics& Statics()
{
    static CStatics statics;
    return statics;
}
}

DynamicStructures::CFactory& GetPriceInsActionFactory() { return Statics().insertFactory; }
DynamicStructures::CFactory::CBuilder& GetPriceInsActionFactoryBuilder() { return Statics().insertBuilder; }
DynamicStructures::CFactory& GetPriceUpdActionFactory() { return Statics().updateFactory; }
DynamicStructures::CFactory::CBuilder& GetPriceUpdActionFactoryBuilder() { return Statics().updateBuilder; }

void FinalisePriceActionFactories()
{
    GetPriceInsActionFactory().Finalise(GetPriceInsActionFactoryBuilder());
    GetPriceUpdActionFactory().Finalise(GetPriceUpdActionFactoryBuilder());
}
}
