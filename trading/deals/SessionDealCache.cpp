#include "trading/deals/SessionDealCache.h"

#include "records/DealRecord.h"
#include "trading/deals/DealsQueries.h"

#include <vector>

void CSessionDealCache::CConfirmationList::Apply(const CDealRecord& deal)
{
    if (const auto held = m_deals.Find(deal.GetDealKey()); held != m_deals.end())
        m_deals.Erase(held);
    const int32_t kind = deal.GetChangeKind();
    const bool ofMode = m_mode == CurrentDeals ? kind == DealChangeInsert || kind == DealChangeUpdate
                                               : m_mode == DeletedDeals && kind == DealChangeDelete;
    if (ofMode && deal.IsAwaitingConfirmation())
        m_deals.Insert(std::make_shared<const CDealRecord>(deal));
}

void CSessionDealCache::CConfirmationList::Clear()
{
    m_loaded = 0;
    m_deals.Clear();
}

CSessionDealCache::CSessionDealCache(int32_t mode) : m_mode(mode), m_confirmations(mode) {}

CSessionDealCache::~CSessionDealCache() = default;

bool CSessionDealCache::Reset(ClientConnection::IServerQuerier& querier, CSessionLocator connector)
{
    m_querier = &querier;
    m_connector = connector;
    m_history.Clear();
    m_horizon.Clear();
    m_confirmations.Clear();
    return Refresh();
}

bool CSessionDealCache::Refresh()
{
    if (!m_history.empty())
        QueryDeals(m_history.Newest()->GetLastUpdateTime(), true);
    return true;
}

void CSessionDealCache::QueryDeals(const CSystemTime& time, bool refresh)
{
    if (!m_querier)
        return;
    const int32_t kind = refresh ? DealsQueries::Refresh
                                 : (m_mode == DeletedDeals ? DealsQueries::DeletedHistory : DealsQueries::CurrentHistory);
    // A history load stops just before the horizon: what lies after it is
    // held already.
    CSystemTime bound;
    bool bounded = !refresh && m_horizon.wYear != 0;
    try
    {
        if (bounded)
            bound = m_horizon - CSystemTimeSpan(0, 0, 0, 0, 1);
    }
    catch (const CSystemTime::XBadConversion&)
    {
        // A horizon outside the calendar bounds nothing.
        bounded = false;
    }
    DealsQueries::CDeals deals;
    if (DealsQueries::RunGetDeals(*m_querier, m_connector, kind, &time, bounded ? &bound : nullptr, deals))
        TakeAnswer(deals, time, refresh);
}

void CSessionDealCache::TakeAnswer(const std::vector<std::shared_ptr<CDealRecord>>& deals, const CSystemTime& time,
                                   bool refresh)
{
    for (auto deal = deals.rbegin(); deal != deals.rend(); ++deal)
    {
        if (!*deal)
            continue;
        if (refresh)
            ApplyDeal(**deal);
        else
            m_history.Insert(*deal);
    }
    Trim(kMostDeals);
    if (!refresh)
        m_horizon = time;
}

void CSessionDealCache::TakeConfirmations(const std::vector<std::shared_ptr<CDealRecord>>& deals)
{
    for (auto deal = deals.rbegin(); deal != deals.rend(); ++deal)
        if (*deal)
            m_confirmations.m_deals.Insert(*deal);
    m_confirmations.m_loaded = 1;
}

bool CSessionDealCache::InsertIntoHistory(const CDealRecord& deal)
{
    if (deal.GetDealTime() < m_horizon)
        return true;
    if (const auto held = m_history.Find(deal.GetDealKey()); held != m_history.end())
    {
        // The same deal at the same time is there already.
        if (held->first == deal.GetDealTime())
            return false;
        // Held at another time: the older copy goes, one deal per locator.
        m_history.Erase(held);
    }
    m_history.Insert(std::make_shared<const CDealRecord>(deal));
    Trim(kMostDeals);
    return true;
}

bool CSessionDealCache::ApplyDeal(const CDealRecord& deal)
{
    int32_t kind = deal.GetChangeKind();
    if (m_mode == DeletedDeals)
    {
        // The deleted deals' view: a deal just deleted enters, a deleted deal
        // updated leaves; nothing else concerns it.
        if (kind == DealChangeDelete)
            kind = DealChangeUpdate;
        else if (kind == DealChangeUpdate)
            kind = DealChangeDelete;
        else
            return true;
    }
    bool result = false;
    if (kind >= DealChangeDelete && kind <= DealChangeInsert)
    {
        if (kind == DealChangeDelete || kind == DealChangeUpdate)
            if (const auto held = m_history.Find(deal.GetDealKey()); held != m_history.end())
                m_history.Erase(held);
        result = kind == DealChangeDelete || InsertIntoHistory(deal);
    }
    m_confirmations.Apply(deal);
    return result;
}

CSessionDealCache::CRange CSessionDealCache::GetDeals(const CSystemTime& from, const CSystemTime& to)
{
    const bool loaded = m_horizon.wYear != 0;
    if (!loaded)
        m_history.Clear();
    CPosition start;
    if (!loaded || from < m_horizon)
    {
        QueryDeals(from, false);
        start = m_history.begin();
    }
    else
        start = m_history.LowerBound(from);
    CPosition end = m_history.end();
    if (!m_history.empty() && to < m_history.Newest()->GetDealTime())
        end = start == m_history.end() || !(start->first < to) ? start : m_history.LowerBound(to);
    return {start, end};
}

std::pair<CSessionDealCache::CPosition, CSessionDealCache::CPosition> CSessionDealCache::GetConfirmationList()
{
    CConfirmationList& list = m_confirmations;
    if (list.m_loaded == 0)
    {
        list.m_deals.Clear();
        DealsQueries::CDeals deals;
        if (m_querier &&
            DealsQueries::RunGetDeals(*m_querier, m_connector,
                                      m_mode == DeletedDeals ? DealsQueries::DeletedConfirmations
                                                             : DealsQueries::CurrentConfirmations,
                                      nullptr, nullptr, deals))
            TakeConfirmations(deals);
    }
    return {list.m_deals.begin(), list.m_deals.end()};
}

void CSessionDealCache::SetTrimSubscriber(CTrimSubscriber* subscriber, bool add)
{
    if (!subscriber)
        return;
    if (add)
        m_trimSubscribers.insert(subscriber);
    else
        m_trimSubscribers.erase(subscriber);
}

void CSessionDealCache::Trim(size_t count)
{
    if (m_history.size() <= count)
        return;
    if (m_trimSubscribers.empty())
    {
        while (m_history.size() > count)
            m_history.TakeOldest();
        return;
    }
    std::vector<CDealPtr> taken;
    m_history.TakeOldest(m_history.size() - count, taken);
    const CDealList removed(taken.begin(), taken.end());
    for (CTrimSubscriber* subscriber : m_trimSubscribers)
        subscriber->DealsTrimmed(removed, m_connector);
}

std::shared_ptr<const CDealRecord> CSessionDealCache::FindDeal(const CDealLocator& key) const
{
    if (CDealPtr found = m_history.FindDeal(key))
        return found;
    return m_confirmations.m_deals.FindDeal(key);
}

std::vector<std::shared_ptr<const CDealRecord>> CSessionDealCache::GetDealList() const
{
    std::vector<CDealPtr> deals;
    deals.reserve(m_history.size() + m_confirmations.GetCount());
    for (const auto& entry : m_history)
        deals.push_back(entry.second);
    for (const auto& entry : m_confirmations.m_deals)
        if (!m_history.FindDeal(entry.second->GetDealKey()))
            deals.push_back(entry.second);
    return deals;
}
