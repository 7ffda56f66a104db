#pragma once
// The order book grid: a trading grid over the order book document's sheet,
// holding one order book object that shows the live prices of one
// instrument group (or one instrument) of one session, bids on the left and
// asks on the right. The view decides the object's columns and its filter,
// rebuilds the object when the account, the price format or the attribute
// setting changes and only re-filters it otherwise, keeps the user's
// selection by price across redraws, and answers which bulk commands apply
// to the selection. Window thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "grid/interests/OrderBookInterest.h"
#include "grid/views/BasicTradingGrid.h"
#include "records/InstLocator.h"
#include "settings/PersistableObject.h"
#include "trading/orderbook/OrderBookColumnWidths.h"
#include "trading/orderbook/PriceSelectionTracker.h"

class CDataTypeDefContainer;
class CFilterRef;
class COrderBookDoc;
class ZqFilter;
struct CInterestContext;
namespace InstrumentGroups
{
class CInstrumentGroup;
}

class COrderBookView : public CBasicTradingGrid, public IOrderBookOwner, public IPersistableObject
{
public:
    static constexpr int32_t kLevelCount = 1000;
    static constexpr gridmodel::ROWCOL kRowCount = 1001;
    static constexpr uint32_t kMinimumServerVersion = 0x08020000;
    static constexpr int32_t kAttributeBase = 4000;
    static constexpr int32_t kBidSide = 1;
    static constexpr int32_t kAskSide = 2;
    static constexpr int32_t kNeitherSide = 3;
    static constexpr uint32_t kSelectAllCommand = 32996;
    static constexpr const wchar_t* kPersistName = L"COrderBookView";
    static constexpr const wchar_t* kWidthsChildName = L"COrderBooKColumnWidths";
    static constexpr double kDefaultFontSize = 8.0;

    using CColumn = COrderBookColumnWidths::CColumn;
    using CPriceFunctor = COrderBookInterest::CPriceFunctor;

    explicit COrderBookView(QWidget* parent = nullptr, platform::IWindowThreadLoop* loop = nullptr);
    ~COrderBookView() override;

    // The columns of a book, left to right: the instrument, then per side
    // the owner, the company code, the attributes, hidden quantity,
    // quantity and the price, mirrored on the ask side. A broker sees the
    // trader's company code (13), others the broker's (16). Attribute
    // columns only with a format and the setting on.
    static std::vector<CColumn> BuildColumns(bool broker, const CDataTypeDefContainer* format, bool showFormats);

    // Once, after the frame was made: the context, the document whose sheet
    // the view shows, the key handlers of the frame and the mask of every
    // price state.
    void Initialise(CInterestContext* context, COrderBookDoc& document, IMwiMarshaller* marshaller,
                    CKBShortcutMapper* mapper, int32_t allStatesMask);

    // Shows the book of the group (or of the instrument when its id is not
    // 0) with the pane's filter choices; nothing without a session.
    void ShowOrderBook(int32_t accountId, const InstrumentGroups::CInstrumentGroup* group,
                       const CInstLocator& instrument, int32_t companyId, int32_t userId, int32_t priceStates);

    bool HasSelectedPrices() const;
    bool CanFirmSelected() const;
    bool CanWithholdSelected() const;
    bool CanDeleteSelected() const;
    // Moving is an amendment: true when a selected price may be amended by
    // the user (no server version test; see the frame).
    bool CanMoveSelected() const;
    // Calls the functor once for every selected price.
    void ApplyToSelectedPrices(const CPriceFunctor& functor) const;
    // Hidden columns come back sized to their content; the others keep
    // their widths.
    void ShowAllColumns();
    // Takes the object's widths into the view's.
    void TakeColumnWidths();
    // Widens the book's columns that cannot show their heading or texts
    // whole; none gets narrower.
    void WidenColumnsToPrices();

    COrderBookInterest* GetBook() const noexcept { return m_book; }
    const CPriceSelectionTracker* GetTracker() const noexcept { return m_tracker.get(); }
    const COrderBookColumnWidths& GetColumnWidths() const noexcept { return m_widths; }
    const std::vector<CColumn>& GetColumns() const noexcept { return m_columns; }
    const std::shared_ptr<CFilterRef>& GetFilter() const noexcept { return m_filter; }
    int32_t GetAccountId() const noexcept { return m_accountId; }

    // The trading grid's set-up, then the book's rows, fonts and styles.
    void OnInitialUpdate() override;
    bool OnCmdMsg(uint32_t id, gui::CCmdUI* ui) override;
    void CollectCommandIds(std::set<uint32_t>& ids) const override;
    bool SetCurrentCell(gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                        unsigned flags = gridmodel::kUpdateNow) override;
    void UpdateMenuItemStates(CMenuMgr& manager, CGridDispObj* object) override;
    // A type-6 user opens nothing from the book's cells.
    int OnLButtonDblClkRowCol(gridmodel::ROWCOL row, gridmodel::ROWCOL col) override;

    // IOrderBookOwner.
    const gridmodel::CGXRangeList& GetSelectionRanges() const override;
    void OnBookDrawn(COrderBookInterest& book) override;
    void* GetParentWindow() const override
    {
        return static_cast<QWidget*>(const_cast<COrderBookView*>(this));
    }

    // IPersistableObject.
    std::wstring GetPersistName() const override { return kPersistName; }
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;

    // Where the view sends Escape and letter keys (the frame); none: the
    // keys go to the grid.
    void SetKeyForwarder(std::function<void(uint32_t key)> forwarder) { m_forwardKey = std::move(forwarder); }

protected:
    bool OnGridKeyDown(QKeyEvent& event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Zentry::ServerConnection::COrdoSession* FindSession() const;
    bool IsSelectionCommandAllowed() const;
    bool IsReadOnlyTrader() const;
    // Tests the selected live prices until one passes.
    bool AnySelectedPrice(const std::function<bool(const CZQRecord&)>& test) const;
    void ApplyFilterChoices(ZqFilter& filter, bool companyTest, int32_t groupId, const CInstLocator& instrument,
                            int32_t companyId, int32_t userId, int32_t priceStates) const;
    void WriteHeaderRow(Zentry::ServerConnection::COrdoSession& session, const CDataTypeDefContainer* format);
    void ApplyColumnWidths(const CDataTypeDefContainer* format);
    void ReadTrackerSelection();

    CInterestContext* m_context = nullptr;
    COrderBookDoc* m_document = nullptr;
    COrderBookInterest* m_book = nullptr;
    std::unique_ptr<CPriceSelectionTracker> m_tracker;
    COrderBookColumnWidths m_widths;
    std::vector<CColumn> m_columns;
    std::shared_ptr<CFilterRef> m_filter;
    int32_t m_instrumentLink = 0;
    int32_t m_priceFormatId = -1;
    bool m_showPriceFormats = false;
    int32_t m_accountId = 0;
    int32_t m_allStatesMask = 59;
    std::function<void(uint32_t)> m_forwardKey;
    gridmodel::CGXRangeList m_noRanges;
    // Columns widen on the next turn of the event loop after a draw.
    bool m_wideningDue = false;
};
