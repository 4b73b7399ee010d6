#pragma once

#include "ScoreServer.h"

#include <thread>

namespace rd::server::test {

/// The real HTTP server on a free loopback port, serving on its own thread for the life of a test.
class RunningServer {
public:
    /// Binds 127.0.0.1 on a free port and starts serving store.
    RunningServer(ScoreStore& store, ServerOptions options = Quiet());
    /// Stops and joins.
    ~RunningServer();

    /// The port it listens on.
    int Port() const { return server.Port(); }

    /// Default options without the rate limit, which tests that do not check it would trip.
    static ServerOptions Quiet();

private:
    ScoreServer server;
    std::thread thread;
};

} // namespace rd::server::test
