#include "HttpListener.h"

#include "HttpSession.h"
#include "RateLimiter.h"
#include "ServerLog.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <algorithm>
#include <chrono>
#include <fmt/format.h>
#include <thread>
#include <vector>

namespace rd::server {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// Out of descriptors, accepting again at once would spin; a short pause lets connections close.
constexpr std::chrono::milliseconds acceptRetry{50};
constexpr int backlog = 1024;
constexpr std::string_view tooManyConnections =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\nCache-Control: no-store\r\n"
    "Retry-After: 1\r\nConnection: close\r\nContent-Length: 27\r\n\r\ntoo many connections, wait\n";

std::vector<std::unique_ptr<asio::io_context>> MakeLoops(std::size_t count)
{
    std::vector<std::unique_ptr<asio::io_context>> loops;
    for (std::size_t i = 0; i < std::max<std::size_t>(count, 1); ++i) {
        // One thread runs each loop, so its connections need no locking among themselves.
        loops.push_back(std::make_unique<asio::io_context>(1));
    }
    return loops;
}

} // namespace

HttpListener::HttpListener(HttpRouter& router, Setup setup)
    : router(router), setup(std::move(setup)),
      connections(this->setup.limits.maxConnections, this->setup.limits.maxConnectionsPerAddress),
      loops(MakeLoops(this->setup.eventThreads)), acceptor(*loops.front()), acceptPause(*loops.front()),
      workers(this->setup.workers, this->setup.queueLength)
{
}

HttpListener::~HttpListener()
{
    workers.Shutdown();
}

bool HttpListener::Bind(const std::string& host, int wantedPort)
{
    boost::system::error_code error;
    auto address = asio::ip::make_address(host, error);
    if (error) {
        tcp::resolver resolver(*loops.front());
        auto found = resolver.resolve(host, "", error);
        if (error || found.empty()) {
            ServerLog::Error(fmt::format("cannot resolve {}: {}", host, error.message()));
            return false;
        }
        address = found.begin()->endpoint().address();
    }
    tcp::endpoint endpoint(address, static_cast<unsigned short>(wantedPort));
    acceptor.open(endpoint.protocol(), error);
    if (!error) {
        acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    }
    if (!error) {
        acceptor.bind(endpoint, error);
    }
    if (!error) {
        acceptor.listen(backlog, error);
    }
    if (error) {
        ServerLog::Error(fmt::format("cannot listen on {}:{}: {}", host, wantedPort, error.message()));
        boost::system::error_code ignored;
        acceptor.close(ignored);
        return false;
    }
    port = acceptor.local_endpoint().port();
    return true;
}

void HttpListener::Run()
{
    if (stopRequested || !acceptor.is_open()) {
        return;
    }
    asio::post(*loops.front(), [this] { Accept(); });
    // The other loops wait for connections until Stop; the first has the acceptor to wait on.
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < loops.size(); ++i) {
        keepRunning.push_back(asio::make_work_guard(*loops[i]));
        threads.emplace_back([loop = loops[i].get()] { loop->run(); });
    }
    loops.front()->run();
    // The first loop ends only once stopping. The others are let go here rather than in the stop's
    // message to it: a stop while the loops start can find the first one already out of work, and
    // that message would never run.
    keepRunning.clear();
    for (auto& thread : threads) {
        thread.join();
    }
}

void HttpListener::Stop()
{
    stopRequested = true;
    asio::post(*loops.front(), [this] {
        boost::system::error_code ignored;
        acceptor.close(ignored);
        acceptPause.cancel();
    });
    // Held outside the lock: the last hold on a session may be this one, and a session leaving takes
    // the lock to forget itself (and changes the set).
    std::vector<std::shared_ptr<HttpSession>> live;
    {
        std::lock_guard lock(sessionsMutex);
        live.reserve(sessions.size());
        for (HttpSession* session : sessions) {
            if (auto held = session->weak_from_this().lock()) {
                live.push_back(std::move(held));
            }
        }
    }
    for (auto& session : live) {
        session->Shutdown();
    }
}

void HttpListener::Accept()
{
    if (stopRequested) {
        return;
    }
    // With more than one loop the first only accepts, so a storm of connections refused at their cap
    // never waits behind answers, nor answers behind it.
    std::size_t dealt = loops.size() > 1 ? loops.size() - 1 : 1;
    Loop& loop = *loops[loops.size() - 1 - nextLoop++ % dealt];
    acceptor.async_accept(loop, [this](const boost::system::error_code& error, tcp::socket socket) {
        OnAccept(error, std::move(socket));
    });
}

void HttpListener::OnAccept(const boost::system::error_code& error, tcp::socket socket)
{
    if (stopRequested || !acceptor.is_open()) {
        return;
    }
    if (error) {
        ServerLog::Warn(fmt::format("accepting a connection failed: {}", error.message()));
        acceptPause.expires_after(acceptRetry);
        acceptPause.async_wait([this](const boost::system::error_code& waited) {
            if (!waited) {
                Accept();
            }
        });
        return;
    }
    Accept();
    boost::system::error_code ignored;
    auto peer = socket.remote_endpoint(ignored);
    std::string client = RateLimiter::ClientKey(peer.address().to_string());
    auto ticket = connections.Acquire(client);
    if (!ticket) {
        // Refused without a session: a short answer if the socket takes it at once, then the close.
        socket.non_blocking(true, ignored);
        asio::write(socket, asio::buffer(tooManyConnections.data(), tooManyConnections.size()), ignored);
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
        return;
    }
    // Small answers on kept-alive connections must not wait for Nagle's delayed acknowledgement.
    socket.set_option(tcp::no_delay(true), ignored);
    auto session = std::make_shared<HttpSession>(std::move(socket), *this, std::move(*ticket), std::move(client));
    Remember(*session);
    session->Start();
}

void HttpListener::Remember(HttpSession& session)
{
    std::lock_guard lock(sessionsMutex);
    sessions.insert(&session);
}

void HttpListener::Forget(HttpSession& session)
{
    std::lock_guard lock(sessionsMutex);
    sessions.erase(&session);
}

} // namespace rd::server
