#include "trading/deals/ClientDealCache.h"

#include "packages/GetDealsResultsPackage.h"
#include "records/DealRecord.h"
#include "trading/deals/DealTimeline.h"
#include "trading/deals/DealsQueries.h"

#include <set>
#include <vector>

namespace
{
// The first flag word's mark of a deleted deal.
constexpr uint32_t kDeletedFlag = 0x2000;

bool IsDeleted(const CDealRecord& deal) noexcept
{
    return deal.HasFlags(kDeletedFlag, 0);
}

// A non-zero filter id must equal the party's id.
bool IdMatches(int32_t filterId, int32_t partyId) noexcept
{
    return filterId == 0 || filterId == partyId;
}

bool PartyMatches(const CDealsQueryRecord& filter, CDealsQueryRecord::EPartyId first, const CDealParty& party)
{
    const int32_t ids[] = {party.TraderId, party.CompanyId, party.BrokerId, party.UserId};
    for (int i = 0; i < 4; ++i)
        if (!IdMatches(filter.GetPartyId(static_cast<CDealsQueryRecord::EPartyId>(first + i)), ids[i]))
            return false;
    return true;
}

// The traded-as test of one id: where the party side asks for it.
bool TradedAs(int32_t partySide, const CDealParty& buyer, const CDealParty& seller,
              bool (*holds)(const CDealParty&, int32_t), int32_t id)
{
    if (id == 0)
        return true;
    switch (partySide)
    {
    case 0: return holds(buyer, id) || holds(seller, id);
    case 1: return holds(buyer, id);
    case 2: return holds(seller, id);
    default: return false;
    }
}
}

class CClientDealCache::CImpl
{
public:
    explicit CImpl(const CDealsQueryRecord& query) : filter(query) {}

    void Notify(void (CChangeSubscriber::*call)(const CDealPtr&), const CDealPtr& deal) const
    {
        for (CChangeSubscriber* subscriber : subscribers)
            (subscriber->*call)(deal);
    }

    bool Insert(const CDealRecord& deal)
    {
        CDealPtr copy = std::make_shared<const CDealRecord>(deal);
        // A locator cached already leaves first, so that one entry stands
        // for it.
        if (const CDealPtr held = deals.FindDeal(copy->GetDealKey()))
            Remove(*held);
        deals.Insert(copy);
        Notify(&CChangeSubscriber::DealAdded, copy);
        Trim(filter.GetDealLimit());
        return true;
    }

    bool Remove(const CDealRecord& deal)
    {
        const auto found = deals.Find(deal.GetDealKey());
        if (found == deals.end())
            return false;
        // Told while the deal is still cached.
        Notify(&CChangeSubscriber::DealRemoved, found->second);
        deals.Erase(found);
        return true;
    }

    void Trim(size_t count)
    {
        if (deals.size() <= count)
            return;
        // The usual trim, after an insert at the limit: one deal goes.
        if (count != 0 && deals.size() == count + 1)
        {
            Notify(&CChangeSubscriber::DealRemoved, deals.TakeOldest());
            return;
        }
        std::vector<CDealPtr> taken;
        deals.TakeOldest(deals.size() - count, taken);
        if (count == 0)
        {
            for (CChangeSubscriber* subscriber : subscribers)
                subscriber->Reset();
        }
        else if (taken.size() == 1)
            Notify(&CChangeSubscriber::DealRemoved, taken.front());
        else
        {
            const CDealList list(taken.begin(), taken.end());
            for (CChangeSubscriber* subscriber : subscribers)
                subscriber->DealsRemoved(list);
        }
    }

    std::set<CChangeSubscriber*> subscribers;
    CDealTimeline deals;
    CDealsQueryRecord filter;
};

CClientDealCache::CClientDealCache(const CDealsQueryRecord& filter) : m_impl(std::make_unique<CImpl>(filter)) {}

CClientDealCache::~CClientDealCache() = default;

