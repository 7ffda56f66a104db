#pragma once
// The static data of one trading-server session: the instrument collection,
// companies, users, price formats, the logged-on user's own record, the
// server's information and version, the user's permissions, instrument
// states, price sorters, alias bundles, series of trading sessions,
// transaction-engine instances, exchange-gateway strings, company trading
// accounts, server interest fields and broker price-format associations.
//
// Each session owns one. It is emptied and loaded from the server by a fixed
// sequence of named queries whenever the session's subscription starts
// afresh, kept current by the server packages the session hands it, and read
// by every window, cache and engine of the session. Window thread only; the
// one lock it owns guards the series of sessions.

#include "foundation/DataHandle.h"
#include "foundation/ReadWriteLock.h"
#include "foundation/SystemTime.h"
#include "foundation/SystemTimeSpan.h"
#include "packages/AliasBundle.h"
#include "packages/CompanyAccounts.h"
#include "packages/EngineInstanceRecord.h"
#include "packages/GroupRecord.h"
#include "packages/ImagePackage.h"
#include "packages/InstrumentState.h"
#include "packages/MarketEvent.h"
#include "packages/MarketEventClient.h"
#include "packages/ModifyCompanyAccounts.h"
#include "packages/OstraStringLookup.h"
#include "packages/SOSContainer.h"
#include "packages/ServerInfoRecord.h"
#include "packages/ServerInterestFields.h"
#include "packages/TradingSession.h"
#include "packages/UpgradePackageRecord.h"
#include "staticdata/instruments/BPFAssociationCollection.h"
#include "staticdata/tradingdb/ClientAliasesDB.h"
#include "staticdata/properties/ClientInstrumentPropertiesDB.h"
#include "staticdata/tradingdb/ClientPriceSortersDB.h"
#include "staticdata/tradingdb/CompanyUserStorage.h"
#include "staticdata/instruments/ICOLDeltaRecord.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/tradingdb/PermissionsMgr.h"
#include "staticdata/instruments/PriceFormatContainerDelta.h"
#include "staticdata/sorting/PriceSortingAlgorithmCache.h"
#include "staticdata/tradingdb/StaticDataQuerier.h"
#include "staticdata/instruments/TransactionEngineContainerDelta.h"
#include "pricefmt/PriceDisplay.h"

#include <boost/noncopyable.hpp>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>

class CInstrumentSetRecord;
class CPriceDisplay;
class CTimeQuery;
class CInstrumentStatusPackage;
class CUserSettings;

namespace nsTradingSessions
{
// The series of trading sessions of a trading database with the lock that
// guards them: shared while the current session of a series is found,
// exclusive for the whole of a collection delta.
struct CLockableSOSContainerHandle
{
    CSOSContainer series;
    mutable Locking::CReadWriteLock lock{false};
};
}

// The alias lookups the price and deal texts use.
class IInstrumentBasedAliasesLookupDB
{
public:
    virtual ~IInstrumentBasedAliasesLookupDB() = default;
    virtual const CAliasBundle& GetAliasBundleForInstrument(uint32_t instrumentId) const = 0;
    virtual std::wstring GetAliasForInstrument(uint32_t instrumentId, int32_t field) const = 0;
};

