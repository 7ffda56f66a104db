// Live prices into group objects: a session of the program's own parts (client
// core, session collection, server-action processor, price registry) with
// 2000 instruments in 20 groups of 100, and 20 group objects of depth 3 and 8
// fields on one sheet, one per group, registered with the interest registry.
// Price actions (inserts, updates and deletes: 25/50/25, so the book keeps
// its size) come at 10 000 or 50 000 a second, one package a millisecond;
// after each package the collection's batch end runs, and the registry's
// redraw pass runs when the last one ended 50 ms before, on a clock that
// moves a millisecond per package. The pass only starts when the batch end
// publishes that the server events are processed, which it skips while a
// session's implied-price work reports work; the engine reports work for
// every batch that moved a best price, even with no relation to recalculate.
// The collection then queues its batch end again as a timed callback, and
// the window thread runs the due callbacks before the next package. With
// rerun 0 that is all; with rerun 1 the batch end is also called again
// straight away until the session is idle. Five seconds of that stream:
//
// - action_*: one action through the session collection (price registry,
//   then every subscriber); route_*: the interest registry's share of it
//   (routing the action to the objects and marking them), also as the mean
//   per kind of action (route_ins, route_upd, route_del).
// - pass_*: one redraw pass (every marked object redrawn into the grid);
//   writes/pass: the cells the pass stored, cells/pass: the distinct ones.
// - base_*: the baseline: the styles of the cells a pass wrote, as the pass
//   left them, stored once each straight into a grid model of the same
//   shape; x_base: the pass against it (p50 over p50).
// - us/s: the window thread's time per second of stream (actions, batch
//   ends with their queued repeats, and passes), and base_us/s the
//   baseline's per second; busy_ends: the packages after which nothing was
//   published before the next one.
// - busy%: the window thread's processor time (its thread clock) over the
//   same parts per second of stream; busy_wall%: us/s as a share, by the
//   wall clock, which also counts the time a loaded machine kept the thread
//   off its core.
//
// The objects show 20 or 100 lines each (a screenful, or the whole group's
// first third); the book starts at 4 bids and 4 asks per instrument, so every
// object holds 300 lines of 8 cells behind its visible ones.
//
// LivePricesWithObjects puts the same group objects (20 lines) on a sheet
// with 200 prices objects (depths 1 to 10, 8 fields) and 50 aggregated
// prices objects (levels 1 to 10, 8 fields) below them, each on an
// instrument of its own, named by a standard specifier of the program's own
// instrument source registry: 20 000 more live cells, under the same stream,
// pass and baseline. The book starts at 4 or at 10 prices a side for every
// instrument (book 10 starts with every depth the objects show filled; the
// stream keeps the book's size on average, not each instrument's). obj_cells/pass: the cells of the prices and aggregated
// objects among a pass's distinct ones; route_obj_ns: the registry's mean
// share of an action on an instrument that such an object shows. With
// objects 0 the sheet holds the group objects alone.
#include "bench/BenchSession.h"

#include "actions/ActionKindRegistration.h"
#include "actions/PriceDelAction.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceUpdAction.h"
#include "app/shell/ZentryUserInterfaceHooks.h"
#include "features/instruments/InstrumentSourceRegistry.h"
#include "features/instruments/InterestSubscriberMaker.h"
#include "features/instruments/RollingTrigger.h"
#include "features/instruments/StandardInstrumentSource.h"
#include "features/instruments/StandardInstrumentSpecifier.h"
#include "grid/interests/AggregatedInterest.h"
#include "grid/interests/BidAskFieldsList.h"
#include "grid/interests/InstrumentGroupInterest.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/InterestReg.h"
#include "grid/interests/PricesInterest.h"
#include "grid/objects/InstrumentsInGroupBuilder.h"
#include "packages/InstPermissionRecord.h"
#include "packages/NetPackageFactory.h"
#include "packages/OrderStateName.h"
#include "platform/gridmodel/GXData.h"
#include "platform/gridmodel/GXGridCore.h"
#include "platform/gridmodel/GXGridParam.h"
#include "platform/text/Guid.h"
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
#include "session/ZQRecordReg.h"
#include "session/ZentryInternalNotification.h"
#include "settings/SessionSettingsSource.h"
#include "settings/ToolsOptionsManager.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/TradingModule.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
using Zentry::ServerConnection::COrdoCollection;
using Zentry::ServerConnection::COrdoSession;

