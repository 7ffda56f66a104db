#pragma once
// One row of the mass order entry grid: one account, one instrument and a
// bid and an ask side, each holding the working order the user edits in the
// row's cells. The row lays its columns out from the document's price field
// ids (account, instrument and the bid State, then the bid fields, the same
// fields mirrored for the ask, and the ask State), follows a rolling
// instrument, and writes itself, working orders included, into the
// document's grid-object stream. Window thread only.

#include "features/instruments/Rollable.h"
#include "grid/interests/BidAskFieldsList.h"
#include "grid/objects/GridDispObj.h"
#include "trading/ordermgmt/MassOrderEntryDoc.h"
#include "trading/ordermgmt/MassOrderEntrySides.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CGeneralSettings;
struct CInterestContext;

class CMassOrderEntryObj : public CGridDispObj, public CRollable, public IMassOrderEntryRow
{
public:
    static constexpr const char* kClassTag = "CMassOrderEntryObj";
    static constexpr uint32_t kVersion = 2;
    static constexpr int32_t kStateField = 22;
    static constexpr int32_t kAccountField = 23;
    static constexpr int32_t kInstrumentField = 28;
    // The locator flags of instruments given by their periods, which roll.
    static constexpr uint32_t kRollingLocatorFlags = 0x100 | 0x200 | 0x400;

    // The Add command's row: rolling follows the locator's sequence when the
    // locator names periods; a given bid or ask order becomes the side's
    // working order, state Submitted. The top-left cell is the grid row and
    // the first column after the grid's frozen columns (1 without a grid).
    CMassOrderEntryObj(CInterestContext& context, const CGeneralSettings& settings, int32_t accountId,
                       const CInstLocator& locator, uint32_t firstPeriod, uint32_t secondPeriod,
                       const CZQRecord* bidOrder, const CZQRecord* askOrder, gridmodel::CGXGridCore* grid,
                       ROWCOL gridRow);
    // The empty row the grid-object factory reads a stored row into.
    CMassOrderEntryObj(CInterestContext& context, const CGeneralSettings& settings);
    // Position, account, locator, trigger, columns and both sides; not shown.
    CMassOrderEntryObj(const CMassOrderEntryObj& other);
    ~CMassOrderEntryObj() override = default;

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

    // CRollable: a moved instrument empties both sides.
    void SetInstLocator(const CInstLocator& locator) override;
    void OnRolled() override;

    bool IsShown() const noexcept { return m_shown; }

private:
    // A column's pair when the grid column lies within the row's columns.
    bool ColumnAt(ROWCOL col, CBidAskFieldsList::Entry& entry) const;
    void ReadSide(platform::Archive& archive, int32_t side);
    void WriteSide(platform::Archive& archive, int32_t side) const;

    CInterestContext& m_context;
    const CGeneralSettings& m_settings;
    CBidAskFieldsList m_fields;
    CMassOrderEntrySides m_sides;
    bool m_shown = false;
};
