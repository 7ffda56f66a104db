#include "trading/dealentry/DealORDOActioner.h"

#include "actions/CalDealFailed.h"
#include "actions/DealVolumeAction.h"
#include "actions/MultiActionRecord.h"
#include "actions/MultiActionResults.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceMatcher.h"
#include "actions/PriceResult.h"
#include "actions/PriceUpdAction.h"
#include "grid/objects/FrontEndPrice.h"
#include "packages/EngineInstanceRecord.h"
#include "platform/windowing/Prompter.h"
#include "prices/implied/PriceAdapt.h"
#include "prices/registry/InstPriceList.h"
#include "prices/registry/PriceSanityChecker.h"
#include "prices/registry/ZQRecordReg.h"
#include "records/InstrumentPropertiesRecord.h"
#include "session/OrdoSession.h"
#include "session/SessionTradingDB.h"
#include "staticdata/properties/ClientInstrumentPropertiesDB.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/tradingdb/PermissionsMgr.h"
#include "trading/dealentry/HqDealChooser.h"
#include "trading/dealentry/OTCBestDealChooser.h"
#include "trading/dealentry/SimpleDealChooser.h"

#include <algorithm>

using Zentry::ServerConnection::COrdoSession;
namespace PropertyFlags = InstrumentProperties::Flags;

namespace
{
constexpr const wchar_t* kDealLabel = L"Zentry: Deal";
constexpr const wchar_t* kNoPriceText = L"There is no valid price to trade.";
constexpr const wchar_t* kUnableText = L"The Server was unable to execute the trade.";
constexpr const wchar_t* kTradeFailed = L"Trade Failed";
constexpr const wchar_t* kTradeInformation = L"Trade Information";
constexpr uint32_t kCombinationLimitMs = 60000;
// Update code of a withheld own price; insert code of a new order.
constexpr int32_t kWithholdUpdate = 2;
constexpr int32_t kOrderInsert = 1;
// Server information flag: foreign ids are in use.
constexpr uint32_t kForeignIds = 0x4;
// Permission bit that lets a broker act for a company and for a trader.
constexpr uint32_t kActForPermission = 0x4;
using Zentry::ServerConnection::ISessionTradingDB;

int32_t OppositeSide(int32_t side)
{
    return side == kBidSide ? kAskSide : kBidSide;
}

bool SameOrder(const CZQRecord& a, const CZQRecord& b)
{
    return a.GetPriceLocator().GetEngineId() == b.GetPriceLocator().GetEngineId() &&
           a.GetPriceLocator().GetOrderId() == b.GetPriceLocator().GetOrderId();
}
}

CDealORDOActioner::CDealORDOActioner(COrdoSession& session, int32_t tradeMode, int32_t company, int32_t trader,
                                     const CZQRecord& price)
    : m_session(session), m_instrument(price.GetInstLocator()), m_side(price.GetSide()), m_tradeMode(tradeMode),
      m_company(company), m_trader(trader), m_attributeValues(price.GetAttributeValues())
{
    ChooseDeals(price);
}

CDealORDOActioner::CDealORDOActioner(COrdoSession& session, int32_t tradeMode, int32_t company, int32_t trader,
                                     const CInstLocator& instrument, int32_t side)
    : m_session(session), m_instrument(instrument), m_side(side), m_tradeMode(tradeMode), m_company(company),
      m_trader(trader)
{
    const CZQRecord start(FindBestTradablePrice());
    ChooseDeals(start);
}

CDealORDOActioner::~CDealORDOActioner()
{
    ClearLists();
    // The chooser goes before the copies it points at.
    m_chooser.reset();
}

CZQRecordReg& CDealORDOActioner::Registry() const
{
    return dynamic_cast<CZQRecordReg&>(m_session.GetRecordReg());
}

CInstPriceList* CDealORDOActioner::FindPriceList() const
{
    return Registry().FindInstPriceList(m_instrument);
}

bool CDealORDOActioner::HasPropertyFlags(uint64_t flags) const
{
    return m_session.GetSessionTradingDB().HasPropertyControlFlags(m_instrument, flags);
}

