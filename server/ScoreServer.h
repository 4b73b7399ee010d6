#pragma once

#include "HttpRouter.h"
#include "RateLimiter.h"
#include "ScoreStore.h"
#include "ServerOptions.h"
#include "StaticFiles.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace rd::server {

class HttpListener;
class StoreError;

/// The game's ranking protocol over HTTP: Send, Log, Receive, ReceiveAll and Version, plus the web build at
/// /play/ and a public page at /. It keeps no state of its own beyond the rate limiter, so several can share one Redis store.
class ScoreServer : private HttpRouter {
public:
    /// Serves store with options; throws std::runtime_error when the web folder is not a folder.
    ScoreServer(ScoreStore& store, ServerOptions options);
    ~ScoreServer() override;
    ScoreServer(const ScoreServer&) = delete;
    ScoreServer& operator=(const ScoreServer&) = delete;

    /// Binds the listening socket; port 0 takes a free one. False when the address cannot be bound.
    bool Bind(const std::string& host, int port);
    /// The bound port.
    int Port() const;
    /// Serves until Stop; answers in flight are finished first.
    void Run();
    /// Ends Run from any thread, also before Run has started; safe to call more than once.
    void Stop();

private:
    enum class Route { Send, Log, Receive, ReceiveAll, Version, Home, PlayFolder, PlayFile, Unknown };

    bool AnswerAtOnce(const HttpRequest& request, const std::string& client, HttpResponse& response) override;
    void Answer(const HttpRequest& request, HttpResponse& response) override;
    Route Find(std::string_view path) const;
    bool Admit(const HttpRequest& request, const std::string& client, HttpResponse& response);
    void Send(const HttpRequest& request, HttpResponse& response);
    void Log(const HttpRequest& request, HttpResponse& response);
    void Receive(const HttpRequest& request, HttpResponse& response);
    void ReceiveAll(const HttpRequest& request, HttpResponse& response);
    void Play(const HttpRequest& request, HttpResponse& response);
    void Home(const HttpRequest& request, HttpResponse& response);
    // While a store is down every request fails the same way; one line a second says so without flooding.
    void LogStoreFailure(std::string_view what, const StoreError& error);
    template <class Work>
    void WithStore(HttpResponse& response, std::string_view what, Work&& work);
    std::shared_ptr<const std::string> RenderRows(const std::shared_ptr<const std::vector<Ranking::Row>>& rows);

    ScoreStore& store;
    ServerOptions options;
    std::optional<RateLimiter> limiter;
    std::optional<StaticFiles> webFiles;
    // The second of the last failure line, and the failures left out of it since.
    std::atomic<std::int64_t> failureSecond{-1};
    std::atomic<int> unloggedFailures{0};
    std::mutex renderMutex;
    std::shared_ptr<const std::vector<Ranking::Row>> renderedFor;
    std::shared_ptr<const std::string> renderedRows;
    std::unique_ptr<HttpListener> http;
};

} // namespace rd::server