class CClientTradingDB : public IInstrumentBasedAliasesLookupDB, private boost::noncopyable
{
public:
    // Bits of the static-data load mask.
    enum ELoadPart : uint32_t
    {
        LoadCompanies = 0x1,
        LoadUsers = 0x2,
        LoadPriceFormats = 0x4,
        LoadInstruments = 0x8,
        LoadOwnUser = 0x10,
        LoadServerInfo = 0x20,
        LoadPermissions = 0x40,
        LoadInstrumentProperties = 0x80,
        LoadDialogLogo = 0x100,
        LoadServerTime = 0x200,
        LoadCompaniesSecondForm = 0x400,
        LoadServerInterestFields = 0x800,
        LoadPriceSorters = 0x1000,
        LoadAliasBundles = 0x2000,
        LoadGatewayStrings = 0x4000,
        LoadEngineInstances = 0x8000,
        LoadSeriesOfSessions = 0x10000,
        LoadCompleteEngineSet = 0x20000,
        LoadUpstreamStatuses = 0x40000,
        LoadCompanyAccounts = 0x80000,
        LoadUpgradePackages = 0x100000,
        LoadInstrumentStatus = 0x200000,
        LoadBPFAssociations = 0x400000,
        LoadPermissionGroups = 0x800000,
    };
    // What a session loads when its subscription starts afresh.
    static constexpr uint32_t kSessionStartMask = 0x69FBFF;
    // The first server version word whose servers send broker price-format
    // association deltas.
    static constexpr uint32_t kAssociationDeltaVersion = 0x08070000;

    using CServerInterestFieldsMap = std::map<int32_t, std::unique_ptr<CServerInterestFields>>;
    using CUpstreamStatusMap = std::map<std::pair<int32_t, int32_t>, std::unique_ptr<CServerInterestFields>>;
    using CGatewayStrings = std::multimap<int32_t, std::unique_ptr<COstraStringLookup>>;
    using CUpgradePackages = std::map<int32_t, std::unique_ptr<CUpgradePackageRecord>>;
    using CPermissionGroups = std::list<CGroupRecord>;

    CClientTradingDB();
    ~CClientTradingDB() override;

    // Empties what a load fills; see the .cpp for what stays.
    void Clear();
    // Loads the parts of the mask in the fixed order. False with the failing
    // step's message in error (empty when the step gives none); the steps
    // that completed keep what they stored.
    bool Load(uint32_t mask, IStaticDataQuerier& querier, std::wstring& error);

    // Applies one collection delta record as a transaction; true when applied
    // or already applied, false when not applicable or rolled back. Any
    // failure puts every container back as it was.
    bool ApplyCollectionDelta(const CICOLDeltaRecord& record);
    // Replaces the static data the set carries; true.
    bool ApplyInstrumentSet(const CInstrumentSetRecord& set);
    // Pushed instrument-property commands (3/35) and property deltas
    // (3/110): the properties database's answer.
    bool ApplyInstrumentPropertiesDelta(const InstrumentProperties::CCommand& command);
    bool ApplyInstrumentPropertiesCollectionDelta(const InstrumentProperties::CDeltaCommand& delta);

    // Server records applied as they arrive.
    bool ApplyCompanyRecord(const CCompanyRecord& record);
    bool ApplyUserRecord(const CUserRecord& record);
    bool ApplyUserSettings(const CUserSettings& settings);
    bool ApplyServerInterestFields(const CServerInterestFields& record);
    bool ApplyOstraStrings(const std::list<std::unique_ptr<COstraStringLookup>>& lookups);
    bool ApplyCompanyAccountModifications(const TrAcc::CModifyCompanyAccountsList& modifications);
    void ReplaceInstrumentStates(const CInstrumentStatusPackage& package);

    // The trading database's walk of a fired market event: the status,
    // override, revert and auction-in-progress actions change the states of
    // the locators their targets expand to in the collection; the other
    // actions do nothing here. A state that refuses an auction's end is
    // logged and the walk goes on with the rest of the event.
    class CClientTradingMarketEventClient : public CMarketEventClient
    {
    public:
        CClientTradingMarketEventClient(const CInstCollection& collection, CInstrumentStateCollection& states) noexcept
            : m_collection(collection), m_states(states)
        {
        }

        void OnEventBegin(const CMarketEvent& event) override { m_eventId = event.GetId(); }
        void OnEventEnd(const CMarketEvent&) override {}
        void OnSendMessage(const CMarketEventTargets&, const std::wstring&) override {}
        void OnSetInstrumentStatus(const CMarketEventTargets& targets, uint32_t stateFlags,
                                   const std::wstring& statusText) override;
        void OnSetAuctionInProgress(const CMarketEventTargets& targets, bool inProgress) override;
        void OnNewDay(const CMarketEventTargets&) override {}
        void OnSetOverriddenStatus(const CMarketEventTargets& targets, uint32_t stateFlags,
                                   const std::wstring& statusText) override;
        void OnStartAuction(const CMarketEventTargets&, int32_t) override {}
        void OnTransitionSession(int32_t, int32_t) override {}
        void OnRevert(const CMarketEventTargets& targets) override;
        void OnPriceAction(const CMarketEventTargets&, int32_t) override {}