CActionTarget CDealORDOActioner::InstructedBy() const
{
    return CActionTarget(m_company, m_trader, m_session.GetUserId(), m_brokerCompanyId, m_accountId);
}

void CDealORDOActioner::ClearLists()
{
    m_chosen.clear();
    m_withhold.clear();
    m_own.clear();
    m_candidatePointers.clear();
    m_candidates.clear();
}

// --- Choosing ---------------------------------------------------------------

void CDealORDOActioner::ChooseDeals(const CZQRecord& start)
{
    CheckDealingAllowed();
    if (m_tradeMode == DealQuantity)
        CollectVolumePrices(start);
    else
        CollectOrderPrice(start);
    CollectOwnPrices();
    MakeChooser();
    m_candidatePointers.clear();
    for (const auto& candidate : m_candidates)
        m_candidatePointers.push_back(candidate.get());
    if (!m_chooser->Choose(m_candidatePointers.begin(), m_candidatePointers.end()))
        throw XNoPrice();
    m_partyAllowed = IsPartyPermitted();
}

void CDealORDOActioner::CheckDealingAllowed() const
{
    const uint64_t needed =
        m_tradeMode == DealOrder ? PropertyFlags::ALLOW_SINGLE_DEALING : PropertyFlags::ALLOW_VOLUME_DEALING;
    if (m_tradeMode != DealOrder && m_tradeMode != DealQuantity)
        throw XNoPrice();
    if (!HasPropertyFlags(needed))
        throw XNoPrice();
}

void CDealORDOActioner::MakeChooser()
{
    auto adaptor = std::make_unique<DuviZode::CPriceAdapt>(m_session.GetTradingDB().GetInstrumentProperties());
    // The old chooser points at the old candidates; it goes first.
    m_chooser.reset();
    if (m_tradeMode == DealQuantity && HasPropertyFlags(PropertyFlags::USE_HQ_DEAL_VOLUME_ALGORITHM))
        m_chooser = std::make_unique<CHqDealChooser>(std::move(adaptor), nullptr);
    else if (m_tradeMode == DealOrder || HasPropertyFlags(PropertyFlags::USE_SIMPLE_DEAL_VOLUME_ALGORITHM))
        m_chooser = std::make_unique<CSimpleDealChooser>(std::move(adaptor), nullptr);
    else
    {
        // Reversed ordering: the instrument's sorter ranks the higher of two
        // asks first, so a higher total value is the better one.
        const bool reversed = !Registry().SortsLowerPricesFirst(m_instrument);
        m_chooser = std::make_unique<COTCBestDealChooser>(std::move(adaptor), reversed, nullptr, kCombinationLimitMs);
    }
}

namespace
{
// An untradable price that a walk over the side passes over: calculated,
// another company's, or the user's own.
bool MayPassOver(const Zentry::ServerConnection::COrdoSession& session, const CZQRecord& price, int32_t company)
{
    return price.IsImplied() || price.GetCompanyId() != company || CanAmendPrice(price, session.GetSessionTradingDB());
}
}

const CZQRecord* CDealORDOActioner::FindBestTradable(Zentry::ServerConnection::COrdoSession& session,
                                                     const CInstLocator& instrument, int32_t side, int32_t company)
{
    auto* registry = dynamic_cast<CZQRecordReg*>(&session.GetRecordReg());
    CInstPriceList* list = registry ? registry->FindInstPriceList(instrument) : nullptr;
    if (!list)
        return nullptr;
    for (auto it = list->BeginSide(side), end = list->EndSide(side); it != end; ++it)
    {
        const CZQRecord& price = **it;
        if (IsPriceTradable(price))
            return &price;
        if (!MayPassOver(session, price, company))
            break;
    }
    return nullptr;
}

const CZQRecord& CDealORDOActioner::FindBestTradablePrice() const
{
    const CZQRecord* best = FindBestTradable(m_session, m_instrument, m_side, m_company);
    if (!best)
        throw XNoPrice();
    return *best;
}