using benchsession::kAccount;
constexpr int32_t kGroups = 20;
constexpr int32_t kPerGroup = 100;
constexpr int32_t kInstruments = kGroups * kPerGroup;
constexpr int32_t kDepth = 3;
constexpr int32_t kLevelsPerSide = 4;
// The prices and aggregated objects of the mixed sheet: each shows items 0
// to kObjectDepth - 1 of 8 fields.
constexpr int32_t kObjectDepth = 10;
// Instruments of the prices objects: 1, 11, 21, ...; of the aggregated
// objects: 6, 46, 86, ... (never one of a prices object).
constexpr int32_t kPricesStride = 10;
constexpr int32_t kAggregatedFirst = 6;
constexpr int32_t kAggregatedStride = 40;
constexpr uint32_t kGuidBase = 0x6200;
constexpr uint64_t kStreamMs = 5000;
using benchsession::kMaxBatchEndCalls;

using benchsession::CAllPrices;
using benchsession::CBenchAccount;
using benchsession::CIdleLoop;
using benchsession::CNoChat;
using benchsession::CNoHoldBack;
using benchsession::CSteppedClock;
using benchsession::Mean;
using benchsession::Nanoseconds;
using benchsession::Percentile;
using benchsession::Sum;

// Grid data that counts the cells stored into it and keeps where.
class CCountingData : public gridmodel::CGXData
{
public:
    bool StoreStyleRowCol(gridmodel::ROWCOL row, gridmodel::ROWCOL col, const gridmodel::CGXStyle* style,
                          gridmodel::GXModifyType mt, int nType) override
    {
        if (nType == 0 && style)
            written.push_back(Key(row, col));
        return CGXData::StoreStyleRowCol(row, col, style, mt, nType);
    }
    std::vector<uint64_t> written;
};

// Stamps the clock when the collection publishes a price action to it; one
// subscribes before the interest registry and one after, so the two stamps
// bracket the registry's routing and marking.
class CStamp : public Zentry::ServerConnection::COrdoSubscriber
{
public:
    bool OnPriceInsert(COrdoSession&, const std::shared_ptr<const CPriceInsAction>&) override { return Stamp(); }
    bool OnPriceUpdate(COrdoSession&, const std::shared_ptr<CPriceUpdAction>&) override { return Stamp(); }
    bool OnPriceDelete(COrdoSession&, const std::shared_ptr<const CPriceDelAction>&, const CZQRecord&) override
    {
        return Stamp();
    }
    void OnServerEventsProcessed() override { ++processed; }
    Clock::time_point at{};
    int processed = 0;

private:
    bool Stamp()
    {
        at = Clock::now();
        return false;
    }
};

std::unique_ptr<CZQRecord> MakePrice(std::mt19937& random, int32_t order, int32_t instrument, int32_t side)
{
    auto record = std::make_unique<CZQRecord>(CInstLocator(static_cast<uint32_t>(instrument), 0, 0, 0, 0), side);
    const int64_t ticks = side == kBidSide ? 9900 + random() % 100 : 10000 + random() % 100;
    record->SetBidAskPrice(side, CZQRecord::CPrice(ticks, 100));
    record->SetQuantity(CZQRecord::CQuantity(1 + random() % 50));
    record->SetState(ZQS_FIRM);
    record->SetCompanyId(1 + static_cast<int32_t>(random() % 40));
    record->SetPriceLocator(CPriceLocator(CEngineId(1), COrderId(order)));
    record->SetPersistentOrderId(order);
    record->SetDateTime(CSystemTime(2024, 3, 0, 5, 10, static_cast<uint16_t>(random() % 60),
                                    static_cast<uint16_t>(random() % 60), 0));
    record->SetControlFlag(ZQQ_COUNTERPARTY_OK, true);
    return record;
}

