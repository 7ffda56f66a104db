// The live-price road end to end: the scripted trading server, in a process
// of its own, serves a market of 10 000 instruments on 127.0.0.1; the
// program's own connection manager, package store, session, server action
// processor and price registry take it, with a subscriber that records every
// price insert it hears. This process is the client alone, so its CPU time
// (every thread: the window thread, the connection thread, the timed
// callbacks) is the client's cost; the server's work is in the other process.
//
// - SessionStart: from the connect (key exchange and login included) to the
//   end of the session's load and of its (empty) price load; the time shown
//   is the client's CPU time.
// - PushedPrices: 200 000 prices (20 per instrument, ten a side) pushed as 40
//   multi-action packages of 5000 price inserts, until every one is in the
//   registry and heard by the subscriber; the time shown is the client's CPU
//   time for the whole stream. Its baseline, in the same iteration, is
//   decoding the same 40 frames (as the server framed them: compressed, with
//   the body check) into packages alone: cpu_ns/price against
//   decode_ns/price, x_decode their ratio.
//
// Each row is one session a repetition; the median of the repetitions is
// what counts. The window thread waits for the package store's wake-up as the
// program's does (no polling); window_ms is its share of the CPU time.
#include "bench/BenchSession.h"

#include "actions/ActionResultFactory.h"
#include "actions/ClientNegotiationObserver.h"
#include "actions/MultiActionFactory.h"
#include "actions/PackageKindRegistration.h"
#include "NetUtils/ConnectionProxy.h"
#include "NetUtils/KeyDirectory.h"
#include "NetUtils/PackageBuffer.h"
#include "NetUtils/PackageBufferSettings.h"
#include "NetUtils/PackageCache.h"
#include "packages/MarketEventActionFactory.h"
#include "packages/MarketEventPackages.h"
#include "packages/ModulePackageKinds.h"
#include "packages/TradingStaticDataLists.h"
#include "prices/registry/ZQRecordReg.h"
#include "records/StringSerializer.h"
#include "session/ClientConnection.h"
#include "staticdata/instruments/InstCollectionListPackage.h"
#include "staticdata/tradingdb/StaticDataPackageKinds.h"
#include "tests/support/tradingserver/ScriptedTradingServer.h"
#include "tests/support/tradingserver/ServerKeyExchange.h"
#include "tests/support/tradingserver/ServerScenario.h"
#include "tests/support/tradingserver/scenario/ScenarioAnswers.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace
{
using namespace benchsession;
using CorePackageTypes::CPackagePtr;

constexpr int32_t kInstruments = 10000;
constexpr int kPackages = 40;
constexpr int kPricesPerPackage = 5000;
constexpr size_t kPrices = static_cast<size_t>(kPackages) * kPricesPerPackage;
constexpr auto kLimit = std::chrono::seconds(120);

double CpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The market: instruments 1 to 10 000, no prices at the start.
testsupport::ServerScenario Market()
{
    testsupport::ServerScenario scenario;
    scenario.instruments.reserve(kInstruments);
    for (int32_t id = 1; id <= kInstruments; ++id)
        scenario.instruments.push_back(
            {static_cast<uint32_t>(id), L"I" + std::to_wstring(id), L"Instrument " + std::to_wstring(id), 0});
    return scenario;
}

// The pushed prices, package by package: price k is on instrument k mod
// 10 000 + 1, a bid for the first 10 000 of every 20 000 and an ask for the
// rest, one tick further from the middle for every 20 000; order k + 1.
std::vector<CPackagePtr> PushedPackages(const testsupport::ServerScenario& scenario)
{
    std::vector<CPackagePtr> packages;
    for (int package = 0; package < kPackages; ++package)
    {
        std::vector<testsupport::ScenarioPrice> prices(kPricesPerPackage);
        for (int index = 0; index < kPricesPerPackage; ++index)
        {
            const int k = package * kPricesPerPackage + index;
            const int level = k / (2 * kInstruments);
            testsupport::ScenarioPrice& price = prices[static_cast<size_t>(index)];
            price.instrument = static_cast<uint32_t>(k % kInstruments + 1);
            price.side = (k / kInstruments) % 2 == 0 ? 1 : 2;
            price.numerator = price.side == 1 ? 10000 - level : 10050 + level;
            price.denominator = 100;
            price.quantity = 10 + level;
        }
        packages.push_back(
            testsupport::ScenarioPriceInsertsPackage(scenario, prices, package * kPricesPerPackage + 1));
    }
    return packages;
}

// The server process: serves the market, pushes the 40 packages for every
// 'P' it reads, ends at end of input.
[[noreturn]] void ServeMarket(int commands, int answers, const std::vector<uint8_t>& keyPair)
{
    std::signal(SIGPIPE, SIG_IGN);
    // The start-up of the scripted trading server's own program.
    static CapabilityManifest::impl::CManifestManagerImpl manifests;
    InitialiseRecordTypes(manifests);
    CoreActionTypes::RegisterActionKinds(CoreActionTypes::CMultiActionFactory::Get(), CActionResultFactory::Get());
    RegisterMarketEventActions();
    const testsupport::ServerScenario scenario = Market();
    testsupport::ServerOptions options;
    options.negotiate = [](const CConnectionRecord&) { return NegotiatedSerializers(); };
    options.keyPair = keyPair;
    testsupport::ScriptedTradingServer server(options);
    CoreActionTypes::RegisterActionPackageKinds(server.GetFactory(), CActionResultFactory::Get());
    testsupport::RegisterScenarioServerKinds(server);
    testsupport::ServeScenario(server, scenario, CSystemTime::Now().TruncateToDate());
    const std::vector<CPackagePtr> packages = PushedPackages(scenario);
    uint16_t port = server.Start() ? server.Port() : 0;
    if (::write(answers, &port, sizeof port) != sizeof port || port == 0)
        _exit(1);
    char command = 0;
    while (::read(commands, &command, 1) == 1)
        if (command == 'P')
            for (const CPackagePtr& package : packages)
                server.Push(package);
    server.Stop();
    _exit(0);
}

class CServerProcess
{
public:
    CServerProcess()
    {
        std::vector<uint8_t> keyPair;
        if (!testsupport::MakeServerKeyPair(true, keyPair, m_publicKey))
            throw std::runtime_error("no key pair");
        int commands[2];
        int answers[2];
        if (::pipe(commands) != 0 || ::pipe(answers) != 0)
            throw std::runtime_error("no pipes");
        m_pid = ::fork();
        if (m_pid < 0)
            throw std::runtime_error("no fork");
        if (m_pid == 0)
        {
            ::close(commands[1]);
            ::close(answers[0]);
            ServeMarket(commands[0], answers[1], keyPair);
        }
        ::close(commands[0]);
        ::close(answers[1]);
        m_commands = commands[1];
        if (::read(answers[0], &m_port, sizeof m_port) != sizeof m_port || m_port == 0)
            throw std::runtime_error("the scripted trading server did not start");
        ::close(answers[0]);
    }
    ~CServerProcess()
    {
        ::close(m_commands);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    CServerProcess(const CServerProcess&) = delete;
    CServerProcess& operator=(const CServerProcess&) = delete;

    uint16_t Port() const { return m_port; }
    // The key directory that holds the server's public key.
    CKeyDirectory Keys() const { return ServerKeys(m_publicKey); }
    void PushPrices()
    {
        const char command = 'P';
        if (::write(m_commands, &command, 1) != 1)
            throw std::runtime_error("the scripted trading server is gone");
    }

private:
    std::vector<uint8_t> m_publicKey;
    pid_t m_pid = -1;
    int m_commands = -1;
    uint16_t m_port = 0;
};

// Forked at the first benchmark's start, before this process starts any
// thread of its own; then the client's application object (offscreen), as
// the program has one: the session's load shows the wait cursor.
CServerProcess& Server()
{
    static CServerProcess server;
    static std::unique_ptr<QApplication> application = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "bench_live_session";
        static char* argv[] = {name, nullptr};
        return std::make_unique<QApplication>(argc, argv);
    }();
    return server;
}

// The window thread's wake-up: the package store and the timed callbacks
// post to it from their threads.
class CWakeWindow : public platform::IMessageWindow
{
public:
    bool PostMessage(uint32_t) override
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_posted = true;
        }
        m_changed.notify_one();
        return true;
    }
    void Wait(std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, limit, [this] { return m_posted; });
        m_posted = false;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_posted = false;
};

