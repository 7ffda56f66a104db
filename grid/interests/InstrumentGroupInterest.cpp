#include "grid/interests/InstrumentGroupInterest.h"

#include <algorithm>
#include <climits>
#include <map>
#include <utility>

#include "actions/DealSummaryAction.h"
#include "actions/InstAttributesDataAction.h"
#include "actions/PriceDelAction.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceUpdAction.h"
#include "app/shell/WorkbookArchive.h"
#include "grid/interests/FilterMan.h"
#include "grid/interests/GridWriteGuard.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/InterestReg.h"
#include "grid/interests/InterestRefresh.h"
#include "grid/interests/InterestSummaryDisplay.h"
#include "grid/interests/PriceSummaryDisplay.h"
#include "grid/interests/ScrollInterestRegistry.h"
#include "grid/interests/SummaryFieldCaptions.h"
#include "grid/objects/GridCellUtils.h"
#include "grid/objects/GroupFilter.h"
#include "grid/objects/InstrumentsInGroupBuilder.h"
#include "grid/objects/PriceCellStyleWriter.h"
#include "grid/views/GXPriceColourAttribute.h"
#include "grid/views/InterestFieldNames.h"
#include "packages/AliasBundle.h"
#include "packages/AliasFields.h"
#include "packages/PriceFormatRecord.h"
#include "pricefmt/DataTypeDef.h"
#include "grid/interests/PriceFieldCaptions.h"
#include "session/ServerSessionAccount.h"
#include "platform/gridmodel/GXGridCore.h"
#include "platform/gui/WindowMessages.h"
#include "prices/registry/ZQRecordReg.h"
#include "prices/summaries/PriceSummary.h"
#include "records/AttribValsCollection.h"
#include "records/ZQRecord.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "settings/GeneralSettings.h"
#include "settings/ToolsOptionsManager.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstGroupCollection.h"
#include "staticdata/instruments/InstTypeBase.h"
#include "staticdata/instruments/InstrumentGroup.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "settings/FramePersister.h"
#include "settings/PersistableDataManager.h"
#include "settings/PersistableDetails.h"
#include "settings/WorkspaceManager.h"
#include "ui/InterestFieldList.h"
#include "app/shell/ZentryDoc.h"
#include "grid/views/BasicTradingGrid.h"
#include "platform/gui/GXGridView.h"
#include <cwctype>

using gridmodel::CGXRange;
using gridmodel::CGXStyle;
using Zentry::ServerConnection::COrdoSession;

namespace
{
constexpr const wchar_t* kGroupMissingInstrumentText = L"Error: Instrument Missing on this server.";
constexpr const wchar_t* kGroupUnknownInstrumentText = L"Error: Incorrect or unknown instrument data";
constexpr int32_t kFieldChooserOrder[] = {0,  10, 20, 1,  2,  17, 18, 19, 25, 26, 27, 28, 3,  4,  5,  6,
                                          13, 14, 15, 16, 21, 22, 23, 24, 30, 31, 32, 33, 34, 35, 36, 37};
constexpr uint32_t kGroupNoColour = 0x7FFFFFFF;

CGroupTotalsRowMaker& TotalsRowMaker()
{
    static CGroupTotalsRowMaker maker;
    return maker;
}

CInstrumentGroupInterest::UtcClock& UtcClockOfDayEnd()
{
    static CInstrumentGroupInterest::UtcClock clock;
    return clock;
}

CSystemTime DayEndUtcNow()
{
    return UtcClockOfDayEnd() ? UtcClockOfDayEnd()() : CSystemTime::Now();
}

int32_t g_nextGroupObjectNumber = 0;

bool IsGroupFieldAmong(int32_t id, std::initializer_list<int32_t> ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The WritePriceValue kind of a price field, or -1.
int32_t GroupPriceValueKindOf(int32_t fieldId)
{
    switch (fieldId)
    {
    case 3: return PriceValueKind;
    case 4: return QuantityValueKind;
    case 5: return AllOrNoneMarkKind;
    case 6: return QuantityAllOrNoneKind;
    case 13: return CompanyCodeKind;
    case 14: return OwnerNameKind;
    case 15: return LastUpdateKind;
    case 16: return BrokerCompanyCodeKind;
    case 21: return HiddenQuantityKind;
    case 22: return HiddenPriceDeltaKind;
    case 23: return ValidityKind;
    case 32: return ActivationPriceKind;
    case 36: return QuantityHiddenMarkKind;
    case 37: return SettlementPriceKind;
    case 38: return QuantityAllMarksKind;
    default: return -1;
    }
}

// Price summary ids that name a price rather than a total.
bool IsPriceSummaryPriceField(int32_t fieldId)
{
    return IsPriceSummaryField(fieldId) && !(fieldId >= 2008 && fieldId <= 2011) &&
           !(fieldId >= 2028 && fieldId <= 2031) && !(fieldId >= 2040 && fieldId <= 2043);
}

// The locator of a changed instrument as the lines group it: a period
// locator keeps its instrument, flags and sequence, with item ids that match
// any item.
CInstLocator GroupChangeKeyOf(const CInstLocator& locator)
{
    if (!(locator.GetFlags() & CInstLocator::PeriodMask))
        return locator;
    const uint32_t flags = locator.GetFlags();
    return CInstLocator(locator.GetInstrumentId(), flags, locator.GetFirstSequenceId(),
                        (flags & CInstLocator::FirstItem) ? CInstLocator::kWildcard : 0,
                        (flags & CInstLocator::SecondItem) ? CInstLocator::kWildcard : 0);
}

const CInstCollection* GroupCollectionOf(const COrdoSession* session)
{
    return session ? session->GetInstCollection() : nullptr;
}
}

void SetGroupTotalsRowMaker(CGroupTotalsRowMaker maker)
{
    TotalsRowMaker() = std::move(maker);
}

void nsInstLocSubUtils::CollectLocators(const CClientTradingDB& database, const CInstLocator& locator,
                                        CAbstractTarget& target)
{
    if (locator.GetInstrumentId() == CInstLocator::kWildcard)
        return;
    const CInstCollection& collection = database.GetInstCollection();
    std::vector<CInstLocator> allowed;
    const CInstTypeBase* instrument = collection.FindInstrument(locator.GetInstrumentId());
    if (instrument && instrument->GetKind() == CInstTypeBase::KindSequential &&
        locator.GetFirstSequenceId() == CInstLocator::kWildcard)
    {
        CInstrumentsInGroupBuilder builder(collection, database.GetPermissions(), allowed, 0);
        builder.AddSequenceWildcards(*instrument);
    }
    else if (database.GetPermissions().HasInstrumentPermission(locator, CInstrumentsInGroupBuilder::kViewPermission))
        allowed.push_back(locator);
    for (const CInstLocator& each : allowed)
        target.Add(each);
}

// ---------------------------------------------------------------------------
// Construction and lifecycle.

CInstrumentGroupInterest::CInstrumentGroupInterest(CInterestContext* context)
    : CBaseScrollInterest(kInstrumentGroupInterestId, context)
{
    InitDefaults();
    Refresh();
}

CInstrumentGroupInterest::CInstrumentGroupInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top,
                                                   ROWCOL left)
    : CBaseScrollInterest(kInstrumentGroupInterestId, context, grid, top, left)
{
    InitDefaults();
    Refresh();
}

CInstrumentGroupInterest::CInstrumentGroupInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top,
                                                   ROWCOL left, int32_t accountId, const CBidAskFieldsList& fields,
                                                   std::shared_ptr<CFilterRef> filterRef, const GUID& groupGuid,
                                                   int32_t groupId, int32_t visibleLines, int32_t marketDepth,
                                                   int32_t displayState, bool allowAllInstruments, bool includeFlag,
                                                   bool showTotalsRow, bool subscribe, int32_t priceFormatId,
                                                   bool fieldsAlongRows)
    : CBaseScrollInterest(kInstrumentGroupInterestId, context, grid, top, left, fieldsAlongRows)
{
    InitDefaults();
    m_Fields = fields;
    m_AccountId = accountId;
    m_FilterRef = std::move(filterRef);
    m_GroupGuid = groupGuid;
    m_GroupId = groupId;
    m_VisibleLines = visibleLines;
    m_MarketDepth = m_DefaultMarketDepth = marketDepth;
    m_DisplayState = m_DefaultDisplayState = displayState;
    m_AllowAllInstruments = allowAllInstruments;
    m_IncludeFlag = includeFlag;
    m_ShowTotalsRow = showTotalsRow;
    m_Subscribe = subscribe;
    m_PriceFormatId = priceFormatId;
    RecomputeFieldFlags();
    Refresh();
}

CInstrumentGroupInterest::CInstrumentGroupInterest(const CInstrumentGroupInterest& other)
    : CBaseScrollInterest(other), CInstrumentDisplayProvider::IListener(), IPriceSummaryObserver(),
      IInstrumentGroupInterest(), m_Fields(other.m_Fields), m_AccountId(other.m_AccountId),
      m_FilterRef(other.m_FilterRef), m_GroupGuid(other.m_GroupGuid), m_GroupId(other.m_GroupId),
      m_VisibleLines(other.m_VisibleLines), m_MarketDepth(other.m_MarketDepth),
      m_DefaultMarketDepth(other.m_DefaultMarketDepth), m_DisplayState(other.m_DisplayState),
      m_DefaultDisplayState(other.m_DefaultDisplayState), m_AllowAllInstruments(other.m_AllowAllInstruments),
      m_Subscribe(other.m_Subscribe), m_ShowsSessionStatus(other.m_ShowsSessionStatus),
      m_Rollers(std::make_unique<CRollerSet>(*this)), m_HasPriceSummaryFields(other.m_HasPriceSummaryFields),
      m_SummaryLocators(other.m_SummaryLocators), m_SummaryHeld(other.m_SummaryHeld), m_ShowTotalsRow(other.m_ShowTotalsRow),
      m_PriceFormatId(other.m_PriceFormatId)
{
    m_DefaultFilter = std::make_shared<CGroupFilter>(*other.m_Filter);
    m_Filter = m_DefaultFilter;
    m_IncludeFlag = true;
    m_ObjectNumber = -1;
    if (!m_Fields.Contains(kScrollBarField) && (!m_ShowTotalsRow || m_VisibleLines != 0))
        InsertScrollBarField(m_Fields);
    Refresh();
    if (other.m_IsRegistered)
        Register();
    if (m_HasPriceSummaryFields)
    {
        const std::vector<CInstLocator> locators = std::move(m_SummaryLocators);
        m_SummaryLocators.clear();
        m_SummaryHeld.clear();
        SubscribePriceSummaries(locators);
    }
}

