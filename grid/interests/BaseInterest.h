#pragma once
// The base of every trading object ("interest"): a grid object that shows a
// list of fields repeated over a number of items (depth levels, instruments
// of a group, ticker lines). It lays the fields out along the columns (each
// item a row) or along the rows (each item a column) of its rectangle,
// writes cell styles straight into the grid data while telling the sheet's
// live links and repainting only visible cells, redraws its values in one
// pass with drawing locked, blanks the items that no longer have values,
// shows a live or a design look, keeps the timed callbacks that make changed
// cells flash, saves its type id and orientation, and hears changes of the
// instrument subscriptions. Derived classes supply the field list, the item
// count and the writing of values. Window thread only.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "actions/BaseCallbackAction.h"
#include "foundation/SystemTime.h"
#include "grid/objects/GridDispObj.h"
#include "grid/objects/TradingObject.h"
#include "prices/registry/InstLocSubscriptionsUpdatedSubscriber.h"
#include "session/LinkChannelId.h"
#include "settings/PriceColourKey.h"

class CDynamicInstLink;
class CInterestFieldListSpecificsInterface;
class CInterestRefresh;
class CPriceColourSettings;
struct CInterestContext;

// The cells of one item that flash after a change, and when.
struct CColourFlashItem
{
    int32_t item = 0;
    uint32_t delay = 0;
    uint32_t secondDelay = 0;
    int32_t accountId = 0;
    std::vector<int32_t> fieldPositions;
    PriceColourKey colourKey{};
    CSystemTime changeTime;
};

class CBaseInterest : public CGridDispObj, public CInstLocSubscriptionsUpdatedSubscriber, public ITradingObject
{
public:
    static constexpr const char* kClassTag = "CBaseInterest";
    static constexpr uint32_t kVersion = 102;
    static constexpr uint32_t kOldestVersion = 100;
    // The first version whose records read from a named file keep their
    // stored look.
    static constexpr uint32_t kStoredLookVersion = 101;
    static constexpr const wchar_t* kInvalidColumnText = L"Invalid column id for this object.";

    // The cell controls of the looks.
    static constexpr uint32_t kPriceStaticControl = 31092;
    static constexpr uint32_t kInterestEditControl = 116;
    static constexpr uint32_t kKitEditControl = 52512;

    CBaseInterest(uint32_t typeId, CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top, ROWCOL left,
                  bool fieldsAlongRows = false);
    // Not placed on a grid.
    CBaseInterest(uint32_t typeId, CInterestContext* context);
    // For Clone: the source's grid, position, context, type id, written
    // counts and flags; no pending callbacks (the source's call back the
    // source).
    CBaseInterest(const CBaseInterest& other);
    CBaseInterest& operator=(const CBaseInterest&) = delete;
    ~CBaseInterest() override;

    // CGridDispObj.
    ROWCOL GetRowCount() const override;
    ROWCOL GetColCount() const override;
    uint32_t GetTypeId() const override { return m_typeId; }
    // Tag "CBaseInterest" and version 102 (100 to 102 read), the grid
    // object's record, in streams without tags a version of 100 or 101, the
    // type id, the orientation byte and the field list's record.
    bool Serialize(IAccountRelocator& relocator, IFilterManager* filters, platform::Archive& archive,
                   const CSerializationContext& context) override;
    // The account reference that follows the records of the objects of one
    // account. Storing: the id's low 30 bits through the relocator (a
    // failure throws bad schema); true. Reading: a stream without class tags
    // (version 0) first holds the plain version untaggedVersion (anything
    // else is bad schema); the relocator's id (preset -1) is given and its
    // result answered.
    static bool SerializeAccountReference(IAccountRelocator& relocator, platform::Archive& archive,
                                          const CSerializationContext& context, uint32_t version,
                                          uint32_t untaggedVersion, int32_t& accountId);
    void ApplyBaseStyle(bool live) override;
    void Erase() override;
    // Live mode: the live look (unless the stored look is kept) and a full
    // redraw.
    void OnPlaced() override;
    // Design mode: every flash stops and the design look shows.
    void OnRemoved() override;
    // Only modify types 0 and 3 are written cell by cell through
    // SetCellStyle; others go to the base.
    void SetStyle(const gridmodel::CGXStyle& style, gridmodel::GXModifyType modify) override;

    // The session of the object's account finished starting, or lost its
    // connection.
    virtual void OnSessionStarted() {}
    virtual void OnSessionEnded() {}
    // Redraws at once.
    void Update() override;
    virtual void RedrawAll();
    // The registry's pass, with what changed since the last one.
    virtual void Redraw(const CInterestRefresh* refresh);
    virtual bool IsHashedOut() const { return false; }
    virtual bool HasPriceIdentity() const { return true; }
    virtual CInterestFieldListSpecificsInterface& GetFieldList() = 0;
    virtual const CInterestFieldListSpecificsInterface& GetFieldSpecifics() const = 0;
    // Blanks every item (unless the stored look is kept).
    virtual void RefreshFields();
    virtual bool IsFieldInFirstSet(int32_t /*position*/) const { return false; }
    virtual bool IsFieldInSecondSet(int32_t /*position*/) const { return false; }
    virtual bool IsAffectedBy(const CInterestRefresh* /*refresh*/) const { return true; }
    // Writes the current values, normally through ApplyFieldStyle.
    virtual void WriteValues(const CInterestRefresh* refresh) = 0;
    virtual uint32_t GetItemCount() const { return 1; }

