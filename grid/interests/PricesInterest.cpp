#include "grid/interests/PricesInterest.h"

#include <algorithm>
#include <unordered_set>

#include <boost/format.hpp>

#include "actions/PriceInsAction.h"
#include "actions/PriceUpdAction.h"
#include "app/accounts/AccountList.h"
#include "app/shell/WorkbookArchive.h"
#include "app/shell/WorkbookServices.h"
#include "grid/interests/GridWriteGuard.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/InterestPropertiesEditor.h"
#include "grid/interests/InterestRefresh.h"
#include "grid/interests/InterestReg.h"
#include "grid/interests/KXGeneralException.h"
#include "grid/interests/PriceFieldCaptions.h"
#include "grid/objects/PriceCellStyleWriter.h"
#include "grid/objects/PriceMenuHandler.h"
#include "grid/views/GridFormatOptions.h"
#include "grid/views/InterestFieldNames.h"
#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXStyle.h"
#include "prices/registry/InstPriceList.h"
#include "prices/registry/SubscribedInstLoc.h"
#include "records/SerializationContext.h"
#include "session/OrdoSession.h"
#include "session/SessionTradingDB.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "ui/InterestFieldList.h"
#include "session/ServerSessionAccount.h"

using Zentry::ServerConnection::COrdoSession;
using gridmodel::CGXStyle;

namespace
{
int32_t OrderIdOf(const CZQRecord* record)
{
    return record ? record->GetPriceLocator().GetOrderId().Get() : 0;
}

// The record a field of the side shows: the bid, the ask, or for an
// either-side field the bid when there is one, else the ask.
const CZQRecord* RecordForSide(int32_t side, const CZQRecord* bid, const CZQRecord* ask)
{
    switch (side)
    {
    case CBidAskFieldsList::SideBid:
        return bid;
    case CBidAskFieldsList::SideAsk:
        return ask;
    case CBidAskFieldsList::SideEither:
        return bid ? bid : ask;
    default:
        return nullptr;
    }
}

void WritePricesField(COrdoSession& session, const CZQRecord& record, int32_t fieldId, CGXStyle& style, int32_t side)
{
    WritePriceField(session, record, fieldId, style, side);
}
}

void WritePriceRowSide(CBaseInterest& interest, CPriceCellStyleWriter& writer, COrdoSession& session,
                       const CPriceColourContext& colours, const CZQRecord* record, uint32_t item, int32_t side,
                       bool hashedOut, const CPriceFieldWriter& writeField)
{
    std::vector<int32_t> positions;
    positions.reserve(16);
    interest.GetFieldSpecifics().GetPositionsOfSide(side, positions);
    if (positions.empty())
        return;
    // A cell whose side has no price at this depth shows nothing, not the
    // price it showed before: made when a cell needs it.
    CGXStyle blank;
    bool blankMade = false;
    uint32_t flash1 = 0;
    uint32_t flash2 = 0;
    bool flashAsked = false;
    // The price's look is the same in every cell of it: made once.
    CGXStyle coloured;
    bool colouredMade = false;
    std::vector<int32_t> written;
    written.reserve(positions.size());
    for (const int32_t position : positions)
    {
        int32_t fieldId = 0;
        int32_t fieldSide = 0;
        interest.GetFieldSpecifics().GetAt(static_cast<size_t>(position), fieldId, fieldSide);
        if (fieldId != 0 && record && (record->GetSide() & fieldSide) != 0)
        {
            if (!colouredMade)
            {
                MakePriceColouredStyle(coloured, interest.GetPriceColourSettings(), colours, *record, session,
                                       writer.GetFlags(), flash1, flash2);
                flashAsked = flash1 != 0 || flash2 != 0;
                colouredMade = true;
            }
            CGXStyle style = coloured;
            writeField(session, *record, fieldId, style, fieldSide);
            written.push_back(position);
            interest.ApplyFieldStyle(item, static_cast<uint32_t>(position), style, gridmodel::modifyOverride);
        }
        else
        {
            if (!blankMade)
            {
                MakePriceColourStyle(blank, hashedOut);
                blank.SetValue(std::wstring());
                blankMade = true;
            }
            interest.ApplyFieldStyle(item, static_cast<uint32_t>(position), blank, gridmodel::modifyOverride);
        }
    }
    if (!writer.IsFlashSuppressed() && flashAsked && !written.empty() && record)
    {
        CPriceFlashItem flash(static_cast<int32_t>(item), flash1, flash2, record->GetPriceLocator(),
                              session.GetAccount().GetId(), interest, *record, &session.GetRecordReg());
        flash.fieldPositions = std::move(written);
        writer.ScheduleFlash(flash);
    }
}

