/*
 * Callers on any thread put writes into one queue and wait; a single writer thread takes them in
 * batches, commits a batch as one transaction and then wakes its callers. Reads borrow a
 * connection from a pool and take ranks from an index in memory, which the writer changes only
 * after a commit. A version number tells readers when the cached top rows are stale, and the edit
 * count in the file tells both sides when another process changed rows and the index must be
 * rebuilt. A second thread copies the write-ahead log into the file.
 */
#include "SqliteStore.h"

#include "ServerLog.h"
#include "SqliteSchema.h"
#include "StoreError.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

namespace rd::server {

namespace {

// Twice the busy timeout of 5000 ms, so a batch that gives up on the file's lock can normally
// report that before its callers stop waiting.
constexpr auto writeDeadline = std::chrono::seconds(10);

// The reset ends the read, so the next call sees the count as committed by then and not an old
// snapshot.
std::int64_t EditCount(SqliteStatement& select)
{
    std::int64_t count = select.Step() ? select.Int(0) : 0;
    select.Reset();
    return count;
}

} // namespace

// Preparing these statements needs the tables to exist, so the store runs SqliteSchema::Prepare
// before it makes a Reader or a Writer.
SqliteStore::Reader::Reader(const std::string& path)
    : db(path), selectScore(db.Handle(), "SELECT score FROM players WHERE account = ?"),
      selectStanding(db.Handle(), "SELECT score, reached FROM players WHERE account = ?"),
      selectTop(db.Handle(), "SELECT nickname, score FROM players ORDER BY score DESC, reached LIMIT ?"),
      countLog(db.Handle(), "SELECT count(*) FROM log"), selectEdits(db.Handle(), SqliteSchema::selectEdits)
{
}

SqliteStore::Writer::Writer(const std::string& path)
    : db(path), selectPlayer(db.Handle(), "SELECT score, reached, nickname FROM players WHERE account = ?"),
      insertPlayer(db.Handle(), "INSERT INTO players(account, nickname, score, reached) VALUES(?, ?, ?, ?)"),
      updateBest(db.Handle(), "UPDATE players SET nickname = ?, score = ?, reached = ? WHERE account = ?"),
      updateNickname(db.Handle(), "UPDATE players SET nickname = ? WHERE account = ?"),
      insertLog(db.Handle(), "INSERT INTO log(time, account, contents) VALUES(?, ?, ?)"),
      trimLog(db.Handle(), "DELETE FROM log WHERE id <= ?"),
      selectBanned(db.Handle(), "SELECT 1 FROM banned WHERE account = ?"), selectEdits(db.Handle(), SqliteSchema::selectEdits)
{
}

// Takes the lock file first, then prepares the schema, opens the connections, loads the ranks and
// starts the threads last. The log cap is at least 1; with 0, ApplyLog would delete the line it
// has just inserted.
SqliteStore::SqliteStore(const std::string& path, std::size_t logCap, std::size_t readers)
    : path(path), logCap(std::max<std::size_t>(logCap, 1))
{
    // The rank index lives in this process, so a second server on the same file would see stale ranks.
    std::string lockPath = path + "-lock";
    // The lock lasts as long as this descriptor is open and goes with the process if it dies;
    // close-on-exec keeps a started program from holding it on.
    lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd < 0) {
        throw StoreError(fmt::format("cannot create the lock file {}", lockPath));
    }
    if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFd);
        throw StoreError(fmt::format("another server already uses {}", path));
    }
    try {
        {
            // This connection only prepares the file and closes at the end of the block. Its busy
            // timeout goes with it, so the connections below set their own.
            SqliteDb setup(path);
            SqliteSchema::Prepare(setup, path);
        }
        writer = std::make_unique<Writer>(path);
        // FULL: each commit's WAL frames are fsynced before the Send is acknowledged, so an acknowledged
        // score outlives a killed server and a power cut alike; group commit pays that fsync once per batch.
        SqliteSchema::WaitForLocks(writer->db);
        writer->db.Exec("PRAGMA synchronous = FULL; "
                        "PRAGMA journal_size_limit = 67108864; PRAGMA temp_store = MEMORY;");
        // Checkpoints copy the WAL into the file and fsync it; done inside a commit they stall every Send
        // waiting on it, so a thread of their own does them.
        writer->db.Exec("PRAGMA wal_autocheckpoint = 0;");
        sqlite3_wal_hook(writer->db.Handle(), &SqliteStore::OnWalCommit, this);
        checkpointDb = std::make_unique<SqliteDb>(path);
        SqliteSchema::WaitForLocks(*checkpointDb);
        // The setting belongs to the connection, so the writer's FULL does not cover the
        // checkpoints made here.
        checkpointDb->Exec("PRAGMA synchronous = FULL;");
        LoadRanks();
        // At least one reader is made, since a ReaderLease on an empty pool would wait forever.
        for (std::size_t i = 0; i < std::max<std::size_t>(readers, 1); ++i) {
            auto reader = std::make_unique<Reader>(path);
            SqliteSchema::WaitForLocks(reader->db);
            reader->db.Exec("PRAGMA query_only = 1; PRAGMA mmap_size = 268435456;");
            idleReaders.push_back(std::move(reader));
        }
    } catch (...) {
        // The destructor does not run when the constructor throws, so the connections are closed
        // here, before the lock is given up to another server.
        idleReaders.clear();
        checkpointDb.reset();
        writer.reset();
        ::close(lockFd);
        throw;
    }
    // From here on the writer connection belongs to the writer thread; LoadRanks above could use
    // it only because no thread was running yet.
    writerThread = std::thread([this] { WriterLoop(); });
    checkpointThread = std::thread([this] { CheckpointLoop(); });
}

