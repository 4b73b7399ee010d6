/*
 * Owns one blocking hiredis connection and turns its failures into StoreError. The constructor
 * connects, logs in and selects the database, in that order, since a server that asks for a
 * password refuses other commands before it. Command sends one request and waits for its reply. An
 * error reply is returned like any other, so callers pass it to ThrowIfError.
 */
#include "RedisConnection.h"

#include "StoreError.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <hiredis/hiredis.h>

namespace rd::server {

void RedisConnection::ReplyDeleter::operator()(redisReply* reply) const
{
    freeReplyObject(reply);
}

RedisConnection::RedisConnection(const RedisAddress& address, std::chrono::milliseconds timeout)
{
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    // 1500 ms splits into 1 second and 500000 microseconds.
    tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    context = redisConnectWithTimeout(address.host.c_str(), address.port, tv);
    if (!context || context->err) {
        // The reason is copied before the context that holds its text is freed.
        std::string reason = context ? context->errstr : "out of memory";
        redisFree(context);
        context = nullptr;
        throw StoreError(fmt::format("cannot reach {}: {}", address.Redacted(), reason));
    }
    // The first timeout covered only connecting; this one bounds every later read and write.
    redisSetTimeout(context, tv);
    // hiredis leaves its socket inheritable; a server that ever starts a helper must not hand it on.
    ::fcntl(context->fd, F_SETFD, FD_CLOEXEC);
    try {
        if (!address.password.empty()) {
            std::vector<std::string_view> auth{"AUTH"};
            if (!address.user.empty()) {
                auth.push_back(address.user);
            }
            auth.push_back(address.password);
            ThrowIfError(Command(auth).get());
        }
        if (address.database != 0) {
            ThrowIfError(Command({"SELECT", std::to_string(address.database)}).get());
        }
    } catch (...) {
        // A constructor that throws never gets its destructor run, so the context must be freed
        // here.
        redisFree(context);
        throw;
    }
}

RedisConnection::~RedisConnection()
{
    redisFree(context);
}

RedisConnection::Reply RedisConnection::Command(const std::vector<std::string_view>& args)
{
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    argv.reserve(args.size());
    lengths.reserve(args.size());
    for (std::string_view arg : args) {
        argv.push_back(arg.data());
        // Passing lengths lets arguments hold zero bytes and lets views go without a terminator.
        lengths.push_back(arg.size());
    }
    auto* reply = static_cast<redisReply*>(
        redisCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data()));
    if (!reply) {
        // No reply at all means the connection failed, and hiredis can't reuse such a context.
        broken = true;
        throw StoreError(fmt::format("Redis connection failed: {}", context->errstr));
    }
    return Reply(reply);
}

void RedisConnection::ThrowIfError(const redisReply* reply)
{
    if (reply->type == REDIS_REPLY_ERROR) {
        throw StoreError(fmt::format("Redis answered: {}", std::string_view(reply->str, reply->len)));
    }
}

} // namespace rd::server
