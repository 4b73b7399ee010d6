#pragma once

#include <chrono>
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
    /// Worker threads; each holds one connection while it is kept alive.
    std::size_t threads = 128;
    /// Accepted connections that may wait for a worker.
    std::size_t queueLength = 1024;
    /// Longest request target (path and query).
    std::size_t maxTargetLength = 1024;
    /// Largest request body; a Send form is a few hundred bytes.
    std::size_t maxBodyLength = 4096;
    /// Longest wait for the next bytes of a request.
    std::chrono::seconds readTimeout{5};
    /// Longest wait for the client to take the answer.
    std::chrono::seconds writeTimeout{5};
    /// How long an idle kept-alive connection may hold its worker.
    std::chrono::seconds keepAliveTimeout{2};
    /// Requests on one connection before it is closed.
    std::size_t keepAliveMaxCount = 1000;
};

} // namespace rd::server
