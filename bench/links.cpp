// Live links, on a session bus of the benchmark's own (a dbus-daemon started
// for the run, as dbus-run-session does, so no real bus is ever touched):
//
// - CellWriteNobodyFollows/items: a cell write that no advised item covers,
//   with 0, 1 000 or 10 000 items (single cells and small ranges) advised
//   elsewhere on the sheet: ns/write. Baselines in the same run: the same
//   write with no item advised (x_none, the goal being 1), and a look at
//   every advised item, the way each write was checked before the items
//   were indexed by cell (scan_ns).
// - AdvisedCellChange/per_turn: the window thread's processor time for one
//   change of a cell that `zentrylink advise` follows (the change announced,
//   the item's text rendered as the grid shows it, the update handed to the
//   thread that sends it), with 1 or 64 changes a turn of the loop (a redraw
//   pass): us/change. Baseline in the same run:
//   sending the same update alone on the window thread, as it was sent
//   before (x_send).
// - PushedPriceToAdviseLine/busy: end to end. The scripted trading server
//   (in this process, on 127.0.0.1) pushes a better bid; the program's own
//   session takes it on a window thread run by Qt's event loop as the
//   program's is; a group object on a served grid sheet shows it in its
//   redraw pass; `zentrylink advise` prints the new text. From the push to
//   the line read: ms p50 and p90 over the pushes. With busy 1 the market
//   moves meanwhile (another instrument of the group every 5 ms), so each
//   push lands at a random point of the redraw passes' cadence (a batch
//   within 50 ms of the last pass is drawn 80 ms later); with busy 0 each
//   push comes alone, long after the last pass, and is drawn at once.
#include "bench/BenchSession.h"

#include "actions/MultiActionRecord.h"
#include "grid/dde/DDEServer.h"
#include "grid/dde/LinkServer.h"
#include "grid/dde/SheetLinkFactory.h"
#include "grid/interests/BidAskFieldsList.h"
#include "grid/interests/InstrumentGroupInterest.h"
#include "grid/views/TradingGridWindow.h"
#include "grid/workbook/GridSheet.h"
#include "NetUtils/ConnectionProxy.h"
#include "platform/dbus/DBusLinkBus.h"
#include "platform/dbus/DdeItems.h"
#include "platform/gridmodel/GXGridCore.h"
#include "platform/gui/WindowThreadLoop.h"
#include "platform/threads/MessageWindow.h"
#include "tests/support/FakeLinkBus.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/tradingserver/ScriptedTradingServer.h"
#include "tests/support/tradingserver/ServerKeyExchange.h"
#include "tests/support/tradingserver/ServerScenario.h"
#include "tests/support/tradingserver/scenario/ScenarioAnswers.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>

#include <ctime>
#include <map>
#include <random>

namespace
{
using namespace benchsession;
using gridmodel::CGXRange;

const QString kZentryLink = QStringLiteral(ZENTRYLINK_PATH);
constexpr const wchar_t* kTopic = L"Book[Sheet 1]";

// The bus first (before anything asks for the session bus), then the
// application object, as the program has one.
bool Started()
{
    static testsupport::CPrivateSessionBus bus;
    static std::unique_ptr<QApplication> application = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "bench_links";
        static char* argv[] = {name, nullptr};
        return std::make_unique<QApplication>(argc, argv);
    }();
    return bus.IsRunning();
}

// Runs Qt's loop until the condition holds or the time is up.
bool PumpUntil(const std::function<bool()>& done, int limitMs = 20000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return done();
}

