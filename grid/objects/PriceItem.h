#pragma once
// The row of an order list that shows one order state of a session's
// order-state cache: its column texts (computed once, on first drawing or
// preparation, and kept), its colours (the price colour of the order, or of
// a dealt or cancelled order, with the own-order text colour), and the
// same-order test. Beside it the visitor that fills an order list from the
// cache.
// Window thread only.

#include "prices/registry/PriceCache.h"
#include "settings/PriceColourKey.h"
#include "ui/lists/SortedListCtrl.h"

#include <cstdint>
#include <memory>
#include <string>

class CGeneralSettings;
namespace PrcFmt
{
class CDataTypeDefCollection;
}
class CPriceColourSettings;
class IPriceEntryTools;
namespace Zentry::ServerConnection
{
class COrdoSession;
}

// What a price item reads besides its session: the colour and general
// settings, and the trading tools of the window-side price.
struct CPriceItemServices
{
    const CPriceColourSettings& colours;
    const CGeneralSettings& general;
    IPriceEntryTools& tools;
};

class CPriceItem : public CSortedListCtrl::CItem
{
public:
    using COrderStatePtr = CPriceCache::COrderStatePtr;

    // Throws kx::_std_exception<std::invalid_argument> without an order
    // state.
    CPriceItem(CSortedListCtrl& list, Zentry::ServerConnection::COrdoSession& session, COrderStatePtr state,
               const CPriceItemServices& services, std::shared_ptr<void> extra = nullptr);
    ~CPriceItem() override;

    // Draw preparation: the texts when not computed yet, then the colours.
    long OnCustomDraw(CKXListCtrl& list, gui::NMLVCUSTOMDRAW& draw) override;
    // Computes the texts when not done yet; true when it did so now.
    bool Prepare() override;
    // The other item shows an order state of the same order id.
    bool IsSameItem(const CSortedListCtrl::CItem& other) const override;
    // The list asks for a column's cell: every text is computed at once.
    bool FillCell(const CFieldName& column) override;

    // In-place edits go to the columns of the record's price-format
    // attributes (not those of the instrument phase): the attribute takes
    // the text when its definition accepts it, and the order is updated
    // through the window-side price. True when the order was changed.
    bool CanEditCell(const CFieldName& column) const override;
    bool EditCell(const CFieldName& column, const std::wstring& text) override;

    // The colours that win over the price colours while set.
    void SetOverrideColours(COLORREF text, COLORREF background);
    void ClearOverrideColours() noexcept { m_hasOverride = false; }

    const COrderStatePtr& GetOrderState() const noexcept { return m_state; }
    const CZQRecord& GetRecord() const noexcept { return m_state->GetRecord(); }
    // The order has ended (dealt, cancelled, expired).
    bool IsHistorical() const noexcept;
    int32_t GetSide() const noexcept { return m_side; }
    const std::wstring& GetSideText() const noexcept { return m_sideText; }
    const std::shared_ptr<void>& GetExtra() const noexcept { return m_extra; }

    // The text and background colours of the row, as drawing sets them;
    // kInvalidColour where the row keeps the list's colour.
    void GetColours(COLORREF& text, COLORREF& background) const;

private:
    // The price formats of the record's instrument, as its broker's
    // properties give them.
    const PrcFmt::CDataTypeDefCollection& GetPriceFormats() const;

    CSortedListCtrl& m_list;
    Zentry::ServerConnection::COrdoSession& m_session;
    CPriceItemServices m_services;
    COrderStatePtr m_state;
    std::shared_ptr<void> m_extra;
    COLORREF m_overrideText = kInvalidColour;
    COLORREF m_overrideBackground = kInvalidColour;
    bool m_hasOverride = false;
    bool m_textsComputed = false;
    int32_t m_side;
    std::wstring m_sideText;
};

// Makes one price item per visited order state and appends it to the list.
class CPriceItemCollector : public CPriceCache::CForEachPrice
{
public:
    CPriceItemCollector(CSortedListCtrl& list, Zentry::ServerConnection::COrdoSession& session,
                        const CPriceItemServices& services, CSortedListCtrl::ItemList& items)
        : m_list(list), m_session(session), m_services(services), m_items(items)
    {
    }
    void Visit(const CPriceCache::COrderStatePtr& state) override;

private:
    // The price formats of the record's instrument, as its broker's
    // properties give them.
    const PrcFmt::CDataTypeDefCollection& GetPriceFormats() const;

    CSortedListCtrl& m_list;
    Zentry::ServerConnection::COrdoSession& m_session;
    CPriceItemServices m_services;
    CSortedListCtrl::ItemList& m_items;
};
