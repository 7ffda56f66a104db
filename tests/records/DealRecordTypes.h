#pragma once
// The start-up steps the deal record needs, run once per test process: the
// front-end metadata registers itself, then the annotations and the group id,
// then the deal record's factory is finalised.

#include "records/DealRecordFrontEndMetadata.h"
#include "records/DealRecordMemberTypes.h"

#include <mutex>

namespace recordstest
{
inline void EnsureDealRecordTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (DealRecordMemberTypes::GetDealRecordFactory().IsFinalised())
            return;
        RegisterDealRecordFrontEndMetadata();
        InitialiseDealRecordType();
    });
}
}
