/*
 * Limits requests with token buckets that are refilled only when their client calls, so no timer
 * is needed. Allow finds the client's shard, locks it, credits the time since the last refill and
 * takes one token. Shards have their own mutexes, so clients in different shards don't wait for
 * each other. A full shard calls Evict before it takes in a new client.
 */
#include "RateLimiter.h"

#include <algorithm>
#include <arpa/inet.h>
#include <functional>
#include <vector>

namespace rd::server {

RateLimiter::RateLimiter(double ratePerSecond, double burst, std::size_t maxClients)
    : ratePerSecond(ratePerSecond), burst(std::max(burst, 1.0)),
      maxPerShard(std::max<std::size_t>(maxClients / shardCount, 1))
{
}

bool RateLimiter::Allow(std::string_view client, Clock::time_point now)
{
    Shard& shard = shards[std::hash<std::string_view>{}(client) % shardCount];
    std::lock_guard lock(shard.mutex);
    auto it = shard.buckets.find(std::string(client));
    if (it == shard.buckets.end()) {
        if (shard.buckets.size() >= maxPerShard) {
            Evict(shard, now);
        }
        it = shard.buckets.emplace(std::string(client), Bucket{burst, now}).first;
    }
    Bucket& bucket = it->second;
    double elapsed = std::chrono::duration<double>(now - bucket.last).count();
    // A time no later than the last one adds nothing and leaves last alone. With rate 2 and burst
    // 5, a bucket at 0.5 holds 2.5 after one second and 1.5 once the token is taken.
    if (elapsed > 0) {
        bucket.tokens = std::min(burst, bucket.tokens + elapsed * ratePerSecond);
        bucket.last = now;
    }
    if (bucket.tokens < 1.0) {
        return false;
    }
    bucket.tokens -= 1.0;
    return true;
}

std::size_t RateLimiter::Clients()
{
    std::size_t count = 0;
    for (Shard& shard : shards) {
        std::lock_guard lock(shard.mutex);
        count += shard.buckets.size();
    }
    return count;
}

// Runs under the shard's mutex, which Allow already holds.
void RateLimiter::Evict(Shard& shard, Clock::time_point now)
{
    // A bucket that has filled up again is the same as a new one, so it can go first.
    std::erase_if(shard.buckets, [&](const auto& entry) {
        double elapsed = std::chrono::duration<double>(now - entry.second.last).count();
        return entry.second.tokens + elapsed * ratePerSecond >= burst;
    });
    if (shard.buckets.size() < maxPerShard) {
        return;
    }
    // Still full of busy clients (many addresses at once): forget the quieter half.
    std::vector<Clock::time_point> times;
    times.reserve(shard.buckets.size());
    for (const auto& entry : shard.buckets) {
        times.push_back(entry.second.last);
    }
    auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end());
    Clock::time_point cut = *middle;
    // The cut itself goes too: for times 1, 2, 3, 4 it is 3, and only 4 stays. If all times are
    // equal, every bucket goes.
    std::erase_if(shard.buckets, [&](const auto& entry) { return entry.second.last <= cut; });
}

std::string RateLimiter::ClientKey(const std::string& address)
{
    in6_addr v6{};
    if (inet_pton(AF_INET6, address.c_str(), &v6) != 1) {
        return address;
    }
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &v6.s6_addr[12], text, sizeof text);
        return text;
    }
    // Zeroes the last eight bytes, so all addresses of one /64 give the same key.
    std::fill(std::begin(v6.s6_addr) + 8, std::end(v6.s6_addr), 0);
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(AF_INET6, &v6, text, sizeof text);
    return std::string(text) + "/64";
}

} // namespace rd::server
