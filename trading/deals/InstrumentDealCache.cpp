#include "trading/deals/InstrumentDealCache.h"

#include "records/DealRecord.h"
#include "trading/deals/DealOrderings.h"
#include "trading/deals/DealTimeline.h"

#include <map>
#include <set>
#include <unordered_map>

namespace
{
// One instrument's deals: one per deal locator, and the same deals by deal
// time (then locator).
struct CInstrumentEntry
{
    std::unordered_map<CDealLocator, CInstrumentDealCache::CDealPtr, CDealLocatorHash> byLocator;
    std::set<CInstrumentDealCache::CDealPtr, DealTimeLess> byTime;
};
}

class CInstrumentDealCache::CImpl
{
public:
    explicit CImpl(int32_t most) : limit(most) {}

    void RemoveAt(CInstrumentEntry& entry, decltype(CInstrumentEntry::byLocator)::iterator position)
    {
        const CDealPtr deal = position->second;
        for (CChangeSubscriber* subscriber : subscribers)
            subscriber->DealRemoved(deal);
        entry.byTime.erase(deal);
        entry.byLocator.erase(position);
    }

    void Add(const CDealPtr& deal)
    {
        CInstrumentEntry& entry = instruments[deal->GetInstLocator()];
        if (const auto held = entry.byLocator.find(deal->GetDealKey()); held != entry.byLocator.end())
            RemoveAt(entry, held);
        entry.byLocator.emplace(deal->GetDealKey(), deal);
        entry.byTime.insert(deal);
        for (CChangeSubscriber* subscriber : subscribers)
            subscriber->DealAdded(deal);
        while (!entry.byTime.empty() && static_cast<int64_t>(entry.byTime.size()) > limit)
            RemoveAt(entry, entry.byLocator.find((*entry.byTime.begin())->GetDealKey()));
    }

    static void Newest(const CInstrumentEntry& entry, CDealList& out, uint32_t count)
    {
        uint32_t appended = 0;
        for (auto deal = entry.byTime.rbegin(); deal != entry.byTime.rend(); ++deal)
        {
            if (count != 0 && appended == count)
                break;
            out.push_back(*deal);
            ++appended;
        }
    }

    std::set<CChangeSubscriber*> subscribers;
    std::map<CInstLocator, CInstrumentEntry> instruments;
    int32_t limit;
};

CInstrumentDealCache::CInstrumentDealCache(int32_t limit) : m_impl(std::make_unique<CImpl>(limit)) {}

CInstrumentDealCache::~CInstrumentDealCache() = default;

void CInstrumentDealCache::Subscribe(CChangeSubscriber* subscriber)
{
    if (subscriber)
        m_impl->subscribers.insert(subscriber);
}

void CInstrumentDealCache::Unsubscribe(CChangeSubscriber* subscriber)
{
    m_impl->subscribers.erase(subscriber);
}

void CInstrumentDealCache::AddDeal(const CDealPtr& deal)
{
    if (deal)
        m_impl->Add(deal);
}

CInstrumentDealCache::CDealPtr CInstrumentDealCache::RemoveDeal(const CDealRecord& deal)
{
    CInstrumentEntry& entry = m_impl->instruments[deal.GetInstLocator()];
    const auto found = entry.byLocator.find(deal.GetDealKey());
    if (found == entry.byLocator.end())
        return nullptr;
    CDealPtr removed = found->second;
    m_impl->RemoveAt(entry, found);
    return removed;
}

void CInstrumentDealCache::GetDeals(const CInstLocator& instrument, CDealList& out, uint32_t count) const
{
    const auto found = m_impl->instruments.find(instrument);
    if (found != m_impl->instruments.end())
        CImpl::Newest(found->second, out, count);
}

void CInstrumentDealCache::GetAllDeals(CDealList& out, uint32_t count) const
{
    for (const auto& [instrument, entry] : m_impl->instruments)
        CImpl::Newest(entry, out, count);
}

CInstrumentDealCache::CDealPtr CInstrumentDealCache::FindDeal(const CInstLocator& instrument,
                                                              const CDealLocator& locator) const
{
    const auto entry = m_impl->instruments.find(instrument);
    if (entry == m_impl->instruments.end())
        return nullptr;
    const auto found = entry->second.byLocator.find(locator);
    return found == entry->second.byLocator.end() ? nullptr : found->second;
}

void CInstrumentDealCache::Rebuild(const CDealList& deals)
{
    m_impl->instruments.clear();
    for (const CDealPtr& deal : deals)
        AddDeal(deal);
}

int32_t CInstrumentDealCache::GetLimit() const noexcept
{
    return m_impl->limit;
}

void CInstrumentDealCache::AddDeal(const CDealRecord& deal, bool live)
{
    if (live)
        m_impl->Add(std::make_shared<const CDealRecord>(deal));
    else
        RemoveDeal(deal);
}

void CInstrumentDealCache::RegisterObserver(const CInstLocator&, CChangeSubscriber& observer)
{
    Subscribe(&observer);
}

void CInstrumentDealCache::UnregisterObserver(CChangeSubscriber& observer)
{
    Unsubscribe(&observer);
}
