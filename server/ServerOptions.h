#pragma once

#include "RequestLimits.h"

#include <cstddef>
#include <string>

namespace rd::server {

/// How the HTTP side behaves; every limit the server relies on is set from here, none is left to defaults.
struct ServerOptions {
    /// What "Version" answers.
    std::string latestVersion = "1.0.6.0";
    /// Rows in the ReceiveAll answer after its header.
    std::size_t top = 100;
    /// Folder served at /play/; empty serves nothing there.
    std::string webDir;
    /// Requests per second per client address; 0 turns the limit off.
    double rateLimit = 50;
    /// Requests a client may send at once before the rate applies.
    double rateBurst = 100;
    /// Event loops, a thread each: one accepts, the others read and answer; none ever waits on the store.
    std::size_t eventThreads = 4;
    /// Worker threads that wait on the store or the disk, one answer at a time each.
    std::size_t threads = 128;
    /// Answers that may wait for a worker; past it a request is answered 503 at once.
    std::size_t queueLength = 1024;
    /// The caps on every connection and request.
    RequestLimits limits;
};

} // namespace rd::server
