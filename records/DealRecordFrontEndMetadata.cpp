#include "records/DealRecordFrontEndMetadata.h"

#include "records/DealRecordMemberTypes.h"

void RegisterDealRecordFrontEndMetadata()
{
    GetDealRecordFactoryBuilder().RegisterMember<DealRecordFrontEndMetadata::CDealRecordFrontEndMetadata>(
        DealRecordMemberTypes::FrontEndMetadata, DynamicStructures::Mandatory);
}
