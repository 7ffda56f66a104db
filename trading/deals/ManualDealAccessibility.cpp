#include "trading/deals/ManualDealAccessibility.h"

#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/CheckPermissions.h"
#include "staticdata/tradingdb/UserRights.h"

namespace CommonManualDealUtils
{
eManualDealAction CManualDealAccessibility::GetAction(const CInstLocator& instrument) const
{
    if (m_properties->HasPropertyFlags(instrument, kDisableManualDeal))
        return ManualDealNotOffered;
    const bool right = m_permissions->HasUserRight(UserRightDealEditing, UserRightLevelReadWrite) ||
                       m_permissions->HasUserRight(UserRightEnterManualDeals, UserRightLevelReadWrite);
    // Without a right, a voice-confirmed instrument whose state takes voice
    // deals still offers the manual deal.
    if (!right && (!InstrumentStateAllows(instrument, kVoiceDealAction) ||
                   !m_properties->HasPropertyFlags(instrument, kConfirmVoiceDeals)))
        return ManualDealNotOffered;
    if (m_permissions->HasUserRight(UserRightOverrideDealSession, UserRightLevelRead))
        return ManualDealAvailable;
    return InstrumentStateAllows(instrument, kManualDealAction) ? ManualDealAvailable : ManualDealUnavailable;
}
}
