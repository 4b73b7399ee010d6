#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rd::server {

/// A token bucket per client, so one flooding client runs dry while the others keep being served.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    /// ratePerSecond tokens flow into each bucket, which holds at most burst; maxClients bounds memory.
    RateLimiter(double ratePerSecond, double burst, std::size_t maxClients = 100000);

    /// Takes a token from the client's bucket; false when it is empty.
    bool Allow(std::string_view client, Clock::time_point now);

    /// How many clients have a bucket now.
    std::size_t Clients();

    /// The bucket key of a peer address: IPv4 as is, IPv6 by its /64, which one host usually owns whole.
    static std::string ClientKey(const std::string& address);

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point last;
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
    };
    static constexpr std::size_t shardCount = 16;

    void Evict(Shard& shard, Clock::time_point now);

    double ratePerSecond;
    double burst;
    std::size_t maxPerShard;
    std::array<Shard, shardCount> shards;
};

} // namespace rd::server