// What a sheet holds: the group objects' visible lines, the prices and
// aggregated objects below them, and the book's prices a side at the start.
struct CSheetShape
{
    int32_t visibleLines = 20;
    int32_t pricesObjects = 0;
    int32_t aggregatedObjects = 0;
    int32_t levelsPerSide = kLevelsPerSide;
};

// The session and everything it runs in, the sheet and its objects.
class CLiveSheet
{
public:
    explicit CLiveSheet(const CSheetShape& shape)
    {
        benchsession::InitialiseRecordsAndActions();
        if (!m_delayed.Start())
            throw std::runtime_error("the timed callbacks did not start");
        m_folder = std::filesystem::temp_directory_path() / ("zentry-bench-redraw-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
        CToolsOptionsManager::ReleaseInstance();
        m_options = &CToolsOptionsManager::Instance(m_folder.wstring().c_str(), nullptr);
        m_settings = std::make_unique<CSessionSettingsSource>(*m_options);
        m_hooks = std::make_unique<CZentryUserInterfaceHooks>(nullptr);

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
            CClientCore::CCollectionServices{m_processor, m_durations, *m_hooks, nullptr});
        m_session = std::make_unique<COrdoSession>(
            m_account, *m_core, m_delayed, COrdoSession::CServices{m_factory, *m_settings, *m_hooks});
        FillTradingDB(m_session->GetTradingDB());

        COrdoCollection& sessions = Sessions();
        sessions.Subscribe(&m_beforeRegistry);
        m_registry = std::make_unique<CInterestReg>(&sessions, nullptr, &m_delayed, m_loop, m_passClock);
        sessions.Subscribe(&m_afterRegistry);
        m_context = std::make_unique<CInterestContext>(nullptr, &sessions, nullptr, m_registry.get(), nullptr,
                                                       &m_delayed, nullptr);

        // The price reload: the book of every instrument, then the load ends.
        sessions.ProcessInternalNotification(
            *m_session, CZentryInternalNotification(kAccount, CZentryInternalNotification::PricesReloading));
        for (int32_t instrument = 1; instrument <= kInstruments; ++instrument)
            for (const int32_t side : {kBidSide, kAskSide})
                for (int32_t level = 0; level < shape.levelsPerSide; ++level)
                    Insert(MakePrice(m_random, m_nextOrder++, instrument, side), nullptr);
        m_session->SetPricesLoaded(false);
        sessions.ProcessEndOfBatch();

        // The sheet: the objects one under the other, a blank line between;
        // the group objects first.
        const int32_t visibleLines = shape.visibleLines;
        auto data = std::make_unique<CCountingData>();
        m_data = data.get();
        m_grid.GetParam()->SetData(std::move(data));
        m_grid.GetParam()->EnableUndo(false);
        m_groupRows = static_cast<gridmodel::ROWCOL>(kGroups * (visibleLines + 1));
        const int32_t instrumentObjects = shape.pricesObjects + shape.aggregatedObjects;
        const auto rows = m_groupRows + static_cast<gridmodel::ROWCOL>(instrumentObjects * (kObjectDepth + 1));
        m_grid.SetRowCount(rows, gridmodel::kUpdateNone);
        m_grid.SetColCount(8, gridmodel::kUpdateNone);
        m_baseline.GetParam()->EnableUndo(false);
        m_baseline.SetRowCount(rows, gridmodel::kUpdateNone);
        m_baseline.SetColCount(8, gridmodel::kUpdateNone);

        CBidAskFieldsList fields;
        fields.AddField(1, CBidAskFieldsList::SideEither);  // instrument
        fields.AddField(13, CBidAskFieldsList::SideBid);    // company
        fields.AddField(4, CBidAskFieldsList::SideBid);     // quantity
        fields.AddField(3, CBidAskFieldsList::SideBid);     // price
        fields.AddField(3, CBidAskFieldsList::SideAsk);
        fields.AddField(4, CBidAskFieldsList::SideAsk);
        fields.AddField(13, CBidAskFieldsList::SideAsk);
        fields.AddField(15, CBidAskFieldsList::SideEither); // last update
        for (int32_t group = 0; group < kGroups; ++group)
        {
            GUID guid{};
            guid.Data1 = kGuidBase + static_cast<uint32_t>(group);
            auto object = std::make_unique<CInstrumentGroupInterest>(
                m_context.get(), &m_grid, static_cast<gridmodel::ROWCOL>(1 + group * (visibleLines + 1)), 1, kAccount, fields,
                nullptr, guid, group + 1, visibleLines, kDepth, 0, false, true, false, true, -1);
            object->OnPlaced();
            object->Update();
            m_objects.push_back(std::move(object));
        }
        if (shape.pricesObjects > 0 || shape.aggregatedObjects > 0)
            PlaceInstrumentObjects(shape);
        m_data->written.clear();
        static_cast<gridmodel::CGXData&>(m_baseline.GetData()) = static_cast<const gridmodel::CGXData&>(*m_data);
    }