// The writer stops first, because its commits can still ask for a checkpoint; it empties the queue
// before it ends. Then the checkpoint thread goes, then the connections, and the lock file last,
// so no other server gets in while this one has the store open.
SqliteStore::~SqliteStore()
{
    {
        std::lock_guard lock(queueMutex);
        stopping = true;
    }
    queueReady.notify_all();
    writerThread.join();
    {
        std::lock_guard lock(checkpointMutex);
        checkpointStopping = true;
    }
    checkpointWanted.notify_all();
    checkpointThread.join();
    idleReaders.clear();
    checkpointDb.reset();
    writer.reset();
    ::close(lockFd);
}

// SQLite calls this on the writer thread after a commit, with the pages now in the log, not those
// of this commit. It only sets a flag and returns, so the commit does not wait for the copying.
// Any other result than SQLITE_OK would make the committing statement report an error.
int SqliteStore::OnWalCommit(void* self, sqlite3*, const char*, int pages)
{
    auto* store = static_cast<SqliteStore*>(self);
    if (pages >= checkpointPages) {
        {
            std::lock_guard lock(store->checkpointMutex);
            store->checkpointDue = true;
        }
        store->checkpointWanted.notify_one();
    }
    return SQLITE_OK;
}

void SqliteStore::CheckpointLoop()
{
    for (;;) {
        {
            std::unique_lock lock(checkpointMutex);
            checkpointWanted.wait(lock, [this] { return checkpointDue || checkpointStopping; });
            if (checkpointStopping) {
                return;
            }
            // Cleared before the checkpoint starts, so a commit that asks during the copying gets
            // another round; several requests before that merge into one.
            checkpointDue = false;
        }
        // PASSIVE never blocks the writer or the readers; what it cannot copy now waits for the next round.
        int rc = sqlite3_wal_checkpoint_v2(checkpointDb->Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                           nullptr);
        if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
            ServerLog::Warn(fmt::format("SQLite checkpoint failed: {}", sqlite3_errmsg(checkpointDb->Handle())));
        }
    }
}

// Runs in the constructor before the threads start, and afterwards only on the writer thread,
// inside CommitBatch's transaction.
void SqliteStore::LoadRanks()
{
    // The count first: an edit committed while the rows are read is caught on the next look.
    std::int64_t edits = EditCount(writer->selectEdits);
    SqliteStatement all(writer->db.Handle(), "SELECT score, reached FROM players");
    std::vector<std::uint64_t> keys;
    std::uint64_t highest = 0;
    while (all.Step()) {
        auto reached = static_cast<std::uint64_t>(all.Int(1));
        keys.push_back(RankIndex::Key(static_cast<std::int32_t>(all.Int(0)), reached));
        highest = std::max(highest, reached);
    }
    ranks.Assign(keys);
    // New reach numbers must lie above the stored ones: with 41 as the highest, the next is at
    // least 42, and an empty table gives at least 1.
    nextReached = std::max(nextReached, highest + 1);
    // Published after the index is filled, so a reader that sees this count also finds the rebuilt
    // ranks.
    seenEdits.store(edits, std::memory_order_release);
}

