#pragma once

#include "RedisProcess.h"
#include "ScoreStore.h"
#include "TempDir.h"

#include <chrono>
#include <memory>
#include <string>

namespace rd::server::test {

/// A fresh, empty store of either kind: SQLite in a temp folder, or Redis on a private redis-server.
class TestStore {
public:
    /// The two kinds, for parameterised tests.
    enum class Kind { Sqlite, Redis };

    /// Makes the store; Get() is null (and Why() says why) when Redis cannot run here. topTtl is how long the
    /// Redis store may reuse its top rows.
    explicit TestStore(Kind kind, std::size_t logCap = 1000,
                       std::chrono::milliseconds topTtl = std::chrono::milliseconds(1000));
    ~TestStore();

    /// The store, or null.
    ScoreStore* Get() const { return store.get(); }
    /// Why there is no store.
    const std::string& Why() const { return why; }
    /// The private redis-server, for the Redis kind.
    RedisProcess* Redis() const { return redis.get(); }
    /// The SQLite file, for the SQLite kind.
    std::string SqlitePath() const;

    /// "Sqlite" or "Redis", for test names.
    static std::string Name(Kind kind);

private:
    TempDir dir;
    std::unique_ptr<RedisProcess> redis;
    std::unique_ptr<ScoreStore> store;
    std::string why;
};

} // namespace rd::server::test
