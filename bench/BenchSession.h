#pragma once
// The parts a benchmark needs to run the program's own session without a
// server: the account, the chat side, the price colour durations (no
// held-back deletes), a clock that moves when told, a window loop that runs
// nothing (the benchmark runs the timed callbacks itself), the client's
// subscription set granted every instrument's prices, and a session of one
// account over instruments 1 to N in one group, with the interest registry
// and an interest context over them.
#include "actions/ActionKindRegistration.h"
#include "actions/ClientNegotiationObserver.h"
#include "actions/PriceDelAction.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceUpdAction.h"
#include "app/shell/ZentryUserInterfaceHooks.h"
#include "NetUtils/ConnectionProxy.h"
#include "NetUtils/KeyDirectory.h"
#include "packages/MarketEventPackages.h"
#include "packages/ModulePackageKinds.h"
#include "packages/TradingStaticDataLists.h"
#include "session/ClientConnection.h"
#include "staticdata/instruments/InstCollectionListPackage.h"
#include "staticdata/tradingdb/StaticDataPackageKinds.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/InterestReg.h"
#include "grid/objects/InstrumentsInGroupBuilder.h"
#include "packages/InstPermissionRecord.h"
#include "packages/NetPackageFactory.h"
#include "packages/OrderStateName.h"
#include "platform/threads/MessageWindow.h"
#include "platform/threads/WindowThreadLoop.h"
#include "platform/time/MonotonicClock.h"
#include "prices/OrdoSessionFactory.h"
#include "prices/registry/ClientInstLocSubscriptions.h"
#include "prices/registry/ZentryServerActionProcessor.h"
#include "records/ActionTarget.h"
#include "records/BlobField.h"
#include "records/ManifestManagerImpl.h"
#include "records/RecordTypes.h"
#include "records/SerializerContainer.h"
#include "records/ZQRecord.h"
#include "session/ChatCollection.h"
#include "session/ClientConnectionMgr.h"
#include "session/ClientConnectionParams.h"
#include "session/ClientCore.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/PriceColourDurations.h"
#include "session/ServerSessionAccount.h"
#include "session/ZentryInternalNotification.h"
#include "settings/SessionSettingsSource.h"
#include "settings/ToolsOptionsManager.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/TradingModule.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace benchsession
{
using Clock = std::chrono::steady_clock;
using Zentry::ServerConnection::COrdoCollection;
using Zentry::ServerConnection::COrdoSession;

constexpr int32_t kAccount = 7;
constexpr int kMaxBatchEndCalls = 8;

inline double Nanoseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::nano>(to - from).count();
}

// The processor time this thread has had, in nanoseconds: a busy figure
// that leaves out the time a loaded machine kept the thread off its core.
inline double ThreadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

inline double Percentile(std::vector<double> samples, double fraction)
{
    if (samples.empty())
        return 0;
    const size_t at = static_cast<size_t>(fraction * static_cast<double>(samples.size() - 1));
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(at), samples.end());
    return samples[at];
}

inline double Sum(const std::vector<double>& samples)
{
    double sum = 0;
    for (const double sample : samples)
        sum += sample;
    return sum;
}

inline double Mean(const std::vector<double>& samples)
{
    return samples.empty() ? 0 : Sum(samples) / static_cast<double>(samples.size());
}

// The record types and the process-wide action kinds, once.
inline void InitialiseRecordsAndActions()
{
    static const bool initialised = [] {
        static CapabilityManifest::impl::CManifestManagerImpl manifests;
        InitialiseRecordTypes(manifests);
        CoreActionTypes::RegisterProcessWideActionKinds();
        return true;
    }();
    (void)initialised;
}

class CBenchAccount : public Zentry::ServerConnection::IServerSessionAccount
{
public:
    int32_t GetId() const override { return kAccount; }
    std::wstring GetName() const override { return L"Bench"; }
    bool HasFlags(uint32_t flags) const override { return (m_flags & flags) == flags; }
    void SetFlags(uint32_t flags) override { m_flags |= flags; }
    void ClearFlags(uint32_t flags) override { m_flags &= ~flags; }
    void RestorePendingChanges() override {}
    bool TakeFirstPendingChange(std::wstring&) override { return false; }
    void SetPassword(const std::wstring&) override {}
    void ApplyCredentials(ClientConnection::IClientConnectionSetup&, CSessionLocator) override {}
    void ApplyPassword(ClientConnection::IClientConnectionSetup&, CSessionLocator) override {}
    int32_t GetReconnectIntervalSeconds() const override { return 0; }
    void Disconnect() override {}
    void CompanyInFocusChanged(const CUserId&) override {}

private:
    uint32_t m_flags = 0;
};

