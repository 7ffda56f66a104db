#include "grid/interests/AggregatedInterest.h"

#include <algorithm>
#include <exception>

#include "app/shell/WorkbookArchive.h"
#include "app/shell/WorkbookServices.h"
#include "grid/interests/GridWriteGuard.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/InterestPropertiesEditor.h"
#include "grid/interests/InterestRefresh.h"
#include "grid/interests/InterestReg.h"
#include "grid/interests/PriceFieldCaptions.h"
#include "grid/interests/PricesInterest.h"
#include "grid/objects/FrontEndPrice.h"
#include "grid/objects/PriceCellStyleWriter.h"
#include "grid/views/InterestFieldNames.h"
#include "packages/AliasFields.h"
#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXStyle.h"
#include "prices/registry/InstPriceList.h"
#include "prices/registry/SubscribedInstLoc.h"
#include "records/CalculatedZqRecord.h"
#include "records/SerializationContext.h"
#include "session/OrdoSession.h"
#include "session/SessionTradingDB.h"
#include "settings/PersistableDetails.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/tradingdb/RecordValueTexts.h"
#include "ui/InterestFieldList.h"

using Zentry::ServerConnection::COrdoSession;
using gridmodel::CGXStyle;
using CQuantity = CZQRecord::CQuantity;

namespace
{
// Company ids that stand for the user's own company though not positive.
constexpr int32_t kSpecialOwnCompanies[] = {-10, -11};
// Control flags that keep an own firm price from counting as tradable.
constexpr uint32_t kUntradableQualifiers = ZQQ_QTY_NOT_VALID | ZQQ_PRICE_NOT_VALID;
constexpr uint32_t kHiddenOrderFlag = 0x80;
constexpr uint32_t kLevelNotApprovedFlag = 0x10;
// Alias fields of the tip's lines.
constexpr int32_t kPriceValueAlias = 13;
constexpr int32_t kQuantityAlias = 14;
constexpr int32_t kSettlementPriceAlias = 72;

// Adds exactly; a sum beyond the exact range leaves the total as it was, so
// that absurd quantities from the wire never end the pass.
void AddQuantity(CQuantity& total, const CQuantity& more)
{
    try
    {
        total += more;
    }
    catch (const std::exception&)
    {
    }
}

bool AtSamePlace(const CZQRecord& a, const CZQRecord& b)
{
    return a.GetPrice() == b.GetPrice();
}
}

void CAggregationPolicy::Load(const CPersistableDetails& details)
{
    details.GetBool(kExcludeOwnPricesKey, excludeOwnPrices);
    details.GetBool(kOwnFirmPricesAsTradableKey, ownFirmPricesAsTradable);
    details.GetBool(kPartialOwnPriceColouringKey, partialOwnPriceColouring);
}

void CAggregationPolicy::Save(CPersistableDetails& details)
{
    details.SetBool(kExcludeOwnPricesKey, excludeOwnPrices);
    details.SetBool(kOwnFirmPricesAsTradableKey, ownFirmPricesAsTradable);
    details.SetBool(kPartialOwnPriceColouringKey, partialOwnPriceColouring);
}

CAggregatedInterest::CAggregatedInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top,
                                         ROWCOL left, int32_t firstLevel, int32_t lastLevel,
                                         const CBidAskFieldsList& fields, IInstrumentSourceRegistry& registry,
                                         const IInterestInstrumentSpecifier& specifier, bool ownFirmPricesAsTradable,
                                         bool partialOwnPriceColouring, bool excludeOwnPrices, bool dynamic)
    : CLinkedSourcedInterest(kAggregatedInterestId, context, grid, top, left, false, registry, specifier),
      m_depthCount(lastLevel - firstLevel + 1), m_fields(fields), m_excludeOwnPrices(excludeOwnPrices),
      m_ownFirmPricesAsTradable(ownFirmPricesAsTradable), m_partialOwnPriceColouring(partialOwnPriceColouring)
{
    m_dynamic = dynamic;
    CollectCumulativePositions();
}

