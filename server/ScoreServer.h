#pragma once

#include "RateLimiter.h"
#include "ScoreStore.h"
#include "ServerOptions.h"
#include "StaticFiles.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace rd::server {

/// The game's ranking protocol over HTTP: Send, Log, Receive, ReceiveAll and Version, plus the web build at
/// /play/. It keeps no state of its own beyond the rate limiter, so several can share one Redis store.
class ScoreServer {
public:
    /// Serves store with options; throws std::runtime_error when the web folder is not a folder.
    ScoreServer(ScoreStore& store, ServerOptions options);
    ~ScoreServer();
    ScoreServer(const ScoreServer&) = delete;
    ScoreServer& operator=(const ScoreServer&) = delete;

    /// Binds the listening socket; port 0 takes a free one. False when the address cannot be bound.
    bool Bind(const std::string& host, int port);
    /// The bound port.
    int Port() const { return port; }
    /// Serves until Stop; answers in flight are finished first.
    void Run();
    /// Ends Run from any thread, also before Run has started; safe to call more than once.
    void Stop();

private:
    void Route();
    void Send(const httplib::Request& request, httplib::Response& response);
    void Log(const httplib::Request& request, httplib::Response& response);
    void Receive(const httplib::Request& request, httplib::Response& response);
    void ReceiveAll(const httplib::Request& request, httplib::Response& response);
    void Play(const httplib::Request& request, httplib::Response& response);
    bool Admit(const httplib::Request& request, httplib::Response& response);
    std::shared_ptr<const std::string> RenderRows(const std::shared_ptr<const std::vector<Ranking::Row>>& rows);

    ScoreStore& store;
    ServerOptions options;
    std::unique_ptr<httplib::Server> http;
    std::optional<RateLimiter> limiter;
    std::optional<StaticFiles> webFiles;
    std::mutex renderMutex;
    std::shared_ptr<const std::vector<Ranking::Row>> renderedFor;
    std::shared_ptr<const std::string> renderedRows;
    int port = 0;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> runEntered{false};
    std::atomic<bool> runFinished{false};
    std::atomic<bool> stopIssued{false};
};

} // namespace rd::server
