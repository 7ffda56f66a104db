#include "prices/implied/StandardClient.h"

#include "actions/DealAction.h"
#include "actions/DealPriceAction.h"
#include "actions/DealVolumeAction.h"
#include "actions/MultiActionRecord.h"
#include "actions/PriceDelAction.h"
#include "actions/PriceInsAction.h"
#include "packages/InstrumentPropertiesLookup.h"
#include "packages/OrderStateName.h"
#include "prices/implied/CalsController.h"
#include "prices/implied/CalsTradingData.h"
#include "prices/implied/RelationBuilder.h"
#include "prices/registry/ZQRecordReg.h"
#include "records/CalculatedZqRecord.h"
#include "records/InstrumentPropertiesRecord.h"
#include "session/StorePackages.h"
#include "staticdata/properties/ClientInstrumentPropertiesDB.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeBase.h"
#include "staticdata/sorting/PriceSortingAlgorithmDB.h"

#include <algorithm>

namespace DuviZode
{
namespace
{
constexpr uint32_t kUnconfiguredDepth = CPriceStatePredicate::kUnlimited;
}

CStandardClient::CStandardClient(ICalsTradingData& tradingData, CZQRecordReg& registry)
    : m_tradingData(tradingData), m_registry(registry)
{
}

CStandardClient::~CStandardClient()
{
    std::unique_ptr<CCalsController> controller = std::move(m_controller);
    controller.reset();
}

void CStandardClient::ConfigureImpliedPrices(int32_t depth, bool indicative, bool recalculateNow)
{
    depth = std::clamp(depth, 0, kMaximumCalsDepth);
    bool changed = false;
    if (indicative != ((m_sourcePredicate.GetStateMask() & ZQS_INDICATIVE) != 0))
    {
        m_sourcePredicate.SetStateMask(indicative ? m_sourcePredicate.GetStateMask() | ZQS_INDICATIVE
                                                  : m_sourcePredicate.GetStateMask() & ~ZQS_INDICATIVE);
        changed = true;
    }
    const uint32_t maximumDepth = depth == 0 ? kUnconfiguredDepth : static_cast<uint32_t>(depth - 1);
    if (maximumDepth != m_sourcePredicate.GetMaximumDepth())
    {
        m_sourcePredicate.SetMaximumDepth(maximumDepth);
        changed = true;
    }
    if (depth == 0)
    {
        if (m_controller)
        {
            m_controller->UnregisterAll();
            m_controller.reset();
        }
        return;
    }
    if (!changed)
        return;
    if (!m_controller)
    {
        m_controller = std::make_unique<CCalsController>(*this);
        if (!recalculateNow)
            return;
        RegisterRelations();
    }
    if (recalculateNow)
        m_controller->RecalculateAll();
}

const InstrumentProperties::CRecord* CStandardClient::GetOriginProperties(const CInstLocator& locator,
                                                                          int32_t originId)
{
    if (!(m_tradingData.GetServerCapabilityFlags() & ICalsTradingData::kForeignPropertiesCapability))
        return nullptr;
    CInstrumentPropertiesTree* tree = m_tradingData.GetInstrumentPropertiesDB().FindTree(originId);
    return tree ? &tree->GetRecord(locator) : nullptr;
}

const InstrumentProperties::CRecord& CStandardClient::GetProperties(const CInstLocator& locator)
{
    return m_tradingData.GetInstrumentPropertiesDB().GetOwnTree().GetRecord(locator);
}

void CStandardClient::ListLocators(const CInstLocator& pattern, CLocators& out)
{
    CZQRecordReg::CLocatorPointers locators;
    m_registry.CollectLocatorsOfInstrument(pattern.GetInstrumentId(), locators);
    for (const CInstLocator* locator : locators)
        if (locator->Matches(pattern))
            out.push_back(*locator);
}

const CZQRecord* CStandardClient::FindBestPrice(const CInstLocator& locator, int32_t side,
                                                const CPricePredicate& predicate, const CPricePredicate&)
{
    CInstPriceList* list = m_registry.FindInstPriceList(locator);
    if (!list || (side != kBidSide && side != kAskSide))
        return nullptr;
    return list->FindFirstOnSide(side, [&predicate](const CZQRecord& price) { return predicate.Accept(price); });
}

bool CStandardClient::RanksAhead(const CZQRecord& a, const CZQRecord& b)
{
    return m_tradingData.GetPriceSortingAlgorithms().GetAlgorithm(a.GetInstLocator())->Less(b, a);
}

bool CStandardClient::GetOwnCompanyId(int32_t& companyId)
{
    companyId = m_tradingData.GetOwnCompanyId();
    return true;
}

void CStandardClient::Queue(std::unique_ptr<CoreActionTypes::CBaseAction> action)
{
    auto package = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord());
    static_cast<CoreActionTypes::CMultiActionRecord&>(*package).AddAction(std::move(action));
    uint32_t owner = 0;
    if (GetPackageOwner(owner))
        package->SetOwnerWord(owner);
    GetPackageSink().Store(std::move(package));
}

void CStandardClient::InsertPrice(CCalculatedZqRecord& record)
{
    std::unique_ptr<CZQRecord> clone = record.Clone();
    if (ShouldStampTime())
        clone->SetReceiptTime(CSystemTime::Now());
    Queue(std::make_unique<CPriceInsAction>(std::move(clone), OrderTrackingTypes::OrderInserted));
}

void CStandardClient::DeletePrice(const CPriceLocator& price, const CInstLocator&, int32_t)
{
    if (m_controller)
        Queue(MakePriceDelAction(price));
}