void CInstrumentGroupInterest::InitDefaults()
{
    m_Rollers = std::make_unique<CRollerSet>(*this);
    m_DefaultFilter = std::make_shared<CGroupFilter>();
    m_Filter = m_DefaultFilter;
}

CInstrumentGroupInterest::~CInstrumentGroupInterest()
{
    if (m_IsRegistered)
        Unregister();
    GetScrollInterestRegistry().Remove(this);
    UnsubscribePriceSummaries();
    if (CInterestContext* context = GetContext(); context && context->DelayedActions)
        context->DelayedActions->CancelOwner(&m_PendingCheck);
    m_Rollers.reset();
    m_Subscriptions.clear();
    m_Filter.reset();
    m_DefaultFilter.reset();
    m_RowCache.reset();
    m_TotalsRow.reset();
    m_FilterRef.reset();
}

std::unique_ptr<CGridDispObj> CInstrumentGroupInterest::Clone() const
{
    return std::make_unique<CInstrumentGroupInterest>(*this);
}

void CInstrumentGroupInterest::OnPlaced()
{
    ReleaseRows();
    RestoreSettings();
    if (CreateScrollBarWindow())
        GetScrollHost().Show(true);
    RecomputeFieldFlags();
    CBaseScrollInterest::OnPlaced();
    if (m_Fields.Contains(kScrollBarField))
    {
        InstallScrollBarCells();
        GetScrollInterestRegistry().Add(this);
    }
    if (!m_IsRegistered)
        Register();
}

void CInstrumentGroupInterest::OnRemoved()
{
    if (GetScrollHost().HasWindow())
        RemoveScrollBarCells();
    CBaseScrollInterest::OnRemoved();
    if (m_IsRegistered)
        Unregister();
    if (m_ColumnFitDue)
        CancelOwnCallbacks();
    m_ColumnFitDue = false;
    m_FullColumnFitDue = false;
    m_ColumnFits.clear();
}

void CInstrumentGroupInterest::Register()
{
    if (m_IsRegistered)
        return;
    if (CInterestContext* context = GetContext(); context && context->InterestReg)
        context->InterestReg->Register(static_cast<IInstrumentGroupInterest&>(*this));
    MarkRegistered(true);
}

void CInstrumentGroupInterest::MarkRegistered(bool registered)
{
    m_IsRegistered = registered;
    if (registered)
        m_ShowsSessionStatus = m_Fields.Contains(34) || m_Fields.Contains(35);
}

void CInstrumentGroupInterest::Unregister()
{
    if (m_IsRegistered)
    {
        if (CInterestContext* context = GetContext(); context && context->InterestReg)
            context->InterestReg->Unregister(static_cast<IInstrumentGroupInterest&>(*this));
        m_IsRegistered = false;
    }
    GetScrollInterestRegistry().Remove(this);
}

void CInstrumentGroupInterest::OnSessionStarted()
{
    if (m_HasPriceSummaryFields)
        if (COrdoSession* session = GetSession())
            for (const CInstLocator& locator : m_SummaryLocators)
                session->AddObserver(*this, locator);
    ScheduleDayEndCheck();
}

void CInstrumentGroupInterest::OnSessionEnded()
{
    ReleaseRows();
    UnsubscribePriceSummaries();
}

void CInstrumentGroupInterest::Update()
{
    if (m_Fields.Contains(kScrollBarField) && !GetScrollHost().HasWindow() && CreateScrollBarWindow())
    {
        GetScrollHost().Show(true);
        InstallScrollBarCells();
    }
    Redraw(nullptr);
}

void CInstrumentGroupInterest::RedrawAll()
{
    ReleaseRows();
    Update();
}

// ---------------------------------------------------------------------------
// Accessors.

void CInstrumentGroupInterest::InsertScrollBarField(CBidAskFieldsList& fields)
{
    std::vector<CBidAskFieldsList::Entry> entries = fields.GetEntries();
    entries.insert(entries.begin() + std::min<size_t>(3, entries.size()),
                   CBidAskFieldsList::Entry{kScrollBarField, CBidAskFieldsList::SideEither});
    fields.Clear();
    for (const auto& entry : entries)
        fields.AddField(entry.fieldId, entry.side);
}

COrdoSession* CInstrumentGroupInterest::GetSession() const
{
    CInterestContext* context = GetContext();
    return context ? context->FindSession(m_AccountId) : nullptr;
}

const InstrumentGroups::CInstrumentGroup* CInstrumentGroupInterest::FindGroup() const
{
    const CInstCollection* collection = GroupCollectionOf(GetSession());
    return collection ? collection->GetInstrumentGroups().FindGroup(m_GroupGuid) : nullptr;
}

void CInstrumentGroupInterest::GetName(std::wstring& name) const
{
    const InstrumentGroups::CInstrumentGroup* group = FindGroup();
    name = group ? group->GetName() : kInvalidGroupName;
}

bool CInstrumentGroupInterest::IsInstrumentInGroup(const CInstLocator& locator) const
{
    const CInstCollection* collection = GroupCollectionOf(GetSession());
    return collection &&
           collection->GetInstrumentGroups().IsInstrumentInGroup(static_cast<int32_t>(locator.GetInstrumentId()),
                                                                 m_GroupId);
}

void CInstrumentGroupInterest::SetGroup(const InstrumentGroups::CInstrumentGroup* group)
{
    if (!group)
        return;
    m_GroupId = group->GetGroupId();
    m_GroupGuid = group->GetGuid();
    m_PriceFormatId = group->GetGroupValue();
}

void CInstrumentGroupInterest::RereadGroup()
{
    SetGroup(FindGroup());
}

void CInstrumentGroupInterest::SetFilterRef(std::shared_ptr<CFilterRef> filterRef)
{
    m_FilterRef = std::move(filterRef);
    ReleaseRows();
}

void CInstrumentGroupInterest::SetAccount(int32_t accountId)
{
    m_AccountId = accountId;
    ScheduleDayEndCheck();
    ReleaseRows();
}

void CInstrumentGroupInterest::OnGroupChanged()
{
    RereadGroup();
    CGridWriteGuard guard(GetGrid(), false);
    RefreshFields();
}

void CInstrumentGroupInterest::CollectGroupInstruments(COrdoSession& session, std::vector<CInstLocator>& out,
                                                       bool include) const
{
    m_Filter->Update(session.GetTradingDB(), static_cast<uint32_t>(m_GroupId), out, include);
}

uint32_t CInstrumentGroupInterest::GetItemCount() const
{
    return static_cast<uint32_t>(std::max(m_VisibleLines, 0)) + (m_ShowTotalsRow ? 1u : 0u);
}

bool CInstrumentGroupInterest::IsFieldInFirstSet(int32_t position) const
{
    int32_t fieldId = 0;
    int32_t side = 0;
    return position >= 0 && m_Fields.GetAt(static_cast<size_t>(position), fieldId, side) &&
           IsGroupFieldAmong(fieldId, {4, 6, 36});
}

bool CInstrumentGroupInterest::IsFieldInSecondSet(int32_t position) const
{
    int32_t fieldId = 0;
    int32_t side = 0;
    return position >= 0 && m_Fields.GetAt(static_cast<size_t>(position), fieldId, side) &&
           IsGroupFieldAmong(fieldId, {3, 7, 11, 12});
}

void CInstrumentGroupInterest::RecomputeFieldFlags()
{
    m_HasDealSummaryFields = false;
    m_HasPriceSummaryFields = false;
    m_LinesShowOnlyTheirPrices = true;
    for (const auto& entry : m_Fields.GetEntries())
    {
        const int32_t id = entry.fieldId;
        m_HasDealSummaryFields = m_HasDealSummaryFields || IsDealSummaryField(id);
        m_HasPriceSummaryFields = m_HasPriceSummaryFields || IsPriceSummaryField(id);
        // The validity text and the deal buttons read more than the price
        // (the time, the company's best price); summaries and attributes
        // are not the price's. The spacer and the scroll bar's field show
        // nothing of the line's.
        const bool ownPrice = IsPriceField(id) && !IsGroupFieldAmong(id, {23, 30, 31});
        const bool instrument = IsInstrumentField(id) && id < 5000;
        const bool blank = id == 0 || id == static_cast<int32_t>(kScrollBarField);
        m_LinesShowOnlyTheirPrices = m_LinesShowOnlyTheirPrices && (ownPrice || instrument || blank);
    }
}

int32_t CInstrumentGroupInterest::GetScrollPos() const
{
    return GetScrollHost().GetPos();
}

const CDisplayRowCache::CDisplayRow* CInstrumentGroupInterest::GetVisibleRow(uint32_t line) const
{
    if (m_VisibleLines <= 0 || line >= static_cast<uint32_t>(m_VisibleLines) || !m_RowCache)
        return nullptr;
    const size_t index = size_t{line} + static_cast<size_t>(std::max(GetScrollPos(), 0));
    return index < m_RowCache->GetRowCount() ? &m_RowCache->GetRow(index) : nullptr;
}

size_t CInstrumentGroupInterest::GetRowCacheCount() const
{
    return m_RowCache ? m_RowCache->GetRowCount() : 0;
}

const CDisplayRowCache::CDisplayRow* CInstrumentGroupInterest::GetRowCacheRow(size_t index) const
{
    return m_RowCache && index < m_RowCache->GetRowCount() ? &m_RowCache->GetRow(index) : nullptr;
}

bool CInstrumentGroupInterest::FindVisibleLine(const CInstLocator& locator, uint32_t& line) const
{
    if (!m_RowCache)
        return false;
    const size_t top = static_cast<size_t>(std::max(GetScrollPos(), 0));
    const size_t end = std::min(m_RowCache->GetRowCount(), top + static_cast<size_t>(std::max(m_VisibleLines, 0)));
    for (size_t index = top; index < end; ++index)
        if (m_RowCache->GetRow(index).GetLocator() == locator)
        {
            line = static_cast<uint32_t>(index - top);
            return true;
        }
    return false;
}

void CInstrumentGroupInterest::ReleaseRows()
{
    m_Rollers->Clear();
    m_TotalsRow.reset();
    m_RowCache.reset();
}

void CInstrumentGroupInterest::Refresh()
{
    ScheduleDayEndCheck();
    m_ChangedRanges.assign(1, CLineRange(0, static_cast<int32_t>(GetItemCount())));
    RecomputeFieldFlags();
    UpdateSubscriptions();
}

void CInstrumentGroupInterest::SetGroupFilter(std::unique_ptr<CGroupFilter> filter)
{
    if (!filter)
        return;
    if (filter->IsEqual(*m_DefaultFilter))
        m_Filter = m_DefaultFilter;
    else
        m_Filter = std::shared_ptr<CGroupFilter>(std::move(filter));
    UpdateSubscriptions();
}