// A cell write as an interest makes it: the grid's data, then the link
// server, for cells of columns 41 to 50, which no item covers.
void CellWriteNobodyFollows(benchmark::State& state)
{
    const auto items = static_cast<uint32_t>(state.range(0));
    CFakeLinkNetwork network;
    CFakeLinkBus bus(network, ":1.1");
    CDDEServer server;
    server.SetBus(&bus);
    server.SetServiceNameOverride(L"Zentry8");
    if (!server.Start())
    {
        state.SkipWithError("the link service did not start");
        return;
    }
    gridmodel::CGXGridCore grid;
    grid.SetRowCount(2000, gridmodel::kUpdateNone);
    grid.SetColCount(50, gridmodel::kUpdateNone);
    auto followed = std::make_shared<CLinkServer>(server, &grid);
    auto none = std::make_shared<CLinkServer>(server, &grid);
    followed->RegisterLinkServer(L"Book[Followed]", 1);
    none->RegisterLinkServer(L"Book[None]", 2);
    // Single cells and, one in ten, ranges up to 5 by 3, in columns 1 to 40;
    // the scan below looks at the same items as the server held them before.
    std::map<std::wstring, CGXRange> scanned;
    for (uint32_t i = 0; i < items; ++i)
    {
        const uint32_t row = 1 + (i * 7) % 1990;
        const uint32_t col = 1 + (i * 13) % 38;
        const CGXRange range = i % 10 == 9 ? CGXRange(row, col, row + 4, col + 2) : CGXRange(row, col);
        std::wstring item;
        FormatDdeRangeItem(L'R', L'C', range.top, range.left, range.bottom, range.right, item);
        followed->StartAdvise(item);
        scanned.emplace(item, range);
    }
    constexpr uint32_t kWrites = 4096;
    double followedNs = 0;
    double noneNs = 0;
    uint64_t writes = 0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        for (uint32_t k = 0; k < kWrites; ++k)
            followed->NotifyCellsChanged(CGXRange(1 + k % 2000, 41 + k % 10));
        const auto middle = Clock::now();
        for (uint32_t k = 0; k < kWrites; ++k)
            none->NotifyCellsChanged(CGXRange(1 + k % 2000, 41 + k % 10));
        followedNs += Nanoseconds(start, middle);
        noneNs += Nanoseconds(middle, Clock::now());
        writes += kWrites;
        state.SetIterationTime(Nanoseconds(start, middle) * 1e-9);
    }
    // The look at every item, once for as many writes.
    size_t touched = 0;
    const auto scanStart = Clock::now();
    for (uint32_t k = 0; k < kWrites; ++k)
    {
        const CGXRange cell(1 + k % 2000, 41 + k % 10);
        for (const auto& [item, range] : scanned)
            touched += range.Intersects(cell) ? 1 : 0;
    }
    const double scanNs = Nanoseconds(scanStart, Clock::now());
    benchmark::DoNotOptimize(touched);
    state.counters["ns/write"] = followedNs / static_cast<double>(writes);
    state.counters["none_ns"] = noneNs / static_cast<double>(writes);
    state.counters["x_none"] = noneNs > 0 ? followedNs / noneNs : 0;
    state.counters["scan_ns"] = scanNs / kWrites;
}

double ThreadNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// The unique name of the one other client of the private bus: the
// zentrylink that advises.
QString OtherCaller(const QDBusConnection& connection)
{
    const QStringList names = connection.interface()->registeredServiceNames().value();
    for (const QString& name : names)
        if (name.startsWith(QLatin1Char(':')) && name != connection.baseService())
            return name;
    return {};
}

// The program's side of one followed cell: the service on the private bus,
// a sheet's grid with a price cell (two places, as prices show) and a
// zentrylink that advises it.
class CFollowedCell
{
public:
    CFollowedCell() : m_bus(nullptr)
    {
        m_server.SetBus(&m_bus);
        m_server.SetServiceNameOverride(L"Zentry8");
        m_grid.SetRowCount(10, gridmodel::kUpdateNone);
        m_grid.SetColCount(5, gridmodel::kUpdateNone);
        SetPrice(101.25);
    }
    ~CFollowedCell()
    {
        m_advise.kill();
        m_advise.waitForFinished();
        m_links.reset();
        m_server.Stop();
    }
    CFollowedCell(const CFollowedCell&) = delete;
    CFollowedCell& operator=(const CFollowedCell&) = delete;

