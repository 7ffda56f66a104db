#pragma once
// The dynamic members of the deal record: their numbers and the process-wide
// member factory ("CDealRecord") with its builder. The members register
// themselves with the builder at start-up and the factory is finalised
// afterwards, before the first deal record is made.

#include "records/DynamicFactory.h"

#include <cstdint>

namespace DealRecordMemberTypes
{
enum EMembers : int32_t
{
    FrontEndMetadata = 0, // the arrival time; never travels
    Annotations = 1,
    GroupId = 3,
};

DynamicStructures::CFactory& GetDealRecordFactory();
}

DynamicStructures::CFactory::CBuilder& GetDealRecordFactoryBuilder();

// Start-up, after RegisterDealRecordFrontEndMetadata: registers the
// annotations and the group id, then finalises the deal record's factory. A
// second call throws the factory framework's exceptions.
void InitialiseDealRecordType();