void CInstrumentGroupInterest::SetInstrumentsFromList(const std::vector<CInstLocator>& locators)
{
    COrdoSession* session = GetSession();
    if (!session)
        return;
    auto filter = std::make_unique<CGroupFilter>();
    filter->Build(session->GetTradingDB(), static_cast<uint32_t>(m_GroupId), locators);
    SetGroupFilter(std::move(filter));
}

void CInstrumentGroupInterest::OnInstrumentShown(const CInstLocator& locator, bool shown)
{
    if (!m_TotalsRow)
        return;
    COrdoSession* session = GetSession();
    if (!session)
        return;
    if (shown)
        m_TotalsRow->AddInstrument(*session, locator);
    else
        m_TotalsRow->RemoveInstrument(*session, locator);
}

// ---------------------------------------------------------------------------
// Layout.

void CInstrumentGroupInterest::GetRange(CGXRange& range) const
{
    CGridDispObj::GetRange(range);
    if (!m_ShowTotalsRow)
        return;
    if (AreFieldsAlongRows())
        --range.right;
    else
        --range.bottom;
}

std::optional<uint32_t> CInstrumentGroupInterest::GetScrollBarFieldPosition() const
{
    const auto& entries = m_Fields.GetEntries();
    for (size_t position = 0; position < entries.size(); ++position)
        if (entries[position].fieldId == static_cast<int32_t>(kScrollBarField))
            return static_cast<uint32_t>(position);
    return std::nullopt;
}

bool CInstrumentGroupInterest::CellToItem(ROWCOL row, ROWCOL col, uint32_t& item, uint32_t& position) const
{
    const ROWCOL itemIndex = AreFieldsAlongRows() ? col : row;
    const ROWCOL fieldIndex = AreFieldsAlongRows() ? row : col;
    if (fieldIndex >= m_Fields.GetCount() || itemIndex > UINT32_MAX)
        return false;
    item = static_cast<uint32_t>(itemIndex);
    position = static_cast<uint32_t>(fieldIndex);
    return true;
}

bool CInstrumentGroupInterest::GetLocatorAtCell(ROWCOL row, ROWCOL col, CInstLocator& locator) const
{
    uint32_t item = 0;
    uint32_t position = 0;
    if (!CellToItem(row, col, item, position))
        return false;
    const CDisplayRowCache::CDisplayRow* line = GetVisibleRow(item);
    if (!line)
        return false;
    locator = line->GetLocator();
    return true;
}

bool CInstrumentGroupInterest::ResolveCell(ROWCOL row, ROWCOL col, int32_t itemKind, int32_t fieldId,
                                           CInstLocator& locator, const CZQRecord*& price) const
{
    price = nullptr;
    const ROWCOL itemIndex = AreFieldsAlongRows() ? col : row;
    if (m_VisibleLines < 0 || itemIndex > static_cast<ROWCOL>(m_VisibleLines))
        return false;
    const CDisplayRowCache::CDisplayRow* line = GetVisibleRow(static_cast<uint32_t>(itemIndex));
    if (!line)
        return false;
    locator = line->GetLocator();
    if (IsPriceSummaryPriceField(fieldId))
    {
        COrdoSession* session = GetSession();
        const CPriceSummary* summary = session ? session->GetPriceSummary(locator) : nullptr;
        if (summary)
            price = GetPriceSummaryRecord(*summary, fieldId, itemKind);
    }
    else if (IsPriceField(fieldId))
    {
        const CZQRecord* bid = line->GetBid().get();
        const CZQRecord* ask = line->GetAsk().get();
        price = itemKind == 1 ? bid : itemKind == 2 ? ask : (bid ? bid : ask);
    }
    return true;
}

bool CInstrumentGroupInterest::IsPriceField(int32_t fieldId) noexcept
{
    return (fieldId >= 3 && fieldId <= 6) || fieldId == 10 || (fieldId >= 13 && fieldId <= 16) ||
           (fieldId >= 21 && fieldId <= 24) || (fieldId >= 30 && fieldId <= 33) || fieldId == 36 || fieldId == 37 ||
           fieldId == 38 || fieldId == 39 || (fieldId >= 4000 && fieldId <= 4999);
}

bool CInstrumentGroupInterest::IsInstrumentField(int32_t fieldId) noexcept
{
    return fieldId == 1 || fieldId == 2 || (fieldId >= 17 && fieldId <= 20) || (fieldId >= 25 && fieldId <= 28) ||
           fieldId == 34 || fieldId == 35 || fieldId >= 5000;
}

// ---------------------------------------------------------------------------
// Texts.

bool CInstrumentGroupInterest::GetInstrumentFieldText(const COrdoSession& session, const CInstLocator& locator,
                                                      int32_t fieldId, std::wstring& text)
{
    const CClientTradingDB& database = session.GetTradingDB();
    const CInstCollection& collection = database.GetInstCollection();
    bool found = false;
    text.clear();
    switch (fieldId)
    {
    case 1: found = collection.GetInstrumentName(locator, text); break;
    case 2: found = collection.GetLocatorName(locator, text); break;
    case 17:
        found = collection.FindInstrument(locator.GetInstrumentId()) && locator.HasPeriodSpecifier() &&
                collection.GetFirstItemName(locator, text) && !text.empty();
        break;
    case 18:
        found = collection.FindInstrument(locator.GetInstrumentId()) && locator.HasPeriodSpecifier() &&
                collection.GetSecondItemName(locator, text) && !text.empty();
        break;
    case 19:
    {
        if (!locator.HasPeriodSpecifier())
            return true;
        std::wstring first;
        std::wstring second;
        if (!collection.FindInstrument(locator.GetInstrumentId()) || !collection.GetFirstItemName(locator, first) ||
            first.empty())
        {
            text = kGroupMissingInstrumentText;
            return false;
        }
        collection.GetSecondItemName(locator, second);
        switch (locator.GetFlags() & CInstLocator::PeriodMask)
        {
        case CInstLocator::SinglePeriod: text = first; return true;
        case CInstLocator::PeriodPair: text = first + L" x " + second; return true;
        case CInstLocator::PeriodRange: text = first + L" - " + second; return true;
        default: text = kGroupUnknownInstrumentText; return false;
        }
    }
    case 20: found = collection.GetInstrumentText(locator, text); break;
    case 25:
        found = collection.FindInstrument(locator.GetInstrumentId()) &&
                collection.GetFirstItemNameAt(locator, database.GetServerTime(), text);
        break;
    case 26:
        found = collection.FindInstrument(locator.GetInstrumentId()) &&
                collection.GetSecondItemNameAt(locator, database.GetServerTime(), text);
        break;
    case 27:
        found = collection.FindInstrument(locator.GetInstrumentId());
        if (found)
            text = collection.GetPeriodTextAt(locator, database.GetServerTime());
        break;
    case 28: found = collection.GetLocatorNameAt(locator, database.GetServerTime(), text); break;
    case 34: text = GetCurrentSessionName(database, locator); return true;
    case 35: text = database.GetInstrumentStatusText(locator); return true;
    default: return true;
    }
    if (!found)
        text = kGroupMissingInstrumentText;
    return found;
}

void CInstrumentGroupInterest::AddFieldCaptions(CInterestFieldList& captions) const
{
    AddFieldCaptionsFor(GetSession(), captions);
}

bool CInstrumentGroupInterest::AddAttributeFieldCaptions(CInterestFieldList& captions) const
{
    return AddAttributeFieldCaptionsFor(GetSession(), FindGroup(), m_PriceFormatId, captions);
}

void CInstrumentGroupInterest::GetCaptionsFor(int32_t accountId, const GUID& groupGuid, CInterestFieldList& captions,
                                              CInterestFieldList& attributes) const
{
    CInterestContext* context = GetContext();
    COrdoSession* session = context ? context->FindSession(accountId) : nullptr;
    const CInstCollection* collection = GroupCollectionOf(session);
    const InstrumentGroups::CInstrumentGroup* group =
        collection ? collection->GetInstrumentGroups().FindGroup(groupGuid) : nullptr;
    AddFieldCaptionsFor(session, captions);
    AddAttributeFieldCaptionsFor(session, group, group ? group->GetGroupValue() : -1, attributes);
}

void CInstrumentGroupInterest::AddFieldCaptionsFor(COrdoSession* session, CInterestFieldList& captions) const
{
    const CAliasBundle& names = GetInterestFieldNames();
    for (const int32_t id : kFieldChooserOrder)
        captions.Add(id, id == 0 ? std::wstring(L"<Spacer>")
                                 : CInterestFieldNames::GetFieldName(kInstrumentGroupInterestId, id, names));
    AddDealSummaryFieldCaptions(session, captions, false);
    AddPriceSummaryFieldCaptions(captions, false);
}

bool CInstrumentGroupInterest::AddAttributeFieldCaptionsFor(COrdoSession* session,
                                                            const InstrumentGroups::CInstrumentGroup* group,
                                                            int32_t priceFormatId, CInterestFieldList& captions) const
{
    captions.Add(39, L"All Attributes");
    if (!session || !group)
        return false;
    const CPriceFormatRecord* format = session->GetTradingDB().FindPriceFormat(priceFormatId);
    if (!format || format->GetDefinition().GetDefinitionCount() == 0)
        return false;
    const CDataTypeDefContainer& definitions = format->GetDefinition();
    for (size_t i = 0; i < definitions.GetDefinitionCount(); ++i)
    {
        const CDataTypeDef* definition = definitions.GetDefinition(i);
        if (!definition)
            continue;
        if (definition->GetPhase() == PhasePrice)
            captions.Add(4000 + static_cast<int32_t>(i), definition->Label);
        else if (definition->GetPhase() == PhaseInstrument)
            captions.Add(5000 + static_cast<int32_t>(i), definition->Label);
    }
    return true;
}

bool CInstrumentGroupInterest::GetCellTipText(ROWCOL row, ROWCOL col, std::wstring& text) const
{
    uint32_t item = 0;
    uint32_t position = 0;
    int32_t fieldId = 0;
    int32_t side = 0;
    COrdoSession* session = GetSession();
    if (!session || !CellToItem(row, col, item, position) || !m_Fields.GetAt(position, fieldId, side))
        return false;
    const int32_t itemKind = GetFieldSide(static_cast<int32_t>(position), false);
    CInstLocator locator;
    const CZQRecord* price = nullptr;
    if (!ResolveCell(row, col, itemKind, fieldId, locator, price))
        return false;
    if (price)
        FormatPriceTip(*session, *price, text);
    else
        FormatInstrumentTip(*session, locator, itemKind, text);
    return true;
}

