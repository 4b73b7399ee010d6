/*
 * Keeps scores, nicknames, bans and a capped log in Redis, where each change to the ranking is one
 * Lua script, so other servers see all of it or nothing. A call borrows a pooled connection
 * through Acquire, runs a script by its digest in RunOn or sends a plain command, and hands the
 * connection back through Release; Call wraps this with the retry. Changed reads the answers of
 * the ranking scripts and drops the cached top rows, which ReceiveAll later refills through
 * FetchTop. The idle pool is shared under mutex, the cached rows and their change count under
 * topMutex.
 */
#include "RedisStore.h"

#include "StoreError.h"

#include <charconv>
#include <chrono>
#include <fmt/format.h>
#include <hiredis/hiredis.h>
#include <nlohmann/json.hpp>

namespace rd::server {

namespace {

constexpr auto timeout = std::chrono::milliseconds(2000);
// Caps the connections kept for reuse, not those open: under load Acquire goes on making new ones,
// and Release closes what does not fit.
constexpr std::size_t maxIdle = 64;

// Shared by the scripts that take a member off the ranking: a score's reach counter goes once nobody
// holds that score (a later arrival there has nobody to come after), so there is one counter per score held.
constexpr const char* dropCounterSource = R"lua(
local function dropCounter(ranking, counters, packed)
  local left = math.floor(tonumber(packed) / TIE)
  local from = string.format('%.0f', left * TIE)
  local to = string.format('%.0f', left * TIE + TIE - 1)
  if redis.call('ZCOUNT', ranking, from, to) == 0 then
    redis.call('HDEL', counters, string.format('%d', left))
  end
end
)lua";

// KEYS: ranking, nicknames, reach counters, banned accounts. ARGV: account, nickname, score (canonical decimal).
// The counter only moves when the best improves, so it counts the accounts that reached this score.
// Answers 1 when anything a ranking shows changed, -1 (and changes nothing) for a banned account.
constexpr const char* sendSource = R"lua(
if redis.call('SISMEMBER', KEYS[4], ARGV[1]) == 1 then
  return -1
end
local score = tonumber(ARGV[3])
local changed = 0
if redis.call('HGET', KEYS[2], ARGV[1]) ~= ARGV[2] then
  redis.call('HSET', KEYS[2], ARGV[1], ARGV[2])
  changed = 1
end
local current = redis.call('ZSCORE', KEYS[1], ARGV[1])
if current and math.floor(tonumber(current) / TIE) >= score then
  return changed
end
local tie = TIE - redis.call('HINCRBY', KEYS[3], ARGV[3], 1)
if tie < 0 then tie = 0 end
redis.call('ZADD', KEYS[1], 'GT', string.format('%.0f', score * TIE + tie), ARGV[1])
if current then
  dropCounter(KEYS[1], KEYS[3], current)
end
return 1
)lua";

// KEYS: ranking, nicknames, reach counters, banned accounts. ARGV: account, "ban" or "remove".
// Answers 0 when there is nothing to act on: no score, and for a ban not banned already either.
constexpr const char* dropSource = R"lua(
local current = redis.call('ZSCORE', KEYS[1], ARGV[1])
local ban = ARGV[2] == 'ban'
if not current and not (ban and redis.call('SISMEMBER', KEYS[4], ARGV[1]) == 1) then
  return 0
end
if ban then
  redis.call('SADD', KEYS[4], ARGV[1])
end
redis.call('HDEL', KEYS[2], ARGV[1])
if current then
  redis.call('ZREM', KEYS[1], ARGV[1])
  dropCounter(KEYS[1], KEYS[3], current)
end
return 1
)lua";

// KEYS: ranking, nicknames. ARGV: account, nickname. Answers 0 for an account without a score.
constexpr const char* renameSource = R"lua(
if not redis.call('ZSCORE', KEYS[1], ARGV[1]) then
  return 0
end
redis.call('HSET', KEYS[2], ARGV[1], ARGV[2])
return 1
)lua";

// KEYS: log list. ARGV: entry, cap.
constexpr const char* logSource = R"lua(
redis.call('LPUSH', KEYS[1], ARGV[1])
redis.call('LTRIM', KEYS[1], 0, tonumber(ARGV[2]) - 1)
return 1
)lua";

