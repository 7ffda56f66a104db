#pragma once
// The process-wide member factory of the price record and its three generic
// operations (reset, content comparison, full comparison), each with its
// builder. They exist from static construction on, empty; the extension
// members register themselves with the builders at start-up, and
// InitialiseZQRecordOperations finalises them all before the first price
// record is made.

#include "records/BinaryOperationTable.h"
#include "records/DynamicFactory.h"
#include "records/OperationTable.h"

#include <cstdint>

namespace ZQRecordMemberTypes
{
// Member numbers of the price record's dynamic members.
enum EMembers : int32_t
{
    LastServerSideAction = 2,
    TotalOrderQuantity = 3,
    GoodForSessionFlag = 6,
};
}

namespace ZQRecordOperations
{
// The argument of both comparisons: the caller's field mask and the verdict,
// which starts true and which every handler overwrites in member order.
struct CCompareArgument
{
    uint32_t mask = 0;
    bool verdict = true;
};

// The factory is named "CZQRecord".
DynamicStructures::CFactory& GetFactory();
DynamicStructures::CFactory::CBuilder& GetFactoryBuilder();
DynamicStructures::COperationTable& GetResetOperation();
DynamicStructures::COperationTable::CBuilder& GetResetBuilder();
DynamicStructures::CBinaryOperationTable& GetContentComparison();
DynamicStructures::CBinaryOperationTable::CBuilder& GetContentComparisonBuilder();
DynamicStructures::CBinaryOperationTable& GetFullComparison();
DynamicStructures::CBinaryOperationTable::CBuilder& GetFullComparisonBuilder();
}

// Start-up, after the extension members have registered themselves: finalises
// the factory from its builder, then the reset operation (absent members
// continue the walk), the content comparison and the full comparison (both
// default to a true verdict). A second call throws
// XOperationBuilderAlreadyFinalised or a finalisation failure.
void InitialiseZQRecordOperations();