void SqliteStore::Send(std::string_view account, std::string_view nickname, std::int32_t score)
{
    SendUnlessBanned(account, nickname, score);
}

// Blocks until the batch with this write is committed, and throws if that batch fails; the result
// is the accepted flag that ApplySend sets.
bool SqliteStore::SendUnlessBanned(std::string_view account, std::string_view nickname, std::int32_t score)
{
    PendingWrite write;
    write.account = account;
    write.text = nickname;
    write.score = score;
    return Submit(std::move(write));
}

void SqliteStore::Log(std::string_view account, std::string_view contents)
{
    PendingWrite write;
    write.kind = PendingWrite::Kind::Log;
    write.account = account;
    write.text = contents;
    Submit(std::move(write));
}

// Queues a write that changes no row. CommitBatch has no branch for it, but compares the edit
// count at the start of any batch, so the index is up to date when this returns.
void SqliteStore::CatchUp()
{
    PendingWrite write;
    write.kind = PendingWrite::Kind::CatchUp;
    Submit(std::move(write));
}

bool SqliteStore::Submit(PendingWrite write)
{
    // The future must be taken before the write, with its promise, moves into the queue.
    std::future<bool> done = write.done.get_future();
    {
        std::lock_guard lock(queueMutex);
        // Checked under the queue's lock, so nothing is added once stopping is set and the writer
        // can end when the queue is empty.
        if (stopping) {
            throw StoreError("the store is shutting down");
        }
        queue.push_back(std::move(write));
    }
    queueReady.notify_one();
    // Giving up does not withdraw the write: it stays with the writer and may still be committed,
    // so a caller that gets this error cannot tell whether the change was made.
    if (done.wait_for(writeDeadline) != std::future_status::ready) {
        throw StoreError("the SQLite writer did not commit in time");
    }
    // Rethrows the StoreError that CommitBatch stored for a failed batch.
    return done.get();
}

void SqliteStore::WriterLoop()
{
    std::vector<PendingWrite> batch;
    for (;;) {
        {
            std::unique_lock lock(queueMutex);
            queueReady.wait(lock, [this] { return stopping || !queue.empty(); });
            // Stopping alone does not end the loop; writes accepted before it are still committed
            // and answered.
            if (queue.empty()) {
                return;
            }
            std::size_t count = std::min(queue.size(), maxBatch);
            for (std::size_t i = 0; i < count; ++i) {
                batch.push_back(std::move(queue.front()));
                queue.pop_front();
            }
        }
        // Runs without the queue's lock, so callers can add writes during the commit; those form
        // the next batch and share its fsync.
        CommitBatch(batch);
        batch.clear();
    }
}

// Applies the rows in one transaction and collects the index changes in moves, which reach the
// index only after COMMIT. When something throws, the whole batch is rolled back and all its
// callers get the same error, also those whose own write was fine.
void SqliteStore::CommitBatch(std::vector<PendingWrite>& batch)
{
    std::vector<Move> moves;
    std::uint64_t firstReached = nextReached;
    bool changed = false;
    try {
        // The write lock is taken before the edit count is read, so no other process can change
        // rows between that check and the commit.
        writer->db.Exec("BEGIN IMMEDIATE");
        // The operator's tool changed rows behind the index's back: rebuild it from what is committed.
        if (EditCount(writer->selectEdits) != seenEdits.load(std::memory_order_acquire)) {
            LoadRanks();
            changed = true;
        }
        for (auto& write : batch) {
            if (write.kind == PendingWrite::Kind::Log) {
                ApplyLog(write);
            } else if (write.kind == PendingWrite::Kind::Send) {
                // ApplySend stands left of the ||, so it runs even when changed is already true;
                // the other way round, later writes would be skipped.
                changed = ApplySend(write, moves) || changed;
            }
        }
        writer->db.Exec("COMMIT");
    } catch (const std::exception& error) {
        // The failure may have left any of these halfway through or with values bound, so all are
        // reset before the rollback and the next batch.
        for (SqliteStatement* statement : {&writer->selectPlayer, &writer->insertPlayer, &writer->updateBest,
                                           &writer->updateNickname, &writer->insertLog, &writer->trimLog,
                                           &writer->selectBanned, &writer->selectEdits}) {
            statement->Reset();
        }
        try {
            writer->db.Exec("ROLLBACK");
        } catch (const std::exception&) {
            // Nothing was left open to roll back.
        }
        // The rows that used these reach numbers are gone, so the numbers can be given out again.
        nextReached = firstReached;
        ServerLog::Error(fmt::format("SQLite commit of {} writes failed: {}", batch.size(), error.what()));
        auto failure = std::make_exception_ptr(StoreError(error.what()));
        for (auto& write : batch) {
            write.done.set_exception(failure);
        }
        return;
    }
    // The order counts when an account is in the batch twice. From 10 to 20 and then to 30, the
    // second ApplySend reads the uncommitted 20, so its move starts at the key where the first one
    // ended.
    for (const Move& move : moves) {
        if (move.isNew) {
            ranks.Insert(move.to);
        } else {
            ranks.Move(move.from, move.to);
        }
    }
    if (changed) {
        // Raised after the index has changed, so a reader that sees the new version also sees the
        // new ranks.
        rankingVersion.fetch_add(1, std::memory_order_release);
    }
    for (auto& write : batch) {
        // Answered last, so a caller whose Send has returned finds its score in the file and in
        // the index.
        write.done.set_value(write.accepted);
    }
}