// KEYS: ranking. ARGV: account. Rank and best from one consistent view.
constexpr const char* standingSource = R"lua(
local rank = redis.call('ZREVRANK', KEYS[1], ARGV[1])
if not rank then return {-1, ''} end
return {rank, redis.call('ZSCORE', KEYS[1], ARGV[1])}
)lua";

// KEYS: ranking, nicknames. ARGV: rows.
constexpr const char* topSource = R"lua(
local top = redis.call('ZREVRANGE', KEYS[1], 0, tonumber(ARGV[1]) - 1, 'WITHSCORES')
local names = {}
if #top > 0 then
  local accounts = {}
  for i = 1, #top, 2 do accounts[#accounts + 1] = top[i] end
  names = redis.call('HMGET', KEYS[2], unpack(accounts))
end
return {top, names}
)lua";

// The source with the shared helper before it and the tie width written in.
std::string WithTie(const char* source)
{
    // The helper must stand before the script that calls it, because a Lua local function is
    // visible only below its definition.
    std::string text = std::string(dropCounterSource) + source;
    std::string tie = std::to_string(std::uint64_t{1} << RedisStore::tieBits);
    // Replaces each "TIE" with 4194304 (1 << 22). The match is on bare text, so no other word in
    // these scripts may contain those three capitals. The digits hold no "TIE", so searching again
    // from the same place ends.
    for (std::size_t at = text.find("TIE"); at != std::string::npos; at = text.find("TIE", at)) {
        text.replace(at, 3, tie);
    }
    return text;
}

// The view points into the reply and is valid only while the reply lives. Other reply types give
// an empty view, so a nil from HMGET reads as an empty nickname.
std::string_view Text(const redisReply* reply)
{
    return reply->type == REDIS_REPLY_STRING || reply->type == REDIS_REPLY_STATUS
               ? std::string_view(reply->str, reply->len)
               : std::string_view();
}

// Undoes the packing of the Send script. The first account to reach 100 is stored as 100 * 4194304
// + 4194303 = 423624703, the second as 423624702, and both shift back to 100. The largest packed
// value, 2147483647 * 4194304 + 4194303, is 2^53 - 1, which a double still holds exactly; more tie
// bits or a wider score would lose the low digits.
std::int32_t ScoreOf(std::string_view packed)
{
    double value = 0;
    auto [end, error] = std::from_chars(packed.data(), packed.data() + packed.size(), value);
    // Empty text fails to parse too, so a reply of the wrong type ends here as a StoreError
    // instead of a score of 0.
    if (error != std::errc() || value < 0) {
        throw StoreError(fmt::format("unexpected ranking value {}", packed));
    }
    return static_cast<std::int32_t>(static_cast<std::uint64_t>(value) >> RedisStore::tieBits);
}

// CONFIG GET answers a name and value pair. An error answer, as when the command is disabled, or
// an unknown name gives an empty string, which ReadPersistence takes as "not shown"; a failed
// connection still throws.
std::string ConfigValue(RedisConnection& connection, std::string_view name)
{
    auto reply = connection.Command({"CONFIG", "GET", name});
    if (reply->type != REDIS_REPLY_ARRAY || reply->elements != 2) {
        return {};
    }
    return std::string(Text(reply->element[1]));
}

} // namespace

// A logCap of 0 is raised to 1, because the log script would otherwise trim with LTRIM 0 -1, which
// keeps the whole list. The digests start empty and are filled by Load in the body, all on one
// connection.
RedisStore::RedisStore(RedisAddress address, std::size_t logCap, std::chrono::milliseconds topTtl,
                       std::string keyPrefix)
    : address(std::move(address)), logCap(std::max<std::size_t>(logCap, 1)), rankingKey(keyPrefix + "ranking"),
      nicknameKey(keyPrefix + "nickname"), reachedKey(keyPrefix + "reached"), logKey(keyPrefix + "log"),
      bannedKey(keyPrefix + "banned"), sendScript{WithTie(sendSource), {}}, logScript{logSource, {}},
      standingScript{standingSource, {}}, topScript{topSource, {}}, dropScript{WithTie(dropSource), {}},
      renameScript{renameSource, {}}, topTtl(topTtl)
{
    auto connection = Acquire();
    for (Script* script : {&sendScript, &logScript, &standingScript, &topScript, &dropScript, &renameScript}) {
        Load(*connection, *script);
    }
    ReadPersistence(*connection);
    Release(std::move(connection));
}