class CNoChat : public nsChat::IChatCollection
{
public:
    bool HandlePackage(const CorePackageTypes::CPackage&) override { return false; }
    bool HandleConnectionProgress(const CorePackageTypes::CPackage&) override { return false; }
};

class CNoHoldBack : public Zentry::ServerConnection::IPriceColourDurations
{
public:
    uint32_t GetDeletedPriceDurationMs() const override { return 0; }
    uint32_t GetDealtOrderDurationMs() const override { return 0; }
};

class CSteppedClock : public platform::IMonotonicClock
{
public:
    uint64_t NowMs() const override { return m_now; }
    std::unique_ptr<platform::IEventGroup> CreateEventGroup(unsigned count) override
    {
        return platform::GetSystemMonotonicClock().CreateEventGroup(count);
    }
    void Advance(uint64_t ms) { m_now += ms; }

private:
    uint64_t m_now = 1000;
};

class CIdleLoop : public platform::IWindowThreadLoop
{
public:
    bool Post(Work) override { return true; }
    TimerId SetTimer(uint32_t, TimerCallback) override { return ++m_timers; }
    void KillTimer(TimerId) override {}

private:
    TimerId m_timers = 0;
};

class CAllPrices : public CClientInstLocSubscriptions
{
public:
    CAllPrices()
    {
        Start(kAccount, 0, 0, true, true);
        SetClientInstLocSubscriptions(this);
    }
    ~CAllPrices() override { SetClientInstLocSubscriptions(nullptr); }
    bool SendSubscriptionPacket(int32_t, CUpdateInstLocSubscriptionsPacket&) override { return true; }
    void ScheduleFlush() override {}
    const CInstCollection* GetInstrumentCollection(int32_t) override { return nullptr; }
};

// What a client that connects to the scripted trading server uses besides:
// the serializers the default negotiation gives, the package kinds of a
// session's load (registered once), the key directory that holds the
// server's public key, and an account that knows it.
inline std::shared_ptr<CSerializerContainer> NegotiatedSerializers()
{
    static CDefaultClientNegotiationObserver observer;
    return observer.Negotiate(CapabilityManifest::CManifest());
}

inline void RegisterSessionPackageKinds()
{
    static const bool registered = [] {
        CorePackageTypes::INetPackageFactory& packages = CorePackageTypes::GetNetPackageFactory();
        CClientConnection::RegisterPackageKinds(packages);
        RegisterStaticDataPackageKinds(packages);
        RegisterInstCollectionPackageKinds(packages);
        RegisterTradingStaticDataPackages(packages);
        RegisterMarketEventPackages(packages);
        CorePackageTypes::RegisterModulePackageKinds(packages);
        return true;
    }();
    (void)registered;
}

inline CKeyDirectory ServerKeys(const std::vector<uint8_t>& publicKey)
{
    KeyDescriptor descriptor;
    descriptor.keyKind = CKeyDirectory::kPublicKey;
    descriptor.strength = CKeyDirectory::kEnhanced;
    CKeyDirectory directory;
    directory.AddKey({L"127.0.0.1", L"localhost"}, false, descriptor, publicKey);
    return directory;
}

// The account, which knows the server's public key: the connection is
// authenticated as a trader's is.
class CKeyedAccount : public CBenchAccount
{
public:
    explicit CKeyedAccount(CKeyDirectory keys) : m_keys(std::move(keys)) {}
    void ApplyCredentials(ClientConnection::IClientConnectionSetup& manager, CSessionLocator connector) override
    {
        manager.SetKeyDirectory(connector, m_keys);
    }

private:
    CKeyDirectory m_keys;
};

