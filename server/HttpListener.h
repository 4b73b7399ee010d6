#pragma once

#include "BoundedThreadPool.h"
#include "ConnectionCounter.h"
#include "RequestLimits.h"

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace rd::server {

class HttpRouter;
class HttpSession;

/// Accepts connections and runs them on a few event threads, each with an event loop of its own and the
/// connections dealt to it in turn; a slow or idle connection holds no thread. Answers that wait on the
/// store run on a bounded pool of workers.
class HttpListener {
public:
    /// The threads and caps; router answers every request.
    struct Setup {
        RequestLimits limits;
        std::size_t eventThreads = 4;
        std::size_t workers = 128;
        std::size_t queueLength = 1024;
    };

    HttpListener(HttpRouter& router, Setup setup);
    ~HttpListener();
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    /// Binds host:port; port 0 takes a free one. False, with a log line, when it cannot.
    bool Bind(const std::string& host, int port);
    /// The bound port.
    int Port() const { return port; }
    /// Serves until Stop; answers in flight are finished first.
    void Run();
    /// Ends Run from any thread, also before Run has started; safe to call more than once.
    void Stop();

    const RequestLimits& Limits() const { return setup.limits; }
    HttpRouter& Router() { return router; }
    BoundedThreadPool& Workers() { return workers; }
    /// True once Stop was called: sessions finish their answer and close.
    bool Stopping() const { return stopRequested; }
    /// A session leaving; Stop no longer reaches it.
    void Forget(HttpSession& session);

private:
    void Accept();
    void OnAccept(const boost::system::error_code& error, boost::asio::ip::tcp::socket socket);
    void Remember(HttpSession& session);

    HttpRouter& router;
    Setup setup;
    using Loop = boost::asio::io_context;

    // Declared before the loops: a loop that ends with a session's handler still queued destroys it
    // with the loop, and the session then gives back its place and forgets itself here.
    ConnectionCounter connections;
    std::mutex sessionsMutex;
    std::unordered_set<HttpSession*> sessions;
    // The first loop accepts; it also serves connections only when it is the only one.
    std::vector<std::unique_ptr<Loop>> loops;
    std::vector<boost::asio::executor_work_guard<Loop::executor_type>> keepRunning;
    std::size_t nextLoop = 0;
    boost::asio::ip::tcp::acceptor acceptor;
    boost::asio::steady_timer acceptPause;
    int port = 0;
    std::atomic<bool> stopRequested{false};
    // Declared last so its workers, which touch sessions, end first.
    BoundedThreadPool workers;
};

} // namespace rd::server
