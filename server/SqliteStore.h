#pragma once

#include "RankIndex.h"
#include "ScoreStore.h"
#include "SqliteDb.h"
#include "SqliteStatement.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;

namespace rd::server {

/// The embedded store: one SQLite file in WAL mode. One writer thread commits waiting writes together
/// (group commit) with synchronous=FULL, so a Send is acknowledged only once it is on disk, and many
/// concurrent Sends share one fsync. Reads use a pool of their own connections.
class SqliteStore : public ScoreStore {
public:
    /// Most writes committed in one transaction.
    static constexpr std::size_t maxBatch = 512;
    /// WAL pages after which the checkpoint thread copies them into the file (SQLite's own default).
    static constexpr int checkpointPages = 1000;

    /// Opens or creates the file; one server per file (a lock beside it says so). Throws StoreError.
    SqliteStore(const std::string& path, std::size_t logCap, std::size_t readers = 8);
    /// Commits what is still queued, then closes.
    ~SqliteStore() override;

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

private:
    struct PendingWrite {
        /// CatchUp writes nothing: its batch rebuilds the rank index if the operator changed rows.
        enum class Kind { Send, Log, CatchUp };
        Kind kind = Kind::Send;
        std::string account;
        std::string text;
        std::int32_t score = 0;
        /// False for a Send of a banned account.
        bool accepted = true;
        std::promise<bool> done;
    };
    struct Reader {
        explicit Reader(const std::string& path);
        SqliteDb db;
        SqliteStatement selectScore;
        SqliteStatement selectStanding;
        SqliteStatement selectTop;
        SqliteStatement countLog;
        SqliteStatement selectEdits;
    };
    struct Writer {
        explicit Writer(const std::string& path);
        SqliteDb db;
        SqliteStatement selectPlayer;
        SqliteStatement insertPlayer;
        SqliteStatement updateBest;
        SqliteStatement updateNickname;
        SqliteStatement insertLog;
        SqliteStatement trimLog;
        SqliteStatement selectBanned;
        SqliteStatement selectEdits;
    };
    class ReaderLease {
    public:
        explicit ReaderLease(SqliteStore& store);
        ~ReaderLease();
        ReaderLease(const ReaderLease&) = delete;
        ReaderLease& operator=(const ReaderLease&) = delete;
        Reader* operator->() const { return reader.get(); }

    private:
        SqliteStore& store;
        std::unique_ptr<Reader> reader;
    };
    struct Move {
        bool isNew = false;
        std::uint64_t from = 0;
        std::uint64_t to = 0;
    };

    bool Submit(PendingWrite write);
    void CatchUp();
    void WriterLoop();
    void CommitBatch(std::vector<PendingWrite>& batch);
    bool ApplySend(PendingWrite& write, std::vector<Move>& moves);
    void ApplyLog(PendingWrite& write);
    void LoadRanks();
    void CheckpointLoop();
    static int OnWalCommit(void* self, sqlite3* db, const char* name, int pages);

    std::string path;
    std::size_t logCap;
    int lockFd = -1;
    std::unique_ptr<Writer> writer;
    std::uint64_t nextReached = 1;
    RankIndex ranks;
    // The operator's change count the rank index was last built at.
    std::atomic<std::int64_t> seenEdits{0};
    // Bumped after every commit that changed a row; the cached top rows are good while it stands still.
    std::atomic<std::uint64_t> rankingVersion{1};
    std::mutex topMutex;
    std::uint64_t topVersion = 0;
    std::size_t topCount = 0;
    std::shared_ptr<const std::vector<Ranking::Row>> topRows;

    std::mutex queueMutex;
    std::condition_variable queueReady;
    std::deque<PendingWrite> queue;
    bool stopping = false;
    std::thread writerThread;

    std::unique_ptr<SqliteDb> checkpointDb;
    std::mutex checkpointMutex;
    std::condition_variable checkpointWanted;
    bool checkpointDue = false;
    bool checkpointStopping = false;
    std::thread checkpointThread;

    std::mutex readersMutex;
    std::condition_variable readerFree;
    std::vector<std::unique_ptr<Reader>> idleReaders;
};

} // namespace rd::server
