#include "grid/interests/BaseInterest.h"

#include <algorithm>
#include <memory>

#include "app/shell/WorkbookArchive.h"
#include "app/shell/WorkbookServices.h"
#include "grid/interests/GridWriteGuard.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/InterestFieldListSpecificsInterface.h"
#include "grid/interests/InterestReg.h"
#include "grid/interests/InterestRefresh.h"
#include "grid/interests/KXGeneralException.h"
#include "grid/views/DynamicInstLink.h"
#include "grid/views/GXPriceColourAttribute.h"
#include "grid/views/TradingGridWindow.h"
#include "grid/workbook/GridSheet.h"
#include "platform/framework/Archive.h"
#include "prices/registry/ClientInstLocSubscriptions.h"
#include "records/SerializationContext.h"
#include "session/OrdoSession.h"
#include "settings/PriceColourSettings.h"
#include "settings/ToolsOptionsManager.h"

namespace
{
using gridmodel::CGXRange;
using gridmodel::CGXStyle;

constexpr unsigned kRepaint = 1;
constexpr uint16_t kPriceColourId = CGXPriceColourAttribute::kUserAttributeId;

const CGXStyle& LiveLook()
{
    static const CGXStyle style = [] {
        CGXStyle look;
        look.SetControl(CBaseInterest::kPriceStaticControl).SetValue(std::wstring()).SetReadOnly(true);
        return look;
    }();
    return style;
}

const CGXStyle& DesignLook()
{
    static const CGXStyle style = [] {
        CGXStyle look;
        look.SetControl(CBaseInterest::kInterestEditControl).SetValue(std::wstring()).SetReadOnly(false);
        CGXPriceColourAttribute::Put(look, 0, 0, false, false, false);
        return look;
    }();
    return style;
}

CGXStyle BlankStyle(bool hashedOut)
{
    CGXStyle style;
    style.SetValue(std::wstring());
    CGXPriceColourAttribute::Put(style, 0, 0, false, false, hashedOut);
    return style;
}

ITradingGridWindow* TradingWindowOf(gridmodel::CGXGridCore* grid)
{
    return dynamic_cast<ITradingGridWindow*>(grid);
}
}

CBaseInterest::CBaseInterest(uint32_t typeId, CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top,
                             ROWCOL left, bool fieldsAlongRows)
    : CGridDispObj(grid, top, left), CInstLocSubscriptionsUpdatedSubscriber(GetInstLocSubscriptionsProvider()),
      m_context(context), m_typeId(typeId), m_fieldsAlongRows(fieldsAlongRows)
{
}

CBaseInterest::CBaseInterest(uint32_t typeId, CInterestContext* context)
    : CInstLocSubscriptionsUpdatedSubscriber(GetInstLocSubscriptionsProvider()), m_context(context), m_typeId(typeId)
{
}

CBaseInterest::CBaseInterest(const CBaseInterest& other)
    : CGridDispObj(other), CInstLocSubscriptionsUpdatedSubscriber(GetInstLocSubscriptionsProvider()), ITradingObject(other),
      m_context(other.m_context), m_typeId(other.m_typeId), m_writtenCount(other.m_writtenCount),
      m_lastWrittenCount(other.m_lastWrittenCount), m_fieldsAlongRows(other.m_fieldsAlongRows),
      m_storedLookKept(other.m_storedLookKept)
{
}

CBaseInterest::~CBaseInterest()
{
    CancelOwnCallbacks();
    CancelAllPendingCallbacks();
    // Whatever the derived object left registered goes with it.
    if (m_context && m_context->InterestReg)
        m_context->InterestReg->Forget(*this);
}

CGridDispObj::ROWCOL CBaseInterest::GetRowCount() const
{
    return m_fieldsAlongRows ? static_cast<ROWCOL>(GetFieldSpecifics().GetCount()) : GetItemCount();
}