// A configuration folder of the benchmark's own with the tools options and
// the session settings over them, and the user interface hooks; the folder
// goes with the object.
class CBenchSettings
{
public:
    explicit CBenchSettings(const std::string& name)
        : m_folder(std::filesystem::temp_directory_path() / ("zentry-bench-" + name + "-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(m_folder);
        CToolsOptionsManager::ReleaseInstance();
        m_options = &CToolsOptionsManager::Instance(m_folder.wstring().c_str(), nullptr);
        m_settings = std::make_unique<CSessionSettingsSource>(*m_options);
        m_hooks = std::make_unique<CZentryUserInterfaceHooks>(nullptr);
    }
    ~CBenchSettings()
    {
        m_settings.reset();
        CToolsOptionsManager::ReleaseInstance();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    CBenchSettings(const CBenchSettings&) = delete;
    CBenchSettings& operator=(const CBenchSettings&) = delete;

    CSessionSettingsSource& Settings() { return *m_settings; }
    CZentryUserInterfaceHooks& Hooks() { return *m_hooks; }

private:
    std::filesystem::path m_folder;
    CToolsOptionsManager* m_options = nullptr;
    std::unique_ptr<CSessionSettingsSource> m_settings;
    std::unique_ptr<CZentryUserInterfaceHooks> m_hooks;
};

// The program's client side of one session that connects to the scripted
// trading server on 127.0.0.1 with the default negotiation: its settings,
// its timed callbacks and client core (both tell the window given when the
// window thread has work), the account that knows the server's key, and
// the session, every price of every instrument wanted.
class CConnectingClient
{
public:
    static constexpr uint32_t kPackagesArrived = platform::WM_APP + 1;
    static constexpr uint32_t kCallbacksDue = platform::WM_APP + 2;

    // The connection log goes to the log given, when one is.
    CConnectingClient(const std::string& name, CKeyDirectory keys, platform::IMessageWindow& window,
                      IConnectionLog* log = nullptr)
        : m_settings(name), m_account(std::move(keys))
    {
        InitialiseRecordsAndActions();
        RegisterSessionPackageKinds();
        if (!m_delayed.Start())
            throw std::runtime_error("the timed callbacks did not start");
        m_delayed.SetNotifyWindow(&window, kCallbacksDue);
        m_core = std::make_unique<CClientCore>(
            m_delayed,
            [this, log](IStorePackages& store) {
                auto manager = std::make_unique<CClientConnectionMgr>(
                    L"Zentry", 3, store, CorePackageTypes::GetNetPackageFactory(),
                    CClientConnectionParams::kClientVersion, m_manifests,
                    [](CSessionLocator, const CServerLoginResponse&, CSessionContext&) {
                        return NegotiatedSerializers();
                    });
                if (log)
                    manager->SetConnectionLog(log);
                return manager;
            },
            [](CClientPackageStorage&) { return std::make_unique<CNoChat>(); },
            CClientCore::CCollectionServices{m_processor, m_durations, m_settings.Hooks(), nullptr});
        m_core->GetPackageStore().SetConsumerWindow(&window, kPackagesArrived);
        m_session = std::make_unique<COrdoSession>(
            m_account, *m_core, m_delayed,
            COrdoSession::CServices{m_factory, m_settings.Settings(), m_settings.Hooks()});
    }
    ~CConnectingClient()
    {
        m_core->GetPackageStore().SetConsumerWindow(nullptr, 0);
        m_session.reset();
        m_core.reset();
        m_delayed.SetNotifyWindow(nullptr, 0);
        m_delayed.Stop();
    }
    CConnectingClient(const CConnectingClient&) = delete;
    CConnectingClient& operator=(const CConnectingClient&) = delete;

    // Connects (key exchange and login included) and starts the session;
    // its prices load afterwards.
    void Start(uint16_t port)
    {
        class CQuietProgress : public Zentry::ServerConnection::ISessionProgress
        {
        public:
            void SetText(const std::wstring&) override {}
        };
        Zentry::ServerConnection::CServerSession::CServerDetails details;
        details.host = L"127.0.0.1";
        details.port = port;
        details.keepAliveSeconds = 120;
        std::wstring message;
        if (!m_session->Connect(L"Trading", details, false, nullptr, message))
            throw std::runtime_error("the session did not connect");
        CQuietProgress progress;
        m_session->Start(progress);
        m_session->AfterStart();
    }
    // The window thread's work: the packages that arrived, then the timed
    // callbacks that are due.
    void RunWindowThreadWork()
    {
        m_core->ProcessArrivedPackages();
        if (m_delayed.GetReadyCount() != 0)
            m_delayed.ExecuteReady();
    }

    COrdoSession& Session() { return *m_session; }
    const COrdoSession& Session() const { return *m_session; }
    COrdoCollection& Sessions() { return m_core->GetSessionCollection(); }
    CClientCore::CDelayedActionMgr& Delayed() { return m_delayed; }

private:
    CBenchSettings m_settings;
    CClientCore::CDelayedActionMgr m_delayed;
    CapabilityManifest::impl::CManifestManagerImpl m_manifests;
    Zentry::ServerConnection::CZentryServerActionProcessor m_processor;
    CAllPrices m_subscriptions;
    CNoHoldBack m_durations;
    CKeyedAccount m_account;
    CTradingSessionParts m_parts;
    Zentry::ServerConnection::COrdoSessionFactory m_factory{m_parts};
    std::unique_ptr<CClientCore> m_core;
    std::unique_ptr<COrdoSession> m_session;
};

// One account's session over instruments 1 to `instruments`, all in group 1
// (its guid's first word `groupGuid`), every instrument visible.
class CBenchSession
{
public:
    CBenchSession(const char* name, int32_t instruments, uint32_t groupGuid)
        : m_instruments(instruments), m_settings(name)
    {
        InitialiseRecordsAndActions();
        if (!m_delayed.Start())
            throw std::runtime_error("the timed callbacks did not start");
        m_core = std::make_unique<CClientCore>(
            m_delayed,
            [this](IStorePackages& store) {
                return std::make_unique<CClientConnectionMgr>(
                    L"Zentry", 3, store, m_packages, CClientConnectionParams::kClientVersion, m_manifests,
                    [](CSessionLocator, const CServerLoginResponse&, CSessionContext&) {
                        return std::make_shared<CSerializerContainer>();
                    });
            },
            [](CClientPackageStorage&) { return std::make_unique<CNoChat>(); },
            CClientCore::CCollectionServices{m_processor, m_durations, m_settings.Hooks(), nullptr});
        m_session = std::make_unique<COrdoSession>(
            m_account, *m_core, m_delayed,
            COrdoSession::CServices{m_factory, m_settings.Settings(), m_settings.Hooks()});
        FillTradingDB(m_session->GetTradingDB(), instruments, groupGuid);
        m_registry = std::make_unique<CInterestReg>(&Sessions(), nullptr, &m_delayed, m_loop, m_passClock);
        m_context = std::make_unique<CInterestContext>(nullptr, &Sessions(), nullptr, m_registry.get(), nullptr,
                                                       &m_delayed, nullptr);
    }
    ~CBenchSession()
    {
        m_context.reset();
        m_registry.reset();
        m_session.reset();
        m_core.reset();
        m_delayed.Stop();
    }
    CBenchSession(const CBenchSession&) = delete;
    CBenchSession& operator=(const CBenchSession&) = delete;

    COrdoCollection& Sessions() { return m_core->GetSessionCollection(); }
    COrdoSession& Session() { return *m_session; }
    CInterestReg& Registry() { return *m_registry; }
    CInterestContext& Context() { return *m_context; }
    CSteppedClock& PassClock() { return m_passClock; }
    CClientCore::CDelayedActionMgr& Delayed() { return m_delayed; }
    const InstrumentGroups::CInstrumentGroup* Group(uint32_t groupGuid)
    {
        GUID guid{};
        guid.Data1 = groupGuid;
        return m_session->GetTradingDB().GetInstCollection().GetInstrumentGroups().FindGroup(guid);
    }

    // The price reload: every record given, then the load ends.
    void Reload(std::vector<std::unique_ptr<CZQRecord>> records)
    {
        Sessions().ProcessInternalNotification(
            *m_session, CZentryInternalNotification(kAccount, CZentryInternalNotification::PricesReloading));
        for (auto& record : records)
            Sessions().ProcessAction(*m_session, CPriceInsAction(std::move(record), OrderTrackingTypes::OrderInserted),
                                     Zentry::FlashingOn);
        m_session->SetPricesLoaded(false);
        Sessions().ProcessEndOfBatch();
    }

    // The window thread's share of the timed callbacks: while the collection
    // has its batch end queued, the ready callbacks run (the wait for the
    // callback thread to hand them over is not timed); the time they took.
    // With cpu, the thread's processor time of the callbacks is added to it.
    double RunQueuedBatchEnds(double* cpu = nullptr)
    {
        double elapsed = 0;
        void* const collection = &Sessions();
        for (size_t ran = 0; ran < kMaxBatchEndCalls && m_delayed.HasPending(collection);)
        {
            if (m_delayed.GetReadyCount() == 0)
            {
                std::this_thread::yield();
                continue;
            }
            const double cpuStart = cpu ? ThreadCpuNanoseconds() : 0;
            const auto start = Clock::now();
            ran += m_delayed.ExecuteReady();
            elapsed += Nanoseconds(start, Clock::now());
            if (cpu)
                *cpu += ThreadCpuNanoseconds() - cpuStart;
        }
        return elapsed;
    }

private:
    static void FillTradingDB(CClientTradingDB& database, int32_t instruments, uint32_t groupGuid)
    {
        CInstCollection& collection = database.GetInstCollection();
        for (int32_t id = 1; id <= instruments; ++id)
        {
            std::unique_ptr<CInstTypeBase> instrument = std::make_unique<CInstTypeAtomic>(
                static_cast<uint32_t>(id), L"I" + std::to_wstring(id), L"Instrument " + std::to_wstring(id));
            instrument->SetFlags(instrument->GetFlags() | CInstTypeBase::FlagLiveInstrument);
            collection.AddInstrument(instrument);
        }
        // The group's section as the server sends it.
        CBlobField groups(1 << 16, nullptr, 3);
        groups.WriteInt32(1);
        {
            CBlobField::CWritableBloblet section(groups);
            groups.WriteUInt8(1);
            groups.WriteInt32(1);
            groups.WriteInt32(-1);
            groups.WriteStdString(L"Group 1");
            groups.WriteUInt32(0);
            groups.WriteInt32(-1);
            groups.WriteInt32(0);
            GUID guid{};
            guid.Data1 = groupGuid;
            groups.WriteUInt32(guid.Data1);
            groups.WriteInt16(0);
            groups.WriteInt16(0);
            groups.WriteSizedBytes(guid.Data4, 8);
            groups.WriteInt32(instruments);
            for (int32_t member = 1; member <= instruments; ++member)
                groups.WriteInt32(member);
        }
        groups.SeekToBegin();
        if (!collection.GetInstrumentGroups().Read(groups))
            throw std::runtime_error("the instrument groups did not read");
        database.GetPermissions().AddPendingRecord(CInstPermissionRecord(
            CInstLocator(CInstLocator::kWildcard, 0, 0, 0, 0), 0, 0, CInstrumentsInGroupBuilder::kViewPermission));
        if (!database.GetPermissions().BuildInstrumentTree())
            throw std::runtime_error("the permissions did not build");
    }

    int32_t m_instruments;
    CBenchSettings m_settings;
    CClientCore::CDelayedActionMgr m_delayed;
    CorePackageTypes::CNetPackageFactory m_packages;
    CapabilityManifest::impl::CManifestManagerImpl m_manifests;
    Zentry::ServerConnection::CZentryServerActionProcessor m_processor;
    CAllPrices m_subscriptions;
    CNoHoldBack m_durations;
    CBenchAccount m_account;
    CTradingSessionParts m_parts;
    Zentry::ServerConnection::COrdoSessionFactory m_factory{m_parts};
    std::unique_ptr<CClientCore> m_core;
    std::unique_ptr<COrdoSession> m_session;
    CSteppedClock m_passClock;
    CIdleLoop m_loop;
    std::unique_ptr<CInterestReg> m_registry;
    std::unique_ptr<CInterestContext> m_context;
};
}
