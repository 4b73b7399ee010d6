// Score server throughput and latency, measured with wrk over loopback against the real HTTP server.
//
//   build/server_bench                       full run (about two minutes)
//   build/server_bench --wrk_seconds=1 --max_players=100000
//
// Each request kind runs beside "Version" on the same server and connection count; "Version" touches no
// store, so its rate is the ceiling of the HTTP layer and the ratio shows what the store costs.
// The starvation runs put well-behaved players (20 requests a second each, a fresh connection each, from
// addresses of their own) beside hostile clients on a server with the default options, rate limit included.
#include "ChildProcess.h"
#include "HostileClients.h"
#include "RedisProcess.h"
#include "RedisStore.h"
#include "ScoreServer.h"
#include "SqliteStore.h"
#include "TempDir.h"
#include "TestHttp.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <fmt/format.h>
#include <fstream>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace rd::server;
using rd::server::test::ChildProcess;
using rd::server::test::RedisProcess;
using rd::server::test::TempDir;
using rd::server::test::TestHttp;

// Length in seconds of each wrk run and of each MeasurePlayer run. main sets it before any
// benchmark runs, and the reports hand it to the library as the iteration time.
int wrkSeconds = 3;
// Upper bound on the RankingLatency sizes; main does not register a larger one.
std::size_t maxPlayers = 1000000;
// SeedTo creates accounts p0 to p9999 for this value, and the throughput scripts draw from the
// same range.
constexpr std::size_t throughputPlayers = 10000;

// A figure whose line is absent from wrk's output stays 0. Failures add up the non-2xx/3xx answers
// and all four kinds of socket error.
struct WrkResult {
    double requestsPerSecond = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    double failures = 0;
};

// Turns a wrk latency with its unit into milliseconds: "850us" gives 0.85, "12.5ms" gives 12.5 and
// "1.2s" gives 1200. Both two-letter suffixes end in "s" too, so they are tested before the
// fallback to seconds.
double Milliseconds(const std::string& value)
{
    double number = std::stod(value);
    if (value.ends_with("us")) {
        return number / 1000;
    }
    if (value.ends_with("ms")) {
        return number;
    }
    return number * 1000;
}

// Blocks until wrk has ended and picks the figures out of its printed report. A script goes to
// request.lua in dir, replacing that of the run before, so two scripted runs must not share a
// folder at the same time.
WrkResult RunWrk(const TempDir& dir, int port, const std::string& path, int connections, const std::string& script)
{
    // wrk refuses fewer connections than threads, hence the minimum: 100 connections run on 4
    // threads, while 2 would run on 2.
    std::vector<std::string> args{"/usr/bin/wrk",  "-t",      std::to_string(std::min(connections, 4)),
                                  "-c",            std::to_string(connections),
                                  "-d",            std::to_string(wrkSeconds) + "s",
                                  "--latency",     "--timeout", "5s"};
    if (!script.empty()) {
        std::string file = (dir.Path() / "request.lua").string();
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before wrk starts.
        std::ofstream(file) << script;
        args.push_back("-s");
        args.push_back(file);
    }
    args.push_back(fmt::format("http://127.0.0.1:{}{}", port, path));
    ChildProcess wrk(args, (dir.Path() / "wrk.log").string());
    WrkResult result;
    // wrk prints its results only when the run is over, so a read has to outwait the whole run: 33
    // seconds for a run of 3.
    while (auto line = wrk.ReadLine(std::chrono::seconds(wrkSeconds + 30))) {
        char value[64] = {};
        double number = 0;
        // The leading blank in the format skips the indentation, and 63 characters leave room for
        // the terminator. The unit stays in value for Milliseconds to read.
        if (std::sscanf(line->c_str(), " 50%% %63s", value) == 1) {
            result.p50Ms = Milliseconds(value);
        } else if (std::sscanf(line->c_str(), " 99%% %63s", value) == 1) {
            result.p99Ms = Milliseconds(value);
        } else if (std::sscanf(line->c_str(), "Requests/sec: %lf", &number) == 1) {
            result.requestsPerSecond = number;
        } else if (std::sscanf(line->c_str(), " Non-2xx or 3xx responses: %lf", &number) == 1) {
            result.failures += number;
        } else if (line->find("Socket errors:") != std::string::npos) {
            int connect = 0, read = 0, write = 0, timeout = 0;
            std::sscanf(line->c_str(), " Socket errors: connect %d, read %d, write %d, timeout %d", &connect, &read,
                        &write, &timeout);
            result.failures += connect + read + write + timeout;
        }
    }
    wrk.Wait(std::chrono::seconds(10));
    return result;
}