    // Instrument subscription notifications: a full redraw.
    void OnStarted() override;
    void OnStopped() override;

    // Cells.
    void GetFieldCell(uint32_t item, uint32_t position, ROWCOL& row, ROWCOL& col) const;
    void SetCellStyle(ROWCOL row, ROWCOL col, const gridmodel::CGXStyle& style, gridmodel::GXModifyType modify);
    // Told of every style SetCellStyle stored, once stored.
    virtual void OnCellWritten(ROWCOL /*row*/, ROWCOL /*col*/, const gridmodel::CGXStyle& /*style*/) {}
    void ApplyFieldStyle(uint32_t item, uint32_t position, const gridmodel::CGXStyle& style,
                         gridmodel::GXModifyType modify);
    // Both inclusive; nothing when first > last.
    void ResetItems(uint32_t first, uint32_t last);
    void ResetFieldCell(uint32_t item, uint32_t position);
    void RedrawValues(const CInterestRefresh* refresh, bool limitBlankingToPreviousPass);
    void NotifyFormulaSheet(const CInterestRefresh* refresh);
    // Repaints items first to end (exclusive), widened to the covered cells
    // at the edges.
    void RedrawItemRows(uint32_t first, uint32_t end);
    void RedrawItemRow(uint32_t item) { RedrawItemRows(item, item + 1); }
    void RedrawItemColumns(uint32_t first, uint32_t end);
    void RedrawItemColumn(uint32_t item) { RedrawItemColumns(item, item + 1); }

    bool HasField(int32_t fieldId) const;
    // 3 for position -1; else the stored side, an other-than-bid-or-ask side
    // read as bid (1) when eitherAsBid, else 3. Throws CKXGeneralException
    // for a position the field list does not hold.
    int32_t GetFieldSide(int32_t position, bool eitherAsBid) const;

    // Flashes and other timed callbacks.
    void ScheduleCallback(const CColourFlashItem& item);
    void AddPendingCallback(std::unique_ptr<CBaseCallbackAction> callback, int32_t item, uint32_t delay);
    void CancelPendingCallbacksOfItem(int32_t item);
    void CancelPendingCallbacksOfItems(int32_t first, int32_t end);
    void CancelPendingCallbacksOfRanges(const std::vector<std::pair<int32_t, int32_t>>& ranges);
    void CancelAllPendingCallbacks();
    void RemovePendingCallback(const CBaseCallbackAction* callback);
    // False when the callback was not taken (no manager, or none running).
    bool ScheduleOwnCallback(std::unique_ptr<CBaseCallbackAction> callback, uint32_t delay);
    void CancelOwnCallbacks();
    // One step of a colour flash: the item's cells take the colours its
    // change time has now, and the next step is scheduled when one follows.
    void OnColourFlash(const CColourFlashItem& item);
    size_t GetPendingCallbackCount() const noexcept { return m_pendingCallbacks.size(); }

    // The link channel of the grid window.
    nsDynamicInstLink::CChannelId GetLinkChannel() const;
    bool IsDynamicallyLinked() const { return GetLinkChannel() != nsDynamicInstLink::kNoChannel; }
    bool IsLinkNameFiltered() const;
    std::wstring GetLinkName() const;
    uint32_t GetSheetId() const;
    std::wstring GetSheetName() const;

    CInterestContext* GetContext() const noexcept { return m_context; }
    // The process-wide price colour settings.
    virtual const CPriceColourSettings& GetPriceColourSettings() const;
    bool AreFieldsAlongRows() const noexcept { return m_fieldsAlongRows; }
    bool IsStoredLookKept() const noexcept { return m_storedLookKept; }
    uint32_t GetWrittenCount() const noexcept { return m_writtenCount; }
    uint32_t GetLastWrittenCount() const noexcept { return m_lastWrittenCount; }

private:
    // The link of the grid window, or null.
    const CDynamicInstLink* GetLink() const;
    bool IsCellVisible(ROWCOL row, ROWCOL col) const;
    // Repaints the range widened to the covered cells at its right and
    // bottom edges.
    void RepaintWidened(gridmodel::CGXRange range);
    // Cancels and removes the pending callbacks in [first, end) of the map.
    template <typename Iterator> void CancelPending(Iterator first, Iterator last);

    CInterestContext* m_context;
    std::multimap<int32_t, CBaseCallbackAction*> m_pendingCallbacks;
    uint32_t m_typeId;
    uint32_t m_writtenCount = 0;
    uint32_t m_lastWrittenCount = 0;
    bool m_fieldsAlongRows = false;
    bool m_storedLookKept = false;
};

// A timed callback of an interest over a copy of an item: runs the item's
// step on the interest, then leaves the interest's pending callbacks.
template <typename Item> class CInterestCallbackAction : public CBaseCallbackAction
{
public:
    CInterestCallbackAction(CBaseInterest& interest, Item item) : m_interest(interest), m_item(std::move(item)) {}
    void Execute() override;

private:
    CBaseInterest& m_interest;
    Item m_item;
};

template <> inline void CInterestCallbackAction<CColourFlashItem>::Execute()
{
    m_interest.OnColourFlash(m_item);
    m_interest.RemovePendingCallback(this);
}
