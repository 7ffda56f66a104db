#include "trading/orderbook/PriceSelectionTracker.h"

#include "grid/interests/OrderBookInterest.h"
#include "platform/gridmodel/GXGridCore.h"
#include "platform/gridmodel/GXGridParam.h"
#include "records/ZQRecord.h"

using gridmodel::CGXRange;
using gridmodel::ROWCOL;

CPriceSelectionTracker::CPriceSelectionTracker(COrderBookInterest& book, gridmodel::CGXGridCore& grid, bool supported)
    : m_book(book), m_grid(grid), m_supported(supported)
{
}

void CPriceSelectionTracker::ReadSelection()
{
    m_selected.clear();
    m_currentPrice = kNoPrice;
    COrderBookInterest::CPriceColumns columns;
    m_book.GetSelectedPriceColumns(columns);
    m_selected = std::move(columns);
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!m_grid.GetCurrentCell(row, col))
        return;
    m_currentCol = col;
    if (const auto price = m_book.GetPriceAt(row, col))
    {
        m_currentPrice = price->GetPriceLocator().GetOrderId().Get();
        m_selected[m_currentPrice].insert(col);
    }
}

ROWCOL CPriceSelectionTracker::FindPriceRow(int32_t orderId) const
{
    const uint32_t lines = m_book.GetItemCount();
    for (uint32_t line = 0; line < lines; ++line)
    {
        const CDisplayRowCache::CDisplayRow* shown = m_book.GetVisibleRow(line);
        if (!shown)
            continue;
        for (const auto* record : {shown->GetBid().get(), shown->GetAsk().get()})
            if (record && !record->IsDeletePending() && record->GetPriceLocator().GetOrderId().Get() == orderId)
                return m_book.GetTop() + line;
    }
    return 0;
}

std::vector<std::shared_ptr<CZQRecord>> CPriceSelectionTracker::CollectSelectedPrices() const
{
    std::vector<std::shared_ptr<CZQRecord>> prices;
    std::set<int32_t> seen;
    const uint32_t lines = m_book.GetItemCount();
    for (uint32_t line = 0; line < lines && seen.size() < m_selected.size(); ++line)
    {
        const CDisplayRowCache::CDisplayRow* shown = m_book.GetVisibleRow(line);
        if (!shown)
            continue;
        for (const std::shared_ptr<CZQRecord>& record : {shown->GetBid(), shown->GetAsk()})
        {
            if (!record || record->IsDeletePending())
                continue;
            const int32_t orderId = record->GetPriceLocator().GetOrderId().Get();
            if (m_selected.count(orderId) != 0 && seen.insert(orderId).second)
                prices.push_back(record);
        }
    }
    return prices;
}

void CPriceSelectionTracker::ApplySelection()
{
    if (!m_supported || m_applying)
        return;
    m_applying = true;
    m_grid.ClearSelection(0);
    const ROWCOL colCount = m_grid.GetColCount();
    for (const auto& [orderId, columns] : m_selected)
    {
        const ROWCOL row = FindPriceRow(orderId);
        if (row == 0)
            continue;
        for (const ROWCOL col : columns)
            if (col >= 1 && col <= colCount)
                m_grid.SelectRange(CGXRange(row, col), true, 0);
    }
    if (m_currentPrice != kNoPrice)
    {
        const ROWCOL found = FindPriceRow(m_currentPrice);
        ROWCOL col = m_currentCol > colCount ? 1 : m_currentCol;
        // Scrolled into view only when the price is still there.
        m_grid.SetCurrentCell(found != 0 ? found : 1, col, found != 0 ? gridmodel::kScrollInView : 0);
    }
    else if (m_currentCol > colCount)
    {
        ROWCOL row = 1;
        ROWCOL col = 1;
        m_grid.GetCurrentCell(row, col);
        m_grid.SetCurrentCell(row == 0 ? 1 : row, 1, 0);
    }
    m_applying = false;
    ReadSelection();
    m_grid.Invalidate(false);
}
