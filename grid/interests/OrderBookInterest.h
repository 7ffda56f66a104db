#pragma once
// The order book object: the group object that fills the grid of an order
// book window, placed at its top-left cell and showing the price levels of
// the instrument (or group) the window follows. It adds a selection model:
// the grid's selected cells name a set of live prices, and the context menu
// and the cell commands act on that set at once (firm, make indicative,
// withhold, delete) or on the price under the current cell. It fits the
// window's column widths and tells the window after every draw, so that the
// window can put its price selection back. Only the order book window makes
// one; it reports the group object's type, and a copy of it is a plain
// group object.
// Window thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "grid/interests/InstrumentGroupInterest.h"
#include "grid/interests/RegisteredInterests.h"
#include "platform/gridmodel/GXRange.h"
#include "records/PriceLocator.h"

class COrderBookInterest;
namespace InstrumentGroups
{
class CInstrumentGroup;
}

// The order book window as its object sees it.
class IOrderBookOwner
{
public:
    virtual ~IOrderBookOwner() = default;
    // The selected ranges of the window's grid (grid coordinates).
    virtual const gridmodel::CGXRangeList& GetSelectionRanges() const = 0;
    // The object drew: the window selects again the prices it remembered.
    virtual void OnBookDrawn(COrderBookInterest& book) = 0;
    // The window that owns the boxes of a command's failures (may be null).
    virtual void* GetParentWindow() const = 0;
};

// The window's remembered column widths, by column index within the object.
class IOrderBookColumnWidths
{
public:
    virtual ~IOrderBookColumnWidths() = default;
    // False when no width is kept for the index.
    virtual bool GetWidth(size_t index, int32_t& width) const = 0;
    virtual void SetWidth(size_t index, int32_t width) = 0;
};

// A command over many of the user's prices at once: applied to each price,
// then executed once, sending everything it collected in one package
// labelled "Zentry: Order Book" and reporting what failed over the parent.
class IBulkPriceCommand
{
public:
    virtual ~IBulkPriceCommand() = default;
    virtual void Apply(const CZQRecord& record) = 0;
    virtual void Execute(bool report, void* parent) = 0;
};

// Makes the bulk commands of a session: deleting prices, and moving them to
// a price state (1 firm, 2 indicative, 8 withheld). The order management
// layer installs its maker at start-up.
class IBulkPriceCommandMaker
{
public:
    virtual ~IBulkPriceCommandMaker() = default;
    virtual std::unique_ptr<IBulkPriceCommand> MakeDelete(Zentry::ServerConnection::COrdoSession& session) = 0;
    virtual std::unique_ptr<IBulkPriceCommand> MakeStateChange(Zentry::ServerConnection::COrdoSession& session,
                                                               uint32_t state) = 0;
};
// The installed maker (not owned; null removes it); returns the one before.
IBulkPriceCommandMaker* SetBulkPriceCommandMaker(IBulkPriceCommandMaker* maker) noexcept;

// The group object's commands on a line that shows no price (its instrument
// commands), for a cell relative to the object, preselecting the cell's
// instrument or else the fallback locator. Without one installed the group
// object's own instrument commands run (a test may observe them here).
using CGroupInstrumentCommandRunner =
    std::function<bool(CInstrumentGroupInterest& group, const CCellMessage& message, gridmodel::ROWCOL row,
                       gridmodel::ROWCOL col, gridmodel::CGXGridCore* view, const CInstLocator& fallback)>;
void SetGroupInstrumentCommandRunner(CGroupInstrumentCommandRunner runner);

class COrderBookInterest : public CInstrumentGroupInterest, public IOrderBookInterest
{
public:
    // The commands of the multi-price menu.
    static constexpr uint32_t kDeleteCommand = 32880;
    static constexpr uint32_t kFirmCommand = 32887;
    static constexpr uint32_t kIndicativeCommand = 32888;
    static constexpr uint32_t kWithholdCommand = 32886;
    // The update command later prices of a typed character get.
    static constexpr uint32_t kUpdateCommand = 32879;
    // The typed characters "0" to "9", "-" and ".".
    static constexpr uint32_t kFirstTypedCommand = 65562;
    static constexpr uint32_t kLastTypedCommand = 65573;
    static constexpr uint32_t kCellActivationMessage = 33034;
    // The activation as the price commands name it.
    static constexpr uint32_t kActivationCommand = UINT32_MAX;
    // The alias field of the word the menu names prices by.
    static constexpr int32_t kPriceWordAlias = 28;
    static constexpr const wchar_t* kBulkPackageLabel = L"Zentry: Order Book";

    // A price of the selection: its column sets by order id.
    using CPriceColumns = std::map<int32_t, std::set<gridmodel::ROWCOL>>;
    using CPriceFunctor = std::function<void(const CZQRecord&)>;
    using CPriceLocators = std::vector<CPriceLocator>;