void RewriteFieldValue(CBaseInterest& interest, COrdoSession& session, const CZQRecord& record, uint32_t item,
                       int32_t position, int32_t fieldId, int32_t side, const CPriceFieldWriter& writeField)
{
    gridmodel::CGXGridCore* grid = interest.GetGrid();
    if (!grid || position < 0)
        return;
    gridmodel::ROWCOL row = 0;
    gridmodel::ROWCOL col = 0;
    interest.GetFieldCell(item, static_cast<uint32_t>(position), row, col);
    CGXStyle style;
    grid->GetStyleRowCol(row, col, style);
    writeField(session, record, fieldId, style, side);
    interest.ApplyFieldStyle(item, static_cast<uint32_t>(position), style, gridmodel::modifyOverride);
}

bool AddPriceCellMenuItems(CBaseInterest& interest, CMenuMgr& menu, bool design, bool aggregated, int32_t accountId,
                           const CInstLocator& locator, int32_t side, const CZQRecord* price)
{
    std::unique_ptr<IPriceMenuHandler> handler =
        MakePriceMenuHandler(interest.GetContext(), accountId, aggregated, interest.IsDynamicallyLinked());
    return handler && handler->OnPriceActivated(menu, design, locator, side, price);
}

bool HandlePriceCellMessage(CBaseInterest& interest, const CCellMessage& message, gridmodel::ROWCOL row,
                            gridmodel::ROWCOL col, gridmodel::CGXGridCore* view, bool aggregated, int32_t accountId,
                            const CInstLocator& locator, int32_t side, const CZQRecord* price,
                            uint32_t activationCommand)
{
    CCellMessage command = message;
    if (message.commandId == CPricesInterest::kCellActivation)
    {
        // An activation only deals; on other fields it is consumed.
        if (activationCommand == 0)
            return true;
        command.commandId = activationCommand;
    }
    std::unique_ptr<IPriceMenuHandler> handler =
        MakePriceMenuHandler(interest.GetContext(), accountId, aggregated, interest.IsDynamicallyLinked());
    return handler && handler->ExecuteCommand(command, row, col, locator, side, price, interest, view, false);
}

const wchar_t* DefaultSideAlias(int32_t side)
{
    return side == CBidAskFieldsList::SideBid ? L"Bid" : side == CBidAskFieldsList::SideAsk ? L"Ask" : L"Side";
}

void CheckStoredRowCount(const platform::Archive& archive, int64_t rows)
{
    if (rows < 0 || rows > CGridFormatOptions::kMaxRows)
        ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
}

const wchar_t* YesNoText(bool value)
{
    return value ? L"Yes" : L"No";
}

std::wstring AccountNameOrUnknown(const CInterestContext* context, int32_t accountId)
{
    if (context && context->Accounts)
        if (const Accounts::CAccount* account = context->Accounts->Find(accountId))
            return account->GetName();
    return CPricesInterest::kUnknownText;
}

CPricesInterest::CPricesInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top, ROWCOL left,
                                 uint32_t firstDepth, uint32_t lastDepth, const CBidAskFieldsList& fields,
                                 int32_t accountId, const CInstLocator& locator, bool dynamic)
    : CLinkedSourcedInterest(kPricesInterestId, context, grid, top, left, false, accountId, locator),
      m_firstDepth(firstDepth), m_lastDepth(std::max(firstDepth, lastDepth)), m_fields(fields)
{
    m_dynamic = dynamic;
    CollectCumulativePositions();
}

CPricesInterest::CPricesInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top, ROWCOL left,
                                 uint32_t firstDepth, uint32_t lastDepth, const CBidAskFieldsList& fields,
                                 IInstrumentSourceRegistry& registry, const IInterestInstrumentSpecifier& specifier,
                                 bool dynamic)
    : CLinkedSourcedInterest(kPricesInterestId, context, grid, top, left, false, registry, specifier),
      m_firstDepth(firstDepth), m_lastDepth(std::max(firstDepth, lastDepth)), m_fields(fields)
{
    m_dynamic = dynamic;
    CollectCumulativePositions();
}

