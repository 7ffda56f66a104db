#include "features/ordermgmt/MassOrderEntryObj.h"

#include "app/shell/WorkbookArchive.h"
#include "app/shell/WorkbookServices.h"
#include "grid/interests/BaseInterest.h"
#include "grid/interests/InterestContext.h"
#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXGridParam.h"
#include "records/SerializationContext.h"
#include "session/OrdoCollection.h"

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

// Switches the grid's undo recording off for a bulk change of cells and
// back on afterwards.
class CRowUndoOff
{
public:
    explicit CRowUndoOff(gridmodel::CGXGridCore* grid) : m_param(grid ? grid->GetParam() : nullptr)
    {
        if (m_param)
            m_param->EnableUndo(false);
    }
    ~CRowUndoOff()
    {
        if (m_param)
            m_param->EnableUndo(true);
    }
    CRowUndoOff(const CRowUndoOff&) = delete;
    CRowUndoOff& operator=(const CRowUndoOff&) = delete;

private:
    gridmodel::CGXGridParam* m_param;
};
}

CMassOrderEntryObj::CMassOrderEntryObj(CInterestContext& context, const CGeneralSettings& settings,
                                       int32_t accountId, const CInstLocator& locator, uint32_t firstPeriod,
                                       uint32_t secondPeriod, const CZQRecord* bidOrder, const CZQRecord* askOrder,
                                       gridmodel::CGXGridCore* grid, ROWCOL gridRow)
    : CGridDispObj(grid, gridRow, grid ? grid->GetFrozenCols() + 1 : 1),
      CRollable(*context.Sessions, locator, accountId, RowTrigger(locator, firstPeriod, secondPeriod), true),
      m_context(context), m_settings(settings)
{
    if (bidOrder)
        m_sides.SetLiveOrder(kBidSide, *bidOrder);
    if (askOrder)
        m_sides.SetLiveOrder(kAskSide, *askOrder);
}

CMassOrderEntryObj::CMassOrderEntryObj(CInterestContext& context, const CGeneralSettings& settings)
    : CRollable(*context.Sessions), m_context(context), m_settings(settings)
{
}

CMassOrderEntryObj::CMassOrderEntryObj(const CMassOrderEntryObj& other)
    : CGridDispObj(other), CRollable(other), IMassOrderEntryRow(other), m_context(other.m_context),
      m_settings(other.m_settings), m_fields(other.m_fields), m_sides(other.m_sides)
{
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
    // The rolling engine calls only registered rows, and a row registers when
    // it is shown; its cells follow the new instrument on the next redraw.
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