CAggregatedInterest::CAggregatedInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top,
                                         ROWCOL left, int32_t firstLevel, int32_t lastLevel,
                                         const CBidAskFieldsList& fields, int32_t accountId,
                                         const CInstLocator& locator, bool dynamic)
    : CLinkedSourcedInterest(kAggregatedInterestId, context, grid, top, left, false, accountId, locator),
      m_depthCount(lastLevel - firstLevel + 1), m_fields(fields)
{
    m_dynamic = dynamic;
    CollectCumulativePositions();
}

CAggregatedInterest::CAggregatedInterest(CInterestContext* context, IInstrumentSourceRegistry& registry)
    : CLinkedSourcedInterest(kAggregatedInterestId, context, registry)
{
}

CAggregatedInterest::CAggregatedInterest(const CAggregatedInterest& other)
    : CLinkedSourcedInterest(other), m_depthCount(other.m_depthCount), m_fields(other.m_fields),
      m_excludeOwnPrices(other.m_excludeOwnPrices), m_ownFirmPricesAsTradable(other.m_ownFirmPricesAsTradable),
      m_partialOwnPriceColouring(other.m_partialOwnPriceColouring)
{
    CollectCumulativePositions();
}

CAggregatedInterest::~CAggregatedInterest()
{
    // Leaves the registry before its levels go.
    Unregister();
    ClearLevels();
}

std::unique_ptr<CGridDispObj> CAggregatedInterest::Clone() const
{
    return std::make_unique<CAggregatedInterest>(*this);
}

void CAggregatedInterest::CollectCumulativePositions()
{
    m_bidCumulativePositions.clear();
    m_askCumulativePositions.clear();
    const auto& entries = m_fields.GetEntries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].fieldId == kCumulativeQuantityField)
        {
            if (entries[i].side == CBidAskFieldsList::SideBid)
                m_bidCumulativePositions.push_back(static_cast<int32_t>(i));
            else if (entries[i].side == CBidAskFieldsList::SideAsk)
                m_askCumulativePositions.push_back(static_cast<int32_t>(i));
        }
}

void CAggregatedInterest::ClearLevels()
{
    m_bids.clear();
    m_asks.clear();
    m_cumulative.clear();
}

bool CAggregatedInterest::IsFieldInFirstSet(int32_t position) const
{
    return FieldIdAt(position) == kAggregatedQuantityField;
}

bool CAggregatedInterest::IsFieldInSecondSet(int32_t position) const
{
    return FieldIdAt(position) == kPriceValueField;
}

void CAggregatedInterest::OnPlaced()
{
    CSourcedInterest::OnPlaced();
    GoLive();
}

void CAggregatedInterest::OnRemoved()
{
    CSourcedInterest::OnRemoved();
    Unregister();
    ClearLevels();
}

void CAggregatedInterest::SetPolicy(const CAggregationPolicy& policy)
{
    m_excludeOwnPrices = policy.excludeOwnPrices;
    m_ownFirmPricesAsTradable = policy.ownFirmPricesAsTradable;
    m_partialOwnPriceColouring = policy.partialOwnPriceColouring;
}

CAggregationPolicy CAggregatedInterest::GetPolicy() const
{
    return CAggregationPolicy(m_excludeOwnPrices, m_ownFirmPricesAsTradable, m_partialOwnPriceColouring);
}

const CAliasBundle& CAggregatedInterest::FillFieldCaptions(CInterestFieldList& captions,
                                                           const CAliasBundle* bundle) const
{
    return FillAggregatedFieldCaptionsForInstrument(captions, GetAccountId(), GetInstLocator(), bundle);
}

bool CAggregatedInterest::GetCumulativeQuantity(const CZQRecord& level, CQuantity& quantity) const
{
    const auto found = m_cumulative.find(&level);
    if (found == m_cumulative.end())
        return false;
    quantity = found->second;
    return true;
}

bool CAggregatedInterest::IsOwn(const COrdoSession& session, const CZQRecord& price) const
{
    const int32_t company = session.GetCompanyInFocus();
    const bool ownCompany = company > 0 || std::find(std::begin(kSpecialOwnCompanies), std::end(kSpecialOwnCompanies),
                                                     company) != std::end(kSpecialOwnCompanies);
    return ownCompany && !DuviZode::IsLocallyCalculatedPrice(price) && price.GetCompanyId() == company;
}