// Returns whether the ranking now looks different, by score or by nickname; whether the account
// was allowed in goes into write.accepted instead.
bool SqliteStore::ApplySend(PendingWrite& write, std::vector<Move>& moves)
{
    auto& banned = writer->selectBanned;
    banned.Bind(1, write.account);
    write.accepted = !banned.Step();
    banned.Reset();
    if (!write.accepted) {
        return false;
    }

    auto& select = writer->selectPlayer;
    select.Bind(1, write.account);
    bool found = select.Step();
    std::int32_t oldScore = found ? static_cast<std::int32_t>(select.Int(0)) : 0;
    auto oldReached = found ? static_cast<std::uint64_t>(select.Int(1)) : 0;
    std::string oldNickname = found ? select.Text(2) : std::string();
    // Column values are valid only while the statement stands on its row, so they are copied out
    // before this.
    select.Reset();

    // An equal score counts as no improvement: with 500 stored and 500 sent, the old reach number
    // stays and with it the place among equals. A new account skips this test and is stored even
    // with a score of 0 or less.
    if (found && write.score <= oldScore) {
        if (oldNickname == write.text) {
            // Reporting no change keeps the version, and with it the cached top rows, in use.
            return false;
        }
        writer->updateNickname.Bind(1, write.text).Bind(2, write.account).Step();
        writer->updateNickname.Reset();
        return true;
    }
    if (nextReached > RankIndex::maxReached) {
        throw StoreError("the reach sequence is exhausted");
    }
    // A new best takes the next number, so it ranks behind accounts that reached the same score
    // earlier.
    std::uint64_t reached = nextReached++;
    if (found) {
        auto& update = writer->updateBest;
        update.Bind(1, write.text).Bind(2, write.score).Bind(3, static_cast<std::int64_t>(reached));
        update.Bind(4, write.account).Step();
        update.Reset();
        moves.push_back({false, RankIndex::Key(oldScore, oldReached), RankIndex::Key(write.score, reached)});
    } else {
        auto& insert = writer->insertPlayer;
        insert.Bind(1, write.account).Bind(2, write.text).Bind(3, write.score);
        insert.Bind(4, static_cast<std::int64_t>(reached)).Step();
        insert.Reset();
        moves.push_back({true, 0, RankIndex::Key(write.score, reached)});
    }
    return true;
}

void SqliteStore::ApplyLog(PendingWrite& write)
{
    auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
    auto& insert = writer->insertLog;
    insert.Bind(1, static_cast<std::int64_t>(now)).Bind(2, write.account).Bind(3, write.text).Step();
    insert.Reset();
    // The log's id is its rowid, and players has none, so this is the id of the line just
    // inserted.
    std::int64_t newest = sqlite3_last_insert_rowid(writer->db.Handle());
    // With a cap of 1000 and newest id 1005, the cut is 5: ids up to 5 go, and 6 to 1005 stay,
    // which are 1000 lines. Until the cap is passed the cut is 0 or less and nothing is deleted.
    auto cut = newest - static_cast<std::int64_t>(logCap);
    if (cut > 0) {
        writer->trimLog.Bind(1, cut).Step();
        writer->trimLog.Reset();
    }
}