bool CInstrumentGroupInterest::GetCellDescription(ROWCOL row, ROWCOL col, std::wstring& text) const
{
    std::wstring account = L"Unknown";
    if (COrdoSession* session = GetSession())
        account = session->GetAccount().GetName();
    std::wstring group = L"Unknown";
    if (const InstrumentGroups::CInstrumentGroup* found = FindGroup())
        group = found->GetName();
    uint32_t item = 0;
    uint32_t position = 0;
    int32_t fieldId = 0;
    int32_t side = 0;
    std::wstring fieldName = CInterestFieldList::kFieldNotFound;
    std::wstring sideName;
    if (CellToItem(row, col, item, position) && m_Fields.GetAt(position, fieldId, side))
    {
        CInterestFieldList captions;
        AddFieldCaptions(captions);
        AddAttributeFieldCaptions(captions);
        if (!m_ShowTotalsRow || m_VisibleLines != 0)
            captions.Add(kScrollBarField, L"ScrollBar");
        captions.Find(fieldId, fieldName);
        const int32_t fieldSide = GetFieldSide(static_cast<int32_t>(position), false);
        sideName = GetInterestFieldNames().GetAlias(AliasFieldForSide(fieldSide));
    }
    text = L"Instrument Group Object\nAccount: " + account + L"\nGroup: " + group + L"\nField: " + fieldName + L" (" +
           sideName + L")";
    return true;
}

// ---------------------------------------------------------------------------
// Drawing.

bool CInstrumentGroupInterest::IsAffectedBy(const CInterestRefresh* refresh) const
{
    return !refresh || !refresh->GetChanges().empty() || refresh->IsSet(CInterestRefresh::RefreshAll) ||
           (refresh->IsSet(CInterestRefresh::StatusChanged) && m_ShowsSessionStatus) ||
           (refresh->IsSet(CInterestRefresh::NewDay) && m_HasDealSummaryFields);
}

void CInstrumentGroupInterest::Redraw(const CInterestRefresh* refresh)
{
    if (!IsAffectedBy(refresh) || !IsOnGrid())
        return;
    std::vector<CLineRange> ranges;
    {
        CGridWriteGuard guard(GetGrid(), true);
        ranges = Draw(refresh);
    }
    gridmodel::CGXGridCore* grid = GetGrid();
    if (grid->GetData().IsFormulaSheet())
    {
        NotifyFormulaSheet(refresh);
        return;
    }
    // Items run down the rows, or along the columns when the fields do.
    const auto repaint = [this](uint32_t first, uint32_t end) {
        if (AreFieldsAlongRows())
            RedrawItemColumns(first, end);
        else
            RedrawItemRows(first, end);
    };
    for (const CLineRange& range : ranges)
        if (range.first >= 0 && range.second > range.first)
            repaint(static_cast<uint32_t>(range.first), static_cast<uint32_t>(range.second));
    if (m_ShowTotalsRow && m_VisibleLines >= 0)
        repaint(static_cast<uint32_t>(m_VisibleLines), static_cast<uint32_t>(m_VisibleLines) + 1);
}

std::vector<CInstrumentGroupInterest::CLineRange> CInstrumentGroupInterest::Draw(const CInterestRefresh* refresh)
{
    const auto updateScrollBar = [this] {
        const size_t rows = GetRowCacheCount();
        const size_t visible = static_cast<size_t>(std::max(m_VisibleLines, 0));
        GetScrollHost().SetRange(static_cast<uint32_t>(std::min<size_t>(rows > visible ? rows - visible : 0, INT32_MAX)),
                                 static_cast<uint32_t>(visible));
    };
    COrdoSession* session = GetSession();
    if (!session)
    {
        std::vector<CLineRange> whole = m_ChangedRanges;
        CancelAllPendingCallbacks();
        RefreshFields();
        ReleaseRows();
        updateScrollBar();
        return whole;
    }
    const bool everything = refresh && refresh->IsSet(CInterestRefresh::RefreshAll);
    if (m_TotalsRow && refresh && !everything)
        m_TotalsRow->OnRedrawHint(refresh);
    const bool hadCache = m_RowCache != nullptr;
    if (everything || !m_RowCache)
    {
        RebuildRows(*session);
        if (m_RowCache)
            OnRowsRebuilt();
    }
    m_RowTracker.Init(m_VisibleLines, static_cast<int32_t>(std::min<size_t>(GetRowCacheCount(), INT32_MAX)),
                      GetScrollPos());

    bool relevantAction = false;
    if (refresh && !everything)
        for (const auto& change : refresh->GetChanges())
        {
            const uint32_t type = change ? change->GetTypeCode() : 0;
            relevantAction = relevantAction || type == 10 || (type >= 12 && type <= 14) ||
                             (type >= 0x800002 && type <= 0x800004) || type == 0x80000b || type == 0x80000c;
        }
    bool incremental = false;
    if (hadCache && (relevantAction || m_Rollers->HasRolled()))
    {
        std::set<CInstLocator> changed;
        std::set<CInstLocator> whole;
        CollectChangedLocators(everything ? nullptr : refresh, changed, whole);
        std::vector<CInstLocator> newlyShown;
        for (const CInstLocator& locator : changed)
        {
            bool hadNoRows = false;
            // Only the lines whose price copies changed are drawn again when
            // nothing else the lines show changed.
            CDisplayRowCache::CRowChange differing;
            const bool narrow = m_LinesShowOnlyTheirPrices && !whole.count(locator);
            const CDisplayRowCache::CRowChange change =
                m_RowCache->UpdateLocator(locator, hadNoRows, narrow ? &differing : nullptr);
            const CDisplayRowCache::CRowChange& drawn = narrow ? differing : change;
            if (drawn.end > drawn.first || drawn.delta != 0)
                m_RowTracker.ApplyChange(CRowChangeTracker::CChange{static_cast<int32_t>(drawn.first),
                                                                   static_cast<int32_t>(drawn.end),
                                                                   static_cast<int32_t>(drawn.delta)});
            if (m_HasPriceSummaryFields && hadNoRows && change.end > change.first)
                newlyShown.push_back(locator);
        }
        if (!newlyShown.empty())
            SubscribePriceSummaries(newlyShown);
        m_RowTracker.Finish();
        incremental = !(refresh && refresh->IsSet(CInterestRefresh::StatusChanged));
    }
    if (!incremental)
    {
        m_RowTracker.InvalidateAll();
        RereadGroup();
    }

    std::vector<CLineRange> ranges;
    for (const CRowChangeTracker::CRange& range : m_RowTracker.GetAllRanges())
        ranges.emplace_back(range.first, range.end);
    CancelPendingCallbacksOfRanges(ranges);
    const int32_t top = m_RowTracker.GetTop();
    for (const CRowChangeTracker::CRange& range : m_RowTracker.GetChangedRanges())
        for (int32_t line = range.first; line < range.end; ++line)
        {
            const int64_t row = int64_t{line} + top;
            if (line >= 0 && row >= 0 && static_cast<size_t>(row) < GetRowCacheCount())
                PaintRow(*session, static_cast<uint32_t>(line), static_cast<size_t>(row), refresh);
        }
    if (m_ShowTotalsRow && m_TotalsRow && m_VisibleLines >= 0)
        m_TotalsRow->Paint(*this, static_cast<uint32_t>(m_VisibleLines));
    const CRowChangeTracker::CRange& blank = m_RowTracker.GetBlankRange();
    if (!blank.IsEmpty() && blank.first >= 0)
        ResetItems(static_cast<uint32_t>(blank.first), static_cast<uint32_t>(blank.end - 1));
    updateScrollBar();
    return ranges;
}

struct CInstrumentGroupInterest::CFieldWidths
{
    std::map<uint32_t, std::vector<std::wstring>> byPosition;
    // The widths of the characters of fonts already met.
    std::vector<std::pair<gridmodel::CGXFont, std::array<uint16_t, 256>>> characters;
};

void CInstrumentGroupInterest::OnRowsRebuilt()
{
    m_FullColumnFitDue = true;
    PostColumnFit();
}

void CInstrumentGroupInterest::PostColumnFit()
{
    if (!m_ColumnFitDue)
        m_ColumnFitDue = ScheduleOwnCallback(std::make_unique<CCallFunctionAction>([this] { FitColumnsToTexts(); }), 0);
}

void CInstrumentGroupInterest::OnCellWritten(ROWCOL, ROWCOL col, const CGXStyle& style)
{
    // Cheap for every cell a pass writes: a text that surely fits, or one
    // the last fit measured, is not measured again.
    if (m_ColumnFits.empty() || col < m_ColumnFitLeft || !style.GetIncludeValue())
        return;
    const ROWCOL index = col - m_ColumnFitLeft;
    if (index >= m_ColumnFits.size())
        return;
    CColumnFit& fit = m_ColumnFits[index];
    if (fit.leftAlone || fit.measureAgain || SurelyFits(fit, style))
        return;
    fit.measureAgain = true;
    PostColumnFit();
}

bool CInstrumentGroupInterest::SurelyFits(const CColumnFit& fit, const CGXStyle& style)
{
    const std::wstring& value = style.GetValue();
    if (value.empty())
        return true;
    bool number = false;
    const int64_t width = ReckonValueWidth(fit, style, number);
    if (width >= 0 && width <= fit.width)
        return true;
    return fit.texts.count(number ? gridmodel::CGXGridCore::GetStyleText(style) : value) != 0;
}

int64_t CInstrumentGroupInterest::ReckonValueWidth(const CColumnFit& fit, const CGXStyle& style, bool& number)
{
    const std::wstring& value = style.GetValue();
    // A number with places shows its whole part as written, the point and
    // the places.
    number = style.GetIncludeFormat() && style.GetIncludePlaces() &&
             (style.GetFormat() == gridmodel::CGXGridCore::kFixedFormat ||
              style.GetFormat() == gridmodel::CGXGridCore::kNumberFormat);
    int64_t tenths = -1;
    if (!number)
        tenths = CharacterTenths(fit, value);
    else if (value.find_first_of(L"eE") == std::wstring::npos)
    {
        const size_t point = value.find(L'.');
        tenths = CharacterTenths(fit, std::wstring_view(value).substr(0, point));
        if (tenths >= 0 && style.GetPlaces() > 0)
            tenths += fit.characterTenths[L'.'] + int64_t{style.GetPlaces()} * fit.digitTenths;
    }
    return tenths < 0 ? -1 : WidthOfTenths(tenths);
}

int64_t CInstrumentGroupInterest::EstimateTextWidth(const CColumnFit& fit, std::wstring_view text)
{
    const int64_t tenths = CharacterTenths(fit, text);
    return tenths < 0 ? -1 : WidthOfTenths(tenths);
}

int64_t CInstrumentGroupInterest::CharacterTenths(const CColumnFit& fit, std::wstring_view text)
{
    // The text is at most as wide as its characters side by side.
    int64_t tenths = 0;
    for (const wchar_t ch : text)
    {
        if (static_cast<uint32_t>(ch) >= fit.characterTenths.size() || fit.characterTenths[ch] == 0)
            return -1;
        tenths += fit.characterTenths[ch];
    }
    return tenths;
}