    private:
        const CInstCollection& m_collection;
        CInstrumentStateCollection& m_states;
        int32_t m_eventId = 0;
    };

    // Walks the fired event with the market-event client over the
    // collection and the instrument states; a null event does nothing.
    void ApplyMarketEvent(const std::shared_ptr<CMarketEvent>& event);

    // The server's clock: the local UTC time moved by the stored difference
    // (the local UTC time alone when the sum leaves the date range).
    CSystemTime GetServerTime() const;
    void GetServerTime(CSystemTime& time) const { time = GetServerTime(); }
    const CSystemTimeSpan& GetServerTimeDifference() const noexcept { return m_serverTimeDifference; }
    // Runs "GET GMT"; stores the difference and answers true when it came.
    bool QueryServerTimeDifference(IStaticDataQuerier& querier);
    // False when the query did not succeed; else stores its difference.
    bool SetServerTimeDifference(const CTimeQuery& query);
    // False when the query did not succeed or its difference is the stored
    // one; else stores it.
    bool UpdateServerTimeDifference(const CTimeQuery& query);

    // Lookups: empty texts, false or null for unknown ids.
    std::wstring GetCompanyCode(int32_t companyId) const;
    std::wstring GetCompanyName(int32_t companyId) const;
    std::wstring GetUserName(int32_t userId) const;
    std::wstring GetUserSecondName(int32_t userId) const;
    bool GetUserType(int32_t userId, uint8_t& type) const;
    // The names the company combos and the option exercise use.
    std::wstring FindCompanyCode(int32_t companyId) const { return GetCompanyCode(companyId); }
    bool FindUserType(int32_t userId, uint8_t& type) const { return GetUserType(userId, type); }
    const CPriceFormatRecord* FindPriceFormat(int32_t formatId) const;
    const CEngineInstanceRecord* FindEngineInstance(CEngineId engineId) const;
    // The instrument's association for the own company; -1 without one.
    int32_t FindBPFAssociation(uint32_t instrumentId) const;
    const PriceSorting::CPriceSorter* FindPriceSorter(int32_t sorterId) const;
    PriceSorting::CPriceSortingAlgorithmCache& GetPriceSortingCache() noexcept { return *m_priceSortingCache; }
    const CAliasBundle* FindAliasBundle(int32_t bundleId) const;
    // The bundle the collection names for the instrument, else the default
    // bundle; never null.
    const CAliasBundle& GetAliasBundleForInstrument(uint32_t instrumentId) const override;
    std::wstring GetAliasForInstrument(uint32_t instrumentId, int32_t field) const override;
    // 0 "N/A"; 1, 2 and 4 the aliases of fields 32, 33 and 34; else
    // "UNKNOWN".
    std::wstring GetClearingStatusAlias(int32_t clearingStatus, uint32_t instrumentId) const;
    // The instrument's current status allows a bit of the mask; false
    // without a state.
    bool InstrumentStateAllows(const CInstLocator& locator, uint32_t mask) const;
    std::wstring GetInstrumentStatusText(const CInstLocator& locator) const;
    std::wstring GetInstrumentBaseStatusText(const CInstLocator& locator) const;
    bool IsAuctionInProgress(const CInstLocator& locator) const;
    bool AnyAuctionInProgress() const;
    // The session of the series active now (250 ms ahead), or the no-session
    // value. Throws kx::_std_exception<std::logic_error> "SOS does not
    // exist" for an unknown series.
    void GetCurrentSessionOfSeries(int32_t seriesId, nsTradingSessions::CTradingSession& session) const;
    // The answer of the key's first lookup; false for an unknown key.
    bool HasOstraString(int32_t key, const CInstLocator& locator, std::wstring& text) const;
    // Broker companies (flag 0x2 or 0x4) the user may see as such.
    int32_t CountPermittedBrokerCompanies() const;
    // The users whose user permission mask has 0x2 or 0x4 and whose company
    // passes the broker-company permission test.
    int32_t CountUsersWithCompanyRights() const;
    bool CanUseTradingAccounts() const;

