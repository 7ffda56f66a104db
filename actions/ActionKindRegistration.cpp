#include "actions/ActionKindRegistration.h"

#include "actions/ActionQuenched.h"
#include "actions/ActionResultFactory.h"
#include "actions/CalDealFailed.h"
#include "actions/CalDelAction.h"
#include "actions/CalInsAction.h"
#include "actions/ClearingDealInfoAction.h"
#include "actions/DealAction.h"
#include "actions/DealConfirmAction.h"
#include "actions/DealPriceAction.h"
#include "actions/DealSpreadBreakAction.h"
#include "actions/DealSummaryAction.h"
#include "actions/DealVolumeAction.h"
#include "actions/InstAttributesDataAction.h"
#include "actions/MultiActionFactory.h"
#include "actions/PackageKindRegistration.h"
#include "actions/OptionExerciseAction.h"
#include "actions/PostDealInfoAction.h"
#include "actions/PriceDelAction.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceMatcherAction.h"
#include "actions/PriceUpdAction.h"
#include "actions/VoiceDealConfirmAction.h"
#include "packages/NetPackageFactory.h"

#include <mutex>

namespace CoreActionTypes
{
namespace
{
template <typename A> void RegisterKind(CMultiActionFactory& actions)
{
    actions.Register(A::kTypeCode, &CreateAction<A>);
}
}

void RegisterActionKinds(CMultiActionFactory& actions, CActionResultFactory& results)
{
    results.Register(&CreateResultData<DuviZode::CCalDealFailed>);
    results.Register(&CreateResultData<CActionQuenched>);

    RegisterKind<CDealPriceAction>(actions);
    RegisterKind<CDealVolumeAction>(actions);
    RegisterKind<CDealConfirmAction>(actions);
    RegisterKind<CDealSpreadBreakAction>(actions);
    RegisterKind<CVoiceDealConfirmAction>(actions);
    RegisterKind<CPostDealInfoAction>(actions);
    RegisterKind<CClearingDealInfoAction>(actions);
    RegisterKind<COptionExerciseAction>(actions);
    RegisterKind<CPriceInsAction>(actions);
    RegisterKind<CPriceUpdAction>(actions);
    RegisterKind<CPriceDelAction>(actions);
    RegisterKind<CPriceMatcherAction>(actions);
    RegisterKind<CDealSummaryAction>(actions);
    RegisterKind<CInstAttributesDataAction>(actions);
    RegisterKind<DuviZode::CDealAction>(actions);
    RegisterKind<DuviZode::CCalInsAction>(actions);
    RegisterKind<DuviZode::CCalDelAction>(actions);
}

void RegisterProcessWideActionKinds()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterActionKinds(CMultiActionFactory::Get(), CActionResultFactory::Get());
        RegisterTradingDBPackageKinds(CorePackageTypes::GetNetPackageFactory());
        RegisterActionPackageKinds(CorePackageTypes::GetNetPackageFactory(), CActionResultFactory::Get());
    });
}
}