    ~CLiveSheet()
    {
        for (auto& object : m_objects)
            object->OnRemoved();
        m_objects.clear();
        if (m_sources)
        {
            m_standardSource.reset();
            m_sources.reset();
            SetInterestSubscriberMaker(m_subscribersBefore);
        }
        m_context.reset();
        Sessions().Unsubscribe(&m_afterRegistry);
        m_registry.reset();
        Sessions().Unsubscribe(&m_beforeRegistry);
        m_session.reset();
        m_core.reset();
        m_settings.reset();
        CToolsOptionsManager::ReleaseInstance();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        m_delayed.Stop();
    }
    CLiveSheet(const CLiveSheet&) = delete;
    CLiveSheet& operator=(const CLiveSheet&) = delete;

    struct CFigures
    {
        std::vector<double> actions, routing, passes, baseline, writes, cells;
        // The registry's share by kind of action: insert, update, delete.
        std::vector<double> routingOf[3];
        // The registry's share of the actions on an instrument of a prices
        // or aggregated object; the cells of those objects a pass wrote.
        std::vector<double> routingObjects, objectCells;
        double actionTotal = 0;
        // The thread's processor time of everything timed.
        double cpuTotal = 0;
        int64_t busyBatchEnds = 0;
    };

    // The stream: rate actions a second for the stream's length.
    // With rerun, a batch end whose implied-price work reported work is
    // run again until the session is idle.
    void Stream(int64_t rate, bool rerun, CFigures& figures)
    {
        const int64_t perPackage = rate / 1000;
        COrdoCollection& sessions = Sessions();
        for (uint64_t ms = 0; ms < kStreamMs; ++ms)
        {
            for (int64_t i = 0; i < perPackage; ++i)
                OneAction(figures);
            m_passClock.Advance(1);
            const bool pending = AnyPending();
            m_data->written.clear();
            const double cpuStart = benchsession::ThreadCpuNanoseconds();
            const auto start = Clock::now();
            const int before = m_afterRegistry.processed;
            sessions.ProcessEndOfBatch();
            // Until the session is idle.
            for (int again = 0; again < kMaxBatchEndCalls && rerun && m_afterRegistry.processed == before; ++again)
                sessions.ProcessEndOfBatch();
            double elapsed = Nanoseconds(start, Clock::now());
            figures.cpuTotal += benchsession::ThreadCpuNanoseconds() - cpuStart;
            elapsed += RunQueuedBatchEnds(figures.cpuTotal);
            if (m_afterRegistry.processed == before)
                ++figures.busyBatchEnds;
            if (!pending || AnyPending())
            {
                figures.actionTotal += elapsed; // a batch end without a pass
                continue;
            }
            figures.passes.push_back(elapsed);
            figures.writes.push_back(static_cast<double>(m_data->written.size()));
            figures.baseline.push_back(WriteBaseline(figures));
        }
    }

private:
    COrdoCollection& Sessions() { return m_core->GetSessionCollection(); }