    // Displays by the instrument's properties: treasury notation for display
    // kind 1, else decimals of its price display format, grouped when the
    // flag is set. The caller owns the display.
    std::unique_ptr<CPriceDisplay> CreatePriceDisplay(const CInstLocator& locator, uint8_t groupingFlag) const;
    void FormatPrice(const CInstLocator& locator, const CPriceDisplay::CPrice& price, std::wstring& text,
                     uint8_t groupingFlag) const;
    // The numerator over the denominator in the user's number format with
    // the instrument's quantity decimals; with its price decimals in the
    // user's currency format.
    void FormatQuantity(const CInstLocator& locator, int64_t numerator, int64_t denominator, std::wstring& text,
                        bool grouping) const;
    void FormatCurrencyValue(const CInstLocator& locator, int64_t numerator, int64_t denominator,
                             std::wstring& text, bool grouping) const;

    // Bumped by every apply, clear and load: whatever a window read from the
    // database before a nested loop may have been replaced when it moved.
    const CDataGeneration& GetGeneration() const noexcept { return m_generation; }
    // Handles of what a push replaces while the session lives: each looks
    // its key up again when read (foundation/DataHandle.h).
    using CCompanyAccountsHandle = CDataHandle<const TrAcc::CCompanyAccounts, int32_t>;
    using CPropertiesSourceHandle = CDataHandle<IInstrumentPropertiesSource, int32_t>;
    using CPriceFormatsHandle = CDataHandle<const PrcFmt::CDataTypeDefCollection, std::pair<int32_t, CInstLocator>>;
    // The company's trading accounts (gone when the company has none).
    CCompanyAccountsHandle HoldCompanyAccounts(int32_t companyId) const;
    // The properties tree of the server, as GetTree of the properties finds
    // it (the own tree for a server without a tree of its own).
    CPropertiesSourceHandle HoldPropertiesSource(int32_t serverId);
    // The price formats of the instrument in that tree.
    CPriceFormatsHandle HoldPriceFormats(int32_t serverId, const CInstLocator& locator) const;

