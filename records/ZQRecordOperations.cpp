#include "records/ZQRecordOperations.h"

#include "records/DynamicExceptions.h"

#include <initializer_list>
#include <utility>

namespace ZQRecordOperations
{
namespace
{
// Made together on first use, destroyed together at exit.
struct CStatics
{
    DynamicStructures::CFactory factory{L"CZQRecord"};
    DynamicStructures::CFactory::CBuilder factoryBuilder;
    DynamicStructures::COperationTable reset;
    DynamicStructures::CBinaryOperationTable contentComparison;
    DynamicStructures::CBinaryOperationTable fullComparison;
    DynamicStructures::COperationTable::CBuilder resetBuilder;
    DynamicStructures::CBinaryOperationTable::CBuilder contentComparisonBuilder;
    DynamicStructures::CBinaryOperationTable::CBuilder fullComparisonBuilder;
};

CStatics& Statics()
{
    static CStatics statics;
    return statics;
}
}

DynamicStructures::CFactory& GetFactory() { return Statics().factory; }
DynamicStructures::CFactory::CBuilder& GetFactoryBuilder() { return Statics().factoryBuilder; }
DynamicStructures::COperationTable& GetResetOperation() { return Statics().reset; }
DynamicStructures::COperationTable::CBuilder& GetResetBuilder() { return Statics().resetBuilder; }
DynamicStructures::CBinaryOperationTable& GetContentComparison() { return Statics().contentComparison; }
DynamicStructures::CBinaryOperationTable::CBuilder& GetContentComparisonBuilder()
{
    return Statics().contentComparisonBuilder;
}
DynamicStructures::CBinaryOperationTable& GetFullComparison() { return Statics().fullComparison; }
DynamicStructures::CBinaryOperationTable::CBuilder& GetFullComparisonBuilder()
{
    return Statics().fullComparisonBuilder;
}
}

namespace
{
uint32_t ContinueWithoutMember(DynamicStructures::MemberNumber, void*)
{
    return DynamicStructures::kContinueWalk;
}

uint32_t VerdictTrue(DynamicStructures::MemberNumber, const DynamicStructures::CMember*,
                     const DynamicStructures::CMember*, void* argument)
{
    static_cast<ZQRecordOperations::CCompareArgument*>(argument)->verdict = true;
    return DynamicStructures::kContinueWalk;
}
}

void InitialiseZQRecordOperations()
{
    using namespace ZQRecordOperations;
    DynamicStructures::CFactory& factory = GetFactory();
    factory.Finalise(GetFactoryBuilder());

    auto& reset = GetResetBuilder();
    if (reset.IsUsed())
        throw DynamicStructures::XOperationBuilderAlreadyFinalised();
    reset.SetDefaultAbsentHandler(&ContinueWithoutMember);
    GetResetOperation().Finalise(reset, factory);

    for (auto [table, builder] : {std::pair{&GetContentComparison(), &GetContentComparisonBuilder()},
                                  std::pair{&GetFullComparison(), &GetFullComparisonBuilder()}})
    {
        if (builder->IsUsed())
            throw DynamicStructures::XOperationBuilderAlreadyFinalised();
        builder->SetDefaultHandler(&VerdictTrue);
        table->Finalise(*builder, factory);
    }
}
