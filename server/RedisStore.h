#pragma once

#include "RedisAddress.h"
#include "RedisConnection.h"
#include "ScoreStore.h"
#include "StoreAdmin.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace rd::server {

/// The scale-out store: any number of servers share one Redis. The ranking is one sorted set whose
/// member score packs the best score above a tie-break (earlier first), so ZREVRANK is the rank and
/// ZADD GT keeps the best. Each write is one script call, atomic inside Redis. The top rows, the same for
/// every player, are kept here for a moment (topTtl) so a crowd opening the ranking costs Redis one read;
/// this server's own writes refresh them at once, other servers' (and the operator's) writes within topTtl.
/// Banned accounts are a set the Send script checks, so a ban holds for every server at once.
class RedisStore : public ScoreStore, public StoreAdmin {
public:
    /// Bits under the score that order equal scores; the first 4,194,304 accounts to reach one score are
    /// told apart, later ones tie (and fall back to Redis's member order).
    static constexpr int tieBits = 22;

    /// Connects once to check the address and load the scripts; throws StoreError.
    RedisStore(RedisAddress address, std::size_t logCap,
               std::chrono::milliseconds topTtl = std::chrono::milliseconds(1000), std::string keyPrefix = "rd:");

    /// See ScoreStore.
    void Send(std::string_view account, std::string_view nickname, std::int32_t score) override;
    /// See ScoreStore.
    bool SendUnlessBanned(std::string_view account, std::string_view nickname, std::int32_t score) override;
    /// See ScoreStore.
    void Log(std::string_view account, std::string_view contents) override;
    /// See ScoreStore.
    std::optional<std::int32_t> Receive(std::string_view account) override;
    /// See ScoreStore.
    Ranking ReceiveAll(std::string_view account, std::size_t top) override;
    /// See ScoreStore.
    std::size_t LogLength() override;
    /// See ScoreStore.
    std::string Describe() const override;

    /// See StoreAdmin.
    std::vector<Row> Top(std::size_t count) override;
    /// See StoreAdmin.
    bool Remove(std::string_view account) override;
    /// See StoreAdmin.
    bool Ban(std::string_view account) override;
    /// See StoreAdmin.
    bool Unban(std::string_view account) override;
    /// See StoreAdmin.
    bool Rename(std::string_view account, std::string_view nickname) override;

    /// What Redis's own persistence settings promise for acknowledged writes, read at start.
    const std::string& Persistence() const { return persistence; }
    /// Whether that promise falls short of "an acknowledged score survives".
    bool PersistenceIsWeak() const { return weakPersistence; }

private:
    struct Script {
        std::string source;
        std::string sha;
    };

    std::unique_ptr<RedisConnection> Acquire();
    void Release(std::unique_ptr<RedisConnection> connection);
    RedisConnection::Reply Call(const std::function<RedisConnection::Reply(RedisConnection&)>& work);
    RedisConnection::Reply Command(const std::vector<std::string_view>& args);
    RedisConnection::Reply Run(Script& script, const std::vector<std::string_view>& keys,
                               const std::vector<std::string_view>& args);
    RedisConnection::Reply RunOn(RedisConnection& connection, Script& script,
                                 const std::vector<std::string_view>& keys,
                                 const std::vector<std::string_view>& args);
    void Load(RedisConnection& connection, Script& script);
    void ReadPersistence(RedisConnection& connection);
    /// The integer a write script answered; a positive one drops the top rows kept here.
    std::int64_t Changed(const redisReply& reply);
    std::vector<Row> FetchTop(std::size_t count);

    RedisAddress address;
    std::size_t logCap;
    std::string rankingKey;
    std::string nicknameKey;
    std::string reachedKey;
    std::string logKey;
    std::string bannedKey;
    std::string persistence;
    bool weakPersistence = false;

    std::mutex mutex;
    std::vector<std::unique_ptr<RedisConnection>> idle;
    Script sendScript;
    Script logScript;
    Script standingScript;
    Script topScript;
    Script dropScript;
    Script renameScript;

    std::chrono::milliseconds topTtl;
    std::mutex topMutex;
    std::uint64_t localChanges = 0;
    std::size_t topCount = 0;
    std::chrono::steady_clock::time_point topFetched;
    std::shared_ptr<const std::vector<Ranking::Row>> topRows;
};

} // namespace rd::server