bool CAggregatedInterest::IsOwnFirmTradable(const COrdoSession& session, const CZQRecord& price) const
{
    return m_ownFirmPricesAsTradable && IsOwn(session, price) && price.IsFirm() &&
           (price.GetControlFlags() & kUntradableQualifiers) == 0 &&
           (price.GetPermittedActions() & CZQRecord::kPermitTrade) != 0 && !price.IsDeletePending();
}

int32_t CAggregatedInterest::GetCategory(const COrdoSession& session, const CZQRecord* price) const
{
    if (!price)
        return CategoryNoPrice;
    if (price->HasStateIn(ZQS_ORDER_DEALT))
        return CategoryDealt;
    if (price->IsDeletePending())
        return CategoryDeletePending;
    if (price->IsWithheld())
        return CategoryWithheld;
    if (price->IsTradable(0) || IsOwnFirmTradable(session, *price))
        return CategoryTradable;
    return CategoryOther;
}

void CAggregatedInterest::BuildLevels(COrdoSession& session, CInstPriceList& list, int32_t side,
                                      const CSystemTime& passTime, CLevels& levels)
{
    std::vector<const CZQRecord*> prices;
    for (auto it = list.BeginSide(side), end = list.EndSide(side); it != end; ++it)
        if (*it)
            prices.push_back(*it);
    const CLevels& shown = side == CBidAskFieldsList::SideBid ? m_bids : m_asks;
    std::vector<int32_t> categories;
    CQuantity running(0);
    size_t seed = 0;
    for (int32_t index = 0; index < m_depthCount; ++index)
    {
        // The seed: the next price that starts no level built already and
        // takes part at all.
        for (; seed < prices.size(); ++seed)
        {
            const CZQRecord& candidate = *prices[seed];
            if (m_excludeOwnPrices && IsOwn(session, candidate))
                continue;
            const int32_t category = GetCategory(session, &candidate);
            bool built = false;
            for (size_t l = 0; l < levels.size() && !built; ++l)
                built = categories[l] == category && AtSamePlace(*levels[l], candidate);
            if (!built)
                break;
        }
        if (seed >= prices.size())
            break;
        const CZQRecord& first = *prices[seed];
        const int32_t category = GetCategory(session, &first);
        std::shared_ptr<CZQRecord> level(first.Clone());
        levels.push_back(level);
        categories.push_back(category);
        bool hasOwn = IsOwn(session, first);
        bool hasOther = !hasOwn;
        if (category == CategoryTradable)
            AddQuantity(running, first.GetQuantity());

        for (size_t later = seed + 1; later < prices.size(); ++later)
        {
            const CZQRecord& price = *prices[later];
            if (GetCategory(session, &price) != category || !AtSamePlace(price, *level))
                continue;
            const bool own = IsOwn(session, price);
            if (own && m_excludeOwnPrices)
                continue;
            CQuantity quantity = level->GetQuantity();
            AddQuantity(quantity, price.GetQuantity());
            level->SetQuantity(quantity);
            if (category == CategoryTradable)
                AddQuantity(running, price.GetQuantity());
            if ((price.GetControlFlags() & kHiddenOrderFlag) != 0 || price.HasPresence(ZQP_HIDDEN_QUANTITY))
                level->SetHiddenQuantity(level->GetQuantity(), CQuantity(1), CZQRecord::CPrice(0));
            (own ? hasOwn : hasOther) = true;
            if (!price.IsImplied() && (price.GetDateTime() > level->GetDateTime() || level->IsImplied()))
                level->SetDateTime(price.GetDateTime());
        }

        // A level whose quantity changed since the last pass is new now.
        for (const auto& before : shown)
            if (AtSamePlace(*before, *level) && GetCategory(session, before.get()) == category)
            {
                if (before->GetQuantity() != level->GetQuantity())
                    level->SetDateTime(passTime);
                break;
            }

        // A level is no one company's price.
        level->SetBrokerCompanyId(0);
        if (m_partialOwnPriceColouring && hasOwn)
            level->SetCompanyId(session.GetCompanyInFocus());
        else if (hasOther)
            level->SetCompanyId(0);
        if (m_ownFirmPricesAsTradable && hasOwn && hasOther && level->IsFirm() &&
            (level->GetControlFlags() & kUntradableQualifiers) == 0 &&
            (level->GetPermittedActions() & CZQRecord::kPermitTrade) != 0 && !level->IsDeletePending())
        {
            level->SetControlFlag(kLevelNotApprovedFlag, false);
            level->SetControlFlag(ZQQ_COUNTERPARTY_OK, true);
        }
        m_newCumulative[level.get()] = running;
    }
}