CGridDispObj::ROWCOL CBaseInterest::GetColCount() const
{
    return m_fieldsAlongRows ? GetItemCount() : static_cast<ROWCOL>(GetFieldSpecifics().GetCount());
}

bool CBaseInterest::Serialize(IAccountRelocator& relocator, IFilterManager* filters, platform::Archive& archive,
                              const CSerializationContext& context)
{
    uint32_t version = SerializeVersionTag(archive, kClassTag, kOldestVersion, kVersion, kOldestVersion, context);
    if (!CGridDispObj::Serialize(relocator, filters, archive, context))
        return false;
    if (!context.HasClassTags())
    {
        if (archive.IsStoring())
            archive << kStoredLookVersion;
        else
        {
            archive >> version;
            if (version != kOldestVersion && version != kStoredLookVersion)
                ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
        }
    }
    if (archive.IsStoring())
        archive << m_typeId << m_fieldsAlongRows;
    else
    {
        archive >> m_typeId >> m_fieldsAlongRows;
        // Cells read from a workbook file show what was saved until the
        // object first goes live; pasted data has no file name.
        if (version >= kStoredLookVersion && !archive.GetStream().GetFilePath().empty())
            m_storedLookKept = true;
    }
    return GetFieldList().Serialize(archive, context);
}

bool CBaseInterest::SerializeAccountReference(IAccountRelocator& relocator, platform::Archive& archive,
                                              const CSerializationContext& context, uint32_t version,
                                              uint32_t untaggedVersion, int32_t& accountId)
{
    if (archive.IsStoring())
    {
        int32_t stored = accountId & 0x3FFFFFFF;
        if (!relocator.SerializeAccountId(archive, stored, context))
            ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
        return true;
    }
    if (version == 0)
    {
        uint32_t explicitVersion = 0;
        archive >> explicitVersion;
        if (explicitVersion != untaggedVersion)
            ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
    }
    int32_t read = -1;
    const bool result = relocator.SerializeAccountId(archive, read, context);
    accountId = read;
    return result;
}

void CBaseInterest::ApplyBaseStyle(bool live)
{
    if (GetGrid())
        SetStyle(live ? LiveLook() : DesignLook(), gridmodel::modifyOverride);
}

void CBaseInterest::Erase()
{
    CGXStyle colours;
    colours.SetUserAttribute(kPriceColourId, CGXPriceColourAttribute());
    SetStyle(colours, gridmodel::modifyExclude);
    CGXStyle plain;
    plain.SetControl(kKitEditControl).SetValue(std::wstring()).SetReadOnly(false);
    SetStyle(plain, gridmodel::modifyOverride);
}

void CBaseInterest::OnPlaced()
{
    m_writtenCount = 0;
    m_lastWrittenCount = 0;
    if (!m_storedLookKept)
        ApplyBaseStyle(true);
    RedrawAll();
    m_storedLookKept = false;
}

void CBaseInterest::OnRemoved()
{
    CancelAllPendingCallbacks();
    ApplyBaseStyle(false);
}

void CBaseInterest::SetStyle(const gridmodel::CGXStyle& style, gridmodel::GXModifyType modify)
{
    if (!GetGrid() || (modify != gridmodel::modifyOverride && modify != gridmodel::modifyExclude))
    {
        CGridDispObj::SetStyle(style, modify);
        return;
    }
    const ROWCOL rows = GetRowCount();
    const ROWCOL cols = GetColCount();
    for (ROWCOL r = 0; r < rows; ++r)
        for (ROWCOL c = 0; c < cols; ++c)
            SetCellStyle(GetTop() + r, GetLeft() + c, style, modify);
}

void CBaseInterest::Update()
{
    Redraw(nullptr);
}

void CBaseInterest::RedrawAll()
{
    RedrawValues(nullptr, false);
}

void CBaseInterest::Redraw(const CInterestRefresh*)
{
    RedrawValues(nullptr, true);
}

void CBaseInterest::RefreshFields()
{
    if (!m_storedLookKept && GetItemCount() > 0)
        ResetItems(0, GetItemCount() - 1);
}

