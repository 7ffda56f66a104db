#include "prices/summaries/PriceSummary.h"

#include "foundation/DiscriminatedRational.h"

#include <algorithm>

namespace
{
uint64_t Locator(const CZQRecord& record)
{
    return static_cast<uint64_t>(record.GetPriceLocator().GetEngineId().Get()) << 32 |
           static_cast<uint32_t>(record.GetPriceLocator().GetOrderId().Get());
}

const CSystemTime& Later(const CSystemTime& a, const CSystemTime& b)
{
    return a < b ? b : a;
}
}

bool CPriceSummaryBase::CBestFirst::operator()(const CZQRecord* a, const CZQRecord* b) const
{
    if (a->GetPrice() != b->GetPrice())
        return a->GetPrice() < b->GetPrice();
    if (a->GetDateTime() != b->GetDateTime())
        return a->GetDateTime() < b->GetDateTime();
    return Locator(*a) < Locator(*b);
}

CPriceSummaryBase::CCriterion* CPriceSummaryBase::Find(int kind, int side)
{
    for (CCriterion& criterion : m_criteria)
        if (criterion.kind == kind && criterion.side == side)
            return &criterion;
    return nullptr;
}

const CPriceSummaryBase::CCriterion* CPriceSummaryBase::Find(int kind, int side) const
{
    return const_cast<CPriceSummaryBase*>(this)->Find(kind, side);
}

void CPriceSummaryBase::AddCriterion(int kind, int side, std::shared_ptr<const CPriceMatcher> matcher)
{
    SetMatcher(kind, side, std::move(matcher));
    Recount();
}

void CPriceSummaryBase::SetMatcher(int kind, int side, std::shared_ptr<const CPriceMatcher> matcher)
{
    CCriterion* criterion = Find(kind, side);
    if (!criterion)
    {
        m_criteria.push_back(CCriterion{kind, side, nullptr, {}, {}});
        criterion = &m_criteria.back();
    }
    criterion->matcher = std::move(matcher);
}

void CPriceSummaryBase::Recount()
{
    for (CCriterion& criterion : m_criteria)
    {
        criterion.records.clear();
        for (const auto& [locator, record] : m_records)
            if (criterion.matcher && criterion.matcher->Matches(*record))
                criterion.records.insert(record.get());
    }
}

void CPriceSummaryBase::Count(const CZQRecord& record, const CSystemTime& changeTime, bool quiet)
{
    for (CCriterion& criterion : m_criteria)
        if (criterion.matcher && criterion.matcher->Matches(record))
        {
            criterion.records.insert(&record);
            if (!quiet)
                criterion.changed = Later(criterion.changed, changeTime);
        }
}

void CPriceSummaryBase::Uncount(const CZQRecord& record, const CSystemTime& changeTime, bool quiet)
{
    for (CCriterion& criterion : m_criteria)
        if (criterion.records.erase(&record) && !quiet)
            criterion.changed = Later(criterion.changed, changeTime);
}

void CPriceSummaryBase::AddRecord(const CZQRecord& record, bool quiet)
{
    auto held = std::make_shared<const CZQRecord>(record);
    auto [at, inserted] = m_records.try_emplace(record.GetPriceLocator(), held);
    if (!inserted)
    {
        Uncount(*at->second, record.GetDateTime(), quiet);
        at->second = held;
    }
    Count(*held, record.GetDateTime(), quiet);
}

void CPriceSummaryBase::RemoveRecord(const CZQRecord& record, bool quiet)
{
    const auto at = m_records.find(record.GetPriceLocator());
    if (at == m_records.end())
        return;
    // The removal counts as a change at the removed price's own time or
    // later.
    Uncount(*at->second, Later(at->second->GetDateTime(), record.GetDateTime()), quiet);
    m_records.erase(at);
}

void CPriceSummaryBase::ReplaceRecord(const CZQRecord& previous, const CZQRecord& record, bool quiet)
{
    if (!(previous.GetPriceLocator() == record.GetPriceLocator()))
        RemoveRecord(previous, quiet);
    AddRecord(record, quiet);
}

void CPriceSummaryBase::Clear()
{
    for (CCriterion& criterion : m_criteria)
        criterion.records.clear();
    m_records.clear();
}