void CDealORDOActioner::CollectVolumePrices(const CZQRecord& clicked)
{
    CInstPriceList* list = FindPriceList();
    if (!list)
        throw XNoPrice();

    CPriceMatcher matcher;
    matcher.SetInstrument(m_instrument);
    if (m_attributeValues.GetEntryCount() >= 2)
    {
        const InstrumentProperties::CRecord& properties =
            m_session.GetTradingDB().GetInstrumentProperties().GetOwnTree().GetRecord(m_instrument);
        if (const auto format = PrimaryPriceFormat(properties.PriceFormats))
            matcher.SetAttributes(*format, m_attributeValues.GetPrimaryValues());
    }

    const bool hqLevelOnly = HasPropertyFlags(PropertyFlags::USE_HQ_DEAL_VOLUME_ALGORITHM);
    bool clickedPassed = false;
    for (auto it = list->BeginSide(m_side), end = list->EndSide(m_side); it != end; ++it)
    {
        const CZQRecord& price = **it;
        if (!matcher.Matches(price))
            continue;
        // Dealing hidden quantity stays on the best price level.
        if (hqLevelOnly && !m_candidates.empty() && price.GetPrice() != m_candidates.front()->GetPrice())
            break;
        if (IsPriceTradable(price))
        {
            m_candidates.push_back(std::make_unique<CZQRecord>(price));
            if (!clickedPassed || m_chosen.empty())
                m_chosen.emplace_back(m_candidates.back().get(), price.GetQuantity());
        }
        else if (!MayPassOver(m_session, price, m_company))
            break;
        if (SameOrder(price, clicked))
            clickedPassed = true;
    }
    if (m_candidates.empty())
        throw XNoPrice();
}

void CDealORDOActioner::CollectOrderPrice(const CZQRecord& clicked)
{
    std::unique_ptr<CZQRecord> dealt;
    if (HasPropertyFlags(PropertyFlags::FIND_BEST_SINGLE_DEAL))
    {
        const CZQRecord& best = FindBestTradablePrice();
        CInstPriceList* list = FindPriceList();
        // The clicked price ranks strictly ahead of the best tradable one:
        // there is nothing as good to deal.
        if (list->Less(clicked, best))
            throw XNoPrice();
        dealt = std::make_unique<CZQRecord>(best);
    }
    else
    {
        if (!IsPriceTradable(clicked))
            throw XNoPrice();
        dealt = std::make_unique<CZQRecord>(clicked);
    }
    m_candidates.push_back(std::move(dealt));
    m_chosen.emplace_back(m_candidates.back().get(), m_candidates.back()->GetQuantity());
}

void CDealORDOActioner::CollectOwnPrices()
{
    CPriceMatcher matcher;
    matcher.SetInstrument(m_instrument);
    matcher.SetCompany(m_company);
    matcher.SetPriceStates(ZQS_FIRM);
    CRecordReg::CRecordPointers matching;
    Registry().CollectMatching(matcher, matching);
    const auto& database = m_session.GetSessionTradingDB();
    for (const CZQRecord* price : matching)
    {
        if (!CanAmendPrice(*price, database))
            continue;
        if (price->GetSide() == m_side && IsPriceTradable(*price))
            continue;
        m_own.push_back(std::make_unique<CZQRecord>(*price));
    }
}

bool CDealORDOActioner::IsPartyPermitted() const
{
    // Acting for a company and trader is a permission: a trader acts for
    // itself only, a read-only trader never trades, and brokers and
    // administrators act for those their permissions name.
    const uint8_t userType = m_session.GetSessionTradingDB().GetCompanyType();
    switch (userType)
    {
    case ISessionTradingDB::CompanyTrader:
        return m_company == m_session.GetUserCompanyId() && m_trader == m_session.GetUserId();
    case ISessionTradingDB::CompanyBroker:
    case ISessionTradingDB::CompanySystemAdministrator:
    {
        const CPermissionsMgr& permissions = m_session.GetTradingDB().GetPermissions();
        return permissions.HasCompanyPermission(m_company, 0x1, kActForPermission) &&
               permissions.HasUserPermission(m_trader, kActForPermission);
    }
    default:
        return false;
    }
}

