#include "features/ordermgmt/MassOrderEntryObj.h"

#include "app/shell/WorkbookArchive.h"
#include "app/shell/WorkbookServices.h"
#include "grid/interests/BaseInterest.h"
#include "grid/interests/InterestContext.h"
#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXGridParam.h"
#include "records/SerializationContext.h"
#include "actions/PriceDelAction.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceUpdAction.h"
#include "prices/registry/ClientInstLocSubscriptions.h"
#include "session/ComsProgressPackage.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/ZentryInternalNotification.h"
#include "ui/controls/MenuMgr.h"

#include <string>

namespace
{
// The rolling trigger of a new row: the locator's own sequence with the two
// periods when the locator names periods, else none (disabled, no periods).
CRollingTrigger RowTrigger(const CInstLocator& locator, uint32_t firstPeriod, uint32_t secondPeriod)
{
    if ((locator.GetFlags() & CMassOrderEntryObj::kRollingLocatorFlags) == 0)
        return {};
    return CRollingTrigger(true, locator.GetFirstSequenceId(), firstPeriod, secondPeriod);
}

// The row writing its own cells: the grid's undo recording is off and its
// read-only lock lifted (the row's static cells are read-only to the user,
// not to the row), both back to what they were afterwards.
class CRowUndoOff
{
public:
    explicit CRowUndoOff(gridmodel::CGXGridCore* grid) : m_grid(grid), m_param(grid ? grid->GetParam() : nullptr)
    {
        if (m_param)
        {
            // Not even a transaction or an undo under way keeps what the
            // row writes to show its order.
            m_grid->HoldRecording();
            m_was = m_param->IsEnableUndo();
            m_locked = m_param->IsLockReadOnly();
            m_param->EnableUndo(false);
            m_param->SetLockReadOnly(false);
        }
    }
    ~CRowUndoOff()
    {
        if (m_param)
        {
            m_param->EnableUndo(m_was);
            m_param->SetLockReadOnly(m_locked);
            m_grid->ReleaseRecording();
        }
    }
    CRowUndoOff(const CRowUndoOff&) = delete;
    CRowUndoOff& operator=(const CRowUndoOff&) = delete;

private:
    gridmodel::CGXGridCore* m_grid;
    gridmodel::CGXGridParam* m_param;
    bool m_was = false;
    bool m_locked = false;
};

// Progress codes and notification types a row redraws on.
constexpr int32_t kRowSessionDisconnected = 6;
constexpr int32_t kRowSessionClosed = 10;
constexpr int32_t kRowSessionStarted = 11;
}

CMassOrderEntryObj::CMassOrderEntryObj(CInterestContext& context, const CGeneralSettings& settings,
                                       IPriceEntryTools& tools, int32_t accountId, const CInstLocator& locator,
                                       uint32_t firstPeriod, uint32_t secondPeriod, const CZQRecord* bidOrder,
                                       const CZQRecord* askOrder, gridmodel::CGXGridCore* grid, ROWCOL gridRow)
    : CGridDispObj(grid, gridRow, grid ? grid->GetFrozenCols() + 1 : 1),
      CRollable(*context.Sessions, locator, accountId, RowTrigger(locator, firstPeriod, secondPeriod), true),
      CInstLocSubscriptionsUpdatedSubscriber(GetInstLocSubscriptionsProvider()), m_context(context),
      m_settings(settings), m_tools(tools)
{
    if (bidOrder)
        m_sides.SetLiveOrder(kBidSide, *bidOrder);
    if (askOrder)
        m_sides.SetLiveOrder(kAskSide, *askOrder);
}

CMassOrderEntryObj::CMassOrderEntryObj(CInterestContext& context, const CGeneralSettings& settings,
                                       IPriceEntryTools& tools)
    : CRollable(*context.Sessions), CInstLocSubscriptionsUpdatedSubscriber(GetInstLocSubscriptionsProvider()),
      m_context(context), m_settings(settings), m_tools(tools)
{
}

CMassOrderEntryObj::CMassOrderEntryObj(const CMassOrderEntryObj& other)
    : CGridDispObj(other), COrdoSubscriber(other), CRollable(other),
      CInstLocSubscriptionsUpdatedSubscriber(GetInstLocSubscriptionsProvider()), IMassOrderEntryRow(other),
      m_context(other.m_context), m_settings(other.m_settings), m_tools(other.m_tools), m_view(other.m_view),
      m_fields(other.m_fields), m_sides(other.m_sides)
{
}

CMassOrderEntryObj::~CMassOrderEntryObj()
{
    Unregister();
}

void CMassOrderEntryObj::Register()
{
    if (m_shown)
        return;
    if (m_context.Sessions)
        m_context.Sessions->Subscribe(this);
    CRollable::Subscribe();
    m_shown = true;
}

