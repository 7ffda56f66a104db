#include "staticdata/tradingdb/MarketEventManager.h"

#include "staticdata/tradingdb/CheckPermissions.h"

bool CMarketEventManager::CanEditMarketEvents(const ICheckPermissions& permissions)
{
    return permissions.HasUserRight(kReadWriteRight, kRightLevel);
}

bool CMarketEventManager::CanViewMarketEvents(const ICheckPermissions& permissions)
{
    return permissions.HasUserRight(kReadWriteRight, kRightLevel) || permissions.HasUserRight(kReadRight, kRightLevel);
}