// --- Quantities ---------------------------------------------------------------

bool CDealORDOActioner::SetQuantity(const CQuantity& quantity, CPrice& averagePrice)
{
    if (!m_chooser || !m_chooser->CollectDeals(quantity, m_chosen, m_averagePrice))
        return false;
    averagePrice = m_averagePrice;
    return true;
}

bool CDealORDOActioner::StepQuantity(const CQuantity& quantity, int direction, CPrice& averagePrice,
                                     CQuantity& newQuantity)
{
    if (!m_chooser || (direction != 1 && direction != -1))
        return false;
    CQuantity stepped = quantity;
    const bool moved = direction == 1 ? m_chooser->StepUp(stepped) : m_chooser->StepDown(stepped);
    if (!moved || !SetQuantity(stepped, averagePrice))
        return false;
    newQuantity = stepped;
    return true;
}

CDealORDOActioner::CQuantity CDealORDOActioner::GetTotalChosenQuantity() const
{
    CQuantity total;
    for (const auto& [price, quantity] : m_chosen)
        total += quantity;
    return total;
}

bool CDealORDOActioner::MustWithhold(const CZQRecord& ownPrice)
{
    if (m_chosen.empty() || IsPriceTradable(ownPrice) || !HasPropertyFlags(PropertyFlags::FIND_BEST_SINGLE_DEAL))
        return false;
    CInstPriceList* list = FindPriceList();
    const CZQRecord& last = *m_chosen.back().first;
    if (!list || ownPrice.GetSide() != last.GetSide() || !list->Less(ownPrice, last))
        return false;
    if ((m_session.GetSessionTradingDB().GetServerFlags() & kForeignIds) == 0)
        return true;
    for (const auto& [price, quantity] : m_chosen)
        if (list->Less(ownPrice, *price) && price->GetBrokerCompanyId() == ownPrice.GetBrokerCompanyId())
        {
            m_plainDeal = true;
            return true;
        }
    return false;
}

bool CDealORDOActioner::Refresh(int32_t company, int32_t trader)
{
    m_partyAllowed = false;
    try
    {
        std::unique_ptr<CZQRecord> start;
        if (m_tradeMode == DealOrder && !HasPropertyFlags(PropertyFlags::FIND_BEST_SINGLE_DEAL))
        {
            // The order dealt before, as it stands now.
            const CZQRecord* live =
                m_candidates.empty() ? nullptr : Registry().Find(m_candidates.front()->GetPriceLocator());
            if (!live || !IsPriceTradable(*live))
                throw XNoPrice();
            start = std::make_unique<CZQRecord>(*live);
        }
        else
            start = std::make_unique<CZQRecord>(FindBestTradablePrice());
        // The chooser points at the candidates about to go.
        m_chooser.reset();
        ClearLists();
        m_company = company;
        m_trader = trader;
        ChooseDeals(*start);
        return true;
    }
    catch (const XNoPrice&)
    {
        if (m_tradeMode == DealQuantity)
        {
            ClearLists();
            if (m_chooser)
                m_chooser->Choose(m_candidatePointers.begin(), m_candidatePointers.end());
        }
        return false;
    }
}

// --- Execution ------------------------------------------------------------------