void CMassOrderEntryObj::Unregister()
{
    if (!m_shown)
        return;
    CRollable::Unsubscribe();
    if (m_context.Sessions)
        m_context.Sessions->Unsubscribe(this);
    m_shown = false;
}

CGridDispObj::ROWCOL CMassOrderEntryObj::GetColCount() const
{
    return m_fields.GetCount() == 0 ? 1 : static_cast<ROWCOL>(m_fields.GetCount());
}

std::unique_ptr<CGridDispObj> CMassOrderEntryObj::Clone() const
{
    return std::make_unique<CMassOrderEntryObj>(*this);
}

void CMassOrderEntryObj::SetColumnLayout(const std::vector<int32_t>& fields)
{
    m_fields.Clear();
    m_fields.AddField(kAccountField, CBidAskFieldsList::SideEither);
    m_fields.AddField(kInstrumentField, CBidAskFieldsList::SideEither);
    m_fields.AddField(kStateField, CBidAskFieldsList::SideBid);
    for (const int32_t field : fields)
        m_fields.AddField(field, CBidAskFieldsList::SideBid);
    for (auto field = fields.rbegin(); field != fields.rend(); ++field)
        m_fields.AddField(*field, CBidAskFieldsList::SideAsk);
    m_fields.AddField(kStateField, CBidAskFieldsList::SideAsk);
}

int32_t CMassOrderEntryObj::FindColumn(int32_t fieldId, int32_t side) const
{
    const auto& entries = m_fields.GetEntries();
    for (size_t column = 0; column < entries.size(); ++column)
        if (entries[column].fieldId == fieldId && entries[column].side == side)
            return static_cast<int32_t>(column);
    return -1;
}

CBidAskFieldsList::Entry CMassOrderEntryObj::GetColumnField(int32_t column) const
{
    const auto& entries = m_fields.GetEntries();
    if (column < 0 || static_cast<size_t>(column) >= entries.size())
        return {};
    return entries[static_cast<size_t>(column)];
}

bool CMassOrderEntryObj::ColumnAt(ROWCOL col, CBidAskFieldsList::Entry& entry) const
{
    if (col < GetLeft() || col - GetLeft() >= m_fields.GetCount())
        return false;
    entry = m_fields.GetEntries()[col - GetLeft()];
    return true;
}

bool CMassOrderEntryObj::IsEditableCell(ROWCOL, ROWCOL col) const
{
    CBidAskFieldsList::Entry entry;
    return GetSession() && ColumnAt(col, entry);
}

bool CMassOrderEntryObj::HasSideRecord(ROWCOL, ROWCOL col) const
{
    CBidAskFieldsList::Entry entry;
    if (!GetSession() || !ColumnAt(col, entry))
        return false;
    return m_sides.GetSideRecord(entry.side == kBidSide ? kBidSide : kAskSide) != nullptr;
}

void CMassOrderEntryObj::SetInstLocator(const CInstLocator& locator)
{
    CRollable::SetInstLocator(locator);
    m_sides.ClearAll();
}

void CMassOrderEntryObj::OnRolled()
{
    RedrawAll();
}

bool CMassOrderEntryObj::IsCellShown(ROWCOL row, ROWCOL col) const
{
    const gridmodel::CGXGridCore* grid = GetGrid();
    if (!grid)
        return false;
    // The rows above the top row and the columns left of the left column
    // are scrolled out of sight unless frozen.
    const bool rowShown = row <= grid->GetFrozenRows() || row >= grid->GetTopRow();
    const bool colShown = col <= grid->GetFrozenCols() || col >= grid->GetLeftCol();
    return rowShown && colShown;
}

void CMassOrderEntryObj::RepaintColumn(int32_t column)
{
    gridmodel::CGXGridCore* grid = GetGrid();
    const ROWCOL col = GetLeft() + static_cast<ROWCOL>(column);
    if (grid && IsCellShown(GetTop(), col))
        grid->RedrawRange(gridmodel::CGXRange(GetTop(), col), gridmodel::kUpdateNow);
}

void CMassOrderEntryObj::StoreColumnStyle(int32_t column, bool repaint, bool emptyEditable)
{
    gridmodel::CGXGridCore* grid = GetGrid();
    if (!grid || column < 0 || static_cast<size_t>(column) >= m_fields.GetCount())
        return;
    gridmodel::CGXStyle style;
    GetCellStyle(column, style);
    if (emptyEditable && !style.GetReadOnly())
        style.SetValue(std::wstring());
    // The computed look replaces the cell's whole style, so nothing of an
    // earlier control (a choice list, bounds) lingers.
    grid->SetStyleRange(gridmodel::CGXRange(GetTop(), GetLeft() + static_cast<ROWCOL>(column)), &style,
                        gridmodel::modifyCopy, 0, gridmodel::kUpdateNone);
    if (repaint)
        RepaintColumn(column);
}