class CRecordingSubscriber : public Zentry::ServerConnection::COrdoSubscriber
{
public:
    CRecordingSubscriber() { orders.reserve(kPrices); }
    bool OnPriceInsert(COrdoSession&, const std::shared_ptr<const CPriceInsAction>& insert) override
    {
        if (const CZQRecord* record = insert->GetRecord())
            orders.push_back(record->GetPriceLocator().GetOrderId());
        return false;
    }
    std::vector<COrderId> orders;
};

// The connection log, kept as the program's is, in memory.
class CConnectionLog : public IConnectionLog
{
public:
    void Write(CSessionLocator, const std::wstring& line) override { lines.push_back(line); }
    std::vector<std::wstring> lines;
};

// The program's client side of one session, connected to the server.
class CLiveClient
{
public:
    explicit CLiveClient(CKeyDirectory keys) : m_client("live", std::move(keys), m_wake, &m_log)
    {
        m_client.Sessions().Subscribe(&m_subscriber);
    }
    ~CLiveClient() { m_client.Sessions().Unsubscribe(&m_subscriber); }
    CLiveClient(const CLiveClient&) = delete;
    CLiveClient& operator=(const CLiveClient&) = delete;

    // Connects, logs in and starts the session; returns once its prices are
    // loaded.
    void Start(uint16_t port)
    {
        m_client.Start(port);
        if (!RunUntil([this] { return !m_client.Session().ArePricesLoaded(); }))
            throw std::runtime_error("the prices did not load");
    }