void CAggregatedInterest::WriteValues(const CInterestRefresh* refresh)
{
    CInterestContext* context = GetContext();
    COrdoSession* session = context ? context->FindSession(GetAccountId()) : nullptr;
    if (!session)
    {
        RefreshFields();
        return;
    }
    CInstPriceList* list = context->FindInstPriceList(GetAccountId(), GetInstLocator());
    m_newBids.clear();
    m_newAsks.clear();
    m_newCumulative.clear();
    const CSystemTime passTime = GetServerAndLocalTime(*session).localTime;
    const bool full = !refresh || refresh->IsSet(CInterestRefresh::RefreshAll);
    if (list)
    {
        if (full)
            ClearLevels();
        BuildLevels(*session, *list, CBidAskFieldsList::SideBid, passTime, m_newBids);
        BuildLevels(*session, *list, CBidAskFieldsList::SideAsk, passTime, m_newAsks);
    }
    // The cells of the levels read the quantities of this pass; without a
    // price list no level remains to have one.
    m_cumulative.swap(m_newCumulative);
    WriteItems(*session, full);
    m_bids.swap(m_newBids);
    m_asks.swap(m_newAsks);
    m_newBids.clear();
    m_newAsks.clear();
    m_newCumulative.clear();
}

void CAggregatedInterest::WriteItems(COrdoSession& session, bool full)
{
    const auto sameLevel = [](const std::shared_ptr<CZQRecord>& a, const std::shared_ptr<CZQRecord>& b) {
        if (!a || !b)
            return !a && !b;
        return a->EqualsExcept(*b, 0);
    };
    const auto at = [](const CLevels& levels, int32_t i) {
        return static_cast<size_t>(i) < levels.size() ? levels[static_cast<size_t>(i)] : nullptr;
    };
    CPriceCellStyleWriter writer(GetContext(), *this, false);
    const CPriceColourContext colours = GetServerAndLocalTime(session);
    const bool hashedOut = CSubscribedInstLoc::WouldExceedSubscriptionLimit(GetInstLocator());
    writer.SetHashedOut(hashedOut);
    const CPriceFieldWriter writeField = [this](COrdoSession& s, const CZQRecord& level, int32_t fieldId,
                                                CGXStyle& style, int32_t side) {
        WriteField(s, level, fieldId, style, side);
    };
    bool bidChangeAbove = false;
    bool askChangeAbove = false;
    for (int32_t i = 0; i < m_depthCount; ++i)
    {
        const auto bid = at(m_newBids, i);
        const auto ask = at(m_newAsks, i);
        const auto either = bid ? bid : ask;
        const auto oldBid = at(m_bids, i);
        const auto oldAsk = at(m_asks, i);
        const auto oldEither = oldBid ? oldBid : oldAsk;
        const bool bidChanged = full || !sameLevel(bid, oldBid);
        const bool askChanged = full || !sameLevel(ask, oldAsk);
        const bool eitherChanged = full || !sameLevel(either, oldEither);
        const auto item = static_cast<uint32_t>(i);
        if (bidChanged || askChanged || eitherChanged)
        {
            CancelPendingCallbacksOfItem(i);
            WritePriceRowSide(*this, writer, session, colours, bid.get(), item, CBidAskFieldsList::SideBid, hashedOut,
                              writeField);
            WritePriceRowSide(*this, writer, session, colours, ask.get(), item, CBidAskFieldsList::SideAsk, hashedOut,
                              writeField);
            WritePriceRowSide(*this, writer, session, colours, either.get(), item, CBidAskFieldsList::SideEither,
                              hashedOut, writeField);
        }
        else
        {
            if (bid && bidChangeAbove)
                for (const int32_t position : m_bidCumulativePositions)
                    RewriteFieldValue(*this, session, *bid, item, position, kCumulativeQuantityField,
                                      CBidAskFieldsList::SideBid, writeField);
            if (ask && askChangeAbove)
                for (const int32_t position : m_askCumulativePositions)
                    RewriteFieldValue(*this, session, *ask, item, position, kCumulativeQuantityField,
                                      CBidAskFieldsList::SideAsk, writeField);
        }
        bidChangeAbove = bidChangeAbove || bidChanged;
        askChangeAbove = askChangeAbove || askChanged;
    }
}