int64_t CInstrumentGroupInterest::WidthOfTenths(int64_t tenths)
{
    return (tenths + 9) / 10 + 1 + gridmodel::CGXGridCore::kFitMarginWidth;
}

void CInstrumentGroupInterest::FitColumnsToTexts()
{
    m_ColumnFitDue = false;
    const bool all = std::exchange(m_FullColumnFitDue, false);
    if (!IsOnGrid())
        return;
    gridmodel::CGXGridCore* grid = GetGrid();
    bool widened = false;
    {
        // A width fitted to live texts is not the user's edit: nothing to
        // undo, and the workbook stays as modified as it was.
        CGridWriteGuard guard(grid, false);
        widened = FitColumns(all);
    }
    if (widened)
        grid->Redraw(gridmodel::kUpdateNow);
}

bool CInstrumentGroupInterest::FitColumns(bool all)
{
    gridmodel::CGXGridCore* grid = GetGrid();
    if (!grid || GetRowCount() == 0 || GetColCount() == 0)
        return false;
    CGXRange range;
    CGridDispObj::GetRange(range);
    const ROWCOL left = std::max<ROWCOL>(range.left, 1);
    const ROWCOL last = std::min(range.right, grid->GetColCount());
    if (last < left)
        return false;
    const size_t count = last - left + 1;
    if (all || m_ColumnFits.size() != count || m_ColumnFitLeft != left)
    {
        all = true;
        m_ColumnFits.assign(count, CColumnFit{});
        m_ColumnFitLeft = left;
    }
    CFieldWidths fields;
    bool widened = false;
    for (ROWCOL col = left; col <= last; ++col)
    {
        CColumnFit& fit = m_ColumnFits[col - left];
        if (!all && !fit.measureAgain)
            continue;
        fit.measureAgain = false;
        const int32_t width = grid->GetColWidth(col);
        // A column the user hid, or narrowed since the last fit, stays as
        // it is until the rows are built anew.
        if (grid->IsColHidden(col) || width <= 1 || (!all && width < fit.width))
        {
            fit.leftAlone = true;
            continue;
        }
        const int32_t needed = MeasureColumn(col, fit, all ? &fields : nullptr);
        if (needed > width)
        {
            grid->SetColWidth(col, col, needed, gridmodel::kUpdateNone);
            widened = true;
        }
        fit.width = std::max(width, needed);
    }
    return widened;
}

int32_t CInstrumentGroupInterest::BlockShareOfText(ROWCOL row, ROWCOL col, int32_t width) const
{
    gridmodel::CGXGridCore* grid = GetGrid();
    const gridmodel::CGXGridParam* param = grid->GetParam();
    // A text in a block of covered cells is shown over the whole block: its
    // column needs only what the block's other columns lack, and a cell
    // under a block that starts elsewhere shows nothing of its own.
    const CGXRange* block = param ? param->FindCoveredCells(row, col) : nullptr;
    if (!block)
        return width;
    if (block->top != row || block->left != col)
        return -1;
    int64_t share = width;
    for (ROWCOL other = col + 1; other <= block->right && other <= grid->GetColCount() && share > 0; ++other)
        share -= grid->GetColWidth(other);
    return static_cast<int32_t>(std::max<int64_t>(share, 0));
}

int32_t CInstrumentGroupInterest::MeasureColumnTexts(ROWCOL col, bool withHeader) const
{
    gridmodel::CGXGridCore* grid = GetGrid();
    const auto needed = [this, grid, col](ROWCOL row) {
        return std::max(BlockShareOfText(row, col, grid->CalcCellSize(row, col).first), 0);
    };
    int32_t widest = withHeader ? needed(0) : 0;
    if (GetRowCount() == 0 || GetColCount() == 0)
        return widest;
    // Every row of the object, the totals line's included.
    CGXRange range;
    CGridDispObj::GetRange(range);
    const ROWCOL last = std::min(range.bottom, grid->GetRowCount());
    for (ROWCOL row = std::max<ROWCOL>(range.top, 1); row <= last; ++row)
        widest = std::max(widest, needed(row));
    return widest;
}

int32_t CInstrumentGroupInterest::MeasureColumn(ROWCOL col, CColumnFit& fit, CFieldWidths* fields)
{
    gridmodel::CGXGridCore* grid = GetGrid();
    CFieldWidths fonts;
    fit.texts.clear();
    int32_t widest = 0;
    CGXRange range;
    CGridDispObj::GetRange(range);
    const ROWCOL last = std::min(range.bottom, grid->GetRowCount());
    for (ROWCOL row = std::max<ROWCOL>(range.top, 1); row <= last; ++row)
    {
        CGXStyle style;
        grid->ComposeStyleRowCol(row, col, style);
        const gridmodel::CGXFont& font = style.GetFont();
        const std::wstring text = grid->GetCellText(row, col);
        int32_t width = grid->CalcFitWidth(text, font);
        if (!text.empty())
            fit.texts.insert(text);
        auto& measured = (fields ? fields : &fonts)->characters;
        auto known = std::find_if(measured.begin(), measured.end(),
                                  [&font](const auto& entry) { return entry.first == font; });
        if (known == measured.end())
        {
            // Ten of a character measure its width to a tenth of a pixel.
            known = measured.insert(measured.end(), {font, {}});
            for (wchar_t ch = 0x20; ch <= 0xFF; ++ch)
                if (ch < 0x7F || ch >= 0xA0)
                    known->second[ch] = static_cast<uint16_t>(
                        std::clamp(grid->MeasureTextWidth(std::wstring(10, ch), font) + 1, 1, 0xFFFF));
        }
        for (size_t ch = 0; ch < fit.characterTenths.size(); ++ch)
            fit.characterTenths[ch] = std::max(fit.characterTenths[ch], known->second[ch]);
        for (wchar_t digit = L'0'; digit <= L'9'; ++digit)
            fit.digitTenths = std::max(fit.digitTenths, fit.characterTenths[digit]);
        // A number is given the width a later number of its shape is
        // reckoned to need, so that each new price is not measured again.
        if (bool number = false; !text.empty())
            if (const int64_t reckoned = ReckonValueWidth(fit, style, number); number && reckoned > width)
                width = static_cast<int32_t>(std::min<int64_t>(reckoned, INT32_MAX));
        uint32_t item = 0;
        uint32_t position = 0;
        if (fields && CellToItem(row - GetTop(), col - GetLeft(), item, position) &&
            item < static_cast<uint32_t>(std::max(m_VisibleLines, 0)))
        {
            auto [entry, added] = fields->byPosition.emplace(position, std::vector<std::wstring>());
            if (added)
                entry->second = CollectWidestFieldTexts(position);
            // As wide as a later text of the same characters is reckoned
            // to be, so that it is not measured again.
            for (const std::wstring& widest : entry->second)
                width = std::max<int32_t>(
                    width, static_cast<int32_t>(std::max<int64_t>(grid->CalcFitWidth(widest, font),
                                                                  EstimateTextWidth(fit, widest))));
        }
        widest = std::max(widest, BlockShareOfText(row, col, width));
    }
    return widest;
}

std::vector<std::wstring> CInstrumentGroupInterest::CollectWidestFieldTexts(uint32_t position)
{
    int32_t fieldId = 0;
    int32_t side = 0;
    COrdoSession* session = GetSession();
    if (!session || !m_RowCache || !m_Fields.GetAt(position, fieldId, side))
        return {};
    const int32_t kind = GroupPriceValueKindOf(fieldId);
    if (kind < 0)
        return {};
    std::vector<CGXStyle> values;
    CLinePropertiesMemo properties(*session);
    if (kind == LastUpdateKind || kind == AllOrNoneMarkKind)
        CollectWidestPriceValues(*session, CInstLocator(), static_cast<uint32_t>(kind), values);
    else
        for (size_t row = 0; row < GetRowCacheCount(); ++row)
            CollectWidestPriceValues(*session, m_RowCache->GetRow(row).GetLocator(), static_cast<uint32_t>(kind),
                                     values, &properties);
    std::set<std::wstring> texts;
    for (const CGXStyle& value : values)
        texts.insert(gridmodel::CGXGridCore::GetStyleText(value));
    return {texts.begin(), texts.end()};
}

bool CInstrumentGroupInterest::WidenColumnsToTexts(bool withHeader)
{
    gridmodel::CGXGridCore* grid = GetGrid();
    if (!grid || GetRowCount() == 0 || GetColCount() == 0)
        return false;
    CGXRange range;
    CGridDispObj::GetRange(range);
    bool widened = false;
    const ROWCOL last = std::min(range.right, grid->GetColCount());
    for (ROWCOL col = std::max<ROWCOL>(range.left, 1); col <= last; ++col)
    {
        // A column the user hid stays hidden.
        if (grid->IsColHidden(col) || grid->GetColWidth(col) <= 1)
            continue;
        const int32_t needed = MeasureColumnTexts(col, withHeader);
        if (needed > grid->GetColWidth(col))
        {
            grid->SetColWidth(col, col, needed, gridmodel::kUpdateNone);
            widened = true;
        }
    }
    return widened;
}

void CInstrumentGroupInterest::RebuildRows(COrdoSession& session)
{
    CInterestContext* context = GetContext();
    CZQRecordReg* registry = context ? context->GetRecordReg(m_AccountId) : nullptr;
    if (!registry)
        return;
    CClientTradingDB& database = session.GetTradingDB();
    const ZqFilter* filter = m_FilterRef ? m_FilterRef->GetFilter() : nullptr;
    const int32_t filterKey = m_FilterRef ? m_FilterRef->GetId() : 0;
    if (m_ShowTotalsRow && TotalsRowMaker())
        m_TotalsRow = TotalsRowMaker()(*registry, database, filter, filterKey);
    m_RowCache = std::make_unique<CDisplayRowCache>(*registry, database,
                                                    static_cast<uint32_t>(std::max(m_MarketDepth, 0)), filterKey,
                                                    filter, this);
    std::vector<CInstLocator> instruments;
    CollectGroupInstruments(session, instruments, m_IncludeFlag);
    CDisplayRowCache::CColumnIds columns;
    for (const auto& entry : m_Fields.GetEntries())
        if (IsInstrumentField(entry.fieldId) && entry.fieldId < 5000)
            columns.push_back(entry.fieldId);
    const CDisplayRowCache::CTextProvider texts = [&session](const CInstLocator& locator, int fieldId,
                                                             std::wstring& text) {
        return GetInstrumentFieldText(session, locator, fieldId, text);
    };
    const uint32_t state = static_cast<uint32_t>(m_DisplayState);
    if (m_HasPriceSummaryFields)
    {
        std::vector<CInstLocator> collected;
        m_RowCache->RebuildCollecting(instruments, state, collected, columns, texts);
        UnsubscribePriceSummaries();
        SubscribePriceSummaries(collected);
    }
    else
        m_RowCache->Rebuild(instruments, state, columns, texts);
    m_Rollers->Clear();
    for (const CInstLocator& locator : instruments)
        AddRoller(session, locator);
}