    bool Start()
    {
        if (!m_server.Start() || !m_links->RegisterLinkServer(kTopic, 1))
            return false;
        m_advise.setStandardOutputFile(QProcess::nullDevice());
        m_advise.start(kZentryLink, {"advise", QString::fromStdWString(kTopic), "R2C3"});
        return PumpUntil([this] { return m_links->GetAdviseCount(L"R2C3") == 1; });
    }
    void SetPrice(double price)
    {
        gridmodel::CGXStyle style;
        style.SetValue(price).SetFormat(gridmodel::CGXGridCore::kNumberFormat).SetPlaces(2);
        m_grid.StoreStyleRowCol(2, 3, &style, gridmodel::modifyCopy);
    }
    CLinkServer& Links() { return *m_links; }

private:
    platform::CDBusLinkBus m_bus;
    CDDEServer m_server;
    gridmodel::CGXGridCore m_grid;
    std::shared_ptr<CLinkServer> m_links = std::make_shared<CLinkServer>(m_server, &m_grid);
    QProcess m_advise;
};

void AdvisedCellChange(benchmark::State& state)
{
    if (!Started())
    {
        state.SkipWithError("no private session bus (dbus-daemon)");
        return;
    }
    CFollowedCell cell;
    if (!cell.Start())
    {
        state.SkipWithError("zentrylink did not start advising");
        return;
    }
    QDBusConnection connection = QDBusConnection::sessionBus();
    const QString caller = OtherCaller(connection);
    // Changes announced in one turn of the loop (one redraw pass); the loop
    // turns between passes.
    const int perTurn = static_cast<int>(state.range(0));
    double changeNs = 0;
    double sendNs = 0;
    uint64_t changes = 0;
    uint64_t step = 0;
    for (auto _ : state)
    {
        // The window thread's processor time (a busy machine may take the
        // processor away meanwhile), less that of the cell writes alone.
        const double start = ThreadNanoseconds();
        for (int k = 0; k < perTurn; ++k, ++step)
        {
            cell.SetPrice(100.0 + static_cast<double>(step % 10000) / 100.0);
            cell.Links().NotifyCellsChanged(CGXRange(2, 3));
        }
        const double writesStart = ThreadNanoseconds();
        for (int k = 0; k < perTurn; ++k)
            cell.SetPrice(100.0 + static_cast<double>((step - perTurn + k) % 10000) / 100.0);
        const double elapsed = (writesStart - start) - (ThreadNanoseconds() - writesStart);
        // The same updates sent alone, as the window thread sent them
        // before.
        const double sendStart = ThreadNanoseconds();
        for (int k = 0; k < perTurn; ++k)
        {
            QDBusMessage signal =
                QDBusMessage::createTargetedSignal(caller, QString::fromLatin1(platform::kLinkObjectPath),
                                                   QString::fromLatin1(platform::kLinkInterface),
                                                   QStringLiteral("AdviseData"));
            signal << QString::fromStdWString(kTopic) << QStringLiteral("R2C3") << QStringLiteral("101.25\r\n");
            connection.send(signal);
        }
        sendNs += ThreadNanoseconds() - sendStart;
        QCoreApplication::processEvents();
        changeNs += elapsed;
        changes += static_cast<uint64_t>(perTurn);
        state.SetIterationTime(std::max(elapsed, 0.0) * 1e-9);
    }
    state.counters["us/change"] = changeNs / static_cast<double>(changes) * 1e-3;
    state.counters["send_us"] = sendNs / static_cast<double>(changes) * 1e-3;
    state.counters["x_send"] = sendNs > 0 ? changeNs / sendNs : 0;
}

// End to end.

constexpr uint32_t kInstrument = 101;
// The instrument whose prices keep a busy market moving.
constexpr uint32_t kOtherInstrument = 102;
constexpr uint32_t kGroup = 7;
constexpr int kPushes = 41;