CPricesInterest::CPricesInterest(CInterestContext* context) : CLinkedSourcedInterest(kPricesInterestId, context) {}

CPricesInterest::CPricesInterest(CInterestContext* context, IInstrumentSourceRegistry& registry)
    : CLinkedSourcedInterest(kPricesInterestId, context, registry)
{
}

CPricesInterest::CPricesInterest(const CPricesInterest& other)
    : CLinkedSourcedInterest(other), m_firstDepth(other.m_firstDepth), m_lastDepth(other.m_lastDepth),
      m_fields(other.m_fields)
{
    CollectCumulativePositions();
}

CPricesInterest::~CPricesInterest() = default;

std::unique_ptr<CGridDispObj> CPricesInterest::Clone() const
{
    return std::make_unique<CPricesInterest>(*this);
}

void CPricesInterest::CollectCumulativePositions()
{
    m_cumulativePositions.clear();
    const auto& entries = m_fields.GetEntries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].fieldId == kDealField || entries[i].fieldId == kDealVolumeField ||
            entries[i].fieldId == kCumulativeQuantityField)
            m_cumulativePositions.push_back(static_cast<int32_t>(i));
}

void CPricesInterest::ForgetShownRows()
{
    for (CShownRow& row : m_shownRows)
        row = CShownRow(0, 0);
}

bool CPricesInterest::IsFieldInFirstSet(int32_t position) const
{
    const int32_t fieldId = FieldIdAt(position);
    return fieldId == 7 || fieldId == 9 || fieldId == 36 || fieldId == 37;
}

bool CPricesInterest::IsFieldInSecondSet(int32_t position) const
{
    return FieldIdAt(position) == 6;
}

bool CPricesInterest::IsHashedOut() const
{
    return CSubscribedInstLoc::WouldExceedSubscriptionLimit(GetInstLocator());
}

void CPricesInterest::OnPlaced()
{
    ForgetShownRows();
    CSourcedInterest::OnPlaced();
    GoLive();
}

void CPricesInterest::OnRemoved()
{
    ForgetShownRows();
    CSourcedInterest::OnRemoved();
    Unregister();
}

void CPricesInterest::SetFieldList(const CBidAskFieldsList& fields)
{
    m_fields = fields;
    CollectCumulativePositions();
    std::vector<int32_t> positions;
    gridmodel::CGXGridCore* grid = GetGrid();
    // Every cell is written with drawing locked, then the object is drawn
    // once: a window's grid drawn cell by cell lays out its merged cells
    // again for each one.
    {
        CGridWriteGuard guard(grid, true);
        WriteRows(nullptr, positions);
    }
    if (grid && !grid->GetData().IsFormulaSheet())
        RedrawItemRows(0, GetItemCount());
}

const CAliasBundle& CPricesInterest::FillFieldCaptions(CInterestFieldList& captions, const CAliasBundle* bundle) const
{
    return FillPriceFieldCaptionsForInstrument(captions, GetAccountId(), GetInstLocator(), bundle);
}

const CZQRecord* CPricesInterest::FindPriceAt(ROWCOL row, ROWCOL col) const
{
    uint32_t item = 0;
    int32_t position = 0;
    SplitCell(row, col, item, position);
    const int32_t side = GetFieldSide(position, false);
    if (!FindSession())
        return nullptr;
    CInstPriceList* list = GetContext()->FindInstPriceList(GetAccountId(), GetInstLocator());
    if (!list)
        return nullptr;
    const uint64_t depth = uint64_t{item} + m_firstDepth;
    uint64_t index = 0;
    for (auto it = list->BeginRows(side), end = list->EndRows(side); it != end; ++it, ++index)
        if (index == depth)
            return it.GetRecord(side);
    return nullptr;
}

