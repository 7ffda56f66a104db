#include "prices/summaries/SessionPriceSummaries.h"

#include "prices/registry/ZQRecordReg.h"

void CSessionPriceSummaries::Reset()
{
    m_summaries.clear();
}

void CSessionPriceSummaries::SetTraderFilter(const CUserId& trader)
{
    m_trader = trader;
    for (auto& [instrument, summary] : m_summaries)
        summary->SetTrader(trader);
}

void CSessionPriceSummaries::AddInstrument(const CInstLocator& instrument,
                                           const Zentry::ServerConnection::IZQRecordReg& registry)
{
    auto summary = std::make_unique<CPriceSummary>(m_trader);
    const auto* prices = dynamic_cast<const CZQRecordReg*>(&registry);
    if (CInstPriceList* list = prices ? prices->FindInstPriceList(instrument) : nullptr)
        for (int32_t side : {kAskSide, kBidSide})
            for (auto it = list->BeginSide(side); it != list->EndSide(side); ++it)
                summary->AddRecord(**it, true);
    m_summaries[instrument] = std::move(summary);
}

void CSessionPriceSummaries::RemoveInstrument(const CInstLocator& instrument)
{
    m_summaries.erase(instrument);
}

CPriceSummary* CSessionPriceSummaries::Find(const CInstLocator& instrument)
{
    const auto found = m_summaries.find(instrument);
    return m_enabled && found != m_summaries.end() ? found->second.get() : nullptr;
}

void CSessionPriceSummaries::UpdatePrice(const CZQRecord& record)
{
    if (CPriceSummary* summary = Find(record.GetInstLocator()))
        summary->AddRecord(record);
}

void CSessionPriceSummaries::ReplacePrice(const CZQRecord& previous, const CZQRecord& record)
{
    if (previous.GetInstLocator() == record.GetInstLocator())
    {
        if (CPriceSummary* summary = Find(record.GetInstLocator()))
            summary->ReplaceRecord(previous, record);
        return;
    }
    // A price that moved to another instrument leaves one summary and joins
    // the other.
    RemovePrice(previous);
    UpdatePrice(record);
}

void CSessionPriceSummaries::RemovePrice(const CZQRecord& record)
{
    if (CPriceSummary* summary = Find(record.GetInstLocator()))
        summary->RemoveRecord(record);
}

const CPriceSummary* CSessionPriceSummaries::GetSummary(const CInstLocator& instrument) const
{
    const auto found = m_summaries.find(instrument);
    return found == m_summaries.end() ? nullptr : found->second.get();
}
