/*
 * Builds the chosen kind of score store; when Redis is not ready, it leaves the store null and
 * keeps the reason instead of throwing.
 */
#include "TestStore.h"

#include "RedisStore.h"
#include "SqliteStore.h"

namespace rd::server::test {

TestStore::TestStore(Kind kind, std::size_t logCap, std::chrono::milliseconds topTtl)
{
    if (kind == Kind::Sqlite) {
        store = std::make_unique<SqliteStore>(SqlitePath(), logCap, 4);
        return;
    }
    redis = std::make_unique<RedisProcess>();
    if (!redis->Ready()) {
        why = "Redis tests skipped: " + redis->Why();
        return;
    }
    store = std::make_unique<RedisStore>(*RedisAddress::Parse(redis->Url()), logCap, topTtl);
}

TestStore::~TestStore()
{
    // The store goes before the server it talks to; dir, a member, outlives both, so the SQLite
    // file is closed before its folder is removed.
    store.reset();
    redis.reset();
}

std::string TestStore::SqlitePath() const
{
    return (dir.Path() / "scores.db").string();
}

std::string TestStore::Name(Kind kind)
{
    return kind == Kind::Sqlite ? "Sqlite" : "Redis";
}

} // namespace rd::server::test
