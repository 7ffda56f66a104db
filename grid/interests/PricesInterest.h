#pragma once
// The prices object: the live prices of one instrument as a block of cells,
// one item per depth of the instrument's price list (from a first to a last
// depth) and one field per entry of its bid/ask field list. Bid fields show
// the bid of the depth, ask fields the ask, either-side fields the bid when
// there is one, else the ask. A pass rewrites only the items whose prices
// changed (remembering the price ids each item showed), and below a change
// the cumulative fields (deal, deal volume, cumulative quantity) of the
// unchanged items. Changed prices flash; the cells offer the price menu and
// deal commands; the object may follow its window's dynamic instrument link.
// Window thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "grid/interests/BidAskFieldsList.h"
#include "grid/interests/LinkedSourcedInterest.h"
#include "grid/interests/RegisteredInterests.h"
#include "grid/interests/RowChangeTracker.h"

class CAliasBundle;
class CInterestFieldList;
class CPriceCellStyleWriter;
class CZQRecord;
struct CPriceColourContext;
namespace Zentry::ServerConnection
{
class COrdoSession;
}

// Writes one field of a price into a cell style (field id, side of the
// field).
using CPriceFieldWriter = std::function<void(Zentry::ServerConnection::COrdoSession& session,
                                             const CZQRecord& record, int32_t fieldId, gridmodel::CGXStyle& style,
                                             int32_t side)>;

// The cells of one side of an item: for each field of the side, the price's
// coloured look and value when the price serves the field's side, else the
// blank look (hashed out when asked); a flash of the written cells when the
// colours ask for one. Shared by the objects that show prices by depth.
void WritePriceRowSide(CBaseInterest& interest, CPriceCellStyleWriter& writer,
                       Zentry::ServerConnection::COrdoSession& session, const CPriceColourContext& colours,
                       const CZQRecord* record, uint32_t item, int32_t side, bool hashedOut,
                       const CPriceFieldWriter& writeField);
// Rewrites the value of one field cell, keeping the look the cell has.
void RewriteFieldValue(CBaseInterest& interest, Zentry::ServerConnection::COrdoSession& session,
                       const CZQRecord& record, uint32_t item, int32_t position, int32_t fieldId, int32_t side,
                       const CPriceFieldWriter& writeField);
// The price-cell menu and the deal commands of a cell, for the objects that
// show prices: the menu adds the handler's entries for the side and price;
// a cell activation becomes the command its field stands for (none: the
// activation is consumed), other messages go to the handler unchanged.
bool AddPriceCellMenuItems(CBaseInterest& interest, CMenuMgr& menu, bool design, bool aggregated, int32_t accountId,
                           const CInstLocator& locator, int32_t side, const CZQRecord* price);
bool HandlePriceCellMessage(CBaseInterest& interest, const CCellMessage& message, gridmodel::ROWCOL row,
                            gridmodel::ROWCOL col, gridmodel::CGXGridCore* view, bool aggregated, int32_t accountId,
                            const CInstLocator& locator, int32_t side, const CZQRecord* price,
                            uint32_t activationCommand);
// The default alias of a field side: "Bid", "Ask", else "Side".
const wchar_t* DefaultSideAlias(int32_t side);
// A number of rows read from a workbook (an object's depth, or a depth
// index + 1) beyond the most rows a sheet can have, a negative one among
// them, makes the record bad.
void CheckStoredRowCount(const platform::Archive& archive, int64_t rows);
// "Yes" or "No".
const wchar_t* YesNoText(bool value);
// The name of the account, or "Unknown".
std::wstring AccountNameOrUnknown(const CInterestContext* context, int32_t accountId);

class CPricesInterest : public CLinkedSourcedInterest<IPricesInterest>
{
public:
    static constexpr const char* kClassTag = "CPricesInterest";
    static constexpr uint32_t kVersion = 104;
    static constexpr uint32_t kOldestVersion = 100;
    // Records of documents without class tags carry a plain version.
    static constexpr uint32_t kNewestPlainVersion = 102;
    // The first tagged version whose old form stores the dynamic flag.
    static constexpr uint32_t kDynamicFlagVersion = 102;
    static constexpr uint32_t kFrameColour = 0xFF0000;

    // Fields whose values depend on the prices above their depth.
    static constexpr int32_t kDealField = 30;
    static constexpr int32_t kDealVolumeField = 31;
    static constexpr int32_t kCumulativeQuantityField = 39;

    // The grid's activation of a cell, and the deal commands it becomes.
    static constexpr uint32_t kCellActivation = 33034;
    static constexpr uint32_t kDealCommand = 33013;
    static constexpr uint32_t kDealVolumeCommand = 33033;

    static constexpr const wchar_t* kDescriptionFormat =
        L"Prices Object\nAccount: %1%\nInstrument: %2% (%3%)\nField: %4%\nDynamic: %5%";
    static constexpr const wchar_t* kUnknownText = L"Unknown";