void CPricesInterest::Redraw(const CInterestRefresh* refresh)
{
    if (!IsOnGrid() || !IsAffectedBy(refresh))
        return;
    std::vector<CRowChangeTracker::CRange> ranges;
    std::vector<int32_t> positions;
    {
        CGridWriteGuard guard(GetGrid(), true);
        ranges = WriteRows(refresh, positions);
    }
    if (GetGrid()->GetData().IsFormulaSheet())
    {
        NotifyFormulaSheet(refresh);
        return;
    }
    for (const CRowChangeTracker::CRange& range : ranges)
        if (range.first < range.end)
            RedrawItemRows(static_cast<uint32_t>(range.first), static_cast<uint32_t>(range.end));
    for (const int32_t position : positions)
        RedrawItemColumn(static_cast<uint32_t>(position));
}

std::vector<CRowChangeTracker::CRange> CPricesInterest::WriteRows(const CInterestRefresh* hint,
                                                                  std::vector<int32_t>& positions)
{
    positions.clear();
    const bool full = !hint || hint->IsSet(CInterestRefresh::RefreshAll);
    const uint32_t count = GetItemCount();
    m_changedItems.Init(static_cast<int32_t>(count), static_cast<int32_t>(count), 0);
    CInterestContext* context = GetContext();
    COrdoSession* session = context ? context->FindSession(GetAccountId()) : nullptr;
    if (!session)
    {
        m_changedItems.ApplyChange({0, static_cast<int32_t>(std::min<size_t>(m_shownRows.size(), count)), 0});
        RefreshFields();
        m_shownRows.clear();
        m_changedItems.Finish();
        return m_changedItems.GetAllRanges();
    }

    m_newRows.clear();
    if (full)
        ForgetShownRows();
    std::unordered_set<int32_t> inserted;
    std::unordered_set<int32_t> updated;
    if (hint)
        for (const auto& change : hint->GetChanges())
        {
            if (!change)
                continue;
            if (change->GetTypeCode() == CPriceInsAction::kTypeCode)
                inserted.insert(OrderIdOf(static_cast<const CPriceInsAction&>(*change).GetRecord()));
            else if (change->GetTypeCode() == CPriceUpdAction::kTypeCode)
                updated.insert(OrderIdOf(static_cast<const CPriceUpdAction&>(*change).GetNewRecord()));
        }
    const auto touched = [&](const CZQRecord* record) {
        if (!record)
            return false;
        const int32_t id = OrderIdOf(record);
        return inserted.count(id) != 0 || updated.count(id) != 0 || record->IsDeletePending();
    };
    // A changed side is a new id, an updated price or one being deleted.
    const auto sideUnchanged = [&](const CZQRecord* record, int32_t shownId) {
        const int32_t id = OrderIdOf(record);
        return id == shownId && updated.count(id) == 0 && !(record && record->IsDeletePending());
    };

    bool cumulative = HasField(kDealField) || HasField(kDealVolumeField);
    CPriceCellStyleWriter writer(context, *this, false);
    const CPriceColourContext colours = GetServerAndLocalTime(*session);
    const bool hashedOut = IsHashedOut();
    writer.SetHashedOut(hashedOut);

    if (CInstPriceList* list = context->FindInstPriceList(GetAccountId(), GetInstLocator()))
    {
        auto row = list->BeginRows(CBidAskFieldsList::SideBid);
        const auto end = list->EndRows(CBidAskFieldsList::SideBid);
        for (uint32_t skipped = 0; skipped < m_firstDepth && row != end; ++skipped, ++row)
            if (!cumulative && (touched(row.GetRecord(1)) || touched(row.GetRecord(2))))
                cumulative = true;
        for (uint32_t item = 0; item < count && row != end; ++item, ++row)
        {
            const CZQRecord* bid = row.GetRecord(CBidAskFieldsList::SideBid);
            const CZQRecord* ask = row.GetRecord(CBidAskFieldsList::SideAsk);
            m_newRows.emplace_back(OrderIdOf(bid), OrderIdOf(ask));
            const bool unchanged = item < m_shownRows.size() && sideUnchanged(bid, m_shownRows[item].first) &&
                                   sideUnchanged(ask, m_shownRows[item].second);
            if (unchanged)
            {
                if (cumulative)
                    RewriteCumulativeFields(item, bid, ask, *session);
                continue;
            }
            cumulative = true;
            CancelPendingCallbacksOfItem(static_cast<int32_t>(item));
            const CPriceFieldWriter writeField = WritePricesField;
            WritePriceRowSide(*this, writer, *session, colours, ask, item, CBidAskFieldsList::SideAsk, hashedOut,
                              writeField);
            WritePriceRowSide(*this, writer, *session, colours, bid, item, CBidAskFieldsList::SideBid, hashedOut,
                              writeField);
            WritePriceRowSide(*this, writer, *session, colours, bid ? bid : ask, item, CBidAskFieldsList::SideEither,
                              hashedOut, writeField);
            m_changedItems.ApplyChange({static_cast<int32_t>(item), static_cast<int32_t>(item) + 1, 0});
        }
    }

    if (cumulative)
        positions = m_cumulativePositions;
    const auto written = static_cast<uint32_t>(m_newRows.size());
    // Rows of an earlier, larger object never reach beyond this one.
    const auto shown = static_cast<uint32_t>(std::min<size_t>(m_shownRows.size(), count));
    if (written < shown)
    {
        CancelPendingCallbacksOfItems(static_cast<int32_t>(written), static_cast<int32_t>(shown));
        ResetItems(written, shown - 1);
        m_changedItems.ApplyChange({static_cast<int32_t>(written), static_cast<int32_t>(shown), 0});
    }
    if (full && std::max(written, shown) < count)
        ResetItems(std::max(written, shown), count - 1);
    m_shownRows.swap(m_newRows);
    m_changedItems.Finish();
    return m_changedItems.GetAllRanges();
}