void CStandardClient::NewPriceLocator(const CInstLocator&, CPriceLocator& price)
{
    price = CPriceLocator(CEngineId(0), COrderId(static_cast<int32_t>(++m_orderIds)));
}

void CStandardClient::RegisterRelations()
{
    if (!m_controller)
        return;
    m_controller->UnregisterAll();
    if (const CInstCollection* collection = m_tradingData.GetInstCollection())
        BuildRelations(*collection, *this, *m_controller, CSystemTime::Now());
}

void CStandardClient::RegisterAndRecalculate()
{
    if (!m_controller)
        return;
    RegisterRelations();
    m_controller->RecalculateAll();
}

void CStandardClient::UnregisterAll()
{
    if (m_controller)
        m_controller->UnregisterAll();
}

void CStandardClient::WithdrawAll()
{
    if (m_controller)
        m_controller->WithdrawAll();
}

void CStandardClient::RecalculateAll()
{
    if (m_controller)
        m_controller->RecalculateAll();
}

void CStandardClient::ReportPriceChange(const CZQRecord& price)
{
    if (m_controller && !IsLocallyCalculatedPrice(price))
        m_controller->OnPriceChanged(price);
}

bool CStandardClient::EndOfBatch()
{
    if (!m_controller)
        return false;
    if (m_fullRecalculation)
    {
        m_fullRecalculation = false;
        m_controller->RecalculateAll();
        return true;
    }
    CCachingClient& cache = m_controller->GetCachingClient();
    CChangedInstruments& changed = m_controller->GetChangedInstruments();
    if (!cache.GetChangedInstruments().empty())
    {
        CChangedInstruments published;
        cache.TakeChangedInstruments(published);
        for (const auto& [locator, mask] : published)
            changed[locator] |= mask;
    }
    if (changed.empty())
        return false;
    m_controller->RunRounds();
    cache.Flush();
    return true;
}

bool CStandardClient::FindsBestSingleDeal(const CInstLocator& instrument)
{
    return GetProperties(instrument).HasPropertyFlags(InstrumentProperties::Flags::FIND_BEST_SINGLE_DEAL);
}

void CStandardClient::AddDealActions(const CZQRecord& price, const CZQRecord::CQuantity& quantity,
                                     const CActionTarget& target, CoreActionTypes::CMultiActionRecord& package,
                                     bool nameEveryPrice)
{
    if (m_tradingData.GetServerVersion() < ICalsTradingData::kWholeImpliedDealVersion ||
        (m_tradingData.GetServerCapabilityFlags() & ICalsTradingData::kForeignPropertiesCapability))
    {
        AddConstituentDeals(price, quantity, target, package, nameEveryPrice);
        return;
    }
    if (CCalculatedZqRecord::AsImplied(price))
    {
        const CInstCollection* collection = m_tradingData.GetInstCollection();
        const CInstTypeBase* instrument =
            collection ? collection->FindInstrument(price.GetInstLocator().GetInstrumentId()) : nullptr;
        if (instrument && instrument->HasFlag(kCounterpartyInstrument))
            AddConstituentDeals(price, quantity, target, package, false);
        else
            package.AddAction(
                MakeDealAction(price, quantity, &m_tradingData.GetInstrumentPropertiesLookup(), target));
        return;
    }
    AddConstituentDeals(price, quantity, target, package, false);
}

namespace
{
// Every plain price of an implied price's tree, depth first, with the
// constituent entry that led to it; excluded constituents are passed over
// with everything below them.
template <typename F>
void VisitPlainPrices(const CZQRecord& price, const CCalculatedZqRecord::CConstituent* via, const F& visit)
{
    const CCalculatedZqRecord* implied = CCalculatedZqRecord::AsImplied(price);
    if (!implied)
    {
        visit(price, via);
        return;
    }
    for (const CCalculatedZqRecord::CConstituent* entry : implied->GetConstituents())
        if (!entry->IsExcludedFromDeals() && entry->GetRecord())
            VisitPlainPrices(*entry->GetRecord(), entry, visit);
}
}

void CStandardClient::AddConstituentDeals(const CZQRecord& price, const CZQRecord::CQuantity& quantity,
                                          const CActionTarget& target, CoreActionTypes::CMultiActionRecord& package,
                                          bool nameEveryPrice)
{
    VisitPlainPrices(price, nullptr,
                     [&](const CZQRecord& plain, const CCalculatedZqRecord::CConstituent* via) {
                         const bool ownVolume = via && via->HasDealVolume();
                         const CZQRecord::CQuantity& amount = ownVolume ? via->GetDealVolume() : quantity;
                         if (!ownVolume && !nameEveryPrice && FindsBestSingleDeal(plain.GetInstLocator()))
                         {
                             auto volume = std::make_unique<CDealVolumeAction>();
                             volume->SetQuantity(amount);
                             volume->SetPrice(plain.GetPrice());
                             volume->SetInstrument(plain.GetInstLocator());
                             volume->SetEngineId(plain.GetPriceLocator().GetEngineId());
                             volume->SetSide(static_cast<uint8_t>(plain.GetSide()));
                             volume->SetDealFlags(CDealVolumeAction::FindBestSingleDeal);
                             volume->SetInstructedBy(target);
                             volume->SetAttributeValues(plain.GetAttributeValues());
                             package.AddAction(std::move(volume));
                         }
                         else
                             package.AddAction(std::make_unique<CDealPriceAction>(plain.GetPriceLocator(), amount, target));
                     });
}
}
