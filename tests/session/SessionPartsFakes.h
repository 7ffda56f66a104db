#pragma once
// Stand-ins for what a trading-server session owns from the layers above
// the session layer: its account, settings, trading database, deal and price
// caches, summaries, implied-price clients and time refresher, all made by
// one factory. Each writes what is asked of it into a journal; the test sets
// what they answer.

#include "NetUtils/KeyDirectory.h"
#include "packages/EngineInstanceRecord.h"
#include "packages/InstrumentState.h"
#include "packages/InstrumentStatusPackages.h"
#include "records/DealRecord.h"
#include "records/InstLocator.h"
#include "records/UserId.h"
#include "records/ZQRecord.h"
#include "session/ClientConnectionMgr.h"
#include "session/InstrumentSummary.h"
#include "session/OrdoSessionFactory.h"
#include "session/ServerSessionAccount.h"
#include "session/SessionCaches.h"
#include "session/SessionImpliedPrices.h"
#include "session/SessionSettings.h"
#include "session/SessionTradingDB.h"
#include "session/ZQRecordReg.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace sessiontest
{
using Journal = std::vector<std::string>;
using namespace Zentry::ServerConnection;

inline std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// The live prices of a session, by price locator.
class FakeRecordReg : public Zentry::ServerConnection::IZQRecordReg
{
public:
    using Key = std::pair<uint32_t, int32_t>;
    static Key KeyOf(const CPriceLocator& price) { return {price.GetEngineId().Get(), price.GetOrderId().Get()}; }

    const CZQRecord* Find(const CPriceLocator& price) const override
    {
        const auto found = records.find(KeyOf(price));
        return found == records.end() ? nullptr : found->second.get();
    }
    std::unique_ptr<CZQRecord> FindCopy(const CPriceLocator& price) const override
    {
        const CZQRecord* found = Find(price);
        return found ? found->Clone() : nullptr;
    }

    void Clear() override { records.clear(); }

    std::map<Key, std::unique_ptr<CZQRecord>> records;
};

class FakeAccount : public IServerSessionAccount
{
public:
    FakeAccount(int32_t id, Journal& journal) : m_id(id), m_journal(journal) {}

    std::wstring name = L"Ann";
    uint32_t flags = 0;
    std::vector<std::wstring> pendingChanges;
    std::wstring password;
    int32_t reconnectSeconds = 30;
    // The scripted servers of the tests have no key file, unless one is
    // given here.
    bool allowUnauthenticated = true;
    std::optional<CKeyDirectory> keyDirectory;

    int32_t GetId() const override { return m_id; }
    std::wstring GetName() const override { return name; }
    bool HasFlags(uint32_t wanted) const override { return (flags & wanted) == wanted; }
    void SetFlags(uint32_t set) override { flags |= set; }
    void ClearFlags(uint32_t cleared) override { flags &= ~cleared; }
    void RestorePendingChanges() override
    {
        m_journal.push_back("account restores " + std::to_string(pendingChanges.size()) + " changes");
        pendingChanges.clear();
    }
    bool TakeFirstPendingChange(std::wstring& value) override
    {
        if (pendingChanges.empty())
            return false;
        value = pendingChanges.front();
        pendingChanges.clear();
        return true;
    }
    void SetPassword(const std::wstring& newPassword) override { password = newPassword; }
    void ApplyCredentials(ClientConnection::IClientConnectionSetup& manager, CSessionLocator connector) override
    {
        m_journal.push_back("account credentials");
        manager.AllowUnauthenticatedServer(connector, allowUnauthenticated);
        if (keyDirectory)
            manager.SetKeyDirectory(connector, *keyDirectory);
        manager.SetPassword(connector, name, password.empty() ? L"secret" : password);
    }
    void ApplyPassword(ClientConnection::IClientConnectionSetup& manager, CSessionLocator connector) override
    {
        m_journal.push_back("account password");
        manager.SetPassword(connector, name, password.empty() ? L"secret" : password);
    }
    int32_t GetReconnectIntervalSeconds() const override { return reconnectSeconds; }
    void Disconnect() override { m_journal.push_back("account disconnect"); }
    void CompanyInFocusChanged(const CUserId& focus) override
    {
        m_journal.push_back("links follow " + std::to_string(focus.CompanyId()) + "/" +
                            std::to_string(focus.UserId()));
    }

private:
    int32_t m_id;
    Journal& m_journal;
};

class FakeSessionSettings : public ISessionSettings
{
public:
    bool withholdPrices = false;
    bool removePrices = false;
    int32_t calsDepth = 2;
    bool fromIndicative = false;
    double timeDiffThreshold = 60;
    int32_t perInstrumentDeals = 50;
    bool userDefaultsOnJoin = false;
    std::multimap<int32_t, ISessionSettingsListener*> listeners;

    bool GetWithholdPrices() const override { return withholdPrices; }
    bool GetRemovePrices() const override { return removePrices; }
    int32_t GetCalsDepth() const override { return calsDepth; }
    bool GetGenerateFromIndicativePrices() const override { return fromIndicative; }
    double GetTimeDiffThreshold() const override { return timeDiffThreshold; }
    int32_t GetPerInstDealCache() const override { return perInstrumentDeals; }
    bool GetUseUserDefaultsOnJoinTheMarket() const override { return userDefaultsOnJoin; }
    void AddListener(int32_t kind, ISessionSettingsListener& listener) override
    {
        RemoveListener(kind, listener);
        listeners.emplace(kind, &listener);
    }
    void RemoveListener(int32_t kind, ISessionSettingsListener& listener) override
    {
        for (auto entry = listeners.lower_bound(kind); entry != listeners.upper_bound(kind); ++entry)
            if (entry->second == &listener)
            {
                listeners.erase(entry);
                return;
            }
    }
    void Notify(int32_t kind)
    {
        std::vector<ISessionSettingsListener*> told;
        for (auto entry = listeners.lower_bound(kind); entry != listeners.upper_bound(kind); ++entry)
            told.push_back(entry->second);
        for (ISessionSettingsListener* listener : told)
            listener->OnSettingsChanged(kind);
    }
};

// The user's record, rights and permissions, engines and states are the
// test's; a load runs the test's loader (by default: it succeeds).
class FakeTradingDB : public ISessionTradingDB
{
public:
    explicit FakeTradingDB(Journal& journal) : m_journal(journal) {}

    int32_t userId = 7;
    int32_t companyId = 70;
    uint8_t companyType = CompanyTrader;
    uint32_t versionWord = 0x080B0000;
    uint32_t serverFlags = 0;
    CSystemTime serverTime;
    std::set<std::pair<int32_t, int32_t>> rights;
    // Instrument id to engine; no entry: no engine.
    std::map<uint32_t, CEngineInstanceRecord> engines;
    std::set<std::pair<uint32_t, uint32_t>> permissions; // instrument id, bit
    std::map<uint32_t, uint64_t> propertyFlags;
    std::map<uint32_t, uint32_t> extendedFlags; // by instrument, whatever the broker
    std::map<uint32_t, std::wstring> statusTexts;
    std::map<uint32_t, uint32_t> stateMasks;
    std::set<uint32_t> flaggedFormats;
    std::map<uint32_t, std::wstring> productLinks;
    std::set<uint32_t> grouped;
    CInstrumentStateCollection states;
    std::function<bool(ClientConnection::IClientConnectionMgr&, CSessionLocator, std::wstring&)> loader;

    // The test's own database, when it gives one.
    CClientTradingDB* tradingDB = nullptr;
    CClientTradingDB& GetTradingDB() override
    {
        if (!tradingDB)
            throw std::logic_error("no trading database in this test");
        return *tradingDB;
    }
    const CInstCollection& GetInstCollection() const override { throw std::logic_error("no instruments here"); }
    void Clear() override { m_journal.push_back("database clear"); }
    bool Load(uint32_t mask, ClientConnection::IClientConnectionMgr& querier, CSessionLocator connector,
              std::wstring& error) override
    {
        m_journal.push_back("database load " + std::to_string(mask));
        return !loader || loader(querier, connector, error);
    }
    void SetPropertiesReloadRequest(std::function<void()> request) override
    {
        propertiesReloadRequest = std::move(request);
    }
    uint32_t PropertiesReloadStarted() override
    {
        ++propertiesReloadsStarted;
        return 0x80;
    }
    std::function<void()> propertiesReloadRequest;
    int propertiesReloadsStarted = 0;
    int32_t GetUserId() const override { return userId; }
    int32_t GetUserCompanyId() const override { return companyId; }
    uint8_t GetCompanyType() const override { return companyType; }
    std::wstring GetUserName() const override { return L"ann"; }
    uint32_t GetServerVersionWord() const override { return versionWord; }
    uint32_t GetServerFlags() const override { return serverFlags; }
    CSystemTime GetServerTime() const override { return serverTime; }
    bool HasUserRight(int32_t right, int32_t level) const override { return rights.count({right, level}) != 0; }
    // Rights 34 (read/write) and 33 (read) at level 1.
    bool CanViewMarketEvents() const override { return CanEditMarketEvents() || HasUserRight(33, 1); }
    bool CanEditMarketEvents() const override { return HasUserRight(34, 1); }
    bool HasInstrumentPermission(const CInstLocator& instrument, uint32_t bit) const override
    {
        return permissions.count({instrument.GetInstrumentId(), bit}) != 0;
    }
    const CEngineInstanceRecord* FindEngineInstance(const CInstLocator& instrument) const override
    {
        return FindEngineInstance(instrument.GetInstrumentId());
    }
    const CEngineInstanceRecord* FindEngineInstance(uint32_t instrumentId) const override
    {
        const auto found = engines.find(instrumentId);
        return found == engines.end() ? nullptr : &found->second;
    }
    const CEngineInstanceRecord* FindEngineInstanceById(uint32_t engineId) const override
    {
        for (const auto& entry : engines)
            if (entry.second.GetEngineId().Get() == engineId)
                return &entry.second;
        return nullptr;
    }
    std::vector<const CEngineInstanceRecord*> GetEngineInstances() const override
    {
        std::vector<const CEngineInstanceRecord*> all;
        std::set<int32_t> seen;
        for (const auto& entry : engines)
            if (seen.insert(entry.second.GetEngineId().Get()).second)
                all.push_back(&entry.second);
        return all;
    }
    bool InstrumentStateAllows(const CInstLocator& instrument, uint32_t mask) const override
    {
        const auto found = stateMasks.find(instrument.GetInstrumentId());
        return found != stateMasks.end() && (found->second & mask) != 0;
    }
    const CInstrumentStateCollection& GetInstrumentStates() const override { return states; }
    bool HasPropertyControlFlags(const CInstLocator& instrument, uint64_t mask) const override
    {
        const auto found = propertyFlags.find(instrument.GetInstrumentId());
        return found != propertyFlags.end() && (found->second & mask) == mask;
    }
    bool HasFlaggedPriceFormat(const CInstLocator& instrument) const override
    {
        return flaggedFormats.count(instrument.GetInstrumentId()) != 0;
    }
    bool HasExtendedPropertyFlags(const CInstLocator& instrument, int32_t, uint32_t mask) const override
    {
        const auto found = extendedFlags.find(instrument.GetInstrumentId());
        return found != extendedFlags.end() && (found->second & mask) == mask;
    }
    std::wstring GetInstrumentStatusText(const CInstLocator& instrument) const override
    {
        const auto found = statusTexts.find(instrument.GetInstrumentId());
        return found == statusTexts.end() ? std::wstring() : found->second;
    }
    std::wstring GetInstrumentAlias(uint32_t instrumentId, int32_t field) const override
    {
        return L"alias" + std::to_wstring(field) + L"/" + std::to_wstring(instrumentId);
    }
    std::wstring GetProductInformationLink(const CInstLocator& instrument) const override
    {
        const auto found = productLinks.find(instrument.GetInstrumentId());
        return found == productLinks.end() ? std::wstring() : found->second;
    }
    bool IsInInstrumentGroup(const CInstLocator& instrument) const override
    {
        return grouped.count(instrument.GetInstrumentId()) != 0;
    }
    void ApplyInstrumentStatus(const CInstrumentStatusPackage& package) override
    {
        m_journal.push_back("database states");
        states = package.GetStates();
    }
    void ApplyMarketEvent(const CMarketEventPtr& event) override
    {
        m_journal.push_back("database market event " + (event ? std::to_string(event->GetId()) : std::string("none")));
    }

private:
    Journal& m_journal;
};

class FakeDealCache : public ISessionDealCache
{
public:
    FakeDealCache(int32_t side, Journal& journal) : m_side(side), m_journal(journal) {}
    bool resets = true;
    bool Reset(ClientConnection::IServerQuerier&, CSessionLocator connector) override
    {
        m_journal.push_back(Name() + " reset " + std::to_string(connector.Get()));
        return resets;
    }
    bool ApplyDeal(const CDealRecord&) override
    {
        m_journal.push_back(Name() + " deal");
        return true;
    }
    std::shared_ptr<const CDealRecord> FindDeal(const CDealLocator& key) const override
    {
        for (const auto& deal : deals)
            if (deal->GetDealKey() == key)
                return deal;
        return nullptr;
    }
    std::vector<std::shared_ptr<const CDealRecord>> GetDealList() const override { return deals; }
    // The deals the cache holds.
    std::vector<std::shared_ptr<const CDealRecord>> deals;

private:
    std::string Name() const { return m_side == 1 ? "deleted deals" : "live deals"; }
    int32_t m_side;
    Journal& m_journal;
};

class FakeSummaryEntry : public IInstrumentSummary
{
public:
    explicit FakeSummaryEntry(Journal& journal) : m_journal(journal) {}
    void Record(const CDealSummary&) override { m_journal.push_back("summary recorded"); }
    std::unique_ptr<CDealSummary> CopyCurrentSummary() const override { return nullptr; }
    void Refresh(const CDealSummary*, bool) override {}

private:
    Journal& m_journal;
};

class FakePriceSummaries : public ISessionPriceSummaries
{
public:
    explicit FakePriceSummaries(Journal& journal) : m_journal(journal) {}
    bool enabled = false;
    CUserId filter;
    void Reset() override { m_journal.push_back("summaries reset"); }
    void Enable(bool on) override { enabled = on; }
    void SetTraderFilter(const CUserId& trader) override { filter = trader; }
    void AddInstrument(const CInstLocator& instrument, const IZQRecordReg&) override
    {
        m_journal.push_back("summaries add " + std::to_string(instrument.GetInstrumentId()));
    }
    void RemoveInstrument(const CInstLocator& instrument) override
    {
        m_journal.push_back("summaries remove " + std::to_string(instrument.GetInstrumentId()));
    }
    void UpdatePrice(const CZQRecord& record) override
    {
        m_journal.push_back("summaries update " + std::to_string(record.GetInstLocator().GetInstrumentId()));
    }
    void ReplacePrice(const CZQRecord&, const CZQRecord& record) override
    {
        m_journal.push_back("summaries replace " + std::to_string(record.GetInstLocator().GetInstrumentId()));
    }
    void RemovePrice(const CZQRecord& record) override
    {
        m_journal.push_back("summaries remove price " + std::to_string(record.GetInstLocator().GetInstrumentId()));
    }
    const CPriceSummary* GetSummary(const CInstLocator&) const override { return nullptr; }

private:
    Journal& m_journal;
};

class FakeImpliedPrices : public ISessionImpliedPrices
{
public:
    explicit FakeImpliedPrices(Journal& journal) : m_journal(journal) {}
    bool frontEnd = true;
    bool external = true;

    void Configure(int32_t depth, bool fromIndicative, bool recalculate) override
    {
        m_journal.push_back("implied configure " + std::to_string(depth) + " " + std::to_string(fromIndicative) +
                            " " + std::to_string(recalculate));
    }
    void OnPriceInserted(const CZQRecord&) override { m_journal.push_back("implied inserted"); }
    void OnPriceUpdated(const CZQRecord* previous, const CZQRecord&) override
    {
        m_journal.push_back(previous ? "implied updated" : "implied updated without previous");
    }
    void NotifyPrice(const CZQRecord&) override { m_journal.push_back("implied notice"); }
    bool ApplyServerImpliedInsert(const CoreActionTypes::CBaseAction&) override { return external; }
    bool ApplyServerImpliedDelete(const CoreActionTypes::CBaseAction&) override { return external; }
    void StopForPriceReload() override
    {
        frontEnd = external = false;
        m_journal.push_back("implied stop");
    }
    void EnableAll() override
    {
        frontEnd = external = true;
        m_journal.push_back("implied enable");
    }
    bool IsFrontEndEnabled() const override { return frontEnd; }
    bool IsExternalEnabled() const override { return external; }
    void StaticDataReloaded() override { m_journal.push_back("implied static data"); }
    void ReloadAndRecalculate() override { m_journal.push_back("implied recalculate"); }
    void WithdrawAll() override { m_journal.push_back("implied withdraw"); }
    void UnregisterAll() override { m_journal.push_back("implied unregister"); }
    void MarkForRecalculation() override { m_journal.push_back("implied mark"); }
    bool RunDeferredWork() override { return true; }
    // Ties are broken by order id when set; else no two prices differ.
    bool tieBreakByOrder = false;
    // Appends a deal's actions when set.
    std::function<void(const CZQRecord&, const CZQRecord::CQuantity&, const CActionTarget&,
                       CoreActionTypes::CMultiActionRecord&)>
        dealActions;
    bool ComparePricesTieBreak(const CZQRecord& first, const CZQRecord& second) const override
    {
        return tieBreakByOrder &&
               second.GetPriceLocator().GetOrderId().Get() < first.GetPriceLocator().GetOrderId().Get();
    }
    void DealOnImpliedPrice(const CZQRecord& price, const CZQRecord::CQuantity& quantity, const CActionTarget& target,
                            CoreActionTypes::CMultiActionRecord& package, bool) override
    {
        m_journal.push_back("implied deal");
        if (dealActions)
            dealActions(price, quantity, target, package);
    }

private:
    Journal& m_journal;
};

class FakePriceCache : public ISessionPriceCache
{
public:
    explicit FakePriceCache(Journal& journal) : m_journal(journal) {}
    void NotifyChangeSubscribers() override { m_journal.push_back("price cache notifies"); }

private:
    Journal& m_journal;
};

class FakeInstrumentDealCache : public ISessionInstrumentDealCache
{
public:
    explicit FakeInstrumentDealCache(Journal& journal) : m_journal(journal) {}
    void AddDeal(const CDealRecord&, bool live) override
    {
        m_journal.push_back(std::string("instrument deals add ") + (live ? "live" : "deleted"));
    }
    void RegisterObserver(const CInstLocator& instrument, IInstrumentDealObserver&) override
    {
        m_journal.push_back("instrument deals observer " + std::to_string(instrument.GetInstrumentId()));
    }
    void UnregisterObserver(IInstrumentDealObserver&) override { m_journal.push_back("instrument deals observer gone"); }

private:
    Journal& m_journal;
};

// Writes down the pushed elements it is handed; requests are not expected.
class FakeMarketEventsCache : public ISessionMarketEventsCache
{
public:
    explicit FakeMarketEventsCache(Journal& journal) : m_journal(journal) {}

    std::map<uint32_t, std::vector<CStartableEvent>> events;
    std::vector<CStartableEvent> GetStartableEvents(const CInstLocator& instrument) const override
    {
        const auto found = events.find(instrument.GetInstrumentId());
        return found == events.end() ? std::vector<CStartableEvent>{} : found->second;
    }
    void InsertMarketEvent(const CMarketEventPtr&) override { Unexpected(); }
    void DeleteMarketEvents(const CIds&) override { Unexpected(); }
    void DeleteMarketEvent(int32_t) override { Unexpected(); }
    void UpdateMarketEventStatus(const CIds&, int32_t) override { Unexpected(); }
    bool Contains(int32_t) const override { return false; }
    CMarketEventPtr GetMarketEvent(int32_t) const override { return nullptr; }
    void ForEachMarketEvent(const CVisit&) const override {}
    void OnMarketEventInserted(const CMarketEventPtr& event) override
    {
        m_journal.push_back("events cache insert " + std::to_string(event->GetId()));
    }
    void OnMarketEventDeleted(int32_t id) override { m_journal.push_back("events cache delete " + std::to_string(id)); }
    void OnMarketEventStatusChanged(int32_t id, int32_t status) override
    {
        m_journal.push_back("events cache status " + std::to_string(id) + " " + std::to_string(status));
    }

private:
    [[noreturn]] static void Unexpected() { throw std::logic_error("no market-event requests in this test"); }
    Journal& m_journal;
};

class FakeTimeRefresher : public ISessionTimeRefresher
{
public:
    explicit FakeTimeRefresher(Journal& journal) : m_journal(journal) {}
    bool hasTime = false;
    CSystemTime lastTime;
    bool accepted = true;
    void Start(uint32_t periodMs) override { m_journal.push_back("time refresher start " + std::to_string(periodMs)); }
    void Stop() override { m_journal.push_back("time refresher stop"); }
    void RefreshNow() override { m_journal.push_back("time refresher now"); }
    bool GetLastServerTime(CSystemTime& time) const override
    {
        if (hasTime)
            time = lastTime;
        return hasTime;
    }
    bool OfferLastServerTime(ISessionTradingDB&) override
    {
        m_journal.push_back("time offered");
        return accepted;
    }

private:
    Journal& m_journal;
};

// Makes the fakes above and keeps a pointer to the last of each kind.
class FakeSessionFactory : public IOrdoSessionFactory
{
public:
    explicit FakeSessionFactory(Journal& journal) : m_journal(journal) {}

    // Applied to each trading database as it is made.
    std::function<void(FakeTradingDB&)> setUpDatabase;
    bool dealCachesReset = true;

    FakeTradingDB* database = nullptr;
    FakeRecordReg* registry = nullptr;
    FakeDealCache* liveDeals = nullptr;
    FakeDealCache* deletedDeals = nullptr;
    FakePriceSummaries* summaries = nullptr;
    FakeImpliedPrices* implied = nullptr;
    FakePriceCache* priceCache = nullptr;
    FakeInstrumentDealCache* instrumentDeals = nullptr;
    FakeMarketEventsCache* marketEvents = nullptr;
    FakeTimeRefresher* refresher = nullptr;
    int priceCachesMade = 0;
    // Caches made for a session (the empty ones are not counted).
    int marketEventsCachesMade = 0;
    // Making a cache for a session throws this text, when set.
    std::string marketEventsFailure;
    int32_t lastInstrumentDealCacheSize = 0;

    std::unique_ptr<ISessionTradingDB> MakeTradingDB() override
    {
        auto made = std::make_unique<FakeTradingDB>(m_journal);
        database = made.get();
        if (setUpDatabase)
            setUpDatabase(*made);
        return made;
    }
    std::unique_ptr<ISessionDealCache> MakeDealCache(int32_t side) override
    {
        auto made = std::make_unique<FakeDealCache>(side, m_journal);
        made->resets = dealCachesReset;
        (side == 1 ? deletedDeals : liveDeals) = made.get();
        return made;
    }
    std::unique_ptr<IZQRecordReg> MakeRecordReg(ISessionTradingDB&) override
    {
        auto made = std::make_unique<FakeRecordReg>();
        registry = made.get();
        return made;
    }
    std::unique_ptr<ISessionPriceSummaries> MakePriceSummaries() override
    {
        auto made = std::make_unique<FakePriceSummaries>(m_journal);
        summaries = made.get();
        return made;
    }
    std::unique_ptr<ISessionImpliedPrices> MakeImpliedPrices(ISessionTradingDB&, IZQRecordReg&, COrdoSession&) override
    {
        auto made = std::make_unique<FakeImpliedPrices>(m_journal);
        implied = made.get();
        return made;
    }
    std::unique_ptr<IInstrumentSummary> MakeInstrumentSummary() override
    {
        return std::make_unique<FakeSummaryEntry>(m_journal);
    }
    std::unique_ptr<ISessionPriceCache> MakePriceCache(COrdoSession&) override
    {
        ++priceCachesMade;
        auto made = std::make_unique<FakePriceCache>(m_journal);
        priceCache = made.get();
        return made;
    }
    std::unique_ptr<ISessionInstrumentDealCache> MakeInstrumentDealCache(int32_t size) override
    {
        lastInstrumentDealCacheSize = size;
        auto made = std::make_unique<FakeInstrumentDealCache>(m_journal);
        instrumentDeals = made.get();
        return made;
    }
    std::unique_ptr<ISessionMarketEventsCache> MakeMarketEventsCache(COrdoSession* session) override
    {
        if (session && !marketEventsFailure.empty())
            throw std::runtime_error(marketEventsFailure);
        if (session)
            ++marketEventsCachesMade;
        auto made = std::make_unique<FakeMarketEventsCache>(m_journal);
        marketEvents = made.get();
        return made;
    }
    std::unique_ptr<ISessionTimeRefresher> MakeTimeRefresher(CClientPackageStorage&, CDelayedActionMgr&,
                                                             ClientConnection::IClientConnectionMgr&,
                                                             CSessionLocator) override
    {
        auto made = std::make_unique<FakeTimeRefresher>(m_journal);
        refresher = made.get();
        return made;
    }

private:
    Journal& m_journal;
};
}
