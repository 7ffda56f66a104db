#include "trading/deals/ManualDealAccessibility.h"

#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/CheckPermissions.h"
#include "staticdata/tradingdb/UserRights.h"
#include "records/InstLocator.h"
#include "settings/GeneralSettings.h"
#include "settings/ToolsOptionsManager.h"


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

void SpreadLegLocators(const CInstLocator& spread, bool backLegFirst, std::list<CInstLocator>& legs)
{
    if ((spread.GetFlags() & CInstLocator::PeriodPair) == 0)
        return;
    constexpr uint32_t kLegFlags = CInstLocator::Sequence | CInstLocator::FirstItem | CInstLocator::SinglePeriod;
    const CInstLocator front(spread.GetInstrumentId(), kLegFlags, spread.GetFirstSequenceId(),
                             spread.GetFirstItemId(), 0);
    const CInstLocator back(spread.GetInstrumentId(), kLegFlags, spread.GetFirstSequenceId(),
                            spread.GetSecondItemId(), 0);
    legs.push_back(backLegFirst ? back : front);
    legs.push_back(backLegFirst ? front : back);
}

void SpreadLegLocators(const CInstLocator& spread, std::list<CInstLocator>& legs)
{
    SpreadLegLocators(spread,
                      CToolsOptionsManager::Instance(nullptr, nullptr)
                          .GetGeneralSettings()
                          .GetDisplayBackMonthFirstOnAddSpreadDeal(),
                      legs);
}

eManualDealAction GetSpreadManualDealAction(const CManualDealAccessibility& accessibility,
                                            const CInstLocator& spread, bool backLegFirst)
{
    std::list<CInstLocator> asked;
    SpreadLegLocators(spread, backLegFirst, asked);
    if (asked.empty())
        return ManualDealNotOffered;
    asked.push_back(spread);
    for (const CInstLocator& locator : asked)
        if (const eManualDealAction action = accessibility.GetAction(locator); action != ManualDealAvailable)
            return action;
    return ManualDealAvailable;
}

eManualDealAction GetSpreadManualDealAction(const CManualDealAccessibility& accessibility, const CInstLocator& spread)
{
    const bool backFirst = CToolsOptionsManager::Instance(nullptr, nullptr)
                               .GetGeneralSettings()
                               .GetDisplayBackMonthFirstOnAddSpreadDeal();
    return GetSpreadManualDealAction(accessibility, spread, backFirst);
}

eManualDealAction GetBestManualDealAction(const CManualDealAccessibility& accessibility,
                                          const std::list<CInstLocator>& locators,
                                          const CManualDealQuestion& question)
{
    bool offered = false;
    for (const CInstLocator& locator : locators)
    {
        const eManualDealAction action = question(accessibility, locator);
        if (action == ManualDealAvailable)
            return ManualDealAvailable;
        offered = offered || action == ManualDealUnavailable;
    }
    return offered ? ManualDealUnavailable : ManualDealNotOffered;
}

void KeepManualDealable(const CManualDealAccessibility& accessibility, std::list<CInstLocator>& locators,
                        const CManualDealQuestion& question)
{
    locators.remove_if(
        [&](const CInstLocator& locator) { return question(accessibility, locator) != ManualDealAvailable; });
}

eManualDealAction AskAction(const CManualDealAccessibility& accessibility, const CInstLocator& locator)
{
    return accessibility.GetAction(locator);
}
}
