#pragma once
// One row of the mass order entry grid: one account, one instrument and a
// bid and an ask side, each holding the working order the user edits in the
// row's cells. The row lays its columns out from the document's price field
// ids (account, instrument and the bid State, then the bid fields, the same
// fields mirrored for the ask, and the ask State), follows a rolling
// instrument, and writes itself, working orders included, into the
// document's grid-object stream. While shown it hears its session's price
// events and keeps each side's state against the live order current.
//
// What each column shows and how typed text changes a side's working order
// lives beside it in MassOrderEntryCells.cpp. Window thread only.

#include "features/instruments/Rollable.h"
#include "grid/interests/BidAskFieldsList.h"
#include "grid/objects/GridDispObj.h"
#include "prices/registry/InstLocSubscriptionsUpdatedSubscriber.h"
#include "session/ServerSubscriber.h"
#include "trading/ordermgmt/MassOrderEntryDoc.h"
#include "trading/ordermgmt/MassOrderEntrySides.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CClientTradingDB;
class CGeneralSettings;
class IPriceEntryTools;
struct CInterestContext;

// What a row asks of the view that hosts it.
class IMassOrderEntryRowView
{
public:
    virtual ~IMassOrderEntryRowView() = default;
    // Off while the window fills or restores the grid: edits then change the
    // working orders without turning submitted sides into altered ones.
    virtual bool AreLiveEditsOn() const = 0;
    // Whether the clipboard's cells can be pasted into the selection.
    virtual bool CanPasteIntoSelection() const = 0;
};