    // The window thread's loop until the condition holds.
    bool RunUntil(const std::function<bool()>& condition)
    {
        const auto deadline = Clock::now() + kLimit;
        while (!condition())
        {
            if (Clock::now() > deadline)
                return false;
            m_wake.Wait(std::chrono::milliseconds(100));
            m_client.RunWindowThreadWork();
        }
        return true;
    }

    size_t RegistryCount() const
    {
        return dynamic_cast<const CZQRecordReg&>(m_client.Session().GetRecordReg()).GetRecordCount();
    }
    const CRecordingSubscriber& Subscriber() const { return m_subscriber; }

private:
    CWakeWindow m_wake;
    CConnectionLog m_log;
    CRecordingSubscriber m_subscriber;
    CConnectingClient m_client;
};

// The baseline's frames: the pushed packages framed as the server frames
// them (its framing settings, the negotiated serializers, UTF-16 strings).
class CFrames : public CPackageBuffer::CSender
{
public:
    CFrames()
    {
        InitialiseRecordsAndActions();
        const std::vector<CPackagePtr> packages = PushedPackages(Market());
        CPackageBufferSettings settings(&CorePackageTypes::GetNetPackageFactory());
        CPackageBuffer buffer(&settings, std::make_unique<CNullPackageCache>());
        const std::shared_ptr<CSerializerContainer> serializers = NegotiatedSerializers();
        uint32_t sequence = 1;
        for (const CPackagePtr& package : packages)
        {
            CPackagePtr copy = package->Clone();
            copy->SetHeaderWord(sequence++);
            auto* net = dynamic_cast<CorePackageTypes::CNetPackage*>(copy.get());
            uint32_t length = 0;
            m_frames.emplace_back();
            if (!net || !net->SerialiseBody(buffer, length, *serializers, StringEncodingUtf16) ||
                !buffer.WritePackage(*copy, length, *this))
                throw std::runtime_error("a frame was not written");
        }
    }
    bool SendBytes(const uint8_t* bytes, uint32_t length) override
    {
        m_frames.back().insert(m_frames.back().end(), bytes, bytes + length);
        return true;
    }

    // Decodes every frame as a connection of the client does; the actions
    // read.
    size_t Decode() const
    {
        CPackageBufferSettings settings(&CorePackageTypes::GetNetPackageFactory());
        CPackageBuffer buffer(&settings, std::make_unique<CNullPackageCache>());
        const std::shared_ptr<CSerializerContainer> serializers = NegotiatedSerializers();
        size_t actions = 0;
        for (const std::vector<uint8_t>& frame : m_frames)
        {
            std::memcpy(buffer.PrepareHeaderBuffer(), frame.data(), PacketHeader::kLeadSize);
            if (buffer.CheckHeader() != 0)
                return 0;
            const uint32_t rest = buffer.PayloadLength();
            std::memcpy(buffer.PrepareBodyBuffer(), frame.data() + PacketHeader::kLeadSize, rest);
            if (buffer.CheckBody() != 0)
                return 0;
            CPackagePtr package;
            bool reply = false;
            buffer.DecodePackage(package, reply, *serializers, StringEncodingUtf16);
            const auto* decoded = dynamic_cast<const CoreActionTypes::CMultiActionRecord*>(package.get());
            if (!decoded)
                return 0;
            actions += decoded->GetActions().size();
        }
        return actions;
    }
    size_t Bytes() const
    {
        size_t bytes = 0;
        for (const auto& frame : m_frames)
            bytes += frame.size();
        return bytes;
    }

private:
    std::vector<std::vector<uint8_t>> m_frames;
};