void CInstrumentGroupInterest::CollectChangedLocators(const CInterestRefresh* refresh, std::set<CInstLocator>& out,
                                                      std::set<CInstLocator>& whole)
{
    if (refresh)
        for (const auto& change : refresh->GetChanges())
        {
            if (!change)
                continue;
            CInstLocator locator;
            bool found = false;
            bool price = false;
            switch (change->GetTypeCode())
            {
            case CDealSummaryAction::kTypeCode:
                if (m_HasDealSummaryFields)
                    if (const auto* summary = dynamic_cast<const CDealSummaryAction*>(change.get()))
                    {
                        locator = summary->GetInstLocator();
                        found = true;
                    }
                break;
            case CPriceInsAction::kTypeCode:
                if (const auto* insert = dynamic_cast<const CPriceInsAction*>(change.get()); insert && insert->GetRecord())
                {
                    locator = insert->GetRecord()->GetInstLocator();
                    found = price = true;
                }
                break;
            case CPriceUpdAction::kTypeCode:
                if (const auto* update = dynamic_cast<const CPriceUpdAction*>(change.get());
                    update && update->GetNewRecord())
                {
                    locator = update->GetNewRecord()->GetInstLocator();
                    found = price = true;
                }
                break;
            case CPriceDelAction::kTypeCode:
                if (const auto* remove = dynamic_cast<const CPriceDelAction*>(change.get());
                    remove && remove->GetDeletedRecord())
                {
                    locator = remove->GetDeletedRecord()->GetInstLocator();
                    found = price = true;
                }
                break;
            case CInstAttributesDataAction::kTypeCode:
                if (const auto* attributes = dynamic_cast<const CInstAttributesDataAction*>(change.get()))
                {
                    size_t valuesStart = 0;
                    found = COrdoSession::ReadInstAttributesLocator(*attributes, locator, valuesStart);
                }
                break;
            default: break;
            }
            if (found)
            {
                out.insert(GroupChangeKeyOf(locator));
                if (!price)
                    whole.insert(GroupChangeKeyOf(locator));
            }
        }
    for (const CInstLocator& rolled : m_Rollers->TakeRolled())
    {
        out.insert(GroupChangeKeyOf(rolled));
        whole.insert(GroupChangeKeyOf(rolled));
    }
}

void CInstrumentGroupInterest::PaintRow(COrdoSession& session, uint32_t item, size_t rowIndex,
                                        const CInterestRefresh* refresh)
{
    const CDisplayRowCache::CDisplayRow& row = m_RowCache->GetRow(rowIndex);
    const CInstLocator& locator = row.GetLocator();
    CPriceCellStyleWriter writer(GetContext(), *this, false);
    const bool hashedOut = CSubscribedInstLoc::WouldExceedSubscriptionLimit(locator);
    writer.SetHashedOut(hashedOut);
    const CPriceColourContext colours = GetServerAndLocalTime(session);
    const CZQRecord* bid = row.GetBid().get();
    const CZQRecord* ask = row.GetAsk().get();
    CLinePropertiesMemo properties(session);
    for (const int32_t kind : {1, 2, 3})
    {
        const CZQRecord* record = kind == 1 ? bid : kind == 2 ? ask : (bid ? bid : ask);
        std::vector<int32_t> positions;
        m_Fields.GetPositionsOfSide(kind, positions);
        CGXStyle base;
        MakePriceColourStyle(base, hashedOut);
        // A cell without a price shows none: a deleted price's text goes.
        base.SetValue(std::wstring());
        uint32_t flash1 = 0;
        uint32_t flash2 = 0;
        // The price's look is the same in every cell of it: made once.
        CGXStyle coloured;
        bool colouredMade = false;
        std::vector<int32_t> written;
        for (const int32_t position : positions)
        {
            int32_t fieldId = 0;
            int32_t sideMask = 0;
            if (position < 0 || !m_Fields.GetAt(static_cast<size_t>(position), fieldId, sideMask))
                continue;
            if (IsPriceField(fieldId) && record && (record->GetSide() & sideMask) != 0)
            {
                if (!colouredMade)
                {
                    MakePriceColouredStyle(coloured, GetPriceColourSettings(), colours, *record, session,
                                           writer.GetFlags(), flash1, flash2);
                    colouredMade = true;
                }
                CGXStyle style = coloured;
                WritePriceFieldValue(session, *record, fieldId, kind, style, properties);
                written.push_back(position);
                ApplyFieldStyle(item, static_cast<uint32_t>(position), style, gridmodel::modifyOverride);
            }
            else
                ApplyFieldStyle(item, static_cast<uint32_t>(position), base, gridmodel::modifyOverride);
        }
        if ((flash1 != 0 || flash2 != 0) && !positions.empty() && record)
        {
            CPriceFlashItem flash(static_cast<int32_t>(item), flash1, flash2, record->GetPriceLocator(), m_AccountId,
                                  *this, *record, &session.GetRecordReg());
            flash.fieldPositions = written;
            writer.ScheduleFlash(flash);
        }
    }
    if (m_HasDealSummaryFields)
        CInterestDealSummaryDisplay(GetContext(), *this, false, CInterestDealSummaryDisplay::PictureIndicators)
            .WriteFields(session, locator, item, refresh);
    if (m_HasPriceSummaryFields)
        CPriceSummaryDisplay(GetContext(), *this, false).WriteFields(session, locator, item);
    const auto& entries = m_Fields.GetEntries();
    for (size_t position = 0; position < entries.size(); ++position)
    {
        const int32_t fieldId = entries[position].fieldId;
        if (!IsInstrumentField(fieldId))
            continue;
        CGXStyle style;
        if (fieldId >= 5000)
            WriteInstrumentAttributeText(session, locator, static_cast<size_t>(fieldId - 5000), style);
        else
        {
            std::wstring text;
            GetInstrumentFieldText(session, locator, fieldId, text);
            WriteTextValue(style, std::move(text));
        }
        SetSessionStateFont(style, session);
        COLORREF colour = 0;
        if (UsesInstrumentColour() &&
            CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().GetOrderBookSummaryText(colour))
            CGXPriceColourAttribute::Put(style, colour, kGroupNoColour, true, false, false);
        else
            CGXPriceColourAttribute::Put(style, kGroupNoColour, kGroupNoColour, false, false, false);
        ApplyFieldStyle(item, static_cast<uint32_t>(position), style, gridmodel::modifyOverride);
    }
}

void CInstrumentGroupInterest::WritePriceFieldValue(COrdoSession& session, const CZQRecord& record, int32_t fieldId,
                                               int32_t kind, CGXStyle& style, CLinePropertiesMemo& properties) const
{
    if (const int32_t valueKind = GroupPriceValueKindOf(fieldId); valueKind >= 0)
    {
        WritePriceValue(session, record, style, static_cast<uint32_t>(valueKind), &properties);
        return;
    }
    switch (fieldId)
    {
    case 10: WriteTextValue(style, record.GetSide() == 2 ? L"Ask" : L"Bid"); return;
    case 24: WriteTextValue(style, IsCurrentSessionOnlyPrice(record) ? L"Yes" : L""); return;
    case 30: WriteDealCell(session, record, style); return;
    case 31: WriteDealVolumeCell(session, record, style); return;
    case 33: WriteTradingAccount(session.GetTradingDB(), record, style); return;
    case 39:
        WriteAllAttributes(session, record.GetInstLocator(), record.GetBrokerCompanyId(), record.GetAttributeValues(),
                           kind, style);
        return;
    default: break;
    }
    if (fieldId >= 4000 && fieldId <= 4999)
    {
        const PrcFmt::CAttribValsCollection& values = record.GetAttributeValues();
        const CPriceFormatRecord* format = session.GetTradingDB().FindPriceFormat(m_PriceFormatId);
        if (format && values.GetEntryCount() > 1 && values.GetPrimaryFormatId() == m_PriceFormatId)
            WriteAttributeValue(session, values, m_PriceFormatId, style, static_cast<size_t>(fieldId - 4000), kind,
                                format->GetDefinition());
        else
        {
            WriteTextValue(style, kNotAvailableText);
            style.SetReadOnly(true);
        }
    }
}

// ---------------------------------------------------------------------------
// Scrolling and type-ahead.

void CInstrumentGroupInterest::ScrollTo(int32_t)
{
    Update();
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (GetGrid() && GetGrid()->GetCurrentCell(row, col) && ContainsCell(row, col))
        GetGrid()->RedrawRange(CGXRange(row, col), gridmodel::kUpdateNow);
}

bool CInstrumentGroupInterest::OnKeyDown(void* sender, uint32_t message, uint32_t key, uint32_t repeatCount,
                                         uint32_t flags)
{
    bool handled = false;
    ROWCOL row = 0;
    ROWCOL col = 0;
    gridmodel::CGXGridCore* grid = GetGrid();
    if (message == gui::WM_CHAR && grid && grid->GetCurrentCell(row, col))
    {
        const std::wstring& text = m_TypeAhead.AddKey(static_cast<wchar_t>(std::towupper(static_cast<wint_t>(key))));
        int32_t fieldId = 0;
        int32_t side = 0;
        const ROWCOL fieldOffset = AreFieldsAlongRows() ? row - GetTop() : col - GetLeft();
        size_t found = 0;
        if (!text.empty() && ContainsCell(row, col) && m_Fields.GetAt(fieldOffset, fieldId, side) && fieldId != 0 &&
            m_RowCache && m_RowCache->FindRowByText(text, fieldId, found))
        {
            GetScrollHost().SetPosAndNotify(static_cast<int32_t>(std::min<size_t>(found, INT32_MAX)));
            const int64_t line = static_cast<int64_t>(found) - GetScrollPos();
            if (line >= 0 && line < m_VisibleLines)
            {
                if (AreFieldsAlongRows())
                    grid->SetCurrentCell(row, GetLeft() + static_cast<ROWCOL>(line));
                else
                    grid->SetCurrentCell(GetTop() + static_cast<ROWCOL>(line), col);
            }
            handled = true;
        }
    }
    const bool inherited = CBaseScrollInterest::OnKeyDown(sender, message, key, repeatCount, flags);
    return handled || inherited;
}

// ---------------------------------------------------------------------------
// Rolling.