    // The window thread's share of the timed callbacks: while the collection
    // has its batch end queued, the ready callbacks run (the wait for the
    // callback thread to hand them over is not timed); the time they took.
    double RunQueuedBatchEnds(double& cpu)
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
            const double cpuStart = benchsession::ThreadCpuNanoseconds();
            const auto start = Clock::now();
            ran += m_delayed.ExecuteReady();
            elapsed += Nanoseconds(start, Clock::now());
            cpu += benchsession::ThreadCpuNanoseconds() - cpuStart;
        }
        return elapsed;
    }

    // The instruments, their groups, and the right to see every instrument.
    static void FillTradingDB(CClientTradingDB& database)
    {
        CInstCollection& collection = database.GetInstCollection();
        for (int32_t id = 1; id <= kInstruments; ++id)
        {
            std::unique_ptr<CInstTypeBase> instrument =
                std::make_unique<CInstTypeAtomic>(static_cast<uint32_t>(id), L"I" + std::to_wstring(id),
                                                  L"Instrument " + std::to_wstring(id));
            instrument->SetFlags(instrument->GetFlags() | CInstTypeBase::FlagLiveInstrument);
            collection.AddInstrument(instrument);
        }
        // The groups' section as the server sends it.
        CBlobField groups(1 << 16, nullptr, 3);
        groups.WriteInt32(kGroups);
        for (int32_t group = 0; group < kGroups; ++group)
        {
            CBlobField::CWritableBloblet section(groups);
            groups.WriteUInt8(1);
            groups.WriteInt32(group + 1);
            groups.WriteInt32(-1);
            groups.WriteStdString(L"Group " + std::to_wstring(group + 1));
            groups.WriteUInt32(0);
            groups.WriteInt32(-1);
            groups.WriteInt32(0);
            GUID guid{};
            guid.Data1 = kGuidBase + static_cast<uint32_t>(group);
            groups.WriteUInt32(guid.Data1);
            groups.WriteInt16(0);
            groups.WriteInt16(0);
            groups.WriteSizedBytes(guid.Data4, 8);
            groups.WriteInt32(kPerGroup);
            for (int32_t member = 1; member <= kPerGroup; ++member)
                groups.WriteInt32(group * kPerGroup + member);
        }
        groups.SeekToBegin();
        if (!collection.GetInstrumentGroups().Read(groups))
            throw std::runtime_error("the instrument groups did not read");
        database.GetPermissions().AddPendingRecord(CInstPermissionRecord(
            CInstLocator(CInstLocator::kWildcard, 0, 0, 0, 0), 0, 0, CInstrumentsInGroupBuilder::kViewPermission));
        if (!database.GetPermissions().BuildInstrumentTree())
            throw std::runtime_error("the permissions did not build");
    }

    bool AnyPending() const
    {
        for (const auto& object : m_objects)
            if (m_registry->IsPending(*object))
                return true;
        return false;
    }

    // The prices and aggregated objects below the group objects, each on an
    // instrument of its own named by a standard specifier, with the
    // program's subscriber maker over a registry of the standard source.
    void PlaceInstrumentObjects(const CSheetShape& shape)
    {
        const int32_t instrumentObjects = shape.pricesObjects + shape.aggregatedObjects;
        static CInterestSubscriberMaker subscribers;
        m_subscribersBefore = SetInterestSubscriberMaker(&subscribers);
        m_sources = std::make_unique<CInstrumentSourceRegistry>(Sessions());
        m_standardSource = std::make_unique<CStandardInstrumentSource>(Sessions());
        m_sources->RegisterSource(*m_standardSource);

        // Four bid fields, then the same on the ask side in mirror order.
        const auto mirrored = [](std::initializer_list<int32_t> bidFields) {
            CBidAskFieldsList fields;
            for (const int32_t field : bidFields)
                fields.AddField(field, CBidAskFieldsList::SideBid);
            for (auto it = std::rbegin(bidFields); it != std::rend(bidFields); ++it)
                fields.AddField(*it, CBidAskFieldsList::SideAsk);
            return fields;
        };
        // Company, cumulative quantity, quantity and price.
        const CBidAskFieldsList priceFields = mirrored({1, 39, 7, 6});
        // Deal volume, cumulative quantity, aggregated quantity and price.
        const CBidAskFieldsList levelFields = mirrored({6, 9, 3, 2});

        const CRollingTrigger noRolling;
        gridmodel::ROWCOL top = m_groupRows + 1;
        const auto place = [&](std::unique_ptr<CBaseInterest> object) {
            object->OnPlaced();
            object->Update();
            m_objects.push_back(std::move(object));
            top += kObjectDepth + 1;
        };
        m_objectInstruments.assign(kInstruments + 1, false);
        for (int32_t i = 0; i < shape.pricesObjects; ++i)
        {
            const int32_t instrument = 1 + i * kPricesStride;
            m_objectInstruments.at(static_cast<size_t>(instrument)) = true;
            const auto specifier = m_sources->CreateStandardSpecifier(
                kAccount, CInstLocator(static_cast<uint32_t>(instrument), 0, 0, 0, 0), noRolling);
            place(std::make_unique<CPricesInterest>(m_context.get(), &m_grid, top, 1, 0, kObjectDepth - 1, priceFields,
                                                    *m_sources, *specifier, false));
        }
        for (int32_t i = 0; i < shape.aggregatedObjects; ++i)
        {
            const int32_t instrument = kAggregatedFirst + i * kAggregatedStride;
            m_objectInstruments.at(static_cast<size_t>(instrument)) = true;
            const auto specifier = m_sources->CreateStandardSpecifier(
                kAccount, CInstLocator(static_cast<uint32_t>(instrument), 0, 0, 0, 0), noRolling);
            place(std::make_unique<CAggregatedInterest>(m_context.get(), &m_grid, top, 1, 0, kObjectDepth - 1,
                                                        levelFields, *m_sources, *specifier, false, false, false,
                                                        false));
        }
        // The first of each kind shows its instrument's best bid price (the
        // fourth field of both).
        for (const int32_t first : {0, shape.pricesObjects})
            if (first < instrumentObjects && CellText(m_groupRows + 1 + first * (kObjectDepth + 1), 4).empty())
                throw std::runtime_error("a prices or aggregated object shows no price");
    }

    std::wstring CellText(gridmodel::ROWCOL row, gridmodel::ROWCOL col)
    {
        gridmodel::CGXStyle style;
        m_grid.GetStyleRowCol(row, col, style);
        return style.GetValue();
    }

    // One action through the collection, timed as a whole and the registry's
    // share of it.
    void Apply(const CoreActionTypes::CBaseAction& action, int32_t instrument, CFigures* figures)
    {
        const double cpuStart = benchsession::ThreadCpuNanoseconds();
        const auto start = Clock::now();
        Sessions().ProcessAction(*m_session, action, Zentry::FlashingOn);
        const auto end = Clock::now();
        if (!figures)
            return;
        figures->cpuTotal += benchsession::ThreadCpuNanoseconds() - cpuStart;
        figures->actions.push_back(Nanoseconds(start, end));
        figures->actionTotal += figures->actions.back();
        figures->routing.push_back(Nanoseconds(m_beforeRegistry.at, m_afterRegistry.at));
        const uint32_t type = action.GetTypeCode();
        const int kind = type == CPriceInsAction::kTypeCode ? 0 : type == CPriceUpdAction::kTypeCode ? 1 : 2;
        figures->routingOf[kind].push_back(figures->routing.back());
        if (!m_objectInstruments.empty() && m_objectInstruments.at(static_cast<size_t>(instrument)))
            figures->routingObjects.push_back(figures->routing.back());
    }

    void Insert(std::unique_ptr<CZQRecord> record, CFigures* figures)
    {
        m_held.push_back(record->GetPriceLocator());
        const auto instrument = static_cast<int32_t>(record->GetInstLocator().GetInstrumentId());
        Apply(CPriceInsAction(std::move(record), OrderTrackingTypes::OrderInserted), instrument, figures);
    }

    void OneAction(CFigures& figures)
    {
        const uint32_t kind = m_random() % 4;
        if (kind == 0 || m_held.empty())
        {
            const int32_t instrument = 1 + static_cast<int32_t>(m_random() % kInstruments);
            const int32_t side = m_random() % 2 ? kBidSide : kAskSide;
            Insert(MakePrice(m_random, m_nextOrder++, instrument, side), &figures);
            return;
        }
        const size_t victim = m_random() % m_held.size();
        const CPriceLocator locator = m_held[victim];
        const CZQRecord* live = m_session->GetRecordReg().Find(locator);
        if (!live)
            throw std::runtime_error("a held price is not in the registry");
        const auto instrument = static_cast<int32_t>(live->GetInstLocator().GetInstrumentId());
        if (kind == 1)
        {
            m_held[victim] = m_held.back();
            m_held.pop_back();
            Apply(CPriceDelAction(locator, CActionTarget(1, 7, 7, 0, 0), CSystemTime(2024, 3, 0, 5, 10, 0, 0, 0),
                                  OrderTrackingTypes::OrderCancelled),
                  instrument, &figures);
            return;
        }
        auto record = std::make_unique<CZQRecord>(*live);
        const int32_t side = record->GetSide();
        const int64_t ticks = side == kBidSide ? 9900 + m_random() % 100 : 10000 + m_random() % 100;
        record->SetBidAskPrice(side, CZQRecord::CPrice(ticks, 100));
        record->SetQuantity(CZQRecord::CQuantity(1 + m_random() % 50));
        Apply(CPriceUpdAction(locator, std::move(record), OrderTrackingTypes::OrderUpdated), instrument, &figures);
    }

    // The cells the pass wrote, once each with the style the pass left,
    // stored straight into the baseline grid; the time it took.
    double WriteBaseline(CFigures& figures)
    {
        std::vector<uint64_t>& keys = m_data->written;
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        figures.cells.push_back(static_cast<double>(keys.size()));
        figures.objectCells.push_back(static_cast<double>(
            std::count_if(keys.begin(), keys.end(),
                          [this](uint64_t key) { return gridmodel::CGXData::KeyRow(key) > m_groupRows; })));
        std::vector<std::pair<uint64_t, gridmodel::CGXStyle>> styles;
        styles.reserve(keys.size());
        for (const uint64_t key : keys)
            if (const gridmodel::CGXStyle* style =
                    m_data->FindStyleRowCol(gridmodel::CGXData::KeyRow(key), gridmodel::CGXData::KeyCol(key)))
                styles.emplace_back(key, *style);
        gridmodel::CGXData& target = m_baseline.GetData();
        const auto start = Clock::now();
        for (const auto& [key, style] : styles)
            target.StoreStyleRowCol(gridmodel::CGXData::KeyRow(key), gridmodel::CGXData::KeyCol(key), &style,
                                    gridmodel::modifyOverride, 0);
        const double elapsed = Nanoseconds(start, Clock::now());
        benchmark::ClobberMemory();
        return elapsed;
    }

    std::filesystem::path m_folder;
    CToolsOptionsManager* m_options = nullptr;
    std::unique_ptr<CSessionSettingsSource> m_settings;
    std::unique_ptr<CZentryUserInterfaceHooks> m_hooks;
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
    CStamp m_beforeRegistry;
    CStamp m_afterRegistry;
    CSteppedClock m_passClock;
    CIdleLoop m_loop;
    std::unique_ptr<CInterestReg> m_registry;
    std::unique_ptr<CInterestContext> m_context;
    gridmodel::CGXGridCore m_grid;
    gridmodel::CGXGridCore m_baseline;
    CCountingData* m_data = nullptr;
    gridmodel::ROWCOL m_groupRows = 0;
    IInterestSubscriberMaker* m_subscribersBefore = nullptr;
    std::unique_ptr<CInstrumentSourceRegistry> m_sources;
    std::unique_ptr<CStandardInstrumentSource> m_standardSource;
    // Whether a prices or aggregated object shows the instrument, by id.
    std::vector<bool> m_objectInstruments;
    std::vector<std::unique_ptr<CBaseInterest>> m_objects;
    std::mt19937 m_random{7};
    int32_t m_nextOrder = 1;
    std::vector<CPriceLocator> m_held;
};

