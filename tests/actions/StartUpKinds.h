#pragma once
// The process-wide factories as the module's start-up fills them, once per
// test program.

#include "actions/ActionKindRegistration.h"
#include "actions/ActionResultFactory.h"
#include "actions/MultiActionFactory.h"
#include "actions/PackageKindRegistration.h"
#include "packages/NetPackageFactory.h"

#include <mutex>

namespace actionstest
{
inline void RegisterStartUpKinds()
{
    static std::once_flag once;
    std::call_once(once, [] {
        CoreActionTypes::RegisterActionKinds(CoreActionTypes::CMultiActionFactory::Get(), CActionResultFactory::Get());
        CoreActionTypes::RegisterTradingDBPackageKinds(CorePackageTypes::GetNetPackageFactory());
        CoreActionTypes::RegisterActionPackageKinds(CorePackageTypes::GetNetPackageFactory(), CActionResultFactory::Get());
    });
}
}