void CAggregatedInterest::WriteField(COrdoSession& session, const CZQRecord& level, int32_t fieldId, CGXStyle& style,
                                     int32_t side) const
{
    switch (fieldId)
    {
    case 0:
        WriteTextValue(style, L"");
        break;
    case kSideField:
        // The instrument's alias of the level's side, as the prices object's
        // side field writes it.
        WritePriceField(session, level, 5, style, side);
        break;
    case kPriceValueField:
        WritePriceValue(session, level, style, PriceValueKind);
        break;
    case kAggregatedQuantityField:
        WritePriceValue(session, level, style, QuantityValueKind);
        break;
    case 4:
        WritePriceValue(session, level, style, TreasuryFirstPartKind);
        break;
    case 5:
        WritePriceValue(session, level, style, TreasurySecondPartKind);
        break;
    case kDealVolumeField:
        WriteDealVolumeCell(session, level, style);
        break;
    case 7:
        WriteQuantityIndicator(session, level, style);
        break;
    case 8:
        WritePriceValue(session, level, style, SettlementPriceKind);
        break;
    case kCumulativeQuantityField:
        if ((side == CBidAskFieldsList::SideBid || side == CBidAskFieldsList::SideAsk) &&
            GetCategory(session, &level) == CategoryTradable)
        {
            CQuantity quantity;
            if (GetCumulativeQuantity(level, quantity))
                WriteNumericValue(session, quantity.ToDouble(), GetInstLocator(), style, CumulativeQuantityKind);
        }
        else
            WriteEmptyValueLook(style, L" ");
        break;
    case 10:
        WritePriceValue(session, level, style, QuantityHiddenMarkKind);
        break;
    default:
        WriteTextValue(style, kNotAvailableFieldText);
        break;
    }
}

const CZQRecord* CAggregatedInterest::FindPriceAt(ROWCOL row, ROWCOL col) const
{
    uint32_t item = 0;
    int32_t position = 0;
    SplitCell(row, col, item, position);
    const int32_t side = GetFieldSide(position, false);
    const CZQRecord* bid = item < m_bids.size() ? m_bids[item].get() : nullptr;
    const CZQRecord* ask = item < m_asks.size() ? m_asks[item].get() : nullptr;
    if (side == CBidAskFieldsList::SideBid)
        return bid;
    if (side == CBidAskFieldsList::SideAsk)
        return ask;
    return bid ? bid : ask;
}

int32_t CAggregatedInterest::MenuSide(int32_t position, const CZQRecord* level) const
{
    const int32_t side = GetFieldSide(position, false);
    if (side != CBidAskFieldsList::SideEither)
        return side;
    if (!level || level->GetSide() == CBidAskFieldsList::SideEither)
        return CBidAskFieldsList::SideBid;
    return level->GetSide();
}

const CZQRecord* CAggregatedInterest::FindOwnOrAnyPrice(COrdoSession& session, int32_t side,
                                                        const CZQRecord* level) const
{
    if (!level)
        return nullptr;
    if (side == CBidAskFieldsList::SideEither)
        side = level->GetSide();
    CInterestContext* context = GetContext();
    CInstPriceList* list = context ? context->FindInstPriceList(GetAccountId(), GetInstLocator()) : nullptr;
    if (!list)
        return nullptr;
    const int32_t category = GetCategory(session, level);
    const int32_t company = session.GetCompanyInFocus();
    for (const bool ownCompanyOnly : {true, false})
        for (auto it = list->BeginSide(side), end = list->EndSide(side); it != end; ++it)
        {
            const CZQRecord* price = *it;
            if (!price || (ownCompanyOnly && price->GetCompanyId() != company))
                continue;
            if (!CanAmendPrice(*price, session.GetSessionTradingDB()) &&
                !CanDeletePrice(*price, session.GetSessionTradingDB()))
                continue;
            if (AtSamePlace(*price, *level) && GetCategory(session, price) == category)
                return price;
        }
    return nullptr;
}