// Runs only from the constructor, so the two fields it sets need no lock when they are read later.
void RedisStore::ReadPersistence(RedisConnection& connection)
{
    std::string appendOnly = ConfigValue(connection, "appendonly");
    std::string fsync = ConfigValue(connection, "appendfsync");
    // Weak is the starting assumption, and just one branch below clears it: append-only file on
    // and fsync set to always.
    weakPersistence = true;
    if (appendOnly.empty()) {
        persistence = "Redis does not show its persistence settings (CONFIG is off); check them there";
    } else if (appendOnly != "yes") {
        persistence = "Redis runs without its append-only file: scores written since its last snapshot are lost "
                      "if Redis stops abruptly";
    } else if (fsync == "always") {
        weakPersistence = false;
        persistence = "Redis appendfsync always: every acknowledged score is on disk before Redis answers";
    } else if (fsync == "everysec") {
        persistence = "Redis appendfsync everysec: a crash or power cut can lose about the last second or two "
                      "of acknowledged scores";
    } else {
        persistence = "Redis appendfsync no: the operating system decides when scores reach the disk";
    }
}

// Takes the most recently returned connection first. A new one is made after the lock is released,
// so a slow connect does not hold up threads that could use the pool.
std::unique_ptr<RedisConnection> RedisStore::Acquire()
{
    {
        std::lock_guard lock(mutex);
        if (!idle.empty()) {
            auto connection = std::move(idle.back());
            idle.pop_back();
            return connection;
        }
    }
    return std::make_unique<RedisConnection>(address, timeout);
}

void RedisStore::Release(std::unique_ptr<RedisConnection> connection)
{
    // Returning here destroys the connection, since this method owns it by now; a broken one must
    // not reach the next caller.
    if (connection->Broken()) {
        return;
    }
    std::lock_guard lock(mutex);
    if (idle.size() < maxIdle) {
        idle.push_back(std::move(connection));
    }
}

// SCRIPT LOAD answers the script's SHA-1 digest, which EVALSHA then names in place of the source.
// It runs at start and again from RunOn, possibly on several threads, hence the lock around the
// write.
void RedisStore::Load(RedisConnection& connection, Script& script)
{
    auto reply = connection.Command({"SCRIPT", "LOAD", script.source});
    RedisConnection::ThrowIfError(reply.get());
    std::lock_guard lock(mutex);
    script.sha = std::string(Text(reply.get()));
}

RedisConnection::Reply RedisStore::RunOn(RedisConnection& connection, Script& script,
                                         const std::vector<std::string_view>& keys,
                                         const std::vector<std::string_view>& args)
{
    // Copied under the lock because command holds only views: sha and keyCount have to stay alive
    // and unchanged until Command returns.
    std::string sha;
    {
        std::lock_guard lock(mutex);
        sha = script.sha;
    }
    std::string keyCount = std::to_string(keys.size());
    // The order is fixed by EVALSHA: digest, number of keys, keys, then arguments. Rename, for
    // example, sends the digest, "2", two keys, the account and the nickname. The digest sits at
    // index 1, where the reload below replaces it.
    std::vector<std::string_view> command{"EVALSHA", sha, keyCount};
    command.insert(command.end(), keys.begin(), keys.end());
    command.insert(command.end(), args.begin(), args.end());
    auto reply = connection.Command(command);
    // NOSCRIPT means that nothing ran, so running the command again cannot apply a write twice. A
    // second failure falls through to ThrowIfError.
    if (reply->type == REDIS_REPLY_ERROR && std::string_view(reply->str, reply->len).starts_with("NOSCRIPT")) {
        // Redis restarted or flushed its scripts since we loaded them.
        Load(connection, script);
        command[1] = script.sha;
        reply = connection.Command(command);
    }
    RedisConnection::ThrowIfError(reply.get());
    return reply;
}

