#pragma once
// The session's registry of the windows that summarise an instrument's
// prices: the session keeps a price summary only for instruments that have
// at least one observer, so applying price actions costs nothing for the
// others. The session derives from it and answers the summaries.

#include "records/InstLocator.h"

#include <map>
#include <vector>

class CPriceSummary;

namespace Zentry::ServerConnection
{
// A window that shows a summary of an instrument's prices.
class IPriceSummaryObserver
{
public:
    virtual ~IPriceSummaryObserver() = default;
};

class CPriceSummaryProvider
{
public:
    CPriceSummaryProvider() = default;
    CPriceSummaryProvider(const CPriceSummaryProvider&) = default;
    CPriceSummaryProvider& operator=(const CPriceSummaryProvider&) = default;
    virtual ~CPriceSummaryProvider();

    // Appends the observer unless the instrument has it already.
    virtual void AddObserver(IPriceSummaryObserver& observer, const CInstLocator& instrument);
    // Removes its first occurrence; an instrument left without observers
    // leaves the map.
    virtual void RemoveObserver(IPriceSummaryObserver& observer, const CInstLocator& instrument);
    // The session's summary of the instrument, or null.
    virtual const CPriceSummary* GetPriceSummary(const CInstLocator& instrument) const = 0;

    bool HasObservers(const CInstLocator& instrument) const { return m_observers.count(instrument) != 0; }

private:
    std::map<CInstLocator, std::vector<IPriceSummaryObserver*>> m_observers;
};
}
