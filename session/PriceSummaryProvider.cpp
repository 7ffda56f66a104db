#include "session/PriceSummaryProvider.h"

#include <algorithm>

namespace Zentry::ServerConnection
{
CPriceSummaryProvider::~CPriceSummaryProvider() = default;

void CPriceSummaryProvider::AddObserver(IPriceSummaryObserver& observer, const CInstLocator& instrument)
{
    auto& observers = m_observers[instrument];
    if (std::find(observers.begin(), observers.end(), &observer) == observers.end())
        observers.push_back(&observer);
}

void CPriceSummaryProvider::RemoveObserver(IPriceSummaryObserver& observer, const CInstLocator& instrument)
{
    const auto entry = m_observers.find(instrument);
    if (entry == m_observers.end())
        return;
    auto& observers = entry->second;
    const auto found = std::find(observers.begin(), observers.end(), &observer);
    if (found != observers.end())
        observers.erase(found);
    if (observers.empty())
        m_observers.erase(entry);
}
}
