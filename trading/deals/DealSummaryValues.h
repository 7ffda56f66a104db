#pragma once
// The deal summary cells' view of an instrument's deal summary: a copy of
// the summary the session keeps for the instrument, answering by value kind.
// The trading layer installs the session's summaries as the cells' source.

#include <memory>

#include "actions/DealSummary.h"
#include "grid/interests/InterestSummaryDisplay.h"

class CDealSummaryValues : public IDealSummaryValues
{
public:
    explicit CDealSummaryValues(CDealSummary summary) : m_summary(std::move(summary)) {}

    // The current summary of the instrument in the session; null before the
    // server sent one.
    static std::shared_ptr<const IDealSummaryValues> FromSession(Zentry::ServerConnection::COrdoSession& session,
                                                                 const CInstLocator& locator);

    bool GetPrice(int32_t summaryKind, int32_t valueKind, double& value, uint8_t& decimals) const override
    {
        return m_summary.GetPriceValue(summaryKind, valueKind, value, decimals);
    }
    bool GetQuantity(int32_t summaryKind, int32_t valueKind, double& value, uint8_t& decimals) const override
    {
        return m_summary.GetQuantityValue(summaryKind, valueKind, value, decimals);
    }
    bool GetTradeTimeText(int32_t summaryKind, int32_t timeKind, std::wstring& text) const override
    {
        return m_summary.GetTradeTimeText(summaryKind, timeKind, text);
    }
    bool GetLastTradeSide(int32_t summaryKind, int32_t& side) const override
    {
        return m_summary.GetLastTradeSide(summaryKind, side);
    }
    bool GetLastTradeBroker(int32_t summaryKind, int32_t& userId) const override
    {
        return m_summary.GetLastTradeBroker(summaryKind, userId);
    }
    bool IsLastTradeSynthetic(int32_t summaryKind, int32_t side) const override
    {
        return m_summary.IsLastTradeSynthetic(summaryKind, side);
    }
    CSystemTime GetChangeTime(int32_t summaryKind, int32_t side) const override
    {
        return m_summary.GetChangeTime(summaryKind, side);
    }

private:
    CDealSummary m_summary;
};