// Reads the file directly and uses neither the index nor the cached rows.
std::optional<std::int32_t> SqliteStore::Receive(std::string_view account)
{
    ReaderLease reader(*this);
    auto& select = reader->selectScore;
    select.Bind(1, account);
    std::optional<std::int32_t> score;
    if (select.Step()) {
        score = static_cast<std::int32_t>(select.Int(0));
    }
    select.Reset();
    return score;
}

// Reads the account's score and reach number from the file, looks up its rank in the index, and
// shares the top rows between calls for as long as version and row count match.
Ranking SqliteStore::ReceiveAll(std::string_view account, std::size_t top)
{
    ReaderLease reader(*this);
    // Another process changed rows, so this call waits for the writer to rebuild the index; it
    // throws if that fails or takes too long.
    if (EditCount(reader->selectEdits) != seenEdits.load(std::memory_order_acquire)) {
        CatchUp();
    }
    // Read the version before the rows, so rows are never filed under a newer version than they show.
    std::uint64_t version = rankingVersion.load(std::memory_order_acquire);
    std::shared_ptr<const std::vector<Ranking::Row>> rows;
    {
        std::lock_guard lock(topMutex);
        if (topRows && topVersion == version && topCount == top) {
            rows = topRows;
        }
    }
    Ranking ranking;
    auto& standing = reader->selectStanding;
    standing.Bind(1, account);
    if (standing.Step()) {
        ranking.known = true;
        ranking.score = static_cast<std::int32_t>(standing.Int(0));
        // The key is built from the same two values as in LoadRanks and ApplySend, so it matches
        // the account's entry in the index.
        ranking.rank = ranks.Rank(RankIndex::Key(ranking.score, static_cast<std::uint64_t>(standing.Int(1))));
    }
    standing.Reset();
    if (!rows) {
        // The query runs without topMutex, so other readers are not held up; several may do this
        // work at once after a change.
        auto fresh = std::make_shared<std::vector<Ranking::Row>>();
        auto& select = reader->selectTop;
        select.Bind(1, static_cast<std::int64_t>(top));
        while (select.Step()) {
            fresh->push_back({select.Text(0), static_cast<std::int32_t>(select.Int(1))});
        }
        select.Reset();
        rows = std::move(fresh);
        std::lock_guard lock(topMutex);
        // A slow reader must not put back old rows: if it started at version 7 and another has
        // stored version 8 meanwhile, its rows go to its own caller only.
        if (version >= topVersion) {
            topVersion = version;
            topCount = top;
            topRows = rows;
        }
    }
    ranking.top = std::move(rows);
    return ranking;
}

std::size_t SqliteStore::LogLength()
{
    ReaderLease reader(*this);
    std::size_t length = 0;
    if (reader->countLog.Step()) {
        length = static_cast<std::size_t>(reader->countLog.Int(0));
    }
    reader->countLog.Reset();
    return length;
}

// Waits without a time limit until a connection is free, then owns it alone. A call must not take
// a second lease while it holds one: with a single reader it would wait for itself.
SqliteStore::ReaderLease::ReaderLease(SqliteStore& store) : store(store)
{
    std::unique_lock lock(store.readersMutex);
    store.readerFree.wait(lock, [&] { return !store.idleReaders.empty(); });
    reader = std::move(store.idleReaders.back());
    store.idleReaders.pop_back();
}

SqliteStore::ReaderLease::~ReaderLease()
{
    // A statement left stepping would hold its read snapshot and keep checkpoints from finishing.
    reader->selectScore.Reset();
    reader->selectStanding.Reset();
    reader->selectTop.Reset();
    reader->countLog.Reset();
    reader->selectEdits.Reset();
    {
        std::lock_guard lock(store.readersMutex);
        // Returned under the lock that the waiting constructor uses to test the pool, so the
        // wake-up below cannot be missed.
        store.idleReaders.push_back(std::move(reader));
    }
    store.readerFree.notify_one();
}

std::string SqliteStore::Describe() const
{
    // The player count comes from the index, so no connection is needed.
    return fmt::format("SQLite {} (WAL, synchronous=FULL, {} players)", path, ranks.Size());
}

} // namespace rd::server