// A store and the real HTTP server in front of it, seeded with players p0, p1, ...
class Stack {
public:
    // A failed start leaves the reason in why and returns early with no serving thread, so callers
    // check why before they use the server. The destructor copes with either state.
    explicit Stack(bool redis) : name(redis ? "Redis" : "Sqlite")
    {
        if (redis) {
            // The same promise as SQLite's synchronous=FULL: every acknowledged write fsynced.
            redisProcess = std::make_unique<RedisProcess>(
                std::vector<std::string>{"--appendonly", "yes", "--appendfsync", "always"});
            if (!redisProcess->Ready()) {
                why = redisProcess->Why();
                return;
            }
            store = std::make_unique<RedisStore>(*RedisAddress::Parse(redisProcess->Url()), 100000);
        } else {
            // hardware_concurrency may return 0 when the count is unknown; the floor of 4 covers
            // that as well as small machines.
            store = std::make_unique<SqliteStore>((dir.Path() / "scores.db").string(), 100000,
                                                  std::max(4u, std::thread::hardware_concurrency()));
        }
        ServerOptions options;
        options.rateLimit = 0; // one loopback client is the whole load here
        options.threads = 128;
        server = std::make_unique<ScoreServer>(*store, options);
        // Port 0 lets the system pick a free port. Binding before the thread starts means the port
        // is settled when the constructor returns.
        if (!server->Bind("127.0.0.1", 0)) {
            why = "cannot bind";
            return;
        }
        serving = std::thread([this] { server->Run(); });
    }

    ~Stack()
    {
        if (serving.joinable()) {
            // Run occupies the thread until Stop is called, so joining first would wait forever.
            server->Stop();
            serving.join();
        }
    }

    // Adds players up to count, from many threads as a crowd of clients would.
    void SeedTo(std::size_t count)
    {
        // Seeding only grows the store: after SeedTo(100000), a call with 10000 does nothing and
        // all 100000 players remain. Growing from 10000 to 100000 adds just p10000 to p99999.
        if (count <= players) {
            return;
        }
        std::size_t from = players;
        // The shared counter hands each index to exactly one worker. A worker stops at its first
        // index at or past count, so the counter ends above count and players is set from count
        // instead.
        std::atomic<std::size_t> next{from};
        std::vector<std::thread> workers;
        for (int t = 0; t < 48; ++t) {
            workers.emplace_back([&, t] {
                // Each worker runs its own xorshift generator from a fixed start, so its sequence
                // of numbers is repeatable. The start must not be 0, because xorshift would then
                // yield 0 forever. Scores fall in 0 to 4999999, below the ones SendScript posts.
                std::uint32_t random = 2463534242u + static_cast<std::uint32_t>(t);
                for (std::size_t i = next++; i < count; i = next++) {
                    random ^= random << 13;
                    random ^= random >> 17;
                    random ^= random << 5;
                    store->Send(fmt::format("p{}", i), fmt::format("player{}", i),
                                static_cast<std::int32_t>(random % 5000000));
                }
            });
        }
        for (auto& worker : workers) {
            worker.join();
        }
        players = count;
    }

    std::string name;
    std::string why;
    // Members are destroyed in reverse order, and that order matters: the server goes before the
    // store it refers to, the store before its Redis process, and the folder with the database
    // file last.
    TempDir dir;
    std::unique_ptr<RedisProcess> redisProcess;
    std::unique_ptr<ScoreStore> store;
    std::unique_ptr<ScoreServer> server;
    std::thread serving;
    std::size_t players = 0;
};

// The one live Stack, kept between benchmarks so that runs on the same store reuse its seeded
// players.
std::unique_ptr<Stack> current;

// The reference holds only until a call asks for the other store, which destroys this Stack.
Stack& Use(bool redis)
{
    std::string name = redis ? "Redis" : "Sqlite";
    if (!current || current->name != name) {
        // Assigning the new Stack directly would build it while the old one still ran; the reset
        // shuts the old server and store down first.
        current.reset();
        current = std::make_unique<Stack>(redis);
    }
    return *current;
}