void CBaseInterest::OnStarted()
{
    if (GetGrid() && !m_storedLookKept)
        RedrawAll();
}

void CBaseInterest::OnStopped()
{
    if (GetGrid() && !m_storedLookKept)
        RedrawAll();
}

void CBaseInterest::GetFieldCell(uint32_t item, uint32_t position, ROWCOL& row, ROWCOL& col) const
{
    if (m_fieldsAlongRows)
    {
        row = GetTop() + position;
        col = GetLeft() + item;
    }
    else
    {
        row = GetTop() + item;
        col = GetLeft() + position;
    }
}

bool CBaseInterest::IsCellVisible(ROWCOL row, ROWCOL col) const
{
    gridmodel::CGXGridCore* grid = GetGrid();
    if (row <= grid->GetFrozenRows() || col <= grid->GetFrozenCols())
        return true;
    if (row < grid->GetTopRow() || col < grid->GetLeftCol())
        return false;
    const ITradingGridWindow* window = TradingWindowOf(grid);
    return !window || (row <= window->GetLastVisibleRow() && col <= window->GetLastVisibleCol());
}

void CBaseInterest::SetCellStyle(ROWCOL row, ROWCOL col, const gridmodel::CGXStyle& style,
                                 gridmodel::GXModifyType modify)
{
    gridmodel::CGXGridCore* grid = GetGrid();
    if (!grid)
        return;
    grid->GetData().StoreStyleRowCol(row, col, &style, modify, 0);
    OnCellWritten(row, col, style);
    if (const ITradingGridWindow* window = TradingWindowOf(grid))
        if (CGridSheet* sheet = window->GetSheet())
            sheet->NotifyLinksCellsChanged(CGXRange(row, col));
    if (!grid->GetParam()->IsLockUpdate() && IsCellVisible(row, col))
        grid->RedrawRange(CGXRange(row, col), kRepaint);
}

void CBaseInterest::ApplyFieldStyle(uint32_t item, uint32_t position, const gridmodel::CGXStyle& style,
                                    gridmodel::GXModifyType modify)
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    GetFieldCell(item, position, row, col);
    SetCellStyle(row, col, style, modify);
    m_writtenCount = std::max(m_writtenCount, item + 1);
}

void CBaseInterest::ResetItems(uint32_t first, uint32_t last)
{
    if (first > last)
        return;
    const CGXStyle blank = BlankStyle(IsHashedOut());
    const auto fields = static_cast<uint32_t>(GetFieldSpecifics().GetCount());
    for (uint32_t item = first;; ++item)
    {
        for (uint32_t position = 0; position < fields; ++position)
        {
            ROWCOL row = 0;
            ROWCOL col = 0;
            GetFieldCell(item, position, row, col);
            SetCellStyle(row, col, blank, gridmodel::modifyOverride);
        }
        if (item == last)
            break;
    }
}

void CBaseInterest::ResetFieldCell(uint32_t item, uint32_t position)
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    GetFieldCell(item, position, row, col);
    SetCellStyle(row, col, BlankStyle(IsHashedOut()), gridmodel::modifyOverride);
}

void CBaseInterest::RedrawValues(const CInterestRefresh* refresh, bool limitBlankingToPreviousPass)
{
    m_writtenCount = 0;
    CancelAllPendingCallbacks();
    gridmodel::CGXGridCore* grid = GetGrid();
    {
        CGridWriteGuard guard(grid, true);
        WriteValues(refresh);
        const uint32_t end = limitBlankingToPreviousPass ? m_lastWrittenCount : GetItemCount();
        if (m_writtenCount < end)
            ResetItems(m_writtenCount, end - 1);
    }
    if (grid && grid->GetData().IsFormulaSheet())
    {
        NotifyFormulaSheet(refresh);
        m_lastWrittenCount = m_writtenCount;
        return;
    }
    if (grid && GetRowCount() > 0 && GetColCount() > 0)
        grid->RedrawRange(GetRange(), kRepaint);
    m_lastWrittenCount = m_writtenCount;
}