void CPricesInterest::RewriteCumulativeFields(uint32_t item, const CZQRecord* bid, const CZQRecord* ask,
                                              COrdoSession& session)
{
    for (const int32_t position : m_cumulativePositions)
    {
        int32_t fieldId = 0;
        int32_t side = 0;
        if (!m_fields.GetAt(static_cast<size_t>(position), fieldId, side))
            continue;
        if (const CZQRecord* record = RecordForSide(side, bid, ask))
            RewriteFieldValue(*this, session, *record, item, position, fieldId, side, WritePricesField);
    }
}

void CPricesInterest::AddContextMenuItems(CMenuMgr& manager, bool design, ROWCOL row, ROWCOL col)
{
    uint32_t item = 0;
    int32_t position = 0;
    SplitCell(row, col, item, position);
    int32_t side = GetFieldSide(position, false);
    if (side == CBidAskFieldsList::SideEither)
    {
        // The side the user is more likely to act on: where the company in
        // focus has a bid, or has no ask.
        side = CBidAskFieldsList::SideBid;
        if (COrdoSession* session = FindSession())
            if (!session->FindPriceForCompanyInFocus(GetInstLocator(), CBidAskFieldsList::SideBid) &&
                session->FindPriceForCompanyInFocus(GetInstLocator(), CBidAskFieldsList::SideAsk))
                side = CBidAskFieldsList::SideAsk;
    }
    AddPriceCellMenuItems(*this, manager, design, false, GetAccountId(), GetInstLocator(), side,
                          FindPriceAt(row, col));
}

bool CPricesInterest::HandleCellMessage(const CCellMessage& message, ROWCOL row, ROWCOL col,
                                        gridmodel::CGXGridCore* view)
{
    uint32_t item = 0;
    int32_t position = 0;
    SplitCell(row, col, item, position);
    // A cell without a field: the message goes on unchanged.
    const int32_t fieldId = FieldIdAt(position);
    if (fieldId < 0)
        return false;
    const uint32_t activation = fieldId == kDealField         ? kDealCommand
                                : fieldId == kDealVolumeField ? kDealVolumeCommand
                                                              : 0;
    return HandlePriceCellMessage(*this, message, row, col, view, false, GetAccountId(), GetInstLocator(),
                                  GetFieldSide(position, false), FindPriceAt(row, col), activation);
}

bool CPricesInterest::GetCellTipText(ROWCOL row, ROWCOL col, std::wstring& text) const
{
    text.clear();
    COrdoSession* session = FindSession();
    if (!session || !session->GetSessionTradingDB().HasInstrumentPermission(GetInstLocator(), 0x1))
        return false;
    if (const CZQRecord* price = FindPriceAt(row, col))
        FormatPriceTip(*session, *price, text);
    else
    {
        uint32_t item = 0;
        int32_t position = 0;
        SplitCell(row, col, item, position);
        FormatInstrumentTip(*session, GetInstLocator(), GetFieldSide(position, false), text);
    }
    return !text.empty();
}

