#include "actions/PackageKindRegistration.h"

#include "actions/ActionResultFactory.h"
#include "actions/FailedActionResult.h"
#include "actions/FillActionDropped.h"
#include "actions/MultiActionRecord.h"
#include "actions/MultiActionResults.h"
#include "packages/NetPackageFactory.h"
#include "packages/PasswordInfo.h"
#include "packages/PostTradeNegotiationPackage.h"
#include "packages/TradingStaticDataLists.h"

namespace CoreActionTypes
{
void RegisterTradingDBPackageKinds(CorePackageTypes::INetPackageFactory& packages)
{
    CorePackageTypes::RegisterPackageKind<CMultiActionResults>(packages);
    CorePackageTypes::RegisterPackageKind<CPasswordInfo>(packages);
}

void RegisterActionPackageKinds(CorePackageTypes::INetPackageFactory& packages, CActionResultFactory& results)
{
    CorePackageTypes::RegisterPackageKind<CMultiActionRecord>(packages);
    CorePackageTypes::RegisterPackageKind<CPostTradeNegotiationPackage>(packages);
    results.Register(&CreateResultData<CFillActionDropped>);
    results.Register(&CreateResultData<CFailedActionResult>);
    CorePackageTypes::RegisterPackageKind<CSeriesOfSessionsListPackage>(packages);
}
}