RedisConnection::Reply RedisStore::Run(Script& script, const std::vector<std::string_view>& keys,
                                       const std::vector<std::string_view>& args)
{
    return Call([&](RedisConnection& connection) { return RunOn(connection, script, keys, args); });
}

RedisConnection::Reply RedisStore::Call(const std::function<RedisConnection::Reply(RedisConnection&)>& work)
{
    // A pooled connection may have gone stale (Redis restarted): one retry on a fresh one. Everything sent
    // here is safe to repeat: Send keeps the best either way, and a repeated log line is harmless.
    for (int attempt = 0;; ++attempt) {
        // Outside the try block on purpose of control flow: a failure to connect goes straight to
        // the caller and is not retried.
        auto connection = Acquire();
        try {
            auto reply = work(*connection);
            Release(std::move(connection));
            return reply;
        } catch (const StoreError&) {
            // Read before Release, which takes the connection away.
            bool broken = connection->Broken();
            Release(std::move(connection));
            // An error on a working connection, such as an error answer from Redis, would only
            // come back again, so it is passed on at once.
            if (!broken || attempt > 0) {
                throw;
            }
        }
    }
}

// For single commands that need no script; an error answer becomes a StoreError, as it does in
// RunOn.
RedisConnection::Reply RedisStore::Command(const std::vector<std::string_view>& args)
{
    return Call([&](RedisConnection& connection) {
        auto reply = connection.Command(args);
        RedisConnection::ThrowIfError(reply.get());
        return reply;
    });
}

// Drops the result, so a caller that has to know about a ban uses SendUnlessBanned.
void RedisStore::Send(std::string_view account, std::string_view nickname, std::int32_t score)
{
    SendUnlessBanned(account, nickname, score);
}

bool RedisStore::SendUnlessBanned(std::string_view account, std::string_view nickname, std::int32_t score)
{
    // The plain decimal form matters: this text is the field name of the reach counter, and
    // dropCounter later rebuilds the same name from the packed score to delete it.
    std::string scoreText = std::to_string(score);
    auto reply = Run(sendScript, {rankingKey, nicknameKey, reachedKey, bannedKey}, {account, nickname, scoreText});
    // The script answers 1 for a change, 0 for no change and -1 for a ban, so a score below the
    // account's best still counts as accepted.
    return Changed(*reply) >= 0;
}

// Raising localChanges together with the reset tells a ReceiveAll that is still reading Redis not
// to store its rows. If it noted 7 and a write makes it 8, the rows serve that one answer and are
// then dropped.
std::int64_t RedisStore::Changed(const redisReply& reply)
{
    if (reply.type != REDIS_REPLY_INTEGER) {
        throw StoreError("unexpected answer to a write script");
    }
    if (reply.integer > 0) {
        std::lock_guard lock(topMutex);
        ++localChanges;
        topRows.reset();
    }
    return reply.integer;
}

void RedisStore::Log(std::string_view account, std::string_view contents)
{
    auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
    nlohmann::ordered_json entry{{"time", now}, {"account", account}, {"contents", contents}};
    // The dump throws a JSON error, not a StoreError, on text that is not UTF-8, so callers must
    // pass valid UTF-8.
    std::string text = entry.dump();
    std::string cap = std::to_string(logCap);
    Run(logScript, {logKey}, {text, cap});
}

std::optional<std::int32_t> RedisStore::Receive(std::string_view account)
{
    auto reply = Command({"ZSCORE", rankingKey, account});
    if (reply->type == REDIS_REPLY_NIL) {
        return std::nullopt;
    }
    return ScoreOf(Text(reply.get()));
}