void CMassOrderEntryObj::RedrawField(int32_t fieldId, int32_t side)
{
    const CRowUndoOff undoOff(GetGrid());
    StoreColumnStyle(FindColumn(fieldId, side), true);
}

void CMassOrderEntryObj::RedrawAll()
{
    const CRowUndoOff undoOff(GetGrid());
    for (size_t column = 0; column < m_fields.GetCount(); ++column)
        StoreColumnStyle(static_cast<int32_t>(column), true);
}

void CMassOrderEntryObj::RefreshSide(int32_t side)
{
    const CRowUndoOff undoOff(GetGrid());
    const auto entries = m_fields.GetEntries();
    for (size_t column = 0; column < entries.size(); ++column)
    {
        if ((entries[column].side & side) == 0)
            continue;
        StoreColumnStyle(static_cast<int32_t>(column), true);
        if (CZQRecord* order = m_sides.GetSideRecord(entries[column].side))
            OnFieldChanged(*order, entries[column].fieldId);
    }
}

void CMassOrderEntryObj::SetPriceState(int32_t side, uint32_t state)
{
    const int32_t before = m_sides.GetSideState(side);
    if (!m_sides.SetPriceState(side, state))
        return;
    RedrawField(kPriceStatusField, side);
    if (before != m_sides.GetSideState(side))
        RedrawField(kStateField, side);
    RedrawAll();
}

void CMassOrderEntryObj::ClearEntries(int32_t side)
{
    m_clearing = true;
    // An Account or Instrument cell (either side) clears the whole row.
    const int32_t sides = side == CBidAskFieldsList::SideEither ? kBidSide | kAskSide : side;
    if (sides & kBidSide)
        m_sides.ClearSide(kBidSide);
    if (sides & kAskSide)
        m_sides.ClearSide(kAskSide);
    {
        const CRowUndoOff undoOff(GetGrid());
        const auto& entries = m_fields.GetEntries();
        for (size_t column = 0; column < entries.size(); ++column)
            if (entries[column].side != CBidAskFieldsList::SideEither && (entries[column].side & sides) != 0)
                StoreColumnStyle(static_cast<int32_t>(column), true, true);
    }
    m_clearing = false;
}

void CMassOrderEntryObj::ApplyBaseStyle(bool active)
{
    {
        const CRowUndoOff undoOff(GetGrid());
        if (active)
        {
            for (size_t column = 0; column < m_fields.GetCount(); ++column)
                StoreColumnStyle(static_cast<int32_t>(column), false);
            Register();
        }
        else
        {
            Unregister();
            if (GetGrid())
            {
                gridmodel::CGXStyle plain;
                plain.SetControl(CBaseInterest::kKitEditControl).SetValue(std::wstring());
                for (size_t column = 0; column < m_fields.GetCount(); ++column)
                    GetGrid()->SetStyleRange(
                        gridmodel::CGXRange(GetTop(), GetLeft() + static_cast<ROWCOL>(column)), &plain,
                        gridmodel::modifyCopy, 0, gridmodel::kUpdateNone);
            }
        }
    }
    if (active)
        RedrawAll();
    else if (GetGrid())
        for (size_t column = 0; column < m_fields.GetCount(); ++column)
            RepaintColumn(static_cast<int32_t>(column));
}

void CMassOrderEntryObj::AddContextMenuItems(CMenuMgr& manager, bool, ROWCOL, ROWCOL col)
{
    CBidAskFieldsList::Entry entry;
    if (!ColumnAt(GetLeft() + col, entry))
        return;
    gridmodel::CGXStyle style;
    GetCellStyle(static_cast<int32_t>(col), style);
    if (style.GetReadOnly())
        return;
    const auto state = [](bool enabled) { return enabled ? MenuItemEnabled : MenuItemGrayed; };
    gridmodel::CGXGridCore* grid = GetGrid();
    manager.SetItemState(kPasteCommand, state(grid && grid->CanPaste()));
    manager.SetItemState(kGridPasteCommand, state(m_view && m_view->CanPasteIntoSelection()));
    manager.SetItemState(kClearCommand, state(grid && grid->CanClear()));
    manager.SetItemText(kClearCommand, kClearEntriesText);
}

bool CMassOrderEntryObj::OnConnectionProgress(const CComsProgressPackage& progress)
{
    switch (progress.GetProgressCode())
    {
    case kRowSessionDisconnected: break;
    case kRowSessionClosed:
        if (m_shown)
            CRollable::Unsubscribe();
        break;
    case kRowSessionStarted:
        if (m_shown)
            CRollable::Subscribe();
        break;
    default: return false;
    }
    RedrawAll();
    return true;
}