testsupport::ServerScenario Market()
{
    testsupport::ServerScenario scenario;
    scenario.instruments.push_back({kInstrument, L"BUND", L"Bund Future", 0});
    scenario.instruments.push_back({kOtherInstrument, L"BOBL", L"Bobl Future", 0});
    scenario.groups.push_back({static_cast<int32_t>(kGroup),
                               L"Futures",
                               {static_cast<int32_t>(kInstrument), static_cast<int32_t>(kOtherInstrument)}});
    testsupport::ScenarioPrice price;
    price.instrument = kInstrument;
    price.side = 1;
    price.numerator = 10125;
    price.denominator = 100;
    price.quantity = 50;
    scenario.prices.push_back(price);
    return scenario;
}

// The window thread's wake-ups, posted to Qt's loop as the program's hidden
// window posts them.
class CLoopWindow : public platform::IMessageWindow
{
public:
    CLoopWindow(gui::CWindowThreadLoop& loop, std::function<void(uint32_t)> handle)
        : m_loop(loop), m_handle(std::move(handle))
    {
    }
    bool PostMessage(uint32_t message) override
    {
        return m_loop.Post([this, message] { m_handle(message); });
    }

private:
    gui::CWindowThreadLoop& m_loop;
    std::function<void(uint32_t)> m_handle;
};

// A grid that shows a sheet, as the program's trading grid views are to the
// interests: their cell writes reach the sheet's link server.
class CSheetGrid : public gridmodel::CGXGridCore, public ITradingGridWindow
{
public:
    explicit CSheetGrid(CGridSheet& sheet) : m_sheet(sheet) { SetParam(&sheet.GetParam(), false); }
    CGridSheet* GetSheet() const override { return &m_sheet; }
    gridmodel::ROWCOL GetLastVisibleRow() const override { return GetRowCount(); }
    gridmodel::ROWCOL GetLastVisibleCol() const override { return GetColCount(); }
    bool IsDocumentModified() const override { return false; }
    void SetDocumentModified(bool) override {}
    void PostRecalcSheet(bool) override {}

private:
    CGridSheet& m_sheet;
};

// The program's side: its session to the server, its window thread, the
// interest registry and a served sheet with a group object showing the
// best bid.
class CLinkedSheetClient
{
public:
    CLinkedSheetClient(uint16_t port, CKeyDirectory keys) : m_client("links", std::move(keys), m_window)
    {
        COrdoCollection& sessions = m_client.Sessions();
        m_registry = std::make_unique<CInterestReg>(&sessions, nullptr, &m_client.Delayed(), m_loop);
        m_context = std::make_unique<CInterestContext>(nullptr, &sessions, nullptr, m_registry.get(), nullptr,
                                                       &m_client.Delayed(), nullptr);

        m_client.Start(port);
        if (!PumpUntil([this] { return !m_client.Session().ArePricesLoaded(); }))
            throw std::runtime_error("the prices did not load");

        // The served sheet: its link server under the workbook "Book".
        m_previousFactory = SetSheetLinkFactory(&m_linkFactory);
        m_server.SetBus(&m_bus);
        m_server.SetServiceNameOverride(L"Zentry8");
        if (!m_server.Start())
            throw std::runtime_error("the link service did not start");
        m_grid.SetRowCount(10, gridmodel::kUpdateNone);
        m_grid.SetColCount(4, gridmodel::kUpdateNone);
        m_sheet.AttachGrid(&m_grid);
        if (!m_sheet.RegisterLinkTopic(L"Book"))
            throw std::runtime_error("the sheet's topic was not registered");

        // A group object of the instrument's group: its line shows the best
        // bid.
        const InstrumentGroups::CInstrumentGroup* group = FindGroup();
        if (!group)
            throw std::runtime_error("no instrument group");
        CBidAskFieldsList fields;
        fields.AddField(1, CBidAskFieldsList::SideEither);
        fields.AddField(3, CBidAskFieldsList::SideBid);
        m_object = std::make_unique<CInstrumentGroupInterest>(m_context.get(), &m_grid, 1, 1, kAccount, fields,
                                                              nullptr, group->GetGuid(), group->GetGroupId(), 1, 1, 0,
                                                              false, true, false, true, -1);
        m_object->OnPlaced();
        m_object->Update();
    }
    ~CLinkedSheetClient()
    {
        if (m_object)
            m_object->OnRemoved();
        m_object.reset();
        m_sheet.AttachGrid(nullptr);
        m_server.Stop();
        SetSheetLinkFactory(m_previousFactory);
        m_context.reset();
        m_registry.reset();
    }
    CLinkedSheetClient(const CLinkedSheetClient&) = delete;
    CLinkedSheetClient& operator=(const CLinkedSheetClient&) = delete;

