#pragma once
// The order book's selection held by price rather than by cell: the prices
// under the selected cells, each with the columns it was selected in, and
// the price under the current cell. After every redraw of the book the
// prices are selected again wherever their rows have moved to, so that a
// book whose rows shift with every price event keeps the user's choice.
// Window thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>
#include <set>

#include "platform/gridmodel/GXRange.h"

class COrderBookInterest;
class CZQRecord;
namespace gridmodel
{
class CGXGridCore;
}

class CPriceSelectionTracker
{
public:
    static constexpr int32_t kNoPrice = INT32_MIN;

    // supported: the server keeps selections across redraws (when false,
    // the selection is read but never put back).
    CPriceSelectionTracker(COrderBookInterest& book, gridmodel::CGXGridCore& grid, bool supported);

    // Reads the grid's selection (or its current cell) into the price map.
    void ReadSelection();
    // Selects the remembered prices in their current rows, moves the current
    // cell to the current price and reads the selection back.
    void ApplySelection();

    bool IsSelectionSupported() const noexcept { return m_supported; }
    bool IsApplying() const noexcept { return m_applying; }
    size_t GetSelectedCount() const noexcept { return m_selected.size(); }
    const std::map<int32_t, std::set<gridmodel::ROWCOL>>& GetSelected() const noexcept { return m_selected; }
    int32_t GetCurrentPrice() const noexcept { return m_currentPrice; }

    // The grid row that shows the price now; 0 when the book holds it no more.
    gridmodel::ROWCOL FindPriceRow(int32_t orderId) const;
    // The selected prices the book still shows, each once.
    std::vector<std::shared_ptr<CZQRecord>> CollectSelectedPrices() const;

private:
    COrderBookInterest& m_book;
    gridmodel::CGXGridCore& m_grid;
    std::map<int32_t, std::set<gridmodel::ROWCOL>> m_selected;
    int32_t m_currentPrice = kNoPrice;
    gridmodel::ROWCOL m_currentCol = 1;
    bool m_supported;
    bool m_applying = false;
};
