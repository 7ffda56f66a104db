#include "staticdata/tradingdb/ClientTradingDB.h"

#include "foundation/Exception.h"
#include "foundation/LocaleNumberBase.h"
#include "foundation/ReadLocker.h"
#include "foundation/WriteLocker.h"
#include "packages/ActiveSessionFinder.h"
#include "packages/AliasFields.h"
#include "packages/InstrumentStatusPackages.h"
#include "packages/InstrumentPropertiesCommand.h"
#include "packages/InstrumentPropertiesDeltaCommand.h"
#include "packages/UserSettings.h"
#include "pricefmt/PriceDisplayDecimal.h"
#include "pricefmt/PriceDisplayTreasury.h"
#include "staticdata/tradingdb/InstrumentSetRecord.h"
#include "staticdata/tradingdb/StaticDataTransaction.h"
#include "staticdata/tradingdb/TimeQuery.h"

#include <algorithm>
#include <stdexcept>

namespace
{
// How far ahead the current session of a series is judged.
constexpr uint32_t kSessionLeadMs = 250;

// The price-sorting cache must not keep algorithms of sorters that a change
// replaced or a rollback put back: it starts afresh however the change ends.
class CSortingCacheReset
{
public:
    explicit CSortingCacheReset(PriceSorting::CPriceSortingAlgorithmCache& cache) noexcept : m_cache(cache) {}
    CSortingCacheReset(const CSortingCacheReset&) = delete;
    CSortingCacheReset& operator=(const CSortingCacheReset&) = delete;
    ~CSortingCacheReset() { m_cache.Clear(); }

private:
    PriceSorting::CPriceSortingAlgorithmCache& m_cache;
};
}

CClientTradingDB::CClientTradingDB()
    : m_collection(L"ORDO"), m_ownUser(std::make_unique<CUserRecord>()),
      m_serverInfo(std::make_unique<ServerInfoPackages::CServerInfoRecord>()), m_permissions(&m_collection),
      m_instrumentProperties(m_collection), m_dialogLogo(std::make_unique<ServerInfoPackages::CImagePackage>()),
      m_priceSortingCache(
          std::make_unique<PriceSorting::CPriceSortingAlgorithmCache>(m_collection, m_priceSorters, false)),
      m_defaultAliasBundle(CAliasBundle::FillDefaultTexts)
{
}

CClientTradingDB::~CClientTradingDB()
{
    Clear();
}

// Empties, in this order: the collection, companies, users, price formats,
// instrument properties, permissions, server interest fields, gateway strings, engine instances
// (the engine set counts as complete again), upstream statuses, company
// trading accounts and upgrade packages; the server information becomes a
// new record and the associations are emptied last. The own user record,
// permission groups, server time difference, dialog logo, instrument
// states, sorters, alias bundles and series stay until their load step
// replaces them.
void CClientTradingDB::Clear()
{
    m_generation.Bump();
    m_collection.Clear();
    m_companies.Clear();
    m_users.Clear();
    m_priceFormats.clear();
    m_instrumentProperties.Clear();
    m_permissions.Clear();
    m_serverInterestFields.clear();
    m_gatewayStrings.clear();
    m_engineInstances.clear();
    m_completeEngineSet = true;
    m_upstreamStatuses.clear();
    m_companyAccounts.clear();
    m_upgradePackages.clear();
    m_serverInfo = std::make_unique<ServerInfoPackages::CServerInfoRecord>();
    m_bpfAssociations.Clear();
}

void CClientTradingDB::SetOwnCompanyId()
{
    m_ownCompanyId = 1;
    for (const auto& [id, company] : m_companies)
        if (company && (company->GetFlags() & 0x4))
        {
            m_ownCompanyId = id;
            break;
        }
    m_instrumentProperties.SetOwnServerId(m_ownCompanyId);
    m_bpfAssociations.SetDefaultBrokerId(m_ownCompanyId);
}