// The player's own standing is read from Redis on each call; only the top rows may come from the
// cache, so for a moment the two can differ.
Ranking RedisStore::ReceiveAll(std::string_view account, std::size_t top)
{
    Ranking ranking;
    auto standing = Run(standingScript, {rankingKey}, {account});
    if (standing->type != REDIS_REPLY_ARRAY || standing->elements != 2 ||
        standing->element[0]->type != REDIS_REPLY_INTEGER) {
        throw StoreError("unexpected answer to the standing script");
    }
    if (standing->element[0]->integer >= 0) {
        ranking.known = true;
        // ZREVRANK counts from 0 and players from 1; the script's -1 for an account without a
        // score leaves known unset.
        ranking.rank = standing->element[0]->integer + 1;
        ranking.score = ScoreOf(Text(standing->element[1]));
    }

    // Taken before the read, so the time Redis needs counts towards the age of the rows.
    auto now = std::chrono::steady_clock::now();
    std::uint64_t changesSeen = 0;
    {
        std::lock_guard lock(topMutex);
        // Rows fetched for another count do not match. A hit shares the vector instead of copying
        // it, and a later reset drops only this store's reference.
        if (topRows && topCount == top && now - topFetched < topTtl) {
            ranking.top = topRows;
            return ranking;
        }
        changesSeen = localChanges;
    }
    auto fresh = std::make_shared<std::vector<Ranking::Row>>();
    for (auto& row : FetchTop(top)) {
        fresh->push_back({std::move(row.nickname), row.score});
    }
    ranking.top = fresh;
    std::lock_guard lock(topMutex);
    // A write of ours landed while we read: these rows may predate it, so do not keep them.
    if (localChanges == changesSeen) {
        topRows = std::move(fresh);
        topCount = top;
        topFetched = now;
    }
    return ranking;
}

std::vector<StoreAdmin::Row> RedisStore::FetchTop(std::size_t count)
{
    // ZREVRANGE 0 -1 would be the whole ranking.
    std::string rows = std::to_string(std::max<std::size_t>(count, 1));
    auto reply = Run(topScript, {rankingKey, nicknameKey}, {rows});
    if (reply->type != REDIS_REPLY_ARRAY || reply->elements != 2 || reply->element[0]->type != REDIS_REPLY_ARRAY ||
        reply->element[1]->type != REDIS_REPLY_ARRAY) {
        throw StoreError("unexpected answer to the ranking script");
    }
    const redisReply* members = reply->element[0];
    const redisReply* names = reply->element[1];
    std::vector<Row> top;
    // Members and scores alternate, while names has one entry per account: i = 4 is row 2, rank 3,
    // with names entry 2. A count of 0 still fetched one row, and the size check keeps it out of
    // the result.
    for (std::size_t i = 0; i + 1 < members->elements && top.size() < count; i += 2) {
        std::size_t row = i / 2;
        std::string nickname = row < names->elements ? std::string(Text(names->element[row])) : std::string();
        top.push_back({static_cast<std::int64_t>(row) + 1, std::string(Text(members->element[i])),
                       std::move(nickname), ScoreOf(Text(members->element[i + 1]))});
    }
    return top;
}

// Goes past the cached rows, which hold no accounts, and reads Redis each time.
std::vector<StoreAdmin::Row> RedisStore::Top(std::size_t count)
{
    return FetchTop(count);
}

// Takes the score and nickname away without a ban, so the account can enter the ranking again with
// its next score.
bool RedisStore::Remove(std::string_view account)
{
    return Changed(*Run(dropScript, {rankingKey, nicknameKey, reachedKey, bannedKey}, {account, "remove"})) > 0;
}

// The same script as Remove, with the account also put in the banned set. False means it had
// neither a score nor an earlier ban, and then no ban is recorded.
bool RedisStore::Ban(std::string_view account)
{
    return Changed(*Run(dropScript, {rankingKey, nicknameKey, reachedKey, bannedKey}, {account, "ban"})) > 0;
}

// The score went when the ban was set and does not come back here. The ranking stays as it was, so
// the cached rows need no reset.
bool RedisStore::Unban(std::string_view account)
{
    return Command({"SREM", bannedKey, account})->integer > 0;
}

// Holds until the account next sends a different nickname, which the Send script stores even when
// the score is no better.
bool RedisStore::Rename(std::string_view account, std::string_view nickname)
{
    return Changed(*Run(renameScript, {rankingKey, nicknameKey}, {account, nickname})) > 0;
}

// The log script trims after each push, so this stays within logCap once an entry has been
// written; a missing list counts as 0.
std::size_t RedisStore::LogLength()
{
    return static_cast<std::size_t>(Command({"LLEN", logKey})->integer);
}

std::string RedisStore::Describe() const
{
    return fmt::format("Redis {}", address.Redacted());
}

} // namespace rd::server