int CDealORDOActioner::Execute(bool separateDeals, void* parent)
{
    int result = ExecuteFailed;
    try
    {
        CPackagePtr package = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord(kDealLabel));
        AddPriceUpdates(*package);
        if (m_tradeMode == DealQuantity)
        {
            if (m_session.IsFifoEngineInstrument(m_instrument))
                AddFillOrKillOrder(*package);
            else if (separateDeals || m_plainDeal)
                AddDealActions(*package);
            else
                AddBestVolumeDeal(*package);
        }
        else
            AddDealActions(*package);
        // Nothing to send is nothing to trade, not a server failure.
        if (package->GetActions().empty())
            throw XNoPrice();
        const std::wstring warning = Send(std::move(package));
        if (!warning.empty())
            platform::MessageBox(warning, kTradeInformation, platform::MB_OK | platform::MB_ICONWARNING, parent);
        result = ExecuteTraded;
    }
    catch (const XNoPrice&)
    {
        platform::MessageBox(kNoPriceText, kTradeFailed, platform::MB_OK | platform::MB_ICONERROR, parent);
    }
    catch (const XServerError& error)
    {
        std::wstring text = error.GetText();
        if (m_tradeMode == DealQuantity || HasPropertyFlags(PropertyFlags::FIND_BEST_SINGLE_DEAL))
        {
            while (!text.empty() && text.back() == L'.')
                text.pop_back();
            // A chooser that refuses the prices now on the book must not
            // hide why the trade failed: its reason follows the server's.
            std::wstring refusal;
            bool refreshed = false;
            try
            {
                refreshed = Refresh(m_company, m_trader);
            }
            catch (const CBestDealChooser::XRefused& refused)
            {
                refusal = GetExceptionMessage(refused);
            }
            catch (const CBestDealChooser::XInvalidStep& invalid)
            {
                refusal = GetExceptionMessage(invalid);
            }
            if (!refusal.empty())
            {
                // Nothing stays chosen from prices the chooser refused; the
                // chooser points at the candidates about to go.
                m_chooser.reset();
                ClearLists();
                text += L".\n" + refusal;
            }
            else if (refreshed)
            {
                result = ExecuteFailedRefreshed;
                text += L".\nClicking OK will refresh prices.";
            }
            else
                text += L".\nThere are no more valid prices to deal.";
        }
        platform::MessageBox(text, kTradeFailed, platform::MB_OK | platform::MB_ICONERROR, parent);
    }
    return result;
}

void CDealORDOActioner::AddPriceUpdates(CoreActionTypes::CMultiActionRecord& package) const
{
    for (const CZQRecord* withheld : m_withhold)
    {
        auto copy = std::make_unique<CZQRecord>(*withheld);
        copy->SetState(ZQS_WITHHELD);
        copy->SetActionUserId(m_session.GetUserId());
        package.AddAction(
            std::make_unique<CPriceUpdAction>(withheld->GetPriceLocator(), std::move(copy), kWithholdUpdate));
    }
}

void CDealORDOActioner::AddDealActions(CoreActionTypes::CMultiActionRecord& package) const
{
    if (m_chosen.empty())
        throw XNoPrice();
    const CActionTarget party = InstructedBy();
    for (const auto& [price, quantity] : m_chosen)
        m_session.DealOnImpliedPrice(*price, quantity, party, package, m_plainDeal);
}

void CDealORDOActioner::AddBestVolumeDeal(CoreActionTypes::CMultiActionRecord& package) const
{
    if (m_chosen.empty())
        throw XNoPrice();
    const CActionTarget party = InstructedBy();
    CQuantity impliedTotal;
    CQuantity totalQuantity;
    CPrice totalValue;
    for (const auto& [price, quantity] : m_chosen)
    {
        if (price->IsImplied())
        {
            m_session.DealOnImpliedPrice(*price, quantity, party, package, m_plainDeal);
            impliedTotal += quantity;
        }
        else
        {
            totalQuantity += quantity;
            totalValue += CBestDealChooser::ValueOf(*price, quantity);
        }
    }
    if (!totalQuantity)
        return;
    const CPrice average = totalValue / CPrice(totalQuantity.numerator(), totalQuantity.denominator());
    const CQuantity sent = m_wantedQuantity != CQuantity(0) ? m_wantedQuantity - impliedTotal : totalQuantity;
    // A wanted quantity that the implied deals already cover leaves nothing
    // to deal by volume.
    if (sent <= CQuantity(0))
        return;
    const CEngineInstanceRecord* engine = m_session.GetSessionTradingDB().FindEngineInstance(m_instrument);
    auto action = std::make_unique<CDealVolumeAction>();
    action->SetQuantity(sent);
    action->SetPrice(average);
    action->SetInstrument(m_instrument);
    action->SetEngineId(engine ? engine->GetEngineId() : CEngineId());
    action->SetSide(static_cast<uint8_t>(m_side));
    action->SetDealFlags(0);
    action->SetInstructedBy(party);
    action->SetAttributeValues(m_attributeValues);
    package.AddAction(std::move(action));
}

