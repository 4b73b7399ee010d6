// rdefence-server: the score server the game's ranking, best-score sync, start-up log and version check talk to.
#include "AdminCommand.h"
#include "RedisAddress.h"
#include "RedisStore.h"
#include "ScoreServer.h"
#include "ServerLog.h"
#include "SqliteAdmin.h"
#include "SqliteStore.h"
#include "StoreError.h"

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <memory>
#include <optional>
#include <pthread.h>
#include <thread>

namespace {

using namespace rd::server;

// The address of --redis, with the password from the environment when it is set there.
std::optional<RedisAddress> RedisFrom(const std::string& url)
{
    // An empty result means the address did not parse and the message is already printed; both
    // callers then exit with 2.
    auto address = RedisAddress::Parse(url);
    if (!address) {
        fmt::print(stderr, "--redis: not a redis:// address\n");
        return std::nullopt;
    }
    // A variable that is set but empty counts as unset. Otherwise it replaces a password given in
    // the address, and the warning below is for when the address's own password is used.
    if (const char* password = std::getenv("RDEFENCE_REDIS_PASSWORD"); password && *password) {
        address->password = password;
    } else if (!address->password.empty()) {
        ServerLog::Warn("the Redis password on the command line shows in the process list; "
                        "RDEFENCE_REDIS_PASSWORD keeps it out");
    }
    return address;
}

// What `admin` was asked to do.
struct AdminRequest {
    // These commands belong to the CLI::App that made them. After parsing, each converts to true
    // if it was the one given, which is how RunAdmin chooses.
    CLI::App* top = nullptr;
    CLI::App* remove = nullptr;
    CLI::App* ban = nullptr;
    CLI::App* unban = nullptr;
    CLI::App* rename = nullptr;
    std::size_t count = 20;
    // Shared by the four commands that take an account, since only one of them can be given in a
    // run.
    std::string account;
    std::string nickname;
};

// The options keep references to request's members and fill them during parsing, so request must
// stay alive and in place until then.
CLI::App* AddAdmin(CLI::App& app, AdminRequest& request)
{
    auto* admin = app.add_subcommand("admin", "Operator tools on the store chosen by --db or --redis; "
                                              "safe beside running servers");
    // Exactly one command is required, and RunAdmin relies on it: whatever is not one of the first
    // four must be rename.
    admin->require_subcommand(1);
    request.top = admin->add_subcommand("top", "List the top rows: rank, account, nickname, score");
    request.top->add_option("N", request.count, "Rows to list")->check(CLI::Range(1, 1000000))->capture_default_str();
    request.remove = admin->add_subcommand("remove", "Remove an account's score from the ranking");
    request.ban = admin->add_subcommand("ban", "Refuse an account's Sends (403) and remove its score");
    request.unban = admin->add_subcommand("unban", "Take an account's Sends again");
    request.rename = admin->add_subcommand("rename", "Change the nickname the ranking shows for an account");
    for (CLI::App* command : {request.remove, request.ban, request.unban, request.rename}) {
        command->add_option("ACCOUNT", request.account, "The account (device identifier)")->required();
    }
    // Positional values are filled in the order they were added, so this has to follow ACCOUNT:
    // "rename dev-1 Bob" sets account to dev-1 and nickname to Bob.
    request.rename->add_option("NICKNAME", request.nickname, "The new nickname")->required();
    return admin;
}

// Passes the command's result back as the exit code of the process. StoreError is not caught here
// but in main.
int RunAdmin(StoreAdmin& store, const AdminRequest& request)
{
    AdminCommand command(store);
    if (*request.top) {
        return command.Top(request.count);
    }
    if (*request.remove) {
        return command.Remove(request.account);
    }
    if (*request.ban) {
        return command.Ban(request.account);
    }
    if (*request.unban) {
        return command.Unban(request.account);
    }
    return command.Rename(request.account, request.nickname);
}

} // namespace