// Doubled braces come out as single ones in the Lua text, and the lone {} becomes 9999. Lua's
// math.random includes both ends, so the accounts are p0 to p9999, the seeded ones. Scores start
// at 1000000001.
std::string SendScript()
{
    // Every Send is a new best, so each one really writes and moves a rank.
    return fmt::format(R"lua(
local counter = 0
request = function()
  counter = counter + 1
  local body = "nickname=Bench&account=p" .. math.random(0, {}) .. "&score=" .. (1000000000 + counter)
  return wrk.format("POST", "/Send", {{["Content-Type"] = "application/x-www-form-urlencoded"}}, body)
end
)lua",
                       throughputPlayers - 1);
}

// For 10000 players the script draws p0 to p9999. players must be at least 1, or the subtraction
// wraps around.
std::string ReadScript(const std::string& path, std::size_t players)
{
    return fmt::format(R"lua(
request = function()
  return wrk.format("GET", "{}?account=p" .. math.random(0, {}))
end
)lua",
                       path, players - 1);
}

// Requests per second of "Version", keyed by store and connection count, such as "Sqlite/10". The
// entry has to be there before the other kinds report, so "Version" is registered first in its
// group.
std::map<std::string, double> ceilings;
std::vector<std::string> summary;

void Report(benchmark::State& state, const std::string& name, const WrkResult& result, const std::string& ceilingKey,
            bool isCeiling)
{
    state.SetIterationTime(wrkSeconds);
    state.counters["req_per_s"] = result.requestsPerSecond;
    state.counters["p50_ms"] = result.p50Ms;
    state.counters["p99_ms"] = result.p99Ms;
    state.counters["failed"] = result.failures;
    if (isCeiling) {
        ceilings[ceilingKey] = result.requestsPerSecond;
    } else if (ceilings.count(ceilingKey) && ceilings[ceilingKey] > 0) {
        state.counters["vs_Version"] = result.requestsPerSecond / ceilings[ceilingKey];
    }
    summary.push_back(fmt::format("{:<44} {:>9.0f} req/s  p50 {:>7.3f} ms  p99 {:>7.3f} ms{}", name,
                                  result.requestsPerSecond, result.p50Ms, result.p99Ms,
                                  state.counters.count("vs_Version")
                                      ? fmt::format("  {:.2f} of Version", state.counters["vs_Version"].value)
                                      : std::string()));
}

void Throughput(benchmark::State& state, const std::string& name, bool redis, const std::string& kind, int connections)
{
    Stack& stack = Use(redis);
    if (!stack.why.empty()) {
        state.SkipWithError(stack.why.c_str());
        for (auto _ : state) {
        }
        return;
    }
    // Seeding comes before wrk starts, so its cost is in none of the figures.
    stack.SeedTo(throughputPlayers);
    WrkResult result;
    for (auto _ : state) {
        std::string script = kind == "Send"       ? SendScript()
                             : kind == "Receive"  ? ReadScript("/Receive/", throughputPlayers)
                             : kind == "ReceiveAll" ? ReadScript("/ReceiveAll/", throughputPlayers)
                                                  : std::string();
        // The "/" is a placeholder in the URL for the scripted kinds: their scripts give
        // wrk.format a path of its own. "Version" runs without a script, so its path has to come
        // from here.
        result = RunWrk(stack.dir, stack.server->Port(), kind == "Version" ? "/Version" : "/", connections, script);
    }
    Report(state, name, result, fmt::format("{}/{}", stack.name, connections), kind == "Version");
}

// Sizes are registered in ascending order, so the same store grows from one to the next instead of
// being seeded anew. The empty ceiling key leaves the ratio to "Version" out.
void RankingLatency(benchmark::State& state, const std::string& name, bool redis, std::size_t players)
{
    Stack& stack = Use(redis);
    if (!stack.why.empty()) {
        state.SkipWithError(stack.why.c_str());
        for (auto _ : state) {
        }
        return;
    }
    stack.SeedTo(players);
    WrkResult result;
    for (auto _ : state) {
        result = RunWrk(stack.dir, stack.server->Port(), "/", 10, ReadScript("/ReceiveAll/", players));
    }
    Report(state, name, result, "", false);
}

