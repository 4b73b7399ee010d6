#pragma once
#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>

namespace rd {

// The score server a windowed game starts for itself: when its server address is on this machine and
// nothing answers there, so that a fresh install shows a ranking from its first run. It serves for as
// long as this object lives; should the game die any other way (a crash, a kill) the system ends it.
class LocalServer {
public:
    struct Options {
        // Where the game's requests go (its serverUrl).
        std::string serverUrl;
        // The rdefence-server program.
        std::filesystem::path program;
        // Its SQLite file (scores.db) and its log (server.log) go here.
        std::filesystem::path dataDir;
        // The web build's site, served at /play/ (where the lobby's store button goes) when it is a
        // folder; none is served otherwise.
        std::filesystem::path webSite{};
        // How long it may take to say it listens.
        std::chrono::milliseconds startTimeout{10000};
    };

    // Starts one when the address is ours and silent, and waits until it listens; what it did (or why
    // not) is logged. A server that answers already, or one on another machine, is left as it is.
    explicit LocalServer(const Options& options);
    // Stops the server it started and waits for it to go.
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    // Whether this object started a server that still runs.
    bool Started() const { return pid > 0; }

    // The program called name in the folder of the running program.
    static std::filesystem::path NextToThisProgram(const std::string& name);

private:
    // Starts the program listening on host:port, serving the web build when site says so; false
    // (logged) when it does not say it listens in time.
    bool Start(const Options& options, const std::string& host, int port, bool site);
    void Stop();

    pid_t pid = -1;
};

} // namespace rd