CInstrumentGroupInterest::CGroupInterestRoller::CGroupInterestRoller(CInstrumentGroupInterest& owner,
                                                                     const CInstLocator& locator,
                                                                     std::vector<CInstLocator>& rolled,
                                                                     int32_t accountId, COrdoSession* session,
                                                                     uint32_t sequenceId)
    : m_owner(owner), m_locator(locator), m_rolled(rolled), m_accountId(accountId), m_session(session),
      m_sequenceId(sequenceId), m_triggerItemId(locator.GetFirstItemId())
{
}

CInstrumentGroupInterest::CGroupInterestRoller::~CGroupInterestRoller()
{
    Unsubscribe();
}

void CInstrumentGroupInterest::CGroupInterestRoller::Subscribe()
{
    if (CRollingEngine* engine = CRollingEngine::GetInstance())
    {
        engine->Subscribe(this, CSessionLocator(m_accountId), m_sequenceId);
        m_subscribed = true;
    }
}

void CInstrumentGroupInterest::CGroupInterestRoller::Unsubscribe()
{
    if (!m_subscribed)
        return;
    m_subscribed = false;
    if (CRollingEngine* engine = CRollingEngine::GetInstance())
        engine->Unsubscribe(this, CSessionLocator(m_accountId), m_sequenceId);
}

bool CInstrumentGroupInterest::CGroupInterestRoller::OnRoll(CSessionLocator, const CInstCollection&,
                                                            const CSequence& sequence, const CSequenceItem& current)
{
    if (current.GetItemId() == m_triggerItemId)
        return true;
    const CSequenceItemContainer& items = sequence.GetItems();
    const CSequenceItem* last = items.FindItem(m_triggerItemId);
    if (!last)
        return false;
    // The periods move on by as many positions as the sequence's current
    // item did.
    const int64_t shift = int64_t{current.GetPosition()} - last->GetPosition();
    const auto moved = [&items, shift](uint32_t itemId) -> const CSequenceItem* {
        const CSequenceItem* item = items.FindItem(itemId);
        const int64_t position = item ? int64_t{item->GetPosition()} + shift : -1;
        return position >= 0 && position <= UINT32_MAX ? items.GetItemAtPosition(static_cast<uint32_t>(position))
                                                        : nullptr;
    };
    const CSequenceItem* first = moved(m_locator.GetFirstItemId());
    const CSequenceItem* second = m_locator.HasSecondItem() ? moved(m_locator.GetSecondItemId()) : nullptr;
    if (!first || (m_locator.HasSecondItem() && !second))
        return false;
    m_triggerItemId = current.GetItemId();
    SetInstLocator(CInstLocator(m_locator.GetInstrumentId(), m_locator.GetFlags(), m_locator.GetFirstSequenceId(),
                                first->GetItemId(), second ? second->GetItemId() : m_locator.GetSecondItemId()));
    OnRolled();
    return true;
}

void CInstrumentGroupInterest::CGroupInterestRoller::SetInstLocator(const CInstLocator& locator)
{
    m_rolled.push_back(m_locator);
    m_locator = locator;
}

void CInstrumentGroupInterest::CGroupInterestRoller::OnRolled()
{
    m_owner.Update();
}

void CInstrumentGroupInterest::CRollerSet::Add(std::unique_ptr<CGroupInterestRoller> roller)
{
    CGroupInterestRoller& added = *roller;
    m_rollers.push_back(std::move(roller));
    added.Subscribe();
}

std::vector<CInstLocator> CInstrumentGroupInterest::CRollerSet::TakeRolled()
{
    return std::exchange(m_rolled, {});
}

uint32_t CInstrumentGroupInterest::GetDayEndDelay(const CSystemTime& now)
{
    constexpr int64_t kDayMs = 86400000;
    const int64_t ms = platform::SystemTimeToUnixMilliseconds(now);
    const int64_t dayStart = ms - (((ms % kDayMs) + kDayMs) % kDayMs);
    return static_cast<uint32_t>(dayStart + kDayMs - 1 - ms) + kDayEndMargin;
}

void CInstrumentGroupInterest::SetUtcClock(UtcClock clock)
{
    UtcClockOfDayEnd() = std::move(clock);
}

CSystemTime CInstrumentGroupInterest::GetServerDayNow(const COrdoSession* session)
{
    CSystemTime now = DayEndUtcNow();
    if (session)
        now += session->GetTradingDB().GetServerTimeDifference();
    return now;
}

void CInstrumentGroupInterest::ScheduleDayEndCheck()
{
    CInterestContext* context = GetContext();
    if (!context || !context->DelayedActions)
        return;
    context->DelayedActions->CancelOwner(&m_PendingCheck);
    m_PendingCheck = false;
    std::unique_ptr<CBaseCallbackAction> action = std::make_unique<CCallFunctionAction>([this] { OnDayEndCheck(); });
    // The server's day: the UTC clock moved by the server's time difference.
    m_PendingCheck =
        context->DelayedActions->ScheduleAction(GetDayEndDelay(GetServerDayNow(GetSession())), action, &m_PendingCheck);
}

void CInstrumentGroupInterest::OnDayEndCheck()
{
    m_PendingCheck = false;
    ScheduleDayEndCheck();
    COrdoSession* session = GetSession();
    if (!session)
        return;
    std::vector<CInstLocator> instruments;
    CollectGroupInstruments(*session, instruments, m_IncludeFlag);
    m_Rollers->Clear();
    for (const CInstLocator& locator : instruments)
        AddRoller(*session, locator);
}

void CInstrumentGroupInterest::AddRoller(COrdoSession& session, const CInstLocator& locator)
{
    if (!(locator.GetFlags() & CInstLocator::PeriodMask))
        return;
    const CInstCollection* collection = session.GetInstCollection();
    const CSequence* sequence = collection ? collection->FindSequence(locator.GetFirstSequenceId()) : nullptr;
    if (!sequence)
        return;
    const CSystemTime serverNow = DayEndUtcNow() + session.GetTradingDB().GetServerTimeDifference();
    const CSequenceItem* current = sequence->FindItemContaining(serverNow);
    if (!current)
        return;
    // Only an item that ends before the next check needs a roller.
    const int64_t untilEnd = platform::SystemTimeToUnixMilliseconds(current->GetTradingEnd()) -
                             platform::SystemTimeToUnixMilliseconds(serverNow);
    constexpr int64_t kTwoDaysMs = 2 * 86400000LL;
    if (untilEnd >= kTwoDaysMs || untilEnd >= int64_t{GetDayEndDelay(serverNow)})
        return;
    // The current item; a range or spread also names the item after it,
    // when there is one.
    uint32_t flags = (locator.GetFlags() & ~CInstLocator::SecondItem) | CInstLocator::FirstItem;
    uint32_t secondItem = 0;
    if (flags & (CInstLocator::PeriodRange | CInstLocator::PeriodPair))
    {
        const CSequenceItem* next = current->GetPosition() < UINT32_MAX
                                        ? sequence->GetItems().GetItemAtPosition(current->GetPosition() + 1)
                                        : nullptr;
        if (next)
        {
            flags |= CInstLocator::SecondItem;
            secondItem = next->GetItemId();
        }
    }
    const CInstLocator rolling(locator.GetInstrumentId(), flags, locator.GetFirstSequenceId(), current->GetItemId(),
                               secondItem);
    m_Rollers->Add(std::make_unique<CGroupInterestRoller>(*this, rolling, m_Rollers->GetRolledList(),
                                                          session.GetAccount().GetId(), &session,
                                                          sequence->GetSequenceId()));
}

// ---------------------------------------------------------------------------
// Subscriptions.

void CInstrumentGroupInterest::UpdateSubscriptions()
{
    std::vector<CSubscribedInstLoc> subscriptions;
    COrdoSession* session = GetSession();
    if (session && m_Subscribe)
    {
        std::vector<CInstLocator> instruments;
        CollectGroupInstruments(*session, instruments, m_IncludeFlag);
        nsInstLocSubUtils::CConcreteTarget target(subscriptions);
        for (const CInstLocator& locator : instruments)
            nsInstLocSubUtils::CollectLocators(session->GetTradingDB(), locator, target);
    }
    // The new references are taken before the old ones go, so instruments
    // that stay are never unsubscribed in between.
    m_Subscriptions.swap(subscriptions);
}

void CInstrumentGroupInterest::SubscribePriceSummaries(const std::vector<CInstLocator>& locators)
{
    if (!m_HasPriceSummaryFields)
        return;
    COrdoSession* session = GetSession();
    for (const CInstLocator& locator : locators)
    {
        // A line shown again (its instrument's prices went and came back)
        // keeps the subscription it has.
        if (!m_SummaryHeld.insert(locator).second)
            continue;
        if (session)
            session->AddObserver(*this, locator);
        m_SummaryLocators.push_back(locator);
    }
}

void CInstrumentGroupInterest::UnsubscribePriceSummaries()
{
    if (COrdoSession* session = GetSession())
        for (const CInstLocator& locator : m_SummaryLocators)
            session->RemoveObserver(*this, locator);
    m_SummaryLocators.clear();
    m_SummaryHeld.clear();
}

void CInstrumentGroupInterest::OnSubscriptionsUpdated(const CLocators& removed, const CLocators& added)
{
    // A trading grid of a workbook in view mode keeps what it shows.
    if (const auto* view = dynamic_cast<const CBasicTradingGrid*>(GetGrid()))
        if (const auto* document = dynamic_cast<const CZentryDoc*>(view->GetDocument());
            document && document->GetViewModeFlag())
            return;
    for (const CLocators* list : {&removed, &added})
        for (const CInstLocator& locator : *list)
            if (IsInstrumentInGroup(locator))
            {
                RedrawAll();
                return;
            }
}

// ---------------------------------------------------------------------------
// Workbook archive.

int32_t CInstrumentGroupInterest::GetNextObjectNumber() noexcept
{
    return g_nextGroupObjectNumber;
}

void CInstrumentGroupInterest::SetNextObjectNumber(int32_t number) noexcept
{
    g_nextGroupObjectNumber = number;
}