bool CPricesInterest::GetCellDescription(ROWCOL row, ROWCOL col, std::wstring& text) const
{
    uint32_t item = 0;
    int32_t position = 0;
    SplitCell(row, col, item, position);
    const int32_t side = GetFieldSide(position, false);
    int32_t fieldId = 0;
    int32_t fieldSide = 0;
    m_fields.GetAt(static_cast<size_t>(position), fieldId, fieldSide);

    std::wstring instrument = kUnknownText;
    if (COrdoSession* session = FindSession())
    {
        std::wstring name;
        if (session->GetTradingDB().GetInstCollection().GetLocatorName(GetInstLocator(), name) && !name.empty())
            instrument = name;
    }
    CInterestFieldList captions;
    FillFieldCaptions(captions, nullptr);
    std::wstring caption;
    if (!captions.Find(fieldId, caption) || caption.empty())
        caption = kUnknownText;

    boost::wformat format(kDescriptionFormat);
    format.exceptions(boost::io::no_error_bits);
    format % AccountNameOrUnknown(GetContext(), GetAccountId()) % instrument % DefaultSideAlias(side) % caption %
        YesNoText(m_dynamic);
    text = format.str();
    return true;
}

CGridDispObj* CPricesInterest::EditProperties(void* parent)
{
    CInterestProperties offered;
    offered.firstRow = m_firstDepth;
    offered.lastRow = m_lastDepth;
    offered.fields = m_fields;
    const std::optional<CInterestProperties> edited = EditSettings(offered, parent);
    if (!edited)
        return nullptr;
    return new CPricesInterest(GetContext(), GetGrid(), GetTop(), GetLeft(), edited->firstRow, edited->lastRow,
                               edited->fields, *edited->registry, *edited->chosenSpecifier, edited->dynamic);
}

bool CPricesInterest::Serialize(IAccountRelocator& relocator, IFilterManager* filters, platform::Archive& archive,
                                const CSerializationContext& context)
{
    const uint32_t version = SerializeVersionTag(archive, kClassTag, kOldestVersion, kVersion, 0, context);
    if (archive.IsStoring())
    {
        if (!SerializeSource(relocator, filters, archive, context, false))
            return false;
        archive << m_firstDepth << m_lastDepth << static_cast<uint8_t>(m_dynamic ? 1 : 0);
        return true;
    }

    const bool tagged = context.HasClassTags();
    if (tagged && version == kVersion)
    {
        if (!SerializeSource(relocator, filters, archive, context, false))
            return false;
        uint32_t first = 0;
        uint32_t last = 0;
        uint8_t dynamic = 0;
        archive >> first >> last >> dynamic;
        CheckStoredRowCount(archive, int64_t{first} + 1);
        CheckStoredRowCount(archive, int64_t{last} + 1);
        m_firstDepth = first;
        m_lastDepth = std::max(first, last);
        m_dynamic = dynamic != 0;
        CollectCumulativePositions();
        m_shownRows.clear();
        GetSubscriber().ResolveNow();
        return true;
    }

    // The forms written before instrument sources: the base interest, the
    // instrument, the depths, the account and its rolling settings.
    CInstLocator locator;
    bool read = false;
    const uint32_t legacy = ReadOldRecordStart(relocator, filters, archive, context, version, kOldestVersion,
                                               kNewestPlainVersion, locator, read);
    if (!read)
        return false;
    uint32_t first = 0;
    uint32_t last = 0;
    archive >> first >> last;
    CheckStoredRowCount(archive, int64_t{first} + 1);
    CheckStoredRowCount(archive, int64_t{last} + 1);
    ReadOldAccount(relocator, archive, context, locator);
    uint8_t dynamic = 0;
    if (legacy >= kDynamicFlagVersion)
        archive >> dynamic;
    m_firstDepth = first;
    m_lastDepth = std::max(first, last);
    m_dynamic = dynamic != 0;
    CollectCumulativePositions();
    m_shownRows.clear();
    return true;
}