void CBaseInterest::NotifyFormulaSheet(const CInterestRefresh* refresh)
{
    gridmodel::CGXGridCore* grid = GetGrid();
    if (!grid)
        return;
    const bool full = refresh && refresh->IsSet(CInterestRefresh::RefreshAll);
    if (ITradingGridWindow* window = TradingWindowOf(grid))
        window->PostRecalcSheet(full);
    // The grid data computes only the formulas whose inputs changed.
    if (!full && std::max(m_writtenCount, m_lastWrittenCount) != 0)
        grid->GetData().Recalc(false);
}

void CBaseInterest::RepaintWidened(CGXRange range)
{
    gridmodel::CGXGridCore* grid = GetGrid();
    CGXRange covered;
    if (grid->GetCoveredCellsRowCol(range.top, range.right, covered))
        range.right = std::max(range.right, covered.right);
    if (grid->GetCoveredCellsRowCol(range.bottom, range.left, covered))
        range.bottom = std::max(range.bottom, covered.bottom);
    grid->RedrawRange(range, kRepaint);
}

void CBaseInterest::RedrawItemRows(uint32_t first, uint32_t end)
{
    if (!GetGrid() || first >= end || GetColCount() == 0)
        return;
    CGXRange range;
    range.SetCells(GetTop() + first, GetLeft(), GetTop() + end - 1, GetLeft() + GetColCount() - 1);
    RepaintWidened(range);
}

void CBaseInterest::RedrawItemColumns(uint32_t first, uint32_t end)
{
    if (!GetGrid() || first >= end || GetRowCount() == 0)
        return;
    CGXRange range;
    range.SetCells(GetTop(), GetLeft() + first, GetTop() + GetRowCount() - 1, GetLeft() + end - 1);
    RepaintWidened(range);
}

bool CBaseInterest::HasField(int32_t fieldId) const
{
    return GetFieldSpecifics().Contains(fieldId);
}

int32_t CBaseInterest::GetFieldSide(int32_t position, bool eitherAsBid) const
{
    if (position == -1)
        return 3;
    int32_t fieldId = 0;
    int32_t side = 0;
    if (position < 0 || !GetFieldSpecifics().GetAt(static_cast<size_t>(position), fieldId, side))
        throw CKXGeneralException(kInvalidColumnText);
    if (side == 1 || side == 2)
        return side;
    return eitherAsBid ? 1 : 3;
}

void CBaseInterest::ScheduleCallback(const CColourFlashItem& item)
{
    AddPendingCallback(std::make_unique<CInterestCallbackAction<CColourFlashItem>>(*this, item), item.item,
                       item.delay);
}

void CBaseInterest::AddPendingCallback(std::unique_ptr<CBaseCallbackAction> callback, int32_t item, uint32_t delay)
{
    if (!callback || !m_context || !m_context->DelayedActions)
        return;
    CBaseCallbackAction* raw = callback.get();
    // The manager owns what it accepted; a refused callback dies here.
    if (m_context->DelayedActions->ScheduleAction(delay, callback, raw))
        m_pendingCallbacks.emplace(item, raw);
}

template <typename Iterator> void CBaseInterest::CancelPending(Iterator first, Iterator last)
{
    for (Iterator it = first; it != last; ++it)
        if (m_context && m_context->DelayedActions)
            m_context->DelayedActions->CancelOwner(it->second);
    m_pendingCallbacks.erase(first, last);
}

void CBaseInterest::CancelPendingCallbacksOfItem(int32_t item)
{
    const auto [first, last] = m_pendingCallbacks.equal_range(item);
    CancelPending(first, last);
}

void CBaseInterest::CancelPendingCallbacksOfItems(int32_t first, int32_t end)
{
    if (first >= end)
        return;
    CancelPending(m_pendingCallbacks.lower_bound(first), m_pendingCallbacks.lower_bound(end));
}