bool CInstrumentGroupInterest::Serialize(IAccountRelocator& relocator, IFilterManager* filters,
                                         platform::Archive& archive, const CSerializationContext& context)
{
    using platform::ArchiveError;
    const auto badSchema = [&archive] { ThrowWorkbookArchiveException(archive, ArchiveError::Cause::badSchema); };
    uint32_t version = SerializeVersionTag(archive, kClassTag, kOldestVersion, kVersion, kLegacyVersion, context);
    if (!CBaseScrollInterest::Serialize(relocator, filters, archive, context))
        return false;
    auto* filterManager = dynamic_cast<FilterMan*>(filters);

    if (archive.IsStoring())
    {
        // Streams without class tags keep the newest form they can say.
        if (!context.HasClassTags())
        {
            version = kLegacyGroupFilterVersion;
            archive << version;
        }
        archive << m_VisibleLines << m_MarketDepth << m_DisplayState;
        const bool written = relocator.SerializeAccountId(archive, m_AccountId, context);
        archive.Write(&m_GroupGuid, sizeof(m_GroupGuid));
        if (filterManager)
            filterManager->SerializeFilterRef(archive, m_FilterRef);
        else
            archive << (m_FilterRef ? m_FilterRef->GetId() : 0);
        // The largest number is never given: an object that finds the
        // counter there stays unnumbered rather than share it.
        if (m_ObjectNumber == -1 && g_nextGroupObjectNumber < INT32_MAX)
            m_ObjectNumber = g_nextGroupObjectNumber++;
        archive << m_ObjectNumber;
        archive << static_cast<int32_t>(m_AllowAllInstruments);
        if (version > 106)
            archive << static_cast<int32_t>(m_IncludeFlag);
        m_Filter->Serialize(archive, context);
        if (version > 107)
            archive << static_cast<int32_t>(m_ShowTotalsRow);
        return written;
    }

    if (version == kLegacyVersion)
    {
        archive >> version;
        if (version != 100 && version != 101 && version != 102 && version != 104)
            badSchema();
    }
    // The filters change only once the whole record has been read.
    std::shared_ptr<CGroupFilter> defaultFilter;
    int32_t visibleLines = 0;
    int32_t marketDepth = 0;
    int32_t displayState = 0;
    archive >> visibleLines >> marketDepth >> displayState;
    if (visibleLines < 0 || visibleLines > kMaxVisibleLines || marketDepth < 0 || marketDepth > kMaxMarketDepth)
        badSchema();
    m_VisibleLines = visibleLines;
    m_MarketDepth = marketDepth;
    m_DisplayState = displayState;
    if (version <= 101)
    {
        int32_t dropped = 0;
        archive >> dropped;
    }
    const bool answer = relocator.SerializeAccountId(archive, m_AccountId, context);
    archive.ReadExact(&m_GroupGuid, sizeof(m_GroupGuid));
    COrdoSession* session = GetSession();
    RereadGroup();
    if (filterManager)
        filterManager->SerializeFilterRef(archive, m_FilterRef);
    else
    {
        int32_t filterId = 0;
        archive >> filterId;
        m_FilterRef.reset();
    }
    if (version > 100)
    {
        int32_t number = 0;
        archive >> number;
        // The largest number would leave none to give the next object.
        if (number == INT32_MAX)
            badSchema();
        m_ObjectNumber = number;
        if (number >= g_nextGroupObjectNumber)
            g_nextGroupObjectNumber = number + 1;
        if (version < 104)
        {
            int32_t marker = 0;
            archive >> marker;
            if (marker == 1)
            {
                uint32_t count = 0;
                archive >> count;
                if (count > kMaxLegacyLocators)
                    badSchema();
                // A stored locator takes at least its six fields.
                CheckArchiveCount(archive, uint64_t{count} * 24, UINT32_MAX);
                std::vector<CInstLocator> locators;
                for (uint32_t i = 0; i < count; ++i)
                {
                    CInstLocator locator;
                    if (!SerializeInstLocator(archive, locator, context))
                        badSchema();
                    locators.push_back(locator);
                }
                if (session)
                {
                    auto filter = std::make_shared<CGroupFilter>();
                    filter->Build(session->GetTradingDB(), static_cast<uint32_t>(m_GroupId), locators);
                    defaultFilter = std::move(filter);
                }
            }
        }
        int32_t allowAll = 0;
        archive >> allowAll;
        m_AllowAllInstruments = allowAll != 0;
        if (version > 106)
        {
            int32_t include = 0;
            archive >> include;
            m_IncludeFlag = include != 0;
        }
    }
    if (version > 103)
    {
        auto filter = std::make_shared<CGroupFilter>();
        filter->Serialize(archive, context);
        defaultFilter = std::move(filter);
    }
    if (!defaultFilter)
        defaultFilter = std::make_shared<CGroupFilter>();
    if (version > 107)
    {
        int32_t totals = 0;
        archive >> totals;
        m_ShowTotalsRow = totals != 0;
    }
    m_DefaultFilter = std::move(defaultFilter);
    m_Filter = m_DefaultFilter;
    m_DefaultMarketDepth = m_MarketDepth;
    m_DefaultDisplayState = m_DisplayState;
    Refresh();
    return answer;
}

// ---------------------------------------------------------------------------
// Per-user settings.

namespace
{
constexpr const wchar_t* kBehaviourKey = L"DisplayBehaviour";
constexpr const wchar_t* kLegacyCountKey = L"InstLocCount";
constexpr const wchar_t* kMarketDepthKey = L"MarketDepth";
constexpr const wchar_t* kDisplayStateKey = L"InstDisplayState";
constexpr int32_t kLegacyListBehaviour = 1;
constexpr int32_t kGroupFilterBehaviour = 2;

CInstrumentGroupInterest::CSettingsDataResolver& SettingsDataResolver()
{
    static CInstrumentGroupInterest::CSettingsDataResolver resolver = [](const std::wstring& frameName) {
        return CWorkspaceManager::Instance().FindDataSet(frameName);
    };
    return resolver;
}

// A 4-byte integer of the details; false when missing or of another size.
bool ReadSettingsInt(const CPersistableDetails& details, const std::wstring& key, int32_t& value)
{
    return details.GetValueSize(key) == 4 && details.GetInt32(key, value);
}
}

void CInstrumentGroupInterest::SetSettingsDataResolver(CSettingsDataResolver resolver)
{
    SettingsDataResolver() = std::move(resolver);
}

CInstrumentGroupInterest::CGroupInterestSettingsPersister::CGroupInterestSettingsPersister(
    CInstrumentGroupInterest& owner, bool skipLoad, uint32_t sheetId)
    : m_owner(owner), m_skipLoad(skipLoad), m_sheetId(sheetId)
{
}

std::wstring CInstrumentGroupInterest::CGroupInterestSettingsPersister::GetPersistName() const
{
    return L"CGroupInterestSettingsPersister" + std::to_wstring(m_owner.m_ObjectNumber) + L":" +
           std::to_wstring(m_sheetId);
}

void CInstrumentGroupInterest::CGroupInterestSettingsPersister::Load(const CPersistableDetails& details)
{
    if (m_skipLoad)
        return;
    int32_t behaviour = kGroupFilterBehaviour;
    if (!ReadSettingsInt(details, kBehaviourKey, behaviour))
        behaviour = kGroupFilterBehaviour;
    if (behaviour == kLegacyListBehaviour)
    {
        int32_t count = 0;
        if (!ReadSettingsInt(details, kLegacyCountKey, count))
            count = 0;
        // Every numbered locator is a value of the record: no count can name
        // more of them than the record holds.
        const uint64_t limit = std::min<uint64_t>(static_cast<uint64_t>(std::max(count, 0)), details.GetValueCount());
        std::vector<CInstLocator> locators;
        for (uint64_t i = 0; i < limit; ++i)
        {
            std::vector<uint8_t> bytes;
            if (!details.GetBytes(L"IL " + std::to_wstring(i), bytes))
                continue;
            // A value that is no locator names no instrument: it is left out.
            CInstLocator locator;
            if (bytes.size() == CInstLocator::kRawImageSize && locator.SetFromRawImage(bytes.data(), bytes.size()))
                locators.push_back(locator);
        }
        m_owner.SetInstrumentsFromList(locators);
    }
    else if (behaviour == kGroupFilterBehaviour)
    {
        auto filter = std::make_unique<CGroupFilter>();
        filter->Load(details);
        m_owner.SetGroupFilter(std::move(filter));
    }
    if (details.FindValue(kMarketDepthKey))
    {
        int32_t depth = 1;
        if (!ReadSettingsInt(details, kMarketDepthKey, depth) || depth < 0 || depth > kMaxMarketDepth)
            depth = 1;
        m_owner.m_MarketDepth = depth;
    }
    int32_t state = 0;
    if (ReadSettingsInt(details, kDisplayStateKey, state))
        m_owner.m_DisplayState = state;
    m_loaded = true;
}

void CInstrumentGroupInterest::CGroupInterestSettingsPersister::Save(CPersistableDetails& details)
{
    details.SetInt32(kBehaviourKey, kGroupFilterBehaviour);
    details.SetInt32(kMarketDepthKey, m_owner.m_MarketDepth);
    details.SetInt32(kDisplayStateKey, m_owner.m_DisplayState);
    m_owner.m_Filter->Save(details);
}

const CFramePersister* CInstrumentGroupInterest::FindFrame() const
{
    auto* view = dynamic_cast<gui::CGXGridView*>(GetGrid());
    return view ? dynamic_cast<const CFramePersister*>(view->window()) : nullptr;
}

CPersistableDataManager* CInstrumentGroupInterest::FindSettingsData(std::wstring& frameName) const
{
    const CFramePersister* frame = FindFrame();
    if (!frame || !SettingsDataResolver())
        return nullptr;
    frameName = frame->GetName();
    return SettingsDataResolver()(frameName);
}

std::wstring CInstrumentGroupInterest::GetSettingsName() const
{
    return CGroupInterestSettingsPersister(const_cast<CInstrumentGroupInterest&>(*this), true, GetSheetId())
        .GetPersistName();
}

bool CInstrumentGroupInterest::RestoreWith(CGroupInterestSettingsPersister& persister)
{
    std::wstring frameName;
    CPersistableDataManager* data = FindSettingsData(frameName);
    if (!data)
        return false;
    const std::wstring name = persister.GetPersistName();
    if (CPersistableDetails* details = data->FindAtPath({frameName}, name))
    {
        const CPersistableDetails stored(*details);
        data->RemoveAtPath({frameName}, name);
        persister.Load(stored);
    }
    return true;
}

void CInstrumentGroupInterest::RestoreSettings()
{
    if (m_SettingsRestored || m_ObjectNumber == -1)
        return;
    CGroupInterestSettingsPersister persister(*this, false, GetSheetId());
    if (!RestoreWith(persister))
        return;
    m_SettingsRestored = true;
    if (persister.IsLoaded())
        StoreWith(persister);
}

void CInstrumentGroupInterest::DiscardStoredSettings()
{
    CGroupInterestSettingsPersister persister(*this, true, GetSheetId());
    RestoreWith(persister);
}

void CInstrumentGroupInterest::StoreSettings()
{
    DiscardStoredSettings();
    CGroupInterestSettingsPersister persister(*this, true, GetSheetId());
    StoreWith(persister);
}

void CInstrumentGroupInterest::StoreWith(CGroupInterestSettingsPersister& persister)
{
    std::wstring frameName;
    CPersistableDataManager* data = FindSettingsData(frameName);
    if (!data)
        return;
    CPersistableDetails details(persister.GetPersistName());
    persister.Save(details);
    data->ReplaceAtPath({frameName}, details);
}