void CDealORDOActioner::AddFillOrKillOrder(CoreActionTypes::CMultiActionRecord& package) const
{
    if (m_chosen.empty())
        throw XNoPrice();
    const CZQRecord& last = *m_chosen.back().first;
    const int32_t side = OppositeSide(m_side);
    auto order = std::make_unique<CZQRecord>(m_instrument, side);
    // The stored value of the last chosen price, seen from the other side.
    order->SetBidAskPrice(side, last.GetSide() == kBidSide ? -last.GetPrice() : last.GetPrice());
    order->SetQuantity(GetTotalChosenQuantity());
    order->SetTimeInForce(TIF_FillOrKill);
    order->SetPriceState(ZQS_FIRM);
    const CEngineInstanceRecord* engine = m_session.GetSessionTradingDB().FindEngineInstance(m_instrument);
    order->SetPriceLocator(CPriceLocator(engine ? engine->GetEngineId() : CEngineId(), COrderId()));
    const uint8_t userType = m_session.GetSessionTradingDB().GetCompanyType();
    if (userType == ISessionTradingDB::CompanyBroker || userType == ISessionTradingDB::CompanySystemAdministrator)
    {
        order->SetCompanyId(m_company);
        order->SetPriceOwnerId(m_trader);
    }
    else
    {
        order->SetCompanyId(m_session.GetUserCompanyId());
        order->SetPriceOwnerId(m_session.GetUserId());
    }
    order->SetActionUserId(m_session.GetUserId());
    order->SetBrokerCompanyId(m_brokerCompanyId);
    // The order is booked to the trading account chosen for the trade, as
    // the deals of other engines are.
    if (m_accountId > 0)
        order->SetAccountId(m_accountId);
    package.AddAction(std::make_unique<CPriceInsAction>(std::move(order), kOrderInsert));
}

std::wstring CDealORDOActioner::Send(CPackagePtr package) const
{
    const size_t actionCount = package->GetActions().size();
    // The withholding updates lead the package and ride on the trade: their
    // failure leaves the trade done and is told as a warning.
    std::vector<std::wstring> piggybacked;
    for (size_t i = 0; i < m_withhold.size() && i < actionCount; ++i)
        piggybacked.emplace_back(package->GetActions()[i]->GetName());
    std::wstring serverText;
    boost::intrusive_ptr<CMultiActionResults> results;
    int32_t status = COrdoSession::ExecutionServerError;
    const bool reached = m_session.ExecuteActions(std::move(package), serverText, results, status);
    bool executed = reached && status == COrdoSession::ExecutionSucceeded && results &&
                    results->GetRecords().size() >= actionCount;
    std::wstring failure = serverText;
    std::wstring warning;
    if (results)
        for (size_t index = 0; index < results->GetRecords().size(); ++index)
        {
            const CMultiActionResult& result = results->GetRecords()[index];
            const CMultiActionResult::CResultData* data = result.GetData();
            if (const auto* failed = dynamic_cast<const CFailedActionResult*>(data); failed && index < piggybacked.size())
            {
                if (!warning.empty())
                    warning += L'\n';
                warning += piggybacked[index] + L" failed: " + failed->GetErrorMessage();
                continue;
            }
            if (dynamic_cast<const CFailedActionResult*>(data))
                executed = false;
            if (const auto* implied = dynamic_cast<const DuviZode::CCalDealFailed*>(data))
            {
                // The user's own implied price, seen from another company in
                // focus, is not this trade's to refresh.
                if (!(implied->IsOwnParty() && m_session.GetCompanyInFocus() != m_company))
                    m_session.ReleaseHiddenPrice(implied->GetPriceLocator());
            }
            else if (const auto* price = dynamic_cast<const CPriceResult*>(data))
            {
                failure = price->GetText();
                executed = false;
            }
        }
    if (executed)
        return warning;
    throw XServerError(failure.empty() ? std::wstring(kUnableText) : failure);
}