    // A fixed instrument of an account (the market depth window).
    CPricesInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top, ROWCOL left,
                    uint32_t firstDepth, uint32_t lastDepth, const CBidAskFieldsList& fields, int32_t accountId,
                    const CInstLocator& locator, bool dynamic);
    // A specifier chosen from a registry (the properties dialog, the price
    // sheet wizard).
    CPricesInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top, ROWCOL left,
                    uint32_t firstDepth, uint32_t lastDepth, const CBidAskFieldsList& fields,
                    IInstrumentSourceRegistry& registry, const IInterestInstrumentSpecifier& specifier, bool dynamic);
    // For loading, with the process-wide registry (the market depth window)
    // or the document's (the grid-object factory): depths 0, no fields.
    explicit CPricesInterest(CInterestContext* context);
    CPricesInterest(CInterestContext* context, IInstrumentSourceRegistry& registry);
    // Depths, fields and the dynamic flag; not registered, no shown rows.
    CPricesInterest(const CPricesInterest& other);
    ~CPricesInterest() override;

    // CGridDispObj.
    std::unique_ptr<CGridDispObj> Clone() const override;
    // Tag "CPricesInterest", 104 (100 to 104 read; 100 to 102 as a plain
    // version in documents without tags).
    bool Serialize(IAccountRelocator& relocator, IFilterManager* filters, platform::Archive& archive,
                   const CSerializationContext& context) override;
    void AddContextMenuItems(CMenuMgr& manager, bool design, ROWCOL row, ROWCOL col) override;
    uint32_t GetFrameColour() const override { return kFrameColour; }
    CGridDispObj* EditProperties(void* parent) override;
    bool HandleCellMessage(const CCellMessage& message, ROWCOL row, ROWCOL col,
                           gridmodel::CGXGridCore* view) override;
    void OnPlaced() override;
    void OnRemoved() override;
    bool GetCellTipText(ROWCOL row, ROWCOL col, std::wstring& text) const override;
    bool GetCellDescription(ROWCOL row, ROWCOL col, std::wstring& text) const override;

    // CBaseInterest.
    void OnSessionStarted() override { ForgetShownRows(); }
    void OnSessionEnded() override { ForgetShownRows(); }
    void Redraw(const CInterestRefresh* refresh) override;
    // Past the subscription limit while the instrument is not subscribed.
    bool IsHashedOut() const override;
    CInterestFieldListSpecificsInterface& GetFieldList() override { return m_fields; }
    const CInterestFieldListSpecificsInterface& GetFieldSpecifics() const override { return m_fields; }
    bool IsFieldInFirstSet(int32_t position) const override;
    bool IsFieldInSecondSet(int32_t position) const override;
    void WriteValues(const CInterestRefresh* refresh) override { Redraw(refresh); }
    uint32_t GetItemCount() const override { return m_lastDepth - m_firstDepth + 1; }

    // Replaces the fields and writes every item at once, without a write
    // guard and without repainting (the market depth window redraws).
    void SetFieldList(const CBidAskFieldsList& fields);
    // The captions of the fields for the object's account and instrument;
    // the bundle used.
    const CAliasBundle& FillFieldCaptions(CInterestFieldList& captions, const CAliasBundle* bundle) const;
    // The price shown in the cell (relative to the object); null for none.
    // Throws the base's invalid-column error for a position without field.
    const CZQRecord* FindPriceAt(ROWCOL row, ROWCOL col) const;
    // One writing pass: the changed item ranges; positions takes the
    // cumulative positions when they are to be repainted whole.
    std::vector<CRowChangeTracker::CRange> WriteRows(const CInterestRefresh* hint, std::vector<int32_t>& positions);

    uint32_t GetFirstDepth() const noexcept { return m_firstDepth; }
    uint32_t GetLastDepth() const noexcept { return m_lastDepth; }
    const CBidAskFieldsList& GetFields() const noexcept { return m_fields; }
    // The (bid, ask) price ids each item showed after the last pass.
    using CShownRow = std::pair<int32_t, int32_t>;
    const std::vector<CShownRow>& GetShownRows() const noexcept { return m_shownRows; }

private:
    void CollectCumulativePositions();
    void ForgetShownRows();
    void RewriteCumulativeFields(uint32_t item, const CZQRecord* bid, const CZQRecord* ask,
                                 Zentry::ServerConnection::COrdoSession& session);

    uint32_t m_firstDepth = 0;
    uint32_t m_lastDepth = 0;
    CBidAskFieldsList m_fields;
    CRowChangeTracker m_changedItems;
    std::vector<CShownRow> m_shownRows;
    std::vector<CShownRow> m_newRows;
    std::vector<int32_t> m_cumulativePositions;
};