    // The cell that shows the text, as an item; empty when none does.
    std::wstring FindCell(const std::wstring& text)
    {
        for (gridmodel::ROWCOL row = 1; row <= m_grid.GetRowCount(); ++row)
            for (gridmodel::ROWCOL col = 1; col <= m_grid.GetColCount(); ++col)
                if (m_grid.GetCellText(row, col) == text)
                {
                    std::wstring item;
                    FormatDdeCellItem(L'R', row, L'C', col, item);
                    return item;
                }
        return {};
    }

private:
    const InstrumentGroups::CInstrumentGroup* FindGroup()
    {
        for (const InstrumentGroups::CInstrumentGroup& group :
             m_client.Session().GetTradingDB().GetInstCollection().GetInstrumentGroups().GetGroups())
            if (group.GetGroupId() == static_cast<int32_t>(kGroup))
                return &group;
        return nullptr;
    }

    gui::CWindowThreadLoop m_loop;
    CLoopWindow m_window{m_loop, [this](uint32_t) { m_client.RunWindowThreadWork(); }};
    CConnectingClient m_client;
    std::unique_ptr<CInterestReg> m_registry;
    std::unique_ptr<CInterestContext> m_context;
    platform::CDBusLinkBus m_bus{&m_loop};
    CDDEServer m_server;
    CSheetLinkFactory m_linkFactory{m_server};
    ISheetLinkFactory* m_previousFactory = nullptr;
    CGridSheet m_sheet{CGridSheet::kServeLinks, 1};
    CSheetGrid m_grid{m_sheet};
    std::unique_ptr<CInstrumentGroupInterest> m_object;
};

// The scripted trading server in this process, with the key pair the
// client's key directory holds the public half of.
class CMarketServer
{
public:
    CMarketServer() : m_scenario(Market())
    {
        std::vector<uint8_t> publicKey;
        testsupport::ServerOptions options;
        if (!testsupport::MakeServerKeyPair(true, options.keyPair, publicKey))
            throw std::runtime_error("no key pair");
        options.negotiate = [](const CConnectionRecord&) { return NegotiatedSerializers(); };
        // The kinds are the process's already (the client's); the server's
        // own factory reads what a client sends.
        InitialiseRecordsAndActions();
        m_server = std::make_unique<testsupport::ScriptedTradingServer>(options);
        CorePackageTypes::RegisterPackageKind<CoreActionTypes::CMultiActionRecord>(m_server->GetFactory());
        testsupport::RegisterScenarioServerKinds(*m_server);
        testsupport::ServeScenario(*m_server, m_scenario, CSystemTime::Now().TruncateToDate());
        if (!m_server->Start())
            throw std::runtime_error("the scripted trading server did not start");
        m_keys = ServerKeys(publicKey);
    }
    ~CMarketServer() { m_server->Stop(); }