// Streams over a fresh sheet of the shape and reports the figures.
void StreamAndReport(benchmark::State& state, const CSheetShape& shape, int64_t rate, bool rerun)
{
    CLiveSheet::CFigures figures;
    for (auto _ : state)
    {
        CLiveSheet sheet(shape);
        figures = {};
        sheet.Stream(rate, rerun, figures);
        state.SetIterationTime((figures.actionTotal + Sum(figures.passes)) * 1e-9);
    }
    const double seconds = static_cast<double>(kStreamMs) / 1000.0;
    state.counters["action_mean_ns"] = Mean(figures.actions);
    state.counters["action_p50_ns"] = Percentile(figures.actions, 0.5);
    state.counters["action_p99_ns"] = Percentile(figures.actions, 0.99);
    state.counters["route_mean_ns"] = Mean(figures.routing);
    state.counters["route_p50_ns"] = Percentile(figures.routing, 0.5);
    state.counters["route_p99_ns"] = Percentile(figures.routing, 0.99);
    const char* const kinds[] = {"route_ins_ns", "route_upd_ns", "route_del_ns"};
    for (int kind = 0; kind < 3; ++kind)
        state.counters[kinds[kind]] = Mean(figures.routingOf[kind]);
    if (shape.pricesObjects > 0 || shape.aggregatedObjects > 0)
    {
        state.counters["route_obj_ns"] = Mean(figures.routingObjects);
        state.counters["obj_cells/pass"] = Mean(figures.objectCells);
    }
    state.counters["passes"] = static_cast<double>(figures.passes.size());
    state.counters["busy_ends"] = static_cast<double>(figures.busyBatchEnds);
    state.counters["pass_p50_us"] = Percentile(figures.passes, 0.5) / 1000;
    state.counters["pass_p99_us"] = Percentile(figures.passes, 0.99) / 1000;
    state.counters["writes/pass"] = Mean(figures.writes);
    state.counters["cells/pass"] = Mean(figures.cells);
    state.counters["base_p50_us"] = Percentile(figures.baseline, 0.5) / 1000;
    state.counters["base_p99_us"] = Percentile(figures.baseline, 0.99) / 1000;
    state.counters["x_base"] = Percentile(figures.passes, 0.5) / Percentile(figures.baseline, 0.5);
    state.counters["us/s"] = (figures.actionTotal + Sum(figures.passes)) / 1000 / seconds;
    state.counters["base_us/s"] = Sum(figures.baseline) / 1000 / seconds;
    state.counters["busy%"] = figures.cpuTotal / 1e7 / seconds;
    state.counters["busy_wall%"] = (figures.actionTotal + Sum(figures.passes)) / 1e7 / seconds;
}

void LivePrices(benchmark::State& state)
{
    StreamAndReport(state, CSheetShape{.visibleLines = static_cast<int32_t>(state.range(1))}, state.range(0),
                    state.range(2) != 0);
}

void LivePricesWithObjects(benchmark::State& state)
{
    const bool objects = state.range(3) != 0;
    const CSheetShape shape{.visibleLines = 20,
                            .pricesObjects = objects ? 200 : 0,
                            .aggregatedObjects = objects ? 50 : 0,
                            .levelsPerSide = static_cast<int32_t>(state.range(2))};
    StreamAndReport(state, shape, state.range(0), state.range(1) != 0);
}
}

BENCHMARK(LivePrices)
    ->ArgNames({"rate", "lines", "rerun"})
    ->ArgsProduct({{10000, 50000}, {20, 100}, {0, 1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The sheet with the objects; and the group objects alone on the book of 10
// a side (alone on the book of 4 they are LivePrices with 20 lines).
BENCHMARK(LivePricesWithObjects)
    ->ArgNames({"rate", "rerun", "book", "objects"})
    ->ArgsProduct({{10000, 50000}, {0, 1}, {4, 10}, {1}})
    ->Args({10000, 1, 10, 0})
    ->Args({50000, 1, 10, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
