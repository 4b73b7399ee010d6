#pragma once

#include <chrono>
#include <cstddef>

namespace rd::server {

/// The caps the HTTP layer holds every connection to, so that no client can hold memory, a thread or a
/// connection slot for longer than these allow.
struct RequestLimits {
    /// Longest request target (path and query); 414 past it.
    std::size_t maxTargetLength = 1024;
    /// Largest request body; a Send form is a few hundred bytes. 413 past it.
    std::size_t maxBodyLength = 4096;
    /// Longest single header field line; 431 past it.
    std::size_t maxHeaderLine = 4096;
    /// Request line and all header fields together; 431 past it.
    std::size_t maxHeaderBytes = 16384;
    /// From the first byte of a request to its last; a new connection has as long for its first byte.
    std::chrono::milliseconds requestDeadline{5000};
    /// Longest wait for the client to take the answer.
    std::chrono::milliseconds writeTimeout{5000};
    /// How long a kept-alive connection may wait for its next request; 0 closes after each answer.
    std::chrono::milliseconds keepAliveTimeout{2000};
    /// Requests on one connection before it is closed.
    std::size_t keepAliveMaxCount = 1000;
    /// Open connections in all.
    std::size_t maxConnections = 10000;
    /// Open connections from one client address (IPv6 by its /64).
    std::size_t maxConnectionsPerAddress = 128;
};

} // namespace rd::server
