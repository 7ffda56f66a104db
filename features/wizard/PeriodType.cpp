#include "features/wizard/PeriodType.h"

#include <stdexcept>

#include "records/InstLocator.h"

namespace nsWorkbookWiz
{
namespace
{
constexpr uint32_t kSpreadLocatorKind =
    CInstLocator::Sequence | CInstLocator::FirstItem | CInstLocator::SecondItem | CInstLocator::PeriodPair;
constexpr uint32_t kSingleLocatorKind = CInstLocator::Sequence | CInstLocator::FirstItem | CInstLocator::SinglePeriod;
}

CPeriod::CPeriod(CPeriodType* owner, const CSequenceItem& firstItem, const CSequenceItem& secondItem,
                 uint32_t marketDepth, bool rolling, uint32_t rollingBase, uint32_t firstTenor, uint32_t secondTenor)
    : m_owner(owner), m_firstItem(firstItem), m_secondItem(secondItem), m_marketDepth(marketDepth),
      m_rolling(rolling), m_rollingBase(rollingBase), m_firstTenor(firstTenor), m_secondTenor(secondTenor)
{
}

std::wstring CPeriod::GetName() const
{
    return IsSpread() ? m_firstItem.GetName() + L" x " + m_secondItem.GetName() : m_firstItem.GetName();
}

void CPeriod::FillLocator(CInstLocator& locator, uint32_t instrumentId, uint32_t sequenceId) const
{
    locator.Set(instrumentId, IsSpread() ? kSpreadLocatorKind : kSingleLocatorKind, sequenceId,
                m_firstItem.GetItemId(), IsSpread() ? m_secondItem.GetItemId() : 0);
}

CPeriodType::CPeriodType(const CPeriodType& other)
    : m_sequenceId(other.m_sequenceId), m_defaultDepth(other.m_defaultDepth), m_name(other.m_name),
      m_accountId(other.m_accountId)
{
    for (const auto& period : other.m_periods)
    {
        m_periods.push_back(std::make_unique<CPeriod>(*period));
        m_periods.back()->SetOwner(this);
    }
}

CPeriodType& CPeriodType::operator=(const CPeriodType& other)
{
    if (this == &other)
        return *this;
    m_periods.clear();
    AppendPeriods(other);
    m_sequenceId = other.m_sequenceId;
    m_defaultDepth = other.m_defaultDepth;
    m_name = other.m_name;
    m_accountId = other.m_accountId;
    return *this;
}

void CPeriodType::AddPeriod(std::unique_ptr<CPeriod> period)
{
    if (!period)
        return;
    period->SetOwner(this);
    if (m_defaultDepth == 0)
        m_defaultDepth = period->GetMarketDepth();
    m_periods.push_back(std::move(period));
}

void CPeriodType::AppendPeriods(const CPeriodType& other)
{
    // A copy first: the other type may be this one.
    std::vector<CPeriod> copies;
    copies.reserve(other.m_periods.size());
    for (const auto& period : other.m_periods)
        copies.push_back(*period);
    for (const CPeriod& period : copies)
        AddPeriod(std::make_unique<CPeriod>(period));
}

const CPeriod& CPeriodType::GetMaxDepthPeriod() const
{
    if (m_periods.empty())
        throw std::logic_error("A period type without periods has no market depth.");
    const CPeriod* deepest = m_periods.front().get();
    for (const auto& period : m_periods)
        if (period->GetMarketDepth() > deepest->GetMarketDepth())
            deepest = period.get();
    return *deepest;
}

uint32_t CPeriodType::GetMaxDepth() const { return GetMaxDepthPeriod().GetMarketDepth(); }

void CPeriodType::FillLocator(CInstLocator& locator) const
{
    locator.Set(locator.GetInstrumentId(), locator.GetFlags() | CInstLocator::Sequence, m_sequenceId,
                locator.GetFirstItemId(), locator.GetSecondItemId());
    if (!m_periods.empty())
        m_periods.front()->FillLocator(locator, locator.GetInstrumentId(), m_sequenceId);
}
}
