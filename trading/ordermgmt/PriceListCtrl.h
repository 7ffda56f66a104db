#pragma once
// The list of the order management windows: one row per order state (a
// CPriceItem), columns named by the 25 order field names, buy and sell
// glyphs, and a sort key for every field whose value sorts otherwise than
// its text. It starts sorted by "Update Time", newest first. Everything
// else (columns, selection, copying, drawing) is the sorted list's.
// Window thread only.

#include "ui/hover/BuySellImageList.h"
#include "ui/lists/SortedListCtrl.h"

#include <cstdint>
#include <string>

class CFieldName;

class CPriceListCtrl : public CSortedListCtrl
{
public:
    // The order management windows pass "Price Owner", "Price Owner Action"
    // and 0x11 (grid lines and header drag-and-drop).
    CPriceListCtrl(const CFieldName& keyColumn, const CFieldName& companion, uint32_t extraStyles,
                   QWidget* parent = nullptr);
    ~CPriceListCtrl() override;

    // The sorted list's set-up, then the buy/sell glyphs as the small images
    // (none when they cannot be made).
    void PreSubclassWindow() override;
    // The base's test, or the "Price Owner" column.
    bool IsColumnRestorable(const std::pair<std::wstring, int>& saved) const override;

    const CBuySellImageList& GetBuySellImages() const noexcept { return m_images; }

private:
    void RegisterSortKeys();

    CBuySellImageList m_images;
};