void CBaseInterest::CancelPendingCallbacksOfRanges(const std::vector<std::pair<int32_t, int32_t>>& ranges)
{
    for (const auto& [first, end] : ranges)
        CancelPendingCallbacksOfItems(first, end);
}

void CBaseInterest::CancelAllPendingCallbacks()
{
    CancelPending(m_pendingCallbacks.begin(), m_pendingCallbacks.end());
}

void CBaseInterest::RemovePendingCallback(const CBaseCallbackAction* callback)
{
    const auto found = std::find_if(m_pendingCallbacks.begin(), m_pendingCallbacks.end(),
                                    [callback](const auto& entry) { return entry.second == callback; });
    if (found != m_pendingCallbacks.end())
        m_pendingCallbacks.erase(found);
}

bool CBaseInterest::ScheduleOwnCallback(std::unique_ptr<CBaseCallbackAction> callback, uint32_t delay)
{
    return callback && m_context && m_context->DelayedActions &&
           m_context->DelayedActions->ScheduleAction(delay, callback, this);
}

void CBaseInterest::CancelOwnCallbacks()
{
    if (m_context && m_context->DelayedActions)
        m_context->DelayedActions->CancelOwner(this);
}

const CPriceColourSettings& CBaseInterest::GetPriceColourSettings() const
{
    return CToolsOptionsManager::Instance(nullptr, nullptr).GetPriceColourSettings();
}

void CBaseInterest::OnColourFlash(const CColourFlashItem& item)
{
    CGridWriteGuard guard(GetGrid(), false);
    COLORREF text = kInvalidColour;
    COLORREF background = kInvalidColour;
    uint32_t nextDelay = 0;
    uint32_t lastDelay = 0;
    if (const Zentry::ServerConnection::COrdoSession* session =
            m_context ? m_context->FindSession(item.accountId) : nullptr)
    {
        const CPriceColourContext times = GetServerAndLocalTime(*session);
        GetPriceColourSettings().GetPriceColours(item.changeTime, times.serverTime, item.colourKey, text, background,
                                                 nextDelay, lastDelay);
    }
    CGXStyle style;
    CGXPriceColourAttribute::PutChosen(style, text, background, false);
    for (const int32_t position : item.fieldPositions)
        if (item.item >= 0 && position >= 0)
            ApplyFieldStyle(static_cast<uint32_t>(item.item), static_cast<uint32_t>(position), style,
                            gridmodel::modifyOverride);
    if (nextDelay != 0 || lastDelay != 0)
    {
        CColourFlashItem next = item;
        next.delay = nextDelay;
        next.secondDelay = lastDelay;
        ScheduleCallback(next);
    }
}

const CDynamicInstLink* CBaseInterest::GetLink() const
{
    return dynamic_cast<const CDynamicInstLink*>(GetGrid());
}

nsDynamicInstLink::CChannelId CBaseInterest::GetLinkChannel() const
{
    const CDynamicInstLink* link = GetLink();
    return link ? link->GetChannel() : nsDynamicInstLink::kNoChannel;
}

bool CBaseInterest::IsLinkNameFiltered() const
{
    const CDynamicInstLink* link = GetLink();
    return link && link->IsKeyRestricted();
}

std::wstring CBaseInterest::GetLinkName() const
{
    const CDynamicInstLink* link = GetLink();
    return link ? link->GetLinkIdentifier() : std::wstring();
}

uint32_t CBaseInterest::GetSheetId() const
{
    const ITradingGridWindow* window = TradingWindowOf(GetGrid());
    const CGridSheet* sheet = window ? window->GetSheet() : nullptr;
    return sheet ? sheet->GetId() : 0;
}

std::wstring CBaseInterest::GetSheetName() const
{
    const ITradingGridWindow* window = TradingWindowOf(GetGrid());
    const CGridSheet* sheet = window ? window->GetSheet() : nullptr;
    return sheet ? sheet->GetName() : std::wstring();
}
