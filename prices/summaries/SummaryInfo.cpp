#include "prices/summaries/SummaryInfo.h"

void CSummaryInfo::Record(const CDealSummary& summary)
{
    m_current = std::make_unique<CDealSummary>(summary);
}

std::unique_ptr<CDealSummary> CSummaryInfo::CopyCurrentSummary() const
{
    return m_current ? std::make_unique<CDealSummary>(*m_current) : nullptr;
}

void CSummaryInfo::Refresh(const CDealSummary* previous, bool pricesLoaded)
{
    if (!m_current || !previous || !pricesLoaded)
        return;
    const CSystemTime now = m_current->GetCreationTime();
    if (!(m_current->GetSide(1) == previous->GetSide(1)))
        m_bidChanged = now;
    if (!(m_current->GetSide(2) == previous->GetSide(2)))
        m_askChanged = now;
    bool pricesDiffer = m_current->GetLastTradeSide() != previous->GetLastTradeSide() ||
                        !m_current->SameLastTradeTime(*previous);
    for (size_t which = 0; which < CDealSummary::kPriceCount; ++which)
        pricesDiffer = pricesDiffer || !(m_current->GetPrice(which) == previous->GetPrice(which)) ||
                       m_current->GetPriceTime(which) != previous->GetPriceTime(which);
    if (pricesDiffer)
        m_pricesChanged = now;
}

const CSystemTime& CSummaryInfo::GetChangeTime(int side) const noexcept
{
    return side == 1 ? m_bidChanged : side == 2 ? m_askChanged : m_pricesChanged;
}
