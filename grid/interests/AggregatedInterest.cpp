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

// Starts fetching what a level's walk reads of a price: its price value and
// quantity, and its flags, state and time (beside each other).
void PrefetchPrice(const CZQRecord* price)
{
    if (!price)
        return;
    __builtin_prefetch(&price->GetPrice());
    __builtin_prefetch(&price->GetDateTime());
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

CAggregatedInterest::CAggregatedInterest(CInterestContext* context)
    : CLinkedSourcedInterest(kAggregatedInterestId, context)
{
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

size_t CAggregatedInterest::CLevelKeyHash::operator()(const CLevelKey& key) const noexcept
{
    uint64_t hash = static_cast<uint64_t>(key.numerator) * 0x9E3779B97F4A7C15ull;
    hash ^= static_cast<uint64_t>(key.denominator) + 0x7F4A7C159E3779B9ull + (hash << 6) + (hash >> 2);
    hash ^= static_cast<uint64_t>(static_cast<uint32_t>(key.category)) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<size_t>(hash ^ (hash >> 29));
}

void CAggregatedInterest::BuildLevels(COrdoSession& session, CInstPriceList& list, int32_t side,
                                      const CSystemTime& passTime, CLevels& levels)
{
    const auto keyOf = [](const CZQRecord& price, int32_t category) {
        return CLevelKey{price.GetPrice().numerator(), price.GetPrice().denominator(), category};
    };
    if (m_depthCount <= 0)
        return;
    const auto depth = static_cast<size_t>(m_depthCount);
    m_levelIndex.clear();
    m_levelStates.clear();
    m_tradableParts.clear();
    // One walk of the side: the first price of each price value and category
    // (own prices left out under the exclude option) starts a level while
    // fewer than the depth exist, and every later price of the same pair
    // joins that level. Prices of one pair mostly follow each other, so the
    // last pair is tried before the index.
    const CZQRecord* last = nullptr;
    int32_t lastCategory = CategoryNoPrice;
    size_t lastLevel = 0;
    // The records are read at the memory's pace: those a few ahead are
    // fetched while one is looked at.
    constexpr size_t kAhead = 8;
    m_sidePrices.clear();
    list.CollectSide(side, m_sidePrices);
    for (size_t position = 0; position < m_sidePrices.size(); ++position)
    {
        if (position + kAhead < m_sidePrices.size())
            PrefetchPrice(m_sidePrices[position + kAhead]);
        if (!m_sidePrices[position])
            continue;
        const CZQRecord& price = *m_sidePrices[position];
        if (m_excludeOwnPrices && IsOwn(session, price))
            continue;
        const int32_t category = GetCategory(session, &price);
        size_t at = 0;
        if (last && category == lastCategory && AtSamePlace(price, *last))
            at = lastLevel;
        else if (const auto found = m_levelIndex.find(keyOf(price, category)); found != m_levelIndex.end())
            at = found->second;
        else if (levels.size() < depth)
        {
            // A new level: a copy of its first price.
            at = levels.size();
            m_levelIndex.emplace(keyOf(price, category), at);
            levels.push_back(std::shared_ptr<CZQRecord>(price.Clone()));
            const bool own = IsOwn(session, price);
            m_levelStates.push_back({category, own, !own});
            if (category == CategoryTradable)
                m_tradableParts.emplace_back(at, &price.GetQuantity());
            last = &price;
            lastCategory = category;
            lastLevel = at;
            continue;
        }
        else
            continue;
        last = &price;
        lastCategory = category;
        lastLevel = at;

        CZQRecord& level = *levels[at];
        CLevelState& state = m_levelStates[at];
        CQuantity quantity = level.GetQuantity();
        AddQuantity(quantity, price.GetQuantity());
        level.SetQuantity(quantity);
        if (category == CategoryTradable)
            m_tradableParts.emplace_back(at, &price.GetQuantity());
        if ((price.GetControlFlags() & kHiddenOrderFlag) != 0 || price.HasPresence(ZQP_HIDDEN_QUANTITY))
            level.SetHiddenQuantity(level.GetQuantity(), CQuantity(1), CZQRecord::CPrice(0));
        (IsOwn(session, price) ? state.hasOwn : state.hasOther) = true;
        if (!price.IsImplied() && (price.GetDateTime() > level.GetDateTime() || level.IsImplied()))
            level.SetDateTime(price.GetDateTime());
    }

    // The cumulative quantity of a level counts the tradable prices of it and
    // of every level above it, added level by level in the order the prices
    // came. Whole quantities not below zero whose total stays far inside 64
    // bits add up to the same whatever the order, so the levels' own sums
    // serve; others are added one by one as they came.
    std::vector<CQuantity> running(levels.size());
    bool plain = true;
    __int128 plainTotal = 0;
    for (const auto& [at, quantity] : m_tradableParts)
    {
        plain = plain && quantity->denominator() == 1 && quantity->numerator() >= 0;
        plainTotal += plain ? quantity->numerator() : 0;
    }
    CQuantity total(0);
    if (plain && plainTotal < (__int128{1} << 62))
        for (size_t at = 0; at < levels.size(); ++at)
        {
            if (m_levelStates[at].category == CategoryTradable)
                total += levels[at]->GetQuantity();
            running[at] = total;
        }
    else
    {
        std::vector<size_t> first(levels.size() + 1, 0);
        for (const auto& part : m_tradableParts)
            ++first[part.first + 1];
        for (size_t at = 0; at < levels.size(); ++at)
            first[at + 1] += first[at];
        std::vector<const CQuantity*> ordered(m_tradableParts.size());
        std::vector<size_t> next(first.begin(), first.end() - 1);
        for (const auto& [at, quantity] : m_tradableParts)
            ordered[next[at]++] = quantity;
        for (size_t at = 0; at < levels.size(); ++at)
        {
            for (size_t part = first[at]; part < first[at + 1]; ++part)
                AddQuantity(total, *ordered[part]);
            running[at] = total;
        }
    }

    // The shown levels of the side by price value and category, the first
    // of each pair.
    m_shownIndex.clear();
    const CLevels& shown = side == CBidAskFieldsList::SideBid ? m_bids : m_asks;
    for (size_t at = 0; at < shown.size(); ++at)
        m_shownIndex.try_emplace(keyOf(*shown[at], GetCategory(session, shown[at].get())), at);

    for (size_t at = 0; at < levels.size(); ++at)
    {
        CZQRecord& level = *levels[at];
        const CLevelState& state = m_levelStates[at];
        // A level whose quantity changed since the last pass is new now.
        if (const auto found = m_shownIndex.find(keyOf(level, state.category)); found != m_shownIndex.end())
            if (shown[found->second]->GetQuantity() != level.GetQuantity())
                level.SetDateTime(passTime);

        // A level is no one company's price.
        level.SetBrokerCompanyId(0);
        if (m_partialOwnPriceColouring && state.hasOwn)
            level.SetCompanyId(session.GetCompanyInFocus());
        else if (state.hasOther)
            level.SetCompanyId(0);
        if (m_ownFirmPricesAsTradable && state.hasOwn && state.hasOther && level.IsFirm() &&
            (level.GetControlFlags() & kUntradableQualifiers) == 0 &&
            (level.GetPermittedActions() & CZQRecord::kPermitTrade) != 0 && !level.IsDeletePending())
        {
            level.SetControlFlag(kLevelNotApprovedFlag, false);
            level.SetControlFlag(ZQQ_COUNTERPARTY_OK, true);
        }
        m_newCumulative[levels[at].get()] = running[at];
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
