// The program's resident memory with a trading session of a large market:
// the scripted trading server, a process of its own, serves 10 000
// instruments and pushes 200 000 prices when the session subscribes (ten
// bids and ten asks an instrument); the program (its driven copy, offscreen,
// in a configuration folder of its own) connects an account to it and waits
// until its session holds every price, settles for a second and reports its
// resident memory (VmRSS) and its peak (VmHWM).
//
// - Connected: rss_MB and peak_MB of the program holding the market;
//   idle_MB, the baseline in the same run: the same program started the same
//   way without any session, after the same settling; x_idle their ratio;
//   B/price the difference over the prices held.
// The time shown is the wall time from the program's start to its report.
#include "platform/files/CaptureFile.h"
#include "platform/system/ChildProcess.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

constexpr int kInstruments = 10000;
constexpr int kPricesPerSide = 10;
constexpr size_t kPrices = static_cast<size_t>(kInstruments) * kPricesPerSide * 2;

// What a program wrote to its standard output so far.
std::string Output(const platform::CaptureFile& file)
{
    std::string text;
    uint64_t size = 0;
    file.ReadHead(1 << 20, text, size);
    return text;
}

// The number after the text in the output, or -1.
double NumberAfter(const std::string& output, const std::string& text)
{
    const size_t at = output.find(text);
    return at == std::string::npos ? -1 : std::strtod(output.c_str() + at + text.size(), nullptr);
}

// A folder of its own for the programs' homes and files, removed at the end.
class CWorkFolder
{
public:
    CWorkFolder()
    {
        char name[] = "/tmp/zentry-bench-program-XXXXXX";
        if (::mkdtemp(name))
            m_path = name;
    }
    ~CWorkFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }
    CWorkFolder(const CWorkFolder&) = delete;
    CWorkFolder& operator=(const CWorkFolder&) = delete;
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// The market as a scenario file.
void WriteMarket(const fs::path& path)
{
    std::ofstream scenario(path);
    scenario << "port 0\ntext \"Large market\"\nuser ann secret\n";
    for (int id = 1; id <= kInstruments; ++id)
        scenario << "instrument " << id << " I" << id << " \"Instrument " << id << "\"\n";
    for (int id = 1; id <= kInstruments; ++id)
        for (int level = 0; level < kPricesPerSide; ++level)
        {
            scenario << "price " << id << " bid " << 100 - level << "." << (id % 100) << " " << 10 + level << "\n";
            scenario << "price " << id << " ask " << 101 + level << "." << (id % 100) << " " << 10 + level << "\n";
        }
}

// The scripted trading server serving the market; stopped when it goes.
class CMarketServer
{
public:
    explicit CMarketServer(const fs::path& scenario)
    {
        m_started = m_out.Create() == 0 &&
                    m_child.Start(SCRIPTED_TRADING_SERVER_PATH, {"scripted_trading_server", scenario.string()},
                                  m_out.Fd(), 2) == 0;
    }
    ~CMarketServer() { m_child.KillAndReap(); }
    CMarketServer(const CMarketServer&) = delete;
    CMarketServer& operator=(const CMarketServer&) = delete;

    // The port it listens on once it says so; 0 when it does not.
    uint16_t WaitForPort()
    {
        const std::string prefix = "listening on 127.0.0.1:";
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (m_started && std::chrono::steady_clock::now() < end)
        {
            const std::string text = Output(m_out);
            if (const size_t at = text.find(prefix); at != std::string::npos && text.find('\n', at) != std::string::npos)
                return static_cast<uint16_t>(std::stoi(text.substr(at + prefix.size())));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return 0;
    }

private:
    platform::CaptureFile m_out;
    platform::ChildProcess m_child;
    bool m_started = false;
};

struct CProgramRun
{
    std::string output;
    double seconds = 0;
    bool ended = false;
};

// The driven program in a home of its own under the folder, doing the
// steps; its output once it ended (or was stopped after 600 s).
CProgramRun RunProgram(const fs::path& folder, const std::string& steps)
{
    const fs::path home = folder / "home";
    const fs::path config = folder / "config";
    const fs::path runtime = folder / "run";
    for (const fs::path& made : {home, config, runtime})
        fs::create_directories(made);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("FONTCONFIG_FILE", ZENTRY_SOURCE_DIR "/platform/gui/fonts.conf", 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("ZENTRY_DRIVE", steps.c_str(), 1);
    CProgramRun run;
    platform::CaptureFile out;
    platform::ChildProcess program;
    const auto start = std::chrono::steady_clock::now();
    if (out.Create() != 0 ||
        program.Start(ZENTRY_DRIVEN_PROGRAM, {"zentry8_driven", "-FilePath", config.string(), "/NoSplash"}, out.Fd(),
                      2) != 0)
        return run;
    int code = 0;
    int error = 0;
    run.ended = program.Wait(std::chrono::seconds(600), code, error) == platform::ChildProcess::WaitResult::Exited &&
                code == 0;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    program.KillAndReap();
    run.output = Output(out);
    unsetenv("ZENTRY_DRIVE");
    return run;
}

void Connected(benchmark::State& state)
{
    double rss = 0;
    double peak = 0;
    double idle = 0;
    double held = 0;
    for (auto _ : state)
    {
        const CWorkFolder folder;
        if (folder.Path().empty())
        {
            state.SkipWithError("no work folder");
            return;
        }
        WriteMarket(folder.Path() / "market.scenario");
        CMarketServer server(folder.Path() / "market.scenario");
        const uint16_t port = server.WaitForPort();
        if (port == 0)
        {
            state.SkipWithError("the scripted trading server did not start");
            return;
        }
        const CProgramRun connected =
            RunProgram(folder.Path() / "connected", "account:Main|127.0.0.1|" + std::to_string(port) +
                                                        "|ann|secret;connect:Main;prices:Main|" +
                                                        std::to_string(kPrices) + ";sleep:1000;memory;exit");
        const CProgramRun alone = RunProgram(folder.Path() / "idle", "sleep:1000;memory;exit");
        held = NumberAfter(connected.output, "PRICES Main ");
        rss = NumberAfter(connected.output, "MEMORY rss ");
        peak = NumberAfter(connected.output, " peak ");
        idle = NumberAfter(alone.output, "MEMORY rss ");
        if (!connected.ended || !alone.ended || rss <= 0 || idle <= 0 || held != static_cast<double>(kPrices))
        {
            state.SkipWithError(("the program did not hold the market and report: " + connected.output).c_str());
            return;
        }
        state.SetIterationTime(connected.seconds);
    }
    state.counters["prices"] = held;
    state.counters["rss_MB"] = rss / 1024;
    state.counters["peak_MB"] = peak / 1024;
    state.counters["idle_MB"] = idle / 1024;
    state.counters["x_idle"] = rss / idle;
    state.counters["B/price"] = (rss - idle) * 1024 / static_cast<double>(kPrices);
}
}

BENCHMARK(Connected)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