// The server as it is deployed, in front of the stack's store, for the starvation runs.
class DefaultServer {
public:
    // The store is borrowed and must outlive this object. The benchmarks pass the one of the
    // current Stack, whose own server keeps running on another port meanwhile.
    explicit DefaultServer(ScoreStore& store) : server(store, ServerOptions{})
    {
        if (server.Bind("127.0.0.1", 0)) {
            serving = std::thread([this] { server.Run(); });
        }
    }
    ~DefaultServer()
    {
        if (serving.joinable()) {
            server.Stop();
            serving.join();
        }
    }
    int Port() const { return server.Port(); }

private:
    ScoreServer server;
    std::thread serving;
};

// Figures over the requests of all the players together; failures counts answers with a status
// other than 200.
struct PlayerLatency {
    double p50Ms = 0;
    double p99Ms = 0;
    double maxMs = 0;
    int failures = 0;
};

// Eight players, each from an address of its own, asking once every 50 ms: well inside the rate limit.
PlayerLatency MeasurePlayer(int port)
{
    constexpr int players = 8;
    // Each thread writes only its own slot, and the outer vectors are sized beforehand and do not
    // move, so no lock is needed. The totals are read after the joins.
    std::vector<std::vector<double>> times(players);
    std::vector<int> failures(players, 0);
    std::vector<std::thread> threads;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(wrkSeconds);
    for (int p = 0; p < players; ++p) {
        threads.emplace_back([&, p] {
            std::string from = fmt::format("127.0.2.{}", p + 1);
            // The schedule advances by 50 ms whatever an answer took. If the request due at 0
            // takes 120 ms, those due at 50 and 100 follow without a pause. Each is timed from its
            // own start, so lateness against the schedule is not part of its latency.
            for (auto next = std::chrono::steady_clock::now(); next < end; next += std::chrono::milliseconds(50)) {
                std::this_thread::sleep_until(next);
                auto start = std::chrono::steady_clock::now();
                int status = TestHttp::Get(port, "/Version", from.c_str()).status;
                times[p].push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
                // The comparison adds 1 for a failure. The time of a failed request still counts
                // in the percentiles.
                failures[p] += status != 200;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    PlayerLatency result;
    std::vector<double> all;
    for (int p = 0; p < players; ++p) {
        all.insert(all.end(), times[p].begin(), times[p].end());
        result.failures += failures[p];
    }
    std::sort(all.begin(), all.end());
    // Indexes into the sorted times, which must not be empty. Three seconds at 50 ms give 60
    // requests a player and 480 in all, so p50 is index 240 and p99 is index 475.
    result.p50Ms = all[all.size() / 2];
    result.p99Ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    result.maxMs = all.back();
    return result;
}

// The goal needs both a p99 strictly under 50 ms and no failure: a p99 of 12 ms with one failed
// request is reported as NOT met.
void ReportPlayer(benchmark::State& state, const std::string& name, const PlayerLatency& result)
{
    state.SetIterationTime(wrkSeconds);
    state.counters["p50_ms"] = result.p50Ms;
    state.counters["p99_ms"] = result.p99Ms;
    state.counters["max_ms"] = result.maxMs;
    state.counters["failed"] = result.failures;
    summary.push_back(fmt::format("{:<44} player p50 {:>7.3f} ms  p99 {:>8.3f} ms  max {:>8.1f} ms  failed {}{}",
                                  name, result.p50Ms, result.p99Ms, result.maxMs, result.failures,
                                  result.p99Ms < 50 && result.failures == 0 ? "  (goal: p99 < 50 ms, met)"
                                                                            : "  (goal: p99 < 50 ms, NOT met)"));
}

void BesideTricklers(benchmark::State& state, const std::string& name)
{
    Stack& stack = Use(false);
    DefaultServer server(*stack.store);
    PlayerLatency result;
    for (auto _ : state) {
        // Declared inside the loop, so the connections' thread is joined before the server stops.
        // They get a second to build up before the players start.
        rd::server::bench::Tricklers tricklers(server.Port(), 1000);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        result = MeasurePlayer(server.Port());
    }
    ReportPlayer(state, name, result);
}

void BesideFlood(benchmark::State& state, const std::string& name)
{
    Stack& stack = Use(false);
    DefaultServer server(*stack.store);
    PlayerLatency result;
    for (auto _ : state) {
        // wrk's own figures are dropped, since only the players' latency counts here. The thread
        // holds references to stack and server, so it is joined before either can go away.
        std::thread flood([&] { RunWrk(stack.dir, server.Port(), "/Version", 256, ""); });
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        result = MeasurePlayer(server.Port());
        flood.join();
    }
    ReportPlayer(state, name, result);
}

// The memory figure is that of the whole process: both servers, the store and the sending threads
// are in it, not only the buffers for the headers.
void HugeHeaders(benchmark::State& state, const std::string& name, std::size_t headerBytes)
{
    Stack& stack = Use(false);
    DefaultServer server(*stack.store);
    rd::server::bench::HeaderFlood::Memory memory;
    for (auto _ : state) {
        memory = rd::server::bench::HeaderFlood::Run(server.Port(), 32, headerBytes);
    }
    // The result is memory, not time, so the iteration time is just a fixed value for the manual
    // timer.
    state.SetIterationTime(1);
    state.counters["peak_mb"] = memory.peakMb;
    state.counters["after_mb"] = memory.afterMb;
    summary.push_back(fmt::format("{:<44} resident peak {:>7.1f} MB  after {:>7.1f} MB  (goal: under 100 MB, {})",
                                  name, memory.peakMb, memory.afterMb,
                                  memory.peakMb < 100 ? "met" : "NOT met"));
}

} // namespace

int main(int argc, char** argv)
{
    // The two flags of this program are taken out here, because the library gets only what is in
    // rest. The program name in argv[0] stays at the front.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--wrk_seconds=", 14) == 0) {
            // Both flag names are 14 characters long. atoi gives 0 for text that is no number, and
            // the minimum raises that to 1 second.
            wrkSeconds = std::max(1, std::atoi(argv[i] + 14));
        } else if (std::strncmp(argv[i], "--max_players=", 14) == 0) {
            maxPlayers = std::strtoull(argv[i] + 14, nullptr, 10);
        } else {
            rest.push_back(argv[i]);
        }
    }
    int restCount = static_cast<int>(rest.size());
    // All cases of one store are registered together, so each Stack is built once for the whole
    // group. The lambdas copy what they use, because they run long after these loops have ended.
    for (bool redis : {false, true}) {
        std::string store = redis ? "Redis" : "Sqlite";
        for (int connections : {10, 100}) {
            for (const char* kind : {"Version", "Send", "Receive", "ReceiveAll"}) {
                std::string name = fmt::format("{}/{}/connections:{}", store, kind, connections);
                benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
                    Throughput(state, name, redis, kind, connections);
                })
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kSecond);
            }
        }
        // With --max_players=100000 the sizes 10000 and 100000 remain and 1000000 is skipped.
        for (std::size_t players : {std::size_t{10000}, std::size_t{100000}, std::size_t{1000000}}) {
            if (players > maxPlayers) {
                continue;
            }
            std::string name = fmt::format("{}/ReceiveAll/players:{}", store, players);
            benchmark::RegisterBenchmark(name.c_str(),
                                         [=](benchmark::State& state) { RankingLatency(state, name, redis, players); })
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kSecond);
        }
    }
    auto once = [](const std::string& name, auto run) {
        benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) { run(state, name); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    };
    // These follow the Redis cases, so in a full run Use(false) replaces the Redis stack with a
    // new, unseeded SQLite one.
    once("Sqlite/Version/beside:1000-idle-or-trickling", BesideTricklers);
    once("Sqlite/Version/beside:256-connections-one-address", BesideFlood);
    once("Sqlite/HugeHeaders/clients:32", [](benchmark::State& state, const std::string& name) {
        // 32 shifted by 20 is 33554432 bytes, or 32 MiB for each of the 32 clients: 1 GiB in all.
        HugeHeaders(state, name, std::size_t{32} << 20);
    });
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Stops the server and its store while main still runs, rather than during the destruction of
    // globals after it.
    current.reset();
    fmt::print("\nSummary (wrk over loopback, {} s per run; ratios against the same server's Version):\n", wrkSeconds);
    for (const auto& line : summary) {
        fmt::print("  {}\n", line);
    }
    return 0;
}