    uint16_t Port() const { return m_server->Port(); }
    const CKeyDirectory& Keys() const { return m_keys; }
    // A bid of the instrument at the price in hundredths, as a new order.
    void PushBid(int64_t hundredths, uint32_t instrument = kInstrument)
    {
        testsupport::ScenarioPrice price;
        price.instrument = instrument;
        price.side = 1;
        price.numerator = hundredths;
        price.denominator = 100;
        price.quantity = 10;
        m_server->Push(testsupport::ScenarioPriceInsertsPackage(m_scenario, {price}, m_nextOrder++));
    }

private:
    testsupport::ServerScenario m_scenario;
    std::unique_ptr<testsupport::ScriptedTradingServer> m_server;
    CKeyDirectory m_keys;
    int32_t m_nextOrder = 1000;
};

void PushedPriceToAdviseLine(benchmark::State& state)
{
    if (!Started())
    {
        state.SkipWithError("no private session bus (dbus-daemon)");
        return;
    }
    const bool busy = state.range(0) != 0;
    std::vector<double> latencies;
    for (auto _ : state)
    {
        CMarketServer market;
        CLinkedSheetClient client(market.Port(), market.Keys());
        std::wstring cell;
        if (!PumpUntil([&] { return !(cell = client.FindCell(L"101.25")).empty(); }))
        {
            state.SkipWithError("the sheet does not show the price");
            return;
        }
        QProcess advise;
        std::vector<std::string> lines;
        Clock::time_point lineAt;
        QObject::connect(&advise, &QProcess::readyReadStandardOutput, [&] {
            while (advise.canReadLine())
            {
                lineAt = Clock::now();
                lines.push_back(advise.readLine().trimmed().toStdString());
            }
        });
        advise.start(kZentryLink, {"advise", QString::fromStdWString(kTopic), QString::fromStdWString(cell)});
        if (!PumpUntil([&] { return lines.size() == 1; }) || lines[0] != "101.25")
        {
            state.SkipWithError("zentrylink does not advise the price");
            return;
        }
        // The other instrument's bid rises every 5 ms while the market is
        // busy.
        QTimer market5ms;
        int64_t other = 9000;
        QObject::connect(&market5ms, &QTimer::timeout, [&] { market.PushBid(++other, kOtherInstrument); });
        if (busy)
            market5ms.start(5);
        std::mt19937 random(7);
        for (int push = 1; push <= kPushes; ++push)
        {
            const int pause = busy ? static_cast<int>(random() % 100) : 150 + static_cast<int>(random() % 50);
            PumpUntil([] { return false; }, pause);
            const int64_t hundredths = 10125 + push;
            const std::string expected = std::to_string(hundredths / 100) + "." + std::to_string(hundredths % 100);
            const size_t before = lines.size();
            const auto pushedAt = Clock::now();
            market.PushBid(hundredths);
            if (!PumpUntil([&] { return lines.size() > before; }, 10000) || lines.back() != expected)
            {
                state.SkipWithError("the pushed price did not reach zentrylink");
                return;
            }
            latencies.push_back(Nanoseconds(pushedAt, lineAt) * 1e-6);
        }
        market5ms.stop();
        advise.kill();
        advise.waitForFinished();
        state.SetIterationTime(Percentile(latencies, 0.5) * 1e-3);
    }
    state.counters["p50_ms"] = Percentile(latencies, 0.5);
    state.counters["p90_ms"] = Percentile(latencies, 0.9);
    state.counters["max_ms"] = Percentile(latencies, 1.0);
    state.counters["pushes"] = static_cast<double>(latencies.size());
}
}

BENCHMARK(CellWriteNobodyFollows)->Arg(0)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(3)->DisplayAggregatesOnly(true);
BENCHMARK(AdvisedCellChange)->ArgName("per_turn")->Arg(1)->Arg(64)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(3)->DisplayAggregatesOnly(true);
BENCHMARK(PushedPriceToAdviseLine)->ArgName("busy")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->DisplayAggregatesOnly(true);