bool CClientTradingDB::ApplyCollectionDelta(const CICOLDeltaRecord& record)
{
    m_generation.Bump();
    const CInstCollectionDelta& delta = record.GetCollectionDelta();
    if (m_collection.GetRevisionGuid() == delta.GetNewRevision())
        return true;
    if (!(m_collection.GetRevisionGuid() == delta.GetBaseRevision()))
        return false;

    Locking::CWriteLocker<Locking::CReadWriteLock> writing(m_seriesOfSessions.lock);
    CSortingCacheReset resetCache(*m_priceSortingCache);
    CStaticDataContainers containers{m_collection,
                                     m_engineInstances,
                                     m_priceFormats,
                                     m_bpfAssociations,
                                     m_priceSorters.GetSortersForChange(),
                                     m_aliases.GetBundles(),
                                     m_seriesOfSessions.series};
    CCollectionDeltaOptions options;
    options.completeEngineSet = m_completeEngineSet;
    options.applyAssociationDelta = HasAssociationDeltas();
    options.defaultBrokerId = m_ownCompanyId;
    const ECollectionDeltaResult result = ApplyCollectionDeltaRecord(record, containers, options);
    return result == ECollectionDeltaResult::Applied || result == ECollectionDeltaResult::AlreadyApplied;
}

bool CClientTradingDB::ApplyInstrumentSet(const CInstrumentSetRecord& set)
{
    m_generation.Bump();
    CSortingCacheReset resetCache(*m_priceSortingCache);
    m_collection.Clear();
    m_collection = set.GetInstCollection();

    m_priceFormats.clear();
    for (const auto& [id, format] : set.GetPriceFormats())
        m_priceFormats.emplace(id, std::make_unique<CPriceFormatRecord>(format));

    auto sorters = set.CopyPriceSorters();
    m_priceSorters.SwapSorters(*sorters);
    auto bundles = set.CopyAliasBundles();
    m_aliases.GetBundles().swap(*bundles);

    const std::list<CEngineInstanceRecord>& engines = set.GetEngineInstances().GetRecords();
    const std::vector<CEngineId>* restricted = set.GetEngineIds();
    if (!m_completeEngineSet && restricted)
    {
        CEngineInstanceList kept;
        for (const CEngineInstanceRecord& engine : engines)
            if (std::find(restricted->begin(), restricted->end(), engine.GetEngineId()) != restricted->end())
                kept.push_back(engine);
        m_engineInstances.swap(kept);
    }
    else if (&engines != &m_engineInstances)
        m_engineInstances = engines;

    nsTradingSessions::CSOSContainer series(*set.CopySeriesOfSessions());
    m_seriesOfSessions.series.swap(series);

    if (HasAssociationDeltas())
    {
        m_bpfAssociations = set.GetBPFAssociations();
        m_bpfAssociations.SetDefaultBrokerId(m_ownCompanyId);
    }
    else
        FillDefaultAssociations(m_bpfAssociations, m_collection, m_ownCompanyId);
    return true;
}

namespace
{
// A pushed company or user record: 1 inserts a copy unless the id is held,
// 2 erases, 3 assigns it to the held record in place (a pointer from a
// look-up stays valid); any other kind is ignored.
template <typename Storage, typename Record>
bool ApplyChange(Storage& storage, const Record& record, int32_t changeKind, int32_t id)
{
    switch (changeKind)
    {
    case 1: return storage.Add(std::make_unique<Record>(record));
    case 2: return storage.Erase(id);
    case 3: return storage.Assign(record);
    default: return false;
    }
}
}

bool CClientTradingDB::ApplyInstrumentPropertiesDelta(const InstrumentProperties::CCommand& command)
{
    m_generation.Bump();
    return m_instrumentProperties.ApplyDeltaCommand(command);
}

bool CClientTradingDB::ApplyInstrumentPropertiesCollectionDelta(const InstrumentProperties::CDeltaCommand& delta)
{
    m_generation.Bump();
    return m_instrumentProperties.ApplyCollectionDelta(delta);
}

bool CClientTradingDB::ApplyCompanyRecord(const CCompanyRecord& record)
{
    m_generation.Bump();
    return ApplyChange(m_companies, record, record.GetChangeKind(), record.GetCompanyId());
}

bool CClientTradingDB::ApplyUserRecord(const CUserRecord& record)
{
    m_generation.Bump();
    return ApplyChange(m_users, record, record.GetChangeKind(), record.GetUserId());
}

bool CClientTradingDB::ApplyUserSettings(const CUserSettings& settings)
{
    m_generation.Bump();
    const int32_t state = settings.GetStatusCode();
    if (settings.GetUserId() == m_ownUser->GetUserId())
        m_ownUser->SetStatusCode(state);
    CUserRecord* user = m_users.Find(settings.GetUserId());
    if (!user)
        return false;
    user->SetStatusCode(state);
    return true;
}