const CZQRecord* CAggregatedInterest::FindDealablePrice(COrdoSession& session, int32_t side,
                                                        const CZQRecord* level) const
{
    if (side == CBidAskFieldsList::SideEither)
        side = level ? level->GetSide() : CBidAskFieldsList::SideBid;
    CInterestContext* context = GetContext();
    CInstPriceList* list = context ? context->FindInstPriceList(GetAccountId(), GetInstLocator()) : nullptr;
    const CZQRecord* candidate = level;
    const CZQRecord* before = nullptr;
    if (list)
        for (auto it = list->BeginSide(side), end = list->EndSide(side); it != end; ++it)
        {
            const CZQRecord* price = *it;
            if (!price || !IsPriceTradable(*price))
                continue;
            if (!candidate || AtSamePlace(*price, *candidate))
                candidate = price;
            if (!level || list->Less(*price, *level))
                before = price;
        }
    if (!level || candidate != level || IsPriceTradable(*level))
        return candidate;
    if (before)
        return before;
    const CZQRecord* focus = session.FindPriceForCompanyInFocus(GetInstLocator(), side);
    return focus ? focus : level;
}

void CAggregatedInterest::AddContextMenuItems(CMenuMgr& manager, bool design, ROWCOL row, ROWCOL col)
{
    uint32_t item = 0;
    int32_t position = 0;
    SplitCell(row, col, item, position);
    const CZQRecord* price = FindPriceAt(row, col);
    const int32_t side = MenuSide(position, price);
    if (COrdoSession* session = FindSession())
        if (const CZQRecord* real = FindOwnOrAnyPrice(*session, side, price))
            price = real;
    AddPriceCellMenuItems(*this, manager, design, true, GetAccountId(), GetInstLocator(), side, price);
}

bool CAggregatedInterest::HandleCellMessage(const CCellMessage& message, ROWCOL row, ROWCOL col,
                                            gridmodel::CGXGridCore* view)
{
    uint32_t item = 0;
    int32_t position = 0;
    SplitCell(row, col, item, position);
    // A cell without a field: the message goes on unchanged.
    const int32_t fieldId = FieldIdAt(position);
    if (fieldId < 0)
        return false;
    const CZQRecord* level = FindPriceAt(row, col);
    return HandlePriceCellMessage(*this, message, row, col, view, true, GetAccountId(), GetInstLocator(),
                                  MenuSide(position, level), level,
                                  fieldId == kDealVolumeField ? CPricesInterest::kDealVolumeCommand : 0);
}

bool CAggregatedInterest::GetCellTipText(ROWCOL row, ROWCOL col, std::wstring& text) const
{
    text.clear();
    COrdoSession* session = FindSession();
    if (!session || !session->GetSessionTradingDB().HasInstrumentPermission(GetInstLocator(), 0x1))
        return false;
    const CZQRecord* level = FindPriceAt(row, col);
    if (!level)
    {
        uint32_t item = 0;
        int32_t position = 0;
        SplitCell(row, col, item, position);
        FormatInstrumentTip(*session, GetInstLocator(), GetFieldSide(position, false), text);
        return !text.empty();
    }
    const CClientTradingDB& database = session->GetTradingDB();
    const CInstLocator locator = GetInstLocator();
    const auto alias = [&](int32_t field) { return database.GetAliasForInstrument(locator.GetInstrumentId(), field); };
    std::wstring name;
    database.GetInstCollection().GetLocatorDisplayName(locator, name);
    text = name + L" (" + alias(AliasFieldForSide(level->GetSide())) + L")\n";
    text += alias(kPriceValueAlias) + L": " + RecordPriceText(database, locator, level->GetPriceValue()) + L"\n";
    if (level->HasPresence(ZQP_SETTLEMENT_PRICE))
        text += alias(kSettlementPriceAlias) + L": " + RecordPriceText(database, locator, level->GetSettlementPrice()) +
                L"\n";
    text += alias(kQuantityAlias) + L": " + RecordQuantityText(database, locator, level->GetQuantity()) + L" " +
            database.GetInstCollection().GetUnitCode(locator);
    return true;
}

