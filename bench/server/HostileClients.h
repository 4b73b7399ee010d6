#pragma once

#include "RawConnection.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

namespace rd::server::bench {

/// Connections that hold the server without ever finishing a request: some idle, some sending a header a
/// byte at a time. A connection the server closes is opened again at once, as an attacker would.
class Tricklers {
public:
    /// count connections to port, spread over loopback addresses 127.0.1.x so no per-address cap applies.
    Tricklers(int port, std::size_t count);
    ~Tricklers();

private:
    void Run();

    int port;
    std::vector<std::unique_ptr<test::RawConnection>> connections;
    std::atomic<bool> stopping{false};
    std::thread thread;
};

/// Clients that each send one request with a header of the given size, all at once; measures the process's
/// resident memory meanwhile.
class HeaderFlood {
public:
    /// The largest resident set seen while the flood ran, and after it, in megabytes.
    struct Memory {
        double peakMb = 0;
        double afterMb = 0;
    };

    static Memory Run(int port, std::size_t clients, std::size_t headerBytes);
};

} // namespace rd::server::bench