const CZQRecord* CPriceSummaryBase::GetBestRecord(int kind, int side) const
{
    const CCriterion* criterion = Find(kind, side);
    return criterion && !criterion->records.empty() ? *criterion->records.begin() : nullptr;
}

template <typename T, typename F> bool CPriceSummaryBase::Sum(int kind, int side, T& total, F value) const
{
    const int first = side == kBothSides ? 0 : side;
    const int last = side == kBothSides ? 1 : side;
    T sum;
    bool found = false;
    try
    {
        for (int s = first; s <= last; ++s)
            if (const CCriterion* criterion = Find(kind, s))
            {
                found = true;
                for (const CZQRecord* record : criterion->records)
                    sum += value(*record);
            }
    }
    catch (const Quintrel_Numeric::XRationalOverflow&)
    {
        return false;
    }
    if (found)
        total = sum;
    return found;
}

bool CPriceSummaryBase::GetTotalQuantity(int kind, int side, CQuantity& total) const
{
    return Sum(kind, side, total, [](const CZQRecord& record) { return record.GetQuantity(); });
}

bool CPriceSummaryBase::GetTotalValue(int kind, int side, CPrice& total) const
{
    return Sum(kind, side, total, [](const CZQRecord& record) {
        return record.GetPriceValue() * CPrice(record.GetQuantity().numerator(), record.GetQuantity().denominator());
    });
}

CSystemTime CPriceSummaryBase::GetChangeTime(int kind, int side) const
{
    if (side == kBothSides)
        return Later(GetChangeTime(kind, 0), GetChangeTime(kind, 1));
    const CCriterion* criterion = Find(kind, side);
    return criterion ? criterion->changed : CSystemTime();
}

bool CPriceSummaryBase::GetValue(int statisticSide, int kind, int statistic, double& value) const
{
    if (statistic < 1 || statistic > 3)
        return false;
    const int side = statistic == 3 ? kBothSides : statistic - 1;
    if (statisticSide == 0)
    {
        CQuantity total;
        if (!GetTotalQuantity(kind, side, total))
            return false;
        value = total.ToDouble();
        return true;
    }
    if (statisticSide == 1)
    {
        CPrice total;
        if (!GetTotalValue(kind, side, total))
            return false;
        value = total.ToDouble();
        return true;
    }
    return false;
}

CPriceSummary::CPriceSummary(const CUserId& trader) : m_trader(trader)
{
    for (int kind : {Best, BestTradable, TradersBest})
        for (int side : {0, 1})
            SetMatcher(kind, side, MakeMatcher(kind, side));
}

void CPriceSummary::SetTrader(const CUserId& trader)
{
    if (trader == m_trader)
        return;
    m_trader = trader;
    for (int side : {0, 1})
        SetMatcher(TradersBest, side, MakeMatcher(TradersBest, side));
    Recount();
}

std::shared_ptr<const CPriceMatcher> CPriceSummary::MakeMarketMatcher(int kind, int side)
{
    auto matcher = std::make_shared<CPriceMatcher>();
    matcher->SetBidAsk(side == 0 ? kBidSide : kAskSide);
    matcher->SetPriceStates(ZQS_FIRM);
    matcher->SetDenyPriceStates(ZQS_DELETE_PENDING | ZQS_IMPLIED);
    if (kind == BestTradable)
        matcher->SetTradeableOnly();
    return matcher;
}

std::shared_ptr<const CPriceMatcher> CPriceSummary::MakeMatcher(int kind, int side) const
{
    if (kind != TradersBest)
        return MakeMarketMatcher(kind, side);
    if (m_trader == CUserId::Null)
        return nullptr;
    // The trader's own best price counts in whatever state it is (the
    // details object firms a withheld one and withholds a firm one).
    auto matcher = std::make_shared<CPriceMatcher>();
    matcher->SetBidAsk(side == 0 ? kBidSide : kAskSide);
    matcher->SetDenyPriceStates(ZQS_DELETE_PENDING | ZQS_IMPLIED);
    matcher->SetCompany(m_trader.CompanyId());
    matcher->SetPriceOwner(m_trader.UserId());
    return matcher;
}