    // The members, for the session and its caches.
    CInstCollection& GetInstCollection() noexcept { return m_collection; }
    const CInstCollection& GetInstCollection() const noexcept { return m_collection; }
    const CCompanyStorage& GetCompanies() const noexcept { return m_companies; }
    const CUserStorage& GetUsers() const noexcept { return m_users; }
    const CPriceFormatMap& GetPriceFormats() const noexcept { return m_priceFormats; }
    const CUpgradePackages& GetUpgradePackages() const noexcept { return m_upgradePackages; }
    const CUserRecord& GetOwnUserRecord() const noexcept { return *m_ownUser; }
    const ServerInfoPackages::CServerInfoRecord& GetServerInfo() const noexcept { return *m_serverInfo; }
    CPermissionsMgr& GetPermissions() noexcept { return m_permissions; }
    const CPermissionsMgr& GetPermissions() const noexcept { return m_permissions; }
    int32_t GetOwnCompanyId() const noexcept { return m_ownCompanyId; }
    const CServerInterestFieldsMap& GetServerInterestFields() const noexcept { return m_serverInterestFields; }
    CClientInstrumentPropertiesDB& GetInstrumentProperties() noexcept { return m_instrumentProperties; }
    const CClientInstrumentPropertiesDB& GetInstrumentProperties() const noexcept { return m_instrumentProperties; }
    const TrAcc::CCompanyAccountsMap& GetCompanyAccounts() const noexcept { return m_companyAccounts; }
    const CPermissionGroups& GetPermissionGroups() const noexcept { return m_permissionGroups; }
    const ServerInfoPackages::CImagePackage& GetDialogLogo() const noexcept { return *m_dialogLogo; }
    const CInstrumentStateCollection& GetInstrumentStates() const noexcept { return m_instrumentStates; }
    const PriceSorting::CClientPriceSortersDB& GetPriceSorters() const noexcept { return m_priceSorters; }
    const CClientAliasesDB& GetAliases() const noexcept { return m_aliases; }
    const CAliasBundle& GetDefaultAliasBundle() const noexcept { return m_defaultAliasBundle; }
    const CVersionTriple& GetServerVersion() const noexcept { return m_serverVersion; }
    const CGatewayStrings& GetGatewayStrings() const noexcept { return m_gatewayStrings; }
    const nsTradingSessions::CLockableSOSContainerHandle& GetSeriesOfSessions() const noexcept
    {
        return m_seriesOfSessions;
    }
    const CEngineInstanceList& GetEngineInstances() const noexcept { return m_engineInstances; }
    const CUpstreamStatusMap& GetUpstreamStatuses() const noexcept { return m_upstreamStatuses; }
    const CBPFAssociationCollection& GetBPFAssociations() const noexcept { return m_bpfAssociations; }
    bool IsCompleteEngineSet() const noexcept { return m_completeEngineSet; }

private:
    class CLoad;

    // First, so that it goes last: handles learn the database went.
    CDataGeneration m_generation;

    // The first company flagged as the user's own (0x4), else 1; passed on
    // to the associations.
    void SetOwnCompanyId();
    // Class 2 (foreign server) for a target above 0 or -10 to -12, else 0 for
    // a field id that is a known company and 1 for any other.
    void ClassifyServerInterestFields(CServerInterestFields& record) const;
    void IndexUpstreamStatus(CServerInterestFields& record);
    bool HasAssociationDeltas() const noexcept { return m_serverVersion.word >= kAssociationDeltaVersion; }

    CInstCollection m_collection;
    CCompanyStorage m_companies;
    CUserStorage m_users;
    CPriceFormatMap m_priceFormats;
    CUpgradePackages m_upgradePackages;
    std::unique_ptr<CUserRecord> m_ownUser;
    std::unique_ptr<ServerInfoPackages::CServerInfoRecord> m_serverInfo;
    CPermissionsMgr m_permissions;
    int32_t m_ownCompanyId = 0;
    CServerInterestFieldsMap m_serverInterestFields;
    CClientInstrumentPropertiesDB m_instrumentProperties;
    TrAcc::CCompanyAccountsMap m_companyAccounts;
    CPermissionGroups m_permissionGroups;
    CSystemTimeSpan m_serverTimeDifference;
    std::unique_ptr<ServerInfoPackages::CImagePackage> m_dialogLogo;
    CInstrumentStateCollection m_instrumentStates;
    PriceSorting::CClientPriceSortersDB m_priceSorters;
    CClientAliasesDB m_aliases;
    std::unique_ptr<PriceSorting::CPriceSortingAlgorithmCache> m_priceSortingCache;
    CAliasBundle m_defaultAliasBundle;
    CVersionTriple m_serverVersion;
    CGatewayStrings m_gatewayStrings;
    nsTradingSessions::CLockableSOSContainerHandle m_seriesOfSessions;
    CEngineInstanceList m_engineInstances;
    CUpstreamStatusMap m_upstreamStatuses;
    CBPFAssociationCollection m_bpfAssociations;
    bool m_completeEngineSet = true;
};

// The session start's load: clears the database and loads the start mask.
// Throws kx::_std_exception<std::exception> with the failing step's message,
// or "Could not retrieve information for Client Trading Database" when the
// step gives none.
void LoadTradingDatabaseForSessionStart(CClientTradingDB& database, IStaticDataQuerier& querier);