// With ZENTRY_PERF_CONTROL naming the control FIFO of a `perf record
// --control fifo:... -D -1`, the profile covers the timed parts only.
void ProfileTimed(bool on)
{
    static const int control = [] {
        const char* path = std::getenv("ZENTRY_PERF_CONTROL");
        return path ? ::open(path, O_WRONLY | O_CLOEXEC) : -1;
    }();
    if (control < 0)
        return;
    const char* command = on ? "enable\n" : "disable\n";
    if (::write(control, command, std::strlen(command)) < 0)
        return;
}

void SessionStart(benchmark::State& state)
{
    const uint16_t port = Server().Port();
    double windowTotal = 0;
    double wallTotal = 0;
    for (auto _ : state)
    {
        auto client = std::make_unique<CLiveClient>(Server().Keys());
        const double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double thread = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const auto wall = Clock::now();
        ProfileTimed(true);
        client->Start(port);
        ProfileTimed(false);
        const double elapsed = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu;
        windowTotal += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread;
        wallTotal += Nanoseconds(wall, Clock::now());
        state.SetIterationTime(elapsed);
        client.reset();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["window_ms"] = windowTotal / iterations * 1e3;
    state.counters["wall_ms"] = wallTotal / iterations * 1e-6;
}

void PushedPrices(benchmark::State& state)
{
    const uint16_t port = Server().Port();
    const CFrames frames;
    double cpuTotal = 0;
    double windowTotal = 0;
    double wallTotal = 0;
    double decodeTotal = 0;
    for (auto _ : state)
    {
        auto client = std::make_unique<CLiveClient>(Server().Keys());
        client->Start(port);
        const double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double thread = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const auto wall = Clock::now();
        ProfileTimed(true);
        Server().PushPrices();
        const bool arrived = client->RunUntil([&client] {
            return client->Subscriber().orders.size() >= kPrices && client->RegistryCount() >= kPrices;
        });
        ProfileTimed(false);
        const double elapsed = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu;
        windowTotal += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread;
        wallTotal += Nanoseconds(wall, Clock::now());
        if (!arrived || client->Subscriber().orders.size() != kPrices || client->RegistryCount() != kPrices)
        {
            state.SkipWithError("the prices did not all arrive");
            break;
        }
        bool inOrder = true;
        for (size_t index = 0; index < kPrices; ++index)
            inOrder = inOrder && client->Subscriber().orders[index] == COrderId(static_cast<int32_t>(index + 1));
        if (!inOrder)
        {
            state.SkipWithError("the prices were heard out of order");
            break;
        }
        cpuTotal += elapsed;
        state.SetIterationTime(elapsed);
        client.reset();

        const double decodeStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        if (frames.Decode() != kPrices)
        {
            state.SkipWithError("the frames did not decode");
            break;
        }
        decodeTotal += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - decodeStart;
    }
    const double iterations = static_cast<double>(state.iterations());
    const double perPrice = cpuTotal / iterations / kPrices * 1e9;
    const double decodePerPrice = decodeTotal / iterations / kPrices * 1e9;
    state.counters["cpu_ns/price"] = perPrice;
    state.counters["window_ns/price"] = windowTotal / iterations / kPrices * 1e9;
    state.counters["wall_ms"] = wallTotal / iterations * 1e-6;
    state.counters["decode_ns/price"] = decodePerPrice;
    state.counters["x_decode"] = decodePerPrice > 0 ? perPrice / decodePerPrice : 0;
    state.counters["frame_bytes/price"] = static_cast<double>(frames.Bytes()) / kPrices;
}

}

BENCHMARK(SessionStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(PushedPrices)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->DisplayAggregatesOnly(true);