    // The window's form: the group part at row 1, column 1 of the owner's
    // grid, showing the group's instruments at the depth and with the
    // lines given.
    COrderBookInterest(CInterestContext* context, IOrderBookOwner* owner, gridmodel::CGXGridCore* grid,
                       int32_t accountId, const InstrumentGroups::CInstrumentGroup* group,
                       const CBidAskFieldsList& fields, int32_t marketDepth, int32_t lines,
                       const int32_t* instrumentIdLink);
    // The order book window's form: the prices through the filter (its id
    // the key its items see), in the price format given.
    COrderBookInterest(CInterestContext* context, IOrderBookOwner* owner, gridmodel::CGXGridCore* grid,
                       int32_t accountId, const InstrumentGroups::CInstrumentGroup* group,
                       const CBidAskFieldsList& fields, std::shared_ptr<CFilterRef> filter, int32_t marketDepth,
                       int32_t lines, const int32_t* instrumentIdLink, int32_t priceFormatId);
    COrderBookInterest(CInterestContext* context, IOrderBookOwner* owner, gridmodel::CGXGridCore* grid, ROWCOL top,
                       ROWCOL left, const int32_t* instrumentIdLink);
    COrderBookInterest(CInterestContext* context, const int32_t* instrumentIdLink);
    COrderBookInterest(const COrderBookInterest&) = delete;
    COrderBookInterest& operator=(const COrderBookInterest&) = delete;
    ~COrderBookInterest() override;

    // CGridDispObj.
    void AddContextMenuItems(CMenuMgr& manager, bool restricted, ROWCOL row, ROWCOL col) override;
    bool HandleCellMessage(const CCellMessage& message, ROWCOL row, ROWCOL col,
                           gridmodel::CGXGridCore* view) override;
    // The live look only; the design look is never asked of a window's book.
    void ApplyBaseStyle(bool live) override;

    // CInstrumentGroupInterest.
    bool UsesInstrumentColour() const override { return true; }
    std::vector<CLineRange> Draw(const CInterestRefresh* refresh) override;
    void Register() override;
    void Unregister() override;

    // IOrderBookInterest (its account is the group object's).
    CBaseInterest& GetInterest() override { return *this; }
    int32_t GetAccountId() const override { return CInstrumentGroupInterest::GetAccountId(); }
    bool AcceptsLocator(const CInstLocator& locator) const override { return IsInstrumentInGroup(locator); }

    // The linked instrument alone when the window follows one (its id is
    // not 0), else the group's instruments.
    bool IsInstrumentInGroup(const CInstLocator& locator) const;
    bool IsBookRegistered() const noexcept { return m_BookRegistered; }

    // The multi-price menu, or the menu handler's items for none or one
    // selected price; the answer of the handler (false for several).
    bool AddSelectionMenuItems(CMenuMgr& manager, bool restricted);

    // Widths of the object's columns to the window, and back.
    void SaveColumnWidths(IOrderBookColumnWidths& widths) const;
    // A kept width, else the widest text of the column's header cell and
    // cells; a column given a width is shown.
    void FitColumnWidths(const IOrderBookColumnWidths& widths);
    // Widens every shown column narrower than its header cell or the texts
    // of its rows; none gets narrower. True when one was widened.
    bool WidenColumnsToContent();

    // Applies the functor to every selected price, in price-locator order;
    // an empty functor throws the invalid-argument error.
    void UpdateSelectedPrices(const CPriceFunctor& functor) const;
    // The live price a cell (grid coordinates) shows, or null: none on the
    // header row or beyond the lines, without a session, when the registry
    // no longer holds it or its deletion is pending. A cell on a field of
    // either side shows the bid when there is one.
    std::shared_ptr<const CZQRecord> GetPriceAt(ROWCOL row, ROWCOL col) const;
    std::shared_ptr<const CZQRecord> GetPriceAtCurrentCell() const;
    // The selected prices in command order.
    CPriceLocators GetSelectedPriceLocators() const;
    // The columns in which each selected price was reached.
    void GetSelectedPriceColumns(CPriceColumns& columns) const;
    // Runs the command through the menu handler on each price still held
    // (a typed character goes to the first only, the update command to the
    // rest); the answer of the last one run.
    bool RunPriceCommand(const CPriceLocators& locators, const CCellMessage& message, ROWCOL row, ROWCOL col,
                         gridmodel::CGXGridCore* view);

    IOrderBookOwner* GetOwner() const noexcept { return m_Owner; }
    const int32_t* GetInstrumentIdLink() const noexcept { return m_InstrumentIdLink; }

    static bool IsTypedCharacterCommand(uint32_t command) noexcept
    {
        return command >= kFirstTypedCommand && command <= kLastTypedCommand;
    }

private:
    using CPriceMap =
        std::map<CPriceLocator, std::shared_ptr<CZQRecord>, bool (*)(const CPriceLocator&, const CPriceLocator&)>;

    // The display row a cell's row shows and the side of its column; false
    // outside the lines or the fields.
    const CDisplayRowCache::CDisplayRow* FindCellRow(ROWCOL row, ROWCOL col, int32_t& side) const;
    // The prices a cell shows, pending deletions and empty sides left out;
    // a cell of either side gives the bid, then the ask.
    std::vector<std::shared_ptr<CZQRecord>> CollectCellPrices(ROWCOL row, ROWCOL col) const;
    void CollectCellPricesInto(ROWCOL row, ROWCOL col, CPriceMap& prices) const;
    // Calls the visitor for every cell of the clipped selection, or the
    // current cell when nothing is selected.
    void ForEachSelectedCell(const std::function<void(ROWCOL, ROWCOL)>& visit) const;
    CPriceMap CollectSelectedPrices() const;
    // Whether the selection is at most one cell.
    bool IsSingleCellSelection() const;
    bool RunBulkCommand(uint32_t command);
    // The window widens the columns after every draw (OnBookDrawn).
    void OnRowsRebuilt() override {}

    IOrderBookOwner* m_Owner = nullptr;
    const int32_t* m_InstrumentIdLink = nullptr;
    bool m_BookRegistered = false;
};