void CClientTradingDB::ClassifyServerInterestFields(CServerInterestFields& record) const
{
    if (record.GetIdKind() != CServerInterestFields::kKindUnset)
        return;
    record.SetIdKind(CServerInterestFields::DeriveIdKind(record.GetUserId(),
                                                         m_companies.Find(record.GetRawFieldId()) != nullptr));
}

void CClientTradingDB::IndexUpstreamStatus(CServerInterestFields& record)
{
    ClassifyServerInterestFields(record);
    int32_t fieldId = 0;
    if (record.GetIdKind() != CServerInterestFields::kKindForeignServer || !record.GetFieldId(fieldId) ||
        !record.IsValueAvailable())
        return;
    std::unique_ptr<CServerInterestFields>& entry = m_upstreamStatuses[{fieldId, record.GetUserId()}];
    entry = std::make_unique<CServerInterestFields>(record);
}

bool CClientTradingDB::ApplyServerInterestFields(const CServerInterestFields& received)
{
    m_generation.Bump();
    CServerInterestFields record(received);
    ClassifyServerInterestFields(record);
    bool result = true;
    if (record.AppliesTo(m_ownUser->GetUserId()))
    {
        auto found = m_serverInterestFields.find(record.GetRawFieldId());
        if (found != m_serverInterestFields.end() && found->second)
            found->second = std::make_unique<CServerInterestFields>(record);
        else if (found != m_serverInterestFields.end())
            result = false;
        else
            result = m_serverInterestFields.emplace(record.GetRawFieldId(),
                                                    std::make_unique<CServerInterestFields>(record))
                         .second;
    }
    IndexUpstreamStatus(record);
    return result;
}

bool CClientTradingDB::ApplyOstraStrings(const std::list<std::unique_ptr<COstraStringLookup>>& lookups)
{
    m_generation.Bump();
    for (const auto& lookup : lookups)
    {
        if (!lookup)
            continue;
        m_gatewayStrings.erase(lookup->GetKey());
        m_gatewayStrings.emplace(lookup->GetKey(), lookup->Clone());
    }
    return true;
}

bool CClientTradingDB::ApplyCompanyAccountModifications(const TrAcc::CModifyCompanyAccountsList& modifications)
{
    m_generation.Bump();
    return TrAcc::ApplyModifications(m_companyAccounts, modifications);
}

void CClientTradingDB::ReplaceInstrumentStates(const CInstrumentStatusPackage& package)
{
    m_generation.Bump();
    m_instrumentStates = package.GetStates();
}

CClientTradingDB::CCompanyAccountsHandle CClientTradingDB::HoldCompanyAccounts(int32_t companyId) const
{
    return CCompanyAccountsHandle(m_generation, companyId, [this](int32_t id) -> const TrAcc::CCompanyAccounts* {
        const auto found = m_companyAccounts.find(id);
        return found == m_companyAccounts.end() ? nullptr : found->second.get();
    });
}

CClientTradingDB::CPropertiesSourceHandle CClientTradingDB::HoldPropertiesSource(int32_t serverId)
{
    return CPropertiesSourceHandle(m_generation, serverId, [this](int32_t id) -> IInstrumentPropertiesSource* {
        return &m_instrumentProperties.GetTree(id);
    });
}

CClientTradingDB::CPriceFormatsHandle CClientTradingDB::HoldPriceFormats(int32_t serverId,
                                                                         const CInstLocator& locator) const
{
    return CPriceFormatsHandle(m_generation, {serverId, locator},
                               [this](const std::pair<int32_t, CInstLocator>& key) {
                                   return &m_instrumentProperties.GetTree(key.first).GetPriceFormats(key.second);
                               });
}

CSystemTime CClientTradingDB::GetServerTime() const
{
    const CSystemTime now = CSystemTime::Now();
    try
    {
        return now + m_serverTimeDifference;
    }
    catch (const CSystemTime::XBadConversion&)
    {
        return now;
    }
}

bool CClientTradingDB::QueryServerTimeDifference(IStaticDataQuerier& querier)
{
    return SetServerTimeDifference(CTimeQuery(querier));
}

bool CClientTradingDB::SetServerTimeDifference(const CTimeQuery& query)
{
    if (!query.IsValid())
        return false;
    m_serverTimeDifference = query.GetDifference();
    return true;
}