class CMassOrderEntryObj : public CGridDispObj,
                           public Zentry::ServerConnection::COrdoSubscriber,
                           public CRollable,
                           public CInstLocSubscriptionsUpdatedSubscriber,
                           public IMassOrderEntryRow
{
public:
    static constexpr const char* kClassTag = "CMassOrderEntryObj";
    static constexpr uint32_t kVersion = 2;
    // The price field ids a row shows.
    enum EField : int32_t
    {
        kTraderCodeField = 1,
        kTraderNameField = 2,
        kBrokerCodeField = 3,
        kBrokerNameField = 4,
        kPriceField = 6,
        kQuantityField = 7,
        kAllOrNoneField = 8,
        kOwnerField = 10,
        kPriceStatusField = 15,
        kFullNameField = 19,
        kHiddenQuantityField = 20,
        kHiddenDeltaField = 21,
        kStateField = 22,
        kAccountField = 23,
        kExpiryTypeField = 24,
        kInstrumentField = 28,
        kExpiryTimeField = 29,
        kTradingAccountField = 34,
    };
    // The cell controls.
    static constexpr uint32_t kSpinControl = 68;
    static constexpr uint32_t kPriceTypeControl = 71;
    static constexpr uint32_t kCheckBoxControl = 73;
    static constexpr uint32_t kDropDownControl = 198;
    static constexpr uint32_t kDateTimeControl = 205;
    static constexpr uint32_t kEditControl = 52512;
    static constexpr uint32_t kStaticControl = 52513;
    static constexpr const wchar_t* kNoneText = L"<None>";
    // The locator flags of instruments given by their periods, which roll.
    static constexpr uint32_t kRollingLocatorFlags = 0x100 | 0x200 | 0x400;
    // The context menu's commands a row sets.
    static constexpr uint32_t kPasteCommand = 0xE125;
    static constexpr uint32_t kClearCommand = 0xE120;
    static constexpr uint32_t kGridPasteCommand = 32846;
    static constexpr const wchar_t* kClearEntriesText = L"&Clear Entries";

    // The Add command's row: rolling follows the locator's sequence when the
    // locator names periods; a given bid or ask order becomes the side's
    // working order, state Submitted. The top-left cell is the grid row and
    // the first column after the grid's frozen columns (1 without a grid).
    CMassOrderEntryObj(CInterestContext& context, const CGeneralSettings& settings, IPriceEntryTools& tools,
                       int32_t accountId,
                       const CInstLocator& locator, uint32_t firstPeriod, uint32_t secondPeriod,
                       const CZQRecord* bidOrder, const CZQRecord* askOrder, gridmodel::CGXGridCore* grid,
                       ROWCOL gridRow);
    // The empty row the grid-object factory reads a stored row into.
    CMassOrderEntryObj(CInterestContext& context, const CGeneralSettings& settings, IPriceEntryTools& tools);
    // Position, account, locator, trigger, columns and both sides; not shown.
    CMassOrderEntryObj(const CMassOrderEntryObj& other);
    // A shown row leaves the rolling engine and its sessions first.
    ~CMassOrderEntryObj() override;

    // CGridDispObj
    ROWCOL GetRowCount() const override { return 1; }
    ROWCOL GetColCount() const override;
    uint32_t GetTypeId() const override { return kMassOrderEntryObjId; }
    std::unique_ptr<CGridDispObj> Clone() const override;
    // The row record: tag and version 2 (1..2 read), the base's position,
    // the rolling trigger, the field list, the locator, the account, then
    // the bid and the ask side (state, blob length, legacy blob).
    bool Serialize(IAccountRelocator& relocator, IFilterManager* filters, platform::Archive& archive,
                   const CSerializationContext& context) override;
    // The row's cells become plain empty edit cells.
    void Erase() override;
    // Active: every cell takes its look, and the row starts hearing its
    // session and the rolling engine. Inactive: it stops hearing them and
    // its cells become plain empty edit cells.
    void ApplyBaseStyle(bool active) override;
    void OnPlaced() override { ApplyBaseStyle(true); }
    // The cell menu of a cell of the row (given relative to the row): Paste,
    // the grid's paste into the selection and "&Clear Entries", unless the
    // cell is read-only.
    void AddContextMenuItems(CMenuMgr& manager, bool design, ROWCOL row, ROWCOL col) override;

    // Server events: a side's state follows the events of its own live
    // order; the State cell is repainted only for events of the row's own
    // account. Disconnection, end and start of a session and changed
    // static data or instrument properties redraw the row.
    bool OnConnectionProgress(const CComsProgressPackage& progress) override;
    bool OnPriceInsert(Zentry::ServerConnection::COrdoSession& session,
                       const std::shared_ptr<const CPriceInsAction>& action) override;
    bool OnPriceUpdate(Zentry::ServerConnection::COrdoSession& session,
                       const std::shared_ptr<CPriceUpdAction>& action) override;
    bool OnPriceDelete(Zentry::ServerConnection::COrdoSession& session,
                       const std::shared_ptr<const CPriceDelAction>& action, const CZQRecord& deleted) override;
    bool OnInternalNotification(Zentry::ServerConnection::COrdoSession& session,
                                const CZentryInternalNotification& notification) override;
    // The subscription limit may have moved: the unsubscribable mark follows.
    void OnSubscriptionsUpdated(const CLocators& removed, const CLocators& added) override;

    // IMassOrderEntryRow (the account id and locator are the rolling item's)
    int32_t GetAccountId() const override { return CRollable::GetAccountId(); }
    const CInstLocator& GetInstLocator() const override { return CRollable::GetInstLocator(); }
    // (23, Either), (28, Either), (22, Bid), F1..Fn bid, Fn..F1 ask, (22, Ask).
    void SetColumnLayout(const std::vector<int32_t>& fields) override;

    // The column's index of the pair, -1 when the row has none.
    int32_t FindColumn(int32_t fieldId, int32_t side) const;
    // The (field id, side) of a column; (0, 0) outside the row.
    CBidAskFieldsList::Entry GetColumnField(int32_t column) const;
    const CBidAskFieldsList& GetFieldList() const noexcept { return m_fields; }
    // The row's session exists and the grid column lies within the columns.
    bool IsEditableCell(ROWCOL row, ROWCOL col) const;
    // As IsEditableCell, and the column's side (1, or 2 for anything else)
    // has a working order.
    bool HasSideRecord(ROWCOL row, ROWCOL col) const;
    const CZQRecord* GetSideRecord(int32_t side) const noexcept { return m_sides.GetSideRecord(side); }
    int32_t GetSideState(int32_t side) const noexcept { return m_sides.GetSideState(side); }
    int32_t GetPendingAction(int32_t side) const noexcept { return m_sides.GetPendingAction(side); }
    const CMassOrderEntrySides& GetSides() const noexcept { return m_sides; }
    // How many times a value entered in the side's cells (1, or 2 for
    // anything else) changed its working order: a submission compares it
    // with the count when its actions were built.
    uint64_t GetSideEdits(int32_t side) const noexcept { return m_sideEdits[side == 1 ? 0 : 1]; }

    // What the window's commands may do with a side (1 or 2).
    bool IsSideComplete(int32_t side) const { return m_sides.IsSideComplete(side); }
    bool CanSubmit(int32_t side) const { return m_sides.CanSubmit(side, GetSession()); }
    bool CanFirm(int32_t side) const { return m_sides.CanFirm(side, GetSession()); }
    bool CanWithhold(int32_t side) const { return m_sides.CanWithhold(side); }
    bool CanDelete(int32_t side) const { return m_sides.CanDelete(side); }
    int32_t SetSideOrder(const CPriceLocator& locator, int32_t orderId, int32_t side, int32_t state)
    {
        return m_sides.SetSideOrder(locator, orderId, side, state);
    }
    void SetPendingAction(int32_t side, int32_t kind) noexcept { m_sides.SetPendingAction(side, kind); }
    // A new price state for the side's working order: its Price Status
    // (and, for a submitted side now altered, its State) is redrawn, then
    // the row.
    void SetPriceState(int32_t side, uint32_t state);
    // Empties the side (1 or 2; 3 empties both): no working order, "No
    // Order", its editable cells emptied.
    void ClearEntries(int32_t side);
    bool IsClearing() const noexcept { return m_clearing; }

    // Drawing. The cell of a column takes its computed look; RedrawAll and
    // RefreshSide work with the grid's undo recording off and repaint only
    // the cells the grid shows.
    void RedrawField(int32_t fieldId, int32_t side);
    void RedrawAll();
    // Every column of the side (sharing a bit with it) redrawn, with the
    // cells that depend on it.
    void RefreshSide(int32_t side);

    // The look and value of the cell of a column (an index of the field
    // list).
    void GetCellStyle(int32_t column, gridmodel::CGXStyle& style) const;
    // Text typed, pasted or picked in a cell changes the side's working
    // order; a submitted side whose shown value changed becomes altered.
    void OnCellEdited(ROWCOL row, ROWCOL col, const std::wstring& text);
    // The side of the column gets a new working order from the user's
    // defaults (state "Not live").
    void CreateSideRecord(ROWCOL row, ROWCOL col);
    // Whether the text would make a valid order of the instrument's
    // defaults; canonical gets the value as the cell would show it. A
    // read-only cell refuses every text.
    bool CheckCellText(ROWCOL row, ROWCOL col, const std::wstring& text, std::wstring& canonical) const;
    // The cells of the working order's side that depend on the field.
    void OnFieldChanged(CZQRecord& order, int32_t fieldId);

    // The view hosting the row, or null (live edits on, no paste).
    void SetView(IMassOrderEntryRowView* view) noexcept { m_view = view; }

    // CRollable: a moved instrument empties both sides.
    void SetInstLocator(const CInstLocator& locator) override;
    void OnRolled() override;

    bool IsShown() const noexcept { return m_shown; }

private:
    // A column's pair when the grid column lies within the row's columns.
    bool ColumnAt(ROWCOL col, CBidAskFieldsList::Entry& entry) const;
    // Stores the column's computed look into its cell; repaints it when
    // asked and the grid shows it.
    void StoreColumnStyle(int32_t column, bool repaint, bool emptyEditable = false);
    bool IsCellShown(ROWCOL row, ROWCOL col) const;
    void RepaintColumn(int32_t column);
    void Register();
    void Unregister();
    // A new order of the user's defaults for the instrument and side (the
    // session's window-side price with its engine, owner and defaults) at
    // the lowest price of the instrument's range, or 0.
    std::unique_ptr<CZQRecord> MakeDefaultOrder(Zentry::ServerConnection::COrdoSession& session, int32_t side) const;
    void ReadSide(platform::Archive& archive, int32_t side);
    void WriteSide(platform::Archive& archive, int32_t side) const;

    CInterestContext& m_context;
    const CGeneralSettings& m_settings;
    IPriceEntryTools& m_tools;
    IMassOrderEntryRowView* m_view = nullptr;
    CBidAskFieldsList m_fields;
    CMassOrderEntrySides m_sides;
    uint64_t m_sideEdits[2] = {0, 0};
    bool m_shown = false;
    bool m_clearing = false;
};

// The list helpers of the row's choice cells.
// The cell's value becomes the 0-based line of the choice list holding the
// text's first occurrence; empty when it does not occur.
void SelectChoiceIndex(gridmodel::CGXStyle& style, const std::wstring& text);
// The text of the line a list cell's value selects (trailing white space
// removed); empty for an empty value or one that is no number.
std::wstring ChoiceLineText(const std::wstring& choices, const std::wstring& value);
// The texts sorted and joined, each followed by a line break.
std::wstring JoinSorted(std::vector<std::wstring> texts);
// Sets one field of a working order from a cell's text; false when the text
// was refused (an invalid value also clears the field). canonical gets the
// stored value's text when it differs from what was typed.
// Company, broker and owner texts are taken only when the cell's own list
// would offer them to the logged-in user.
bool SetRecordFieldFromText(const CClientTradingDB& database, int32_t fieldId, CZQRecord& order,
                            const std::wstring& text, std::wstring& canonical);