bool CAggregatedInterest::GetCellDescription(ROWCOL row, ROWCOL col, std::wstring& text) const
{
    uint32_t item = 0;
    int32_t position = 0;
    SplitCell(row, col, item, position);
    const int32_t side = GetFieldSide(position, false);
    int32_t fieldId = 0;
    int32_t fieldSide = 0;
    m_fields.GetAt(static_cast<size_t>(position), fieldId, fieldSide);

    std::wstring instrument = CPricesInterest::kUnknownText;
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
        caption = CPricesInterest::kUnknownText;
    text = L"Aggregated Prices Object\nAccount: " + AccountNameOrUnknown(GetContext(), GetAccountId()) +
           L"\nInstrument: " + instrument + L"(" + DefaultSideAlias(side) + L")\nField: " + caption +
           L"\nExclude own prices: " + YesNoText(m_excludeOwnPrices) + L"\nPartial own price colouring: " +
           YesNoText(m_partialOwnPriceColouring) + L"\nMerge own prices with tradable: " +
           YesNoText(m_ownFirmPricesAsTradable) + L"\nDynamic: " + YesNoText(m_dynamic);
    return true;
}

CGridDispObj* CAggregatedInterest::EditProperties(void* parent)
{
    CInterestProperties offered;
    offered.firstRow = 0;
    offered.lastRow = GetItemCount() > 0 ? GetItemCount() - 1 : 0;
    offered.fields = m_fields;
    offered.ownFirmPricesAsTradable = m_ownFirmPricesAsTradable;
    offered.partialOwnPriceColouring = m_partialOwnPriceColouring;
    offered.excludeOwnPrices = m_excludeOwnPrices;
    const std::optional<CInterestProperties> edited = EditSettings(offered, parent);
    if (!edited)
        return nullptr;
    return new CAggregatedInterest(GetContext(), GetGrid(), GetTop(), GetLeft(),
                                   static_cast<int32_t>(edited->firstRow), static_cast<int32_t>(edited->lastRow),
                                   edited->fields, *edited->registry, *edited->chosenSpecifier,
                                   edited->ownFirmPricesAsTradable, edited->partialOwnPriceColouring,
                                   edited->excludeOwnPrices, edited->dynamic);
}

bool CAggregatedInterest::Serialize(IAccountRelocator& relocator, IFilterManager* filters, platform::Archive& archive,
                                    const CSerializationContext& context)
{
    const uint32_t version = SerializeVersionTag(archive, kClassTag, kOldestVersion, kVersion, 0, context);
    const auto flag = [](bool value) { return static_cast<uint8_t>(value ? 1 : 0); };
    if (archive.IsStoring())
    {
        if (!SerializeSource(relocator, filters, archive, context, false))
            return false;
        archive << m_depthCount << flag(m_ownFirmPricesAsTradable) << flag(m_partialOwnPriceColouring)
                << flag(m_excludeOwnPrices) << flag(m_dynamic);
        return true;
    }

    const bool tagged = context.HasClassTags();
    int32_t depth = 0;
    uint8_t ownFirm = 0;
    uint8_t partial = 0;
    uint8_t exclude = 0;
    uint8_t dynamic = 0;
    uint32_t legacy = 0;
    if (tagged && version == kVersion)
    {
        if (!SerializeSource(relocator, filters, archive, context, false))
            return false;
        archive >> depth >> ownFirm >> partial >> exclude >> dynamic;
        CheckStoredRowCount(archive, depth);
    }
    else
    {
        // The forms written before instrument sources.
        CInstLocator locator;
        bool read = false;
        legacy = ReadOldRecordStart(relocator, filters, archive, context, version, kOldestVersion,
                                    kNewestPlainVersion, locator, read);
        if (!read)
            return false;
        archive >> depth;
        CheckStoredRowCount(archive, depth);
        ReadOldAccount(relocator, archive, context, locator);
        if (legacy > 100)
            archive >> ownFirm >> partial;
        if (legacy > 101)
            archive >> exclude;
        if (legacy == 104)
            archive >> dynamic;
    }
    m_depthCount = depth;
    m_ownFirmPricesAsTradable = ownFirm != 0;
    m_partialOwnPriceColouring = partial != 0;
    m_excludeOwnPrices = exclude != 0;
    m_dynamic = dynamic != 0;
    CollectCumulativePositions();
    ClearLevels();
    return true;
}
