#pragma once
// The report list every deal window shows: a sorted list of deal rows with
// the deal columns' sort keys, the buy/sell image list, and "Time" newest
// first as the sort at start. The columns a window shows, their order and
// widths are the window's. Its label column ("Aggressor Company") is always
// restored from a saved layout.
// Window thread only.

#include "ui/hover/BuySellImageList.h"
#include "ui/lists/SortedListCtrl.h"

#include <cstdint>
#include <string>
#include <utility>

class QWidget;

class CDealListCtrl : public CSortedListCtrl
{
public:
    // What the deal windows pass: grid lines and heading drag and drop.
    static constexpr uint32_t kDealWindowStyles = 0x11;

    CDealListCtrl(const std::wstring& firstColumn, const std::wstring& labelImageCaption, uint32_t extraStyles,
                  QWidget* parent = nullptr);
    ~CDealListCtrl() override;

    // The list's set-up, then the buy/sell images as its small image list
    // (without them when they cannot be made).
    void PreSubclassWindow() override;
    bool IsColumnRestorable(const std::pair<std::wstring, int>& saved) const override;

    const CBuySellImageList& GetBuySellImages() const noexcept { return m_images; }

private:
    void RegisterSortKeys();

    CBuySellImageList m_images;
};
