#pragma once
// May the logged-on user enter a manual deal on an instrument, and is it
// available now: from the user's rights, the instrument's property flags
// and the instrument's current trading state. The price-cell menu's
// "Add Deal" item is left out, shown disabled or enabled by the answer; the
// manual spread deal checks ask it once per leg. The state test is the
// derived class's. Window thread only; the sources are only read.

#include <cstdint>
#include <functional>
#include <list>

class CInstLocator;
class CInstrumentPropertiesTree;
class ICheckPermissions;

namespace CommonManualDealUtils
{
enum eManualDealAction : int32_t
{
    // No manual deal on this instrument (the menu item is left out).
    ManualDealNotOffered = 0,
    // A manual deal may be entered now.
    ManualDealAvailable = 1,
    // Offered, but not available now (the item shows disabled).
    ManualDealUnavailable = 2,
};

class CManualDealAccessibility
{
public:
    // Property flags: "CONFIRM_VOICEDEALS" and "DISABLE_MANUAL_DEAL".
    static constexpr uint64_t kConfirmVoiceDeals = 0x1000000;
    static constexpr uint64_t kDisableManualDeal = 0x20000000;
    // State actions: a voice deal may be confirmed; a manual deal may be
    // entered.
    static constexpr uint32_t kVoiceDealAction = 0x2;
    static constexpr uint32_t kManualDealAction = 0x10;

    // Neither is owned.
    CManualDealAccessibility(const ICheckPermissions& permissions, const CInstrumentPropertiesTree& properties) noexcept
        : m_permissions(&permissions), m_properties(&properties)
    {
    }
    virtual ~CManualDealAccessibility() = default;

    eManualDealAction GetAction(const CInstLocator& instrument) const;
    // The instrument's current state allows a bit of the mask.
    virtual bool InstrumentStateAllows(const CInstLocator& instrument, uint32_t mask) const = 0;

private:
    const ICheckPermissions* m_permissions;
    const CInstrumentPropertiesTree* m_properties;
};

// The answer for one locator, as the list walks below ask it.
using CManualDealQuestion = std::function<eManualDealAction(const CManualDealAccessibility&, const CInstLocator&)>;

// An inter-period spread: its two legs (front first, or back first when
// asked) and then the spread itself; the first answer that is not
// "available" is the answer. Not a spread: not offered. The form without
// the order reads the general setting "DisplayBackMonthFirstOnAddSpreadDeal".
eManualDealAction GetSpreadManualDealAction(const CManualDealAccessibility& accessibility,
                                            const CInstLocator& spread, bool backLegFirst);
eManualDealAction GetSpreadManualDealAction(const CManualDealAccessibility& accessibility,
                                            const CInstLocator& spread);
// The best answer over a list: available as soon as one locator is, else
// "offered, not now" when one was, else not offered (also for no locators).
eManualDealAction GetBestManualDealAction(const CManualDealAccessibility& accessibility,
                                          const std::list<CInstLocator>& locators,
                                          const CManualDealQuestion& question);
// Removes every locator whose answer is not "available", keeping the order
// of the rest.
void KeepManualDealable(const CManualDealAccessibility& accessibility, std::list<CInstLocator>& locators,
                        const CManualDealQuestion& question);

// The two legs of an inter-period spread (kind 0x20D) as single periods of
// its instrument and sequence, at its first and at its second item (the
// second first when asked); nothing for any other locator. The form without
// the order reads the general setting "DisplayBackMonthFirstOnAddSpreadDeal".
void SpreadLegLocators(const CInstLocator& spread, bool backLegFirst, std::list<CInstLocator>& legs);
void SpreadLegLocators(const CInstLocator& spread, std::list<CInstLocator>& legs);
// The plain question, as a per-locator function.
eManualDealAction AskAction(const CManualDealAccessibility& accessibility, const CInstLocator& locator);
}
