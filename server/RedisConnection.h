#pragma once

#include "RedisAddress.h"

#include <chrono>
#include <memory>
#include <string_view>
#include <vector>

struct redisContext;
struct redisReply;

namespace rd::server {

/// One blocking connection to Redis. Every argument travels as its own binary-safe bulk string,
/// so no value can change what a command does.
class RedisConnection {
public:
    /// Frees a reply.
    struct ReplyDeleter {
        /// Frees the reply tree.
        void operator()(redisReply* reply) const;
    };
    /// An owned reply.
    using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

    /// Connects, authenticates and selects the database; throws StoreError.
    RedisConnection(const RedisAddress& address, std::chrono::milliseconds timeout);
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    /// Runs one command; throws StoreError when the connection fails (and marks it broken).
    /// An error answer from Redis is returned, not thrown; see ThrowIfError.
    Reply Command(const std::vector<std::string_view>& args);
    /// Whether the connection can no longer be used.
    bool Broken() const { return broken; }

    /// Throws StoreError when reply is a Redis error answer.
    static void ThrowIfError(const redisReply* reply);

private:
    redisContext* context = nullptr;
    bool broken = false;
};

} // namespace rd::server