bool CMassOrderEntryObj::OnPriceInsert(COrdoSession& session, const std::shared_ptr<const CPriceInsAction>& action)
{
    const CZQRecord* record = action ? action->GetRecord() : nullptr;
    if (!record)
        return false;
    const int32_t side = m_sides.OnPriceInsert(*record);
    if (side != 0 && session.GetConnectorId().Get() == m_accountId)
        RedrawField(kStateField, side);
    return side != 0;
}

bool CMassOrderEntryObj::OnPriceUpdate(COrdoSession& session, const std::shared_ptr<CPriceUpdAction>& action)
{
    if (!action || !action->GetOldRecord() || !action->GetNewRecord())
        return false;
    const int32_t side = m_sides.OnPriceUpdate(*action->GetOldRecord(), *action->GetNewRecord());
    if (side != 0 && session.GetConnectorId().Get() == m_accountId)
        RedrawField(kStateField, side);
    return side != 0;
}

bool CMassOrderEntryObj::OnPriceDelete(COrdoSession& session, const std::shared_ptr<const CPriceDelAction>&,
                                       const CZQRecord& deleted)
{
    const int32_t side = m_sides.OnPriceDelete(deleted);
    if (side != 0 && session.GetConnectorId().Get() == m_accountId)
        RedrawField(kStateField, side);
    return side != 0;
}

bool CMassOrderEntryObj::OnInternalNotification(COrdoSession&, const CZentryInternalNotification& notification)
{
    const uint32_t type = notification.GetNotificationType();
    if (type != CZentryInternalNotification::StaticDataChanged &&
        type != CZentryInternalNotification::InstrumentPropertiesChanged)
        return false;
    RedrawAll();
    return true;
}

void CMassOrderEntryObj::OnSubscriptionsUpdated(const CLocators&, const CLocators&)
{
    RedrawAll();
}

void CMassOrderEntryObj::Erase()
{
    if (!GetGrid())
        return;
    const CRowUndoOff undoOff(GetGrid());
    gridmodel::CGXStyle plain;
    plain.SetControl(CBaseInterest::kKitEditControl).SetValue(std::wstring()).SetReadOnly(false);
    SetStyle(plain, gridmodel::modifyOverride);
}

bool CMassOrderEntryObj::Serialize(IAccountRelocator& relocator, IFilterManager* filters, platform::Archive& archive,
                                   const CSerializationContext& context)
{
    const uint32_t version = SerializeVersionTag(archive, kClassTag, 1, kVersion, 0, context);
    CGridDispObj::Serialize(relocator, filters, archive, context);
    if (archive.IsStoring())
    {
        m_trigger.Serialize(archive, context);
        CBidAskFieldsList fields(m_fields);
        fields.Serialize(archive, context);
        CInstLocator locator = m_locator;
        int32_t accountId = m_accountId;
        if (!SerializeInstLocator(archive, locator, context) || !relocator.SerializeAccountId(archive, accountId, context))
            ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
        WriteSide(archive, kBidSide);
        WriteSide(archive, kAskSide);
        return true;
    }

    // Everything is read before the row takes any of it, so a row that does
    // not read keeps what it had.
    CRollingTrigger trigger;
    trigger.Serialize(archive, context);
    if (version == 0)
    {
        int32_t marker = 0;
        archive >> marker;
        if (marker != 1)
            ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
    }
    CBidAskFieldsList fields;
    fields.Serialize(archive, context);
    CInstLocator locator;
    int32_t accountId = 0;
    if (!SerializeInstLocator(archive, locator, context) || !relocator.SerializeAccountId(archive, accountId, context))
        ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
    m_trigger = trigger;
    m_fields = fields;
    m_locator = locator;
    m_accountId = accountId;
    ReadSide(archive, kBidSide);
    ReadSide(archive, kAskSide);
    return true;
}

void CMassOrderEntryObj::ReadSide(platform::Archive& archive, int32_t side)
{
    int32_t state = 0;
    int32_t length = 0;
    archive >> state >> length;
    std::vector<uint8_t> blob;
    if (length > 0)
    {
        // The length is checked against the bytes that remain before anything
        // is allocated.
        const std::string bytes = archive.ReadBounded(static_cast<uint64_t>(length));
        blob.assign(bytes.begin(), bytes.end());
    }
    if (!m_sides.ReadSide(side, state, blob, GetSession(), m_settings))
        ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
}

void CMassOrderEntryObj::WriteSide(platform::Archive& archive, int32_t side) const
{
    const std::vector<uint8_t> blob = m_sides.WriteSide(side);
    archive << m_sides.GetSideState(side) << static_cast<int32_t>(blob.size());
    if (!blob.empty())
        archive.Write(blob.data(), blob.size());
}