int main(int argc, char** argv)
{

    CLI::App app{"rdefence score server"};
    // Store options may follow the admin command too: "admin ban dev-1 --db scores.db".
    app.fallthrough();
    // The loopback address accepts connections from this machine only, until --bind says
    // otherwise.
    std::string bind = "127.0.0.1";
    int port = 15003;
    std::string db = "scores.db";
    std::string redis;
    std::size_t logCap = 100000;
    int topCacheMs = 1000;
    ServerOptions options;
    app.add_option("--bind", bind, "Address to listen on")->capture_default_str();
    app.add_option("--port", port, "Port to listen on; 0 takes a free one and prints it")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    // Kept so that --redis can exclude it. Only a --db that was typed conflicts; its default value
    // does not, so --redis works alone.
    auto* dbOption = app.add_option("--db", db, "SQLite file, the embedded store")->capture_default_str();
    app.add_option("--redis", redis,
                   "Use a Redis server instead: redis://[[user]:password@]host[:port][/db]; "
                   "the password may come from RDEFENCE_REDIS_PASSWORD instead")
        ->excludes(dbOption);
    app.add_option("--top-cache-ms", topCacheMs,
                   "With --redis: how long the top rows may be reused; other servers' Sends show within it")
        ->check(CLI::Range(0, 60000))
        ->capture_default_str();
    app.add_option("--latest-version", options.latestVersion, "What Version answers")
        ->check([](const std::string& text) {
            // The game splits the answer at "." and reads each part as a decimal integer.
            bool ok = !text.empty() && text.size() <= 64 && text.front() != '.' && text.back() != '.' &&
                      text.find("..") == std::string::npos &&
                      text.find_first_not_of("0123456789.") == std::string::npos;
            return ok ? std::string() : std::string("decimal numbers separated by dots, such as 1.0.6.0");
        })
        ->capture_default_str();
    app.add_option("--top", options.top, "Rows in the ReceiveAll answer")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    app.add_option("--web", options.webDir, "Serve the static files of this folder at /play/")
        ->check(CLI::ExistingDirectory);
    app.add_option("--rate-limit", options.rateLimit, "Requests per second per client address; 0 turns it off")
        ->check(CLI::Range(0.0, 1e9))
        ->capture_default_str();
    app.add_option("--rate-burst", options.rateBurst, "Requests a client may send at once")
        ->check(CLI::Range(1.0, 1e9))
        ->capture_default_str();
    app.add_option("--threads", options.threads, "Worker threads that wait on the store, one answer each at a time")
        ->check(CLI::Range(1, 4096))
        ->capture_default_str();
    app.add_option("--event-threads", options.eventThreads,
                   "Event loops, a thread each: one accepts, the others read and answer connections")
        ->check(CLI::Range(1, 256))
        ->capture_default_str();
    app.add_option("--log-cap", logCap, "Log lines kept; the oldest go first")
        ->check(CLI::Range(1, 100000000))
        ->capture_default_str();
    AdminRequest adminRequest;
    CLI::App* admin = AddAdmin(app, adminRequest);
    // Returns from main on --help or a bad argument, before a store is opened or a thread started.
    CLI11_PARSE(app, argc, argv);

    // The admin branch returns on every path, so a run with it never listens on a port.
    if (*admin) {
        std::signal(SIGPIPE, SIG_IGN);
        try {
            if (redis.empty()) {
                // SqliteStore allows one server per file, so the operator's commands go through
                // SqliteAdmin, which can work while a server holds that file.
                SqliteAdmin store(db);
                return RunAdmin(store, adminRequest);
            }
            auto address = RedisFrom(redis);
            if (!address) {
                return 2;
            }
            RedisStore store(*address, logCap, std::chrono::milliseconds(topCacheMs));
            return RunAdmin(store, adminRequest);
        } catch (const StoreError& error) {
            ServerLog::Error(fmt::format("admin: {}", error.what()));
            return 1;
        }
    }

    // Signals are taken by one thread with sigwait; every other thread (workers, store) inherits the block.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // This must come before the store and server are built. A thread started earlier would keep
    // the signals unblocked, and SIGTERM could then end the process at once, without the orderly
    // stop below.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A client or Redis closing its socket mid-write must not end the process.
    std::signal(SIGPIPE, SIG_IGN);

    // Declared before server, which is handed a reference to it and so must be destroyed first on
    // every return.
    std::unique_ptr<ScoreStore> store;
    try {
        if (!redis.empty()) {
            auto address = RedisFrom(redis);
            if (!address) {
                return 2;
            }
            // The concrete type is kept until the persistence report has been logged; after that
            // the store is used only as a ScoreStore.
            auto redisStore = std::make_unique<RedisStore>(*address, logCap, std::chrono::milliseconds(topCacheMs));
            if (redisStore->PersistenceIsWeak()) {
                ServerLog::Warn(redisStore->Persistence());
            } else {
                ServerLog::Info(redisStore->Persistence());
            }
            store = std::move(redisStore);
        } else {
            // hardware_concurrency may return 0 when the count is unknown. The floor of 4 covers
            // that and small machines: 2 cores give 4 readers, 16 give 16.
            std::size_t readers = std::max<std::size_t>(std::thread::hardware_concurrency(), 4);
            store = std::make_unique<SqliteStore>(db, logCap, readers);
        }
    } catch (const StoreError& error) {
        ServerLog::Error(error.what());
        return 1;
    }

    std::unique_ptr<ScoreServer> server;
    try {
        server = std::make_unique<ScoreServer>(*store, options);
    } catch (const std::exception& error) {
        ServerLog::Error(error.what());
        return 1;
    }
    if (!server->Bind(bind, port)) {
        ServerLog::Error(fmt::format("cannot listen on {}:{}", bind, port));
        return 1;
    }
    // The port is asked of the server because the variable still holds 0 when a free one was
    // requested.
    ServerLog::Info(fmt::format("listening on {}:{} with {}", bind, server->Port(), store->Describe()));
    // Tests and scripts that asked for a free port read it here.
    fmt::print("listening on {}:{}\n", bind, server->Port());
    // Output to a pipe or file is buffered, so without the flush a script waiting for the port
    // would see nothing while the server runs.
    std::fflush(stdout);

    // sigwait takes a signal as an ordinary return instead of running a handler, so Stop is called
    // from normal thread code, free of the limits on signal handlers. This needs the signals to be
    // blocked, as they are above.
    std::thread signals([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server->Stop();
    });
    // Blocks the main thread until Stop is called or listening fails.
    server->Run();
    // Run also ends when listening fails; wake the signal thread so it can be joined.
    pthread_kill(signals.native_handle(), SIGTERM);
    // The thread calls Stop on server, so it has to be finished before server is destroyed.
    signals.join();
    // The server goes first because it uses the store. Destroying a SqliteStore commits the writes
    // still queued, so "stopped" is logged only after they are done.
    server.reset();
    store.reset();
    ServerLog::Info("stopped");
    return 0;
}
