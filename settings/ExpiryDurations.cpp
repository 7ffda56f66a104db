#include "settings/ExpiryDurations.h"

#include "settings/GeneralSettings.h"
#include "settings/ToolsOptionsManager.h"

namespace
{
constexpr uint32_t kMinimum = 1;
constexpr uint32_t kMaximum = 4233599;
}

uint32_t GetMinimumExpiryDuration()
{
    return kMinimum;
}

uint32_t GetMaximumExpiryDuration()
{
    return kMaximum;
}

bool IsValidExpiryDuration(uint32_t seconds)
{
    return seconds > 0 && seconds <= kMaximum;
}

uint32_t GetDefaultPriceExpiryDuration()
{
    return CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().GetPriceExpiryDefaultInsertDuration();
}
