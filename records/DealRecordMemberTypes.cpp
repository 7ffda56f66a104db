#include "records/DealRecordMemberTypes.h"

#include "records/DealGroupId.h"
#include "records/DealRecordAnnotations.h"

namespace
{
// The factory followed by its builder; made together on first use.
struct CStatics
{
    DynamicStructures::CFactory factory{L"CDealRecord"};
    DynamicStructures::CFactory::CBuilder builder;
};

CStatics& Statics()
{
    static CStatics statics;
    return statics;
}
}

DynamicStructures::CFactory& DealRecordMemberTypes::GetDealRecordFactory()
{
    return Statics().factory;
}

DynamicStructures::CFactory::CBuilder& GetDealRecordFactoryBuilder()
{
    return Statics().builder;
}

void InitialiseDealRecordType()
{
    RegisterDealRecordAnnotations();
    RegisterDealGroupId();
    DealRecordMemberTypes::GetDealRecordFactory().Finalise(GetDealRecordFactoryBuilder());
}
