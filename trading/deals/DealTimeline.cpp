#include "trading/deals/DealTimeline.h"

CDealTimeline::const_iterator CDealTimeline::Insert(CDealPtr deal)
{
    const CDealLocator locator = deal->GetDealKey();
    if (const auto held = m_index.find(locator); held != m_index.end())
    {
        m_entries.erase(held->second);
        m_index.erase(held);
    }
    const CSystemTime time = deal->GetDealTime();
    // The usual deal is the newest: placed at the end without a search.
    const bool newest = m_entries.empty() || !(time < std::prev(m_entries.end())->first);
    const auto placed = newest ? m_entries.emplace_hint(m_entries.end(), time, std::move(deal))
                               : m_entries.emplace(time, std::move(deal));
    m_index.emplace(locator, placed);
    return placed;
}

CDealTimeline::const_iterator CDealTimeline::Find(const CDealLocator& locator) const
{
    const auto found = m_index.find(locator);
    return found == m_index.end() ? m_entries.end() : found->second;
}

CDealTimeline::CDealPtr CDealTimeline::FindDeal(const CDealLocator& locator) const
{
    const auto found = m_index.find(locator);
    return found == m_index.end() ? nullptr : found->second->second;
}

void CDealTimeline::Erase(const_iterator position)
{
    m_index.erase(position->second->GetDealKey());
    m_entries.erase(position);
}

void CDealTimeline::TakeOldest(size_t count, std::vector<CDealPtr>& out)
{
    while (count-- > 0 && !m_entries.empty())
        out.push_back(TakeOldest());
}

CDealTimeline::CDealPtr CDealTimeline::TakeOldest()
{
    if (m_entries.empty())
        return nullptr;
    const auto oldest = m_entries.begin();
    m_index.erase(oldest->second->GetDealKey());
    CDealPtr deal = std::move(oldest->second);
    m_entries.erase(oldest);
    return deal;
}

void CDealTimeline::Clear() noexcept
{
    m_index.clear();
    m_entries.clear();
}