bool CClientTradingDB::UpdateServerTimeDifference(const CTimeQuery& query)
{
    if (!query.IsValid() || query.GetDifference() == m_serverTimeDifference)
        return false;
    m_serverTimeDifference = query.GetDifference();
    return true;
}

std::wstring CClientTradingDB::GetCompanyCode(int32_t companyId) const
{
    const CCompanyRecord* company = m_companies.Find(companyId);
    return company ? company->GetCode() : std::wstring();
}

std::wstring CClientTradingDB::GetCompanyName(int32_t companyId) const
{
    const CCompanyRecord* company = m_companies.Find(companyId);
    return company ? company->GetName() : std::wstring();
}

std::wstring CClientTradingDB::GetUserName(int32_t userId) const
{
    const CUserRecord* user = m_users.Find(userId);
    return user ? user->GetUserName() : std::wstring();
}

std::wstring CClientTradingDB::GetUserSecondName(int32_t userId) const
{
    const CUserRecord* user = m_users.Find(userId);
    return user ? user->GetSecondName() : std::wstring();
}

bool CClientTradingDB::GetUserType(int32_t userId, uint8_t& type) const
{
    const CUserRecord* user = m_users.Find(userId);
    if (!user)
        return false;
    type = user->GetUserType();
    return true;
}

const CPriceFormatRecord* CClientTradingDB::FindPriceFormat(int32_t formatId) const
{
    const auto found = m_priceFormats.find(formatId);
    return found == m_priceFormats.end() ? nullptr : found->second.get();
}

const CEngineInstanceRecord* CClientTradingDB::FindEngineInstance(CEngineId engineId) const
{
    for (const CEngineInstanceRecord& engine : m_engineInstances)
        if (engine.GetEngineId() == engineId)
            return &engine;
    return nullptr;
}

int32_t CClientTradingDB::FindBPFAssociation(uint32_t instrumentId) const
{
    return m_bpfAssociations.GetDefaultFormat(instrumentId);
}

const PriceSorting::CPriceSorter* CClientTradingDB::FindPriceSorter(int32_t sorterId) const
{
    return m_priceSorters.FindSorter(sorterId);
}

const CAliasBundle* CClientTradingDB::FindAliasBundle(int32_t bundleId) const
{
    return m_aliases.FindBundle(bundleId);
}

const CAliasBundle& CClientTradingDB::GetAliasBundleForInstrument(uint32_t instrumentId) const
{
    const CAliasBundle* bundle =
        m_aliases.FindBundle(m_collection.GetAliasBundleId(CInstLocator(instrumentId, 0, 0, 0, 0)));
    return bundle ? *bundle : m_defaultAliasBundle;
}

std::wstring CClientTradingDB::GetAliasForInstrument(uint32_t instrumentId, int32_t field) const
{
    return GetAliasBundleForInstrument(instrumentId).GetAlias(field);
}

std::wstring CClientTradingDB::GetClearingStatusAlias(int32_t clearingStatus, uint32_t instrumentId) const
{
    switch (clearingStatus)
    {
    case 0: return L"N/A";
    case 1: return GetAliasForInstrument(instrumentId, 32);
    case 2: return GetAliasForInstrument(instrumentId, 33);
    case 4: return GetAliasForInstrument(instrumentId, 34);
    default: return L"UNKNOWN";
    }
}

bool CClientTradingDB::InstrumentStateAllows(const CInstLocator& locator, uint32_t mask) const
{
    const auto state = m_instrumentStates.GetState(locator);
    return state && state->Allows(mask);
}

std::wstring CClientTradingDB::GetInstrumentStatusText(const CInstLocator& locator) const
{
    const auto state = m_instrumentStates.GetState(locator);
    return state ? state->GetStatusText() : std::wstring();
}

std::wstring CClientTradingDB::GetInstrumentBaseStatusText(const CInstLocator& locator) const
{
    const auto state = m_instrumentStates.GetState(locator);
    return state ? state->GetBaseStatusText() : std::wstring();
}

bool CClientTradingDB::IsAuctionInProgress(const CInstLocator& locator) const
{
    return m_instrumentStates.IsAuctionInProgress(locator);
}

bool CClientTradingDB::AnyAuctionInProgress() const
{
    return m_instrumentStates.AnyAuctionInProgress();
}

