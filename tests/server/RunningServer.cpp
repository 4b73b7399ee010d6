/*
 * Binds the server to a loopback port and runs it on a thread until the destructor.
 */
#include "RunningServer.h"

#include <stdexcept>

namespace rd::server::test {

RunningServer::RunningServer(ScoreStore& store, ServerOptions options) : server(store, std::move(options))
{
    if (!server.Bind("127.0.0.1", 0)) {
        throw std::runtime_error("cannot bind a loopback port");
    }
    // The bind comes first, so the port is settled before the constructor returns.
    thread = std::thread([this] { server.Run(); });
}

RunningServer::~RunningServer()
{
    // join waits for Run to return, so Stop must come before it.
    server.Stop();
    thread.join();
}

ServerOptions RunningServer::Quiet()
{
    ServerOptions options;
    options.rateLimit = 0;
    options.threads = 16;
    return options;
}

} // namespace rd::server::test