bool CClientDealCache::PassesFilter(const CDealsQueryRecord& filter, const CDealRecord& deal)
{
    const bool deleted = IsDeleted(deal);
    switch (filter.GetStateSelector())
    {
    case CurrentDeals:
        if (deleted || deal.IsAwaitingConfirmation())
            return false;
        break;
    case DeletedDeals:
        if (!deleted)
            return false;
        break;
    case UnconfirmedDeals:
        if (deleted || !deal.IsAwaitingConfirmation())
            return false;
        break;
    case AllDeals:
        break;
    default:
        return false;
    }

    const CSystemTime& time = filter.GetUseLastUpdateTime() ? deal.GetLastUpdateTime() : deal.GetDealTime();
    if (time < filter.GetFromTime() || time > filter.GetToTime())
        return false;
    if (filter.GetLowestDealId() != 0 && deal.GetDealKey().GetDealId().Get() < filter.GetLowestDealId())
        return false;
    if (!PartyMatches(filter, CDealsQueryRecord::InitiatorTraderId, deal.GetInitiator()) ||
        !PartyMatches(filter, CDealsQueryRecord::AggressorTraderId, deal.GetAggressor()))
        return false;
    if (filter.GetDealSide() != 0 && filter.GetDealSide() != deal.GetSide())
        return false;

    if (filter.GetDealSide() == 0)
    {
        const CDealParty& buyer = deal.GetSide() == 1 ? deal.GetInitiator() : deal.GetAggressor();
        const CDealParty& seller = deal.GetSide() == 2 ? deal.GetInitiator() : deal.GetAggressor();
        const int32_t side = filter.GetPartySide();
        const auto trader = [](const CDealParty& party, int32_t id) { return party.TraderId == id || party.UserId == id; };
        const auto company = [](const CDealParty& party, int32_t id) { return party.CompanyId == id; };
        const auto broker = [](const CDealParty& party, int32_t id) { return party.BrokerId == id; };
        if (!TradedAs(side, buyer, seller, trader, filter.GetSideTraderId()) ||
            !TradedAs(side, buyer, seller, company, filter.GetSideCompanyId()) ||
            !TradedAs(side, buyer, seller, broker, filter.GetSideBrokerId()))
            return false;
    }

    const auto& instruments = filter.GetInstruments();
    if (instruments.empty())
        return true;
    for (const CInstLocator& pattern : instruments)
        if (pattern.Matches(deal.GetInstLocator()))
            return true;
    return false;
}

bool CClientDealCache::Apply(const CDealRecord& deal)
{
    CImpl& impl = *m_impl;
    const int32_t category = impl.filter.GetStateSelector();
    const auto removeThenInsert = [&] {
        const bool removed = impl.Remove(deal);
        const bool inserted = PassesFilter(impl.filter, deal) && impl.Insert(deal);
        return removed || inserted;
    };
    switch (deal.GetChangeKind())
    {
    case DealChangeDelete:
        switch (category)
        {
        case CurrentDeals:
        case UnconfirmedDeals:
            return impl.Remove(deal);
        case DeletedDeals:
            return PassesFilter(impl.filter, deal) && impl.Insert(deal);
        case AllDeals:
            return removeThenInsert();
        default:
            return false;
        }
    case DealChangeUpdate:
    case DealChangeInsert:
        // Under a category outside 0 to 3 the filter test fails: only the
        // cached copy goes.
        return removeThenInsert();
    default:
        return false;
    }
}

bool CClientDealCache::Remove(const CDealRecord& deal)
{
    return m_impl->Remove(deal);
}

void CClientDealCache::Subscribe(CChangeSubscriber* subscriber)
{
    if (subscriber)
        m_impl->subscribers.insert(subscriber);
}

void CClientDealCache::Unsubscribe(CChangeSubscriber* subscriber)
{
    m_impl->subscribers.erase(subscriber);
}

CClientDealCache::CDealPtr CClientDealCache::FindDeal(const CDealLocator& locator) const
{
    return m_impl->deals.FindDeal(locator);
}

void CClientDealCache::ForEachDeal(CForEachDeal& visitor) const
{
    for (const auto& [time, deal] : m_impl->deals)
        visitor.Visit(deal);
}

unsigned CClientDealCache::GetCount() const
{
    return static_cast<unsigned>(m_impl->deals.size());
}

uint32_t CClientDealCache::GetLimit() const
{
    return m_impl->filter.GetDealLimit();
}

const CDealsQueryRecord& CClientDealCache::GetFilter() const
{
    return m_impl->filter;
}

void CClientDealCache::Clear()
{
    m_impl->Trim(0);
}

void CClientDealCache::SetFilter(const CDealsQueryRecord& filter)
{
    m_impl->Trim(0);
    m_impl->filter = filter;
}

bool CClientDealCache::Fill(ClientConnection::IServerQuerier& querier, CSessionLocator connector)
{
    CImpl& impl = *m_impl;
    impl.Trim(0);
    const auto result = DealsQueries::RunFilteredQuery(querier, connector, impl.filter);
    if (!result)
        return false;
    AddAnswer(result->GetDeals());
    return true;
}

void CClientDealCache::AddAnswer(const std::vector<std::shared_ptr<CDealRecord>>& deals)
{
    // The server's filtering is not trusted to match ours.
    for (const auto& deal : deals)
        if (deal && PassesFilter(m_impl->filter, *deal))
            m_impl->deals.Insert(deal);
}

bool CClientDealCache::SetFilterAndFill(ClientConnection::IServerQuerier& querier, CSessionLocator connector,
                                        const CDealsQueryRecord& filter)
{
    m_impl->filter = filter;
    return Fill(querier, connector);
}

void CClientDealCache::TrimToLimit()
{
    m_impl->Trim(m_impl->filter.GetDealLimit());
}