void CClientTradingDB::GetCurrentSessionOfSeries(int32_t seriesId, nsTradingSessions::CTradingSession& session) const
{
    Locking::CReadLocker<Locking::CReadWriteLock> reading(m_seriesOfSessions.lock);
    const nsTradingSessions::CSeriesOfSessions* series = m_seriesOfSessions.series.Find(seriesId);
    if (!series)
        throw kx::_std_exception<std::logic_error>(L"SOS does not exist");
    const nsTradingSessions::CActiveSessionFinder finder(*series, SystemTimeToUInt64(CSystemTime::Now()),
                                                         kSessionLeadMs);
    session = finder.GetCurrent();
}

bool CClientTradingDB::HasOstraString(int32_t key, const CInstLocator& locator, std::wstring& text) const
{
    const auto found = m_gatewayStrings.find(key);
    if (found == m_gatewayStrings.end() || !found->second)
        return false;
    return found->second->GetOstraString(locator, text);
}

int32_t CClientTradingDB::CountPermittedBrokerCompanies() const
{
    int32_t count = 0;
    for (const auto& [id, company] : m_companies)
        if (company && (company->GetFlags() & 0x6) && m_permissions.HasCompanyPermission(id, 2, 0x12))
            ++count;
    return count;
}

int32_t CClientTradingDB::CountUsersWithCompanyRights() const
{
    int32_t count = 0;
    for (const auto& [id, user] : m_users)
        if (user && (m_permissions.GetMask(CPermissionsMgr::KindUser, id) & 0x6) != 0 &&
            m_permissions.HasCompanyPermission(user->GetCompanyId(), 2, 0x12))
            ++count;
    return count;
}

bool CClientTradingDB::CanUseTradingAccounts() const
{
    if (!m_permissions.HasUserRight(24, 2))
        return false;
    if (m_permissions.IsTraderUser())
    {
        const auto found = m_companyAccounts.find(m_ownUser->GetCompanyId());
        if (found != m_companyAccounts.end() && found->second)
            return !found->second->GetAccounts().empty();
    }
    return m_permissions.IsBrokerUser();
}

std::unique_ptr<CPriceDisplay> CClientTradingDB::CreatePriceDisplay(const CInstLocator& locator,
                                                                    uint8_t groupingFlag) const
{
    const InstrumentProperties::CRecord& record = m_instrumentProperties.GetOwnTree().GetRecord(locator);
    if (record.PriceDisplayKind == 1)
        return std::make_unique<CPriceDisplayTreasury>();
    return std::make_unique<CPriceDisplayDecimal>(
        std::make_pair(record.PriceDisplayFormat.minDecimals, record.PriceDisplayFormat.maxDecimals),
        groupingFlag != 0);
}

void CClientTradingDB::FormatPrice(const CInstLocator& locator, const CPriceDisplay::CPrice& price, std::wstring& text,
                                   uint8_t groupingFlag) const
{
    text = CreatePriceDisplay(locator, groupingFlag)->Format(price);
}

namespace
{
void FormatRatio(const CLocaleNumberBase& format, const InstrumentProperties::CDisplayFormat& decimals,
                 int64_t numerator, int64_t denominator, std::wstring& text, bool grouping)
{
    text.clear();
    if (denominator == 0)
        return;
    format.Format(static_cast<double>(numerator) / static_cast<double>(denominator), decimals.minDecimals,
                  decimals.maxDecimals, text, grouping);
}
}

void CClientTradingDB::FormatQuantity(const CInstLocator& locator, int64_t numerator, int64_t denominator,
                                      std::wstring& text, bool grouping) const
{
    FormatRatio(GetUserNumberLocale(),
                m_instrumentProperties.GetOwnTree().GetQuantityDisplayFormat(locator), numerator, denominator, text,
                grouping);
}

void CClientTradingDB::FormatCurrencyValue(const CInstLocator& locator, int64_t numerator, int64_t denominator,
                                           std::wstring& text, bool grouping) const
{
    FormatRatio(GetUserCurrencyLocale(), m_instrumentProperties.GetOwnTree().GetPriceDisplayFormat(locator),
                numerator, denominator, text, grouping);
}

void LoadTradingDatabaseForSessionStart(CClientTradingDB& database, IStaticDataQuerier& querier)
{
    database.Clear();
    std::wstring error;
    if (!database.Load(CClientTradingDB::kSessionStartMask, querier, error))
        throw kx::_std_exception<std::exception>(
            error.empty() ? std::wstring(L"Could not retrieve information for Client Trading Database") : error);
}
