/*
 * Checks that settings reach the disk with every change, come back after a relaunch, and survive
 * damaged files, failed writes and a process killed while writing. The fixture's engine opens the
 * store on its platform's data folder; the tests then close it, change the files by hand and open
 * it again. Closing comes first so that the next Open has to read what the disk holds. What the
 * store logs is checked along with the values, since reads of a closed or emptied store look like
 * reads of missing keys. Files it cannot use in full are kept under numbered names beside the live
 * one.
 */
#include "core/Debug.h"
#include "core/SettingsStore.h"
#include "platform/headless/HeadlessPlatform.h"
#include "support/EngineFixture.h"

#include <chrono>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace rd {
namespace {

namespace fs = std::filesystem;

// Returns the text of error lines only, in log order, so a test can compare the full list and
// notice an unexpected extra error while warnings are left out.
std::vector<std::string> Errors()
{
    std::vector<std::string> errors;
    for (const Debug::Line& line : Debug::Lines())
        if (line.level == Debug::Level::Error)
            errors.push_back(line.text);
    return errors;
}

// The engine opens the store of its backend's data folder.
class SettingsStoreTest : public EngineFixture {
protected:

    // Without an argument this is the live settings file; the tests pass a name to reach the
    // copies kept aside.
    fs::path File(const char* name = "settings.json") const { return platform.DataFolder() / name; }

    // Opens the store again the way a new launch does: a fresh backend on the same folder.
    void Relaunch()
    {
        // Closing first lets the line below replace the previous backend while no open store is
        // using it.
        SettingsStore::Close();
        relaunched = std::make_unique<HeadlessPlatform>(platform.DataFolder());
        SettingsStore::Open(*relaunched);
    }

    // Held by the fixture because the store goes on using this backend after Relaunch has
    // returned.
    std::unique_ptr<HeadlessPlatform> relaunched;
};

// Reads in binary so that the comparison is byte for byte. A file that cannot be opened gives an
// empty string.
std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of the statement, so the text is written out before the
// next line runs.
void WriteAll(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

TEST_F(SettingsStoreTest, ValuesSurviveARelaunch)
{
    SettingsStore::SetInt("sound", 1);
    SettingsStore::SetString("nickname", "용사");
    SettingsStore::SetInt("best", INT_MAX);
    SettingsStore::SetInt("debt", INT_MIN);
    SettingsStore::SetString("empty", "");
    // The key already exists; this value must replace the earlier 1 and not add a second entry.
    SettingsStore::SetInt("sound", 0);

    // Sorted keys: a change only moves its own line.
    EXPECT_EQ(ReadAll(File()), "{\n"
                               "  \"best\": 2147483647,\n"
                               "  \"debt\": -2147483648,\n"
                               "  \"empty\": \"\",\n"
                               "  \"nickname\": \"용사\",\n"
                               "  \"sound\": 0\n"
                               "}\n");
    Relaunch();
    EXPECT_EQ(SettingsStore::GetInt("sound", 5), 0);
    EXPECT_EQ(SettingsStore::GetString("nickname"), "용사");
    EXPECT_EQ(SettingsStore::GetInt("best"), INT_MAX);
    EXPECT_EQ(SettingsStore::GetInt("debt"), INT_MIN);
    EXPECT_TRUE(SettingsStore::HasKey("empty"));
    // A stored empty string is a value of its own, so the default must not take its place.
    EXPECT_EQ(SettingsStore::GetString("empty", "default"), "");
    EXPECT_TRUE(Debug::Lines().empty());
}

TEST_F(SettingsStoreTest, DeleteKeyIsStoredToo)
{
    EXPECT_FALSE(SettingsStore::HasKey("tutorial"));
    EXPECT_EQ(SettingsStore::GetInt("tutorial", 3), 3);
    SettingsStore::SetInt("tutorial", 1);
    SettingsStore::SetString("lang", "ko");
    EXPECT_TRUE(SettingsStore::HasKey("tutorial"));
    SettingsStore::DeleteKey("tutorial");
    // Deleting a key that was never set is no error, as the empty log at the end confirms.
    SettingsStore::DeleteKey("never-set");
    EXPECT_FALSE(SettingsStore::HasKey("tutorial"));
    Relaunch();
    EXPECT_FALSE(SettingsStore::HasKey("tutorial"));
    EXPECT_EQ(SettingsStore::GetString("lang"), "ko");
    EXPECT_TRUE(Debug::Lines().empty());
}

TEST_F(SettingsStoreTest, WrongTypeGivesTheDefaultAndAWarning)
{
    SettingsStore::SetString("name", "abc");
    SettingsStore::SetInt("gold", 5);
    EXPECT_EQ(SettingsStore::GetInt("name", 7), 7);
    EXPECT_TRUE(Debug::Contains("Settings key \"name\" holds a string, not an int", Debug::Level::Warning));
    // The int 5 is not turned into the text "5"; a read of the wrong type falls back to the
    // default.
    EXPECT_EQ(SettingsStore::GetString("gold", "none"), "none");
    EXPECT_TRUE(Debug::Contains("Settings key \"gold\" holds an int, not a string", Debug::Level::Warning));

    // A set may change the type of a key.
    SettingsStore::SetInt("name", 3);
    Relaunch();
    EXPECT_EQ(SettingsStore::GetInt("name"), 3);
}

TEST_F(SettingsStoreTest, TextThatIsNotUtf8IsStoredAsItWillReadBack)
{
    // The literal is split because a and b are hex digits and would otherwise become part of the
    // \x escape. The byte 0xff never occurs in valid UTF-8.
    SettingsStore::SetString("nickname", "\xff" "ab");
    EXPECT_TRUE(Debug::Contains("Settings value of \"nickname\" is not valid UTF-8; stored with replacement characters",
                                Debug::Level::Warning));
    // The replacement is made when the value is set, so this session already reads what the next
    // launch will read.
    EXPECT_EQ(SettingsStore::GetString("nickname"), "\uFFFD" "ab");
    Relaunch();
    EXPECT_EQ(SettingsStore::GetString("nickname"), "\uFFFD" "ab");
}

TEST_F(SettingsStoreTest, FailedWriteKeepsTheValueAndRetries)
{
    SettingsStore::SetInt("level", 1);
    // A folder in the way makes the rename over settings.json fail.
    fs::remove(File());
    // The folder is not empty, so a rename cannot quietly replace it either.
    fs::create_directories(File() / "blocker");
    SettingsStore::SetInt("level", 2);
    // The value in memory changes even though the disk could not take it.
    EXPECT_EQ(SettingsStore::GetInt("level"), 2);
    EXPECT_TRUE(Debug::Contains("Settings change not saved; it lasts until the game closes", Debug::Level::Error));

    fs::remove_all(File());
    // The same value again must still reach the disk.
    SettingsStore::SetInt("level", 2);
    // Memory already held 2 after the failed write, so a set that skipped unchanged values would
    // leave nothing on disk to be read here.
    Relaunch();
    EXPECT_EQ(SettingsStore::GetInt("level"), 2);
}

TEST_F(SettingsStoreTest, WritesAfterCloseAreIgnored)
{
    SettingsStore::SetInt("level", 1);
    SettingsStore::Close();
    // A closed store answers as if it were empty, although the value is still on disk.
    EXPECT_FALSE(SettingsStore::HasKey("level"));
    SettingsStore::SetInt("level", 2);
    SettingsStore::SetString("name", "x");
    SettingsStore::DeleteKey("level");
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Settings store is closed: SetInt(\"level\") ignored",
                                                  "Settings store is closed: SetString(\"name\") ignored",
                                                  "Settings store is closed: DeleteKey(\"level\") ignored"}));
    // Opening again shows that the ignored calls were dropped and not queued: level is still 1 and
    // name was never stored.
    SettingsStore::Open(platform);
    EXPECT_EQ(SettingsStore::GetInt("level"), 1);
    EXPECT_FALSE(SettingsStore::HasKey("name"));
}

TEST_F(SettingsStoreTest, TextWithNoSettingsIsMovedAsideWholeAndTheStoreStartsEmpty)
{
    struct Case {
        const char* content;
        const char* reason;
    };
    // The third text is a file cut off in the middle of a string; the last two are valid JSON
    // whose top level holds no keys.
    const Case cases[] = {
        {"garbage \x01\x02", "not valid JSON"},
        {"", "empty file"},
        {"{\"sound\": 1, \"nickname\": \"yong", "not valid JSON"},
        {"[1, 2, 3]", "not a JSON object"},
        {"\"just text\"", "not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        SettingsStore::Close();
        // With the copy of the previous case still there, this one would go to the next free
        // number and miss the expected name.
        fs::remove(File("settings.json.damaged-1"));
        WriteAll(File(), c.content);
        Debug::Clear();

        SettingsStore::Open(platform);
        std::string expected = "Settings file settings.json is damaged (" + std::string(c.reason) +
                               "); moved it aside to settings.json.damaged-1, starting with empty settings";
        EXPECT_EQ(Errors(), std::vector<std::string>{expected});
        EXPECT_FALSE(SettingsStore::HasKey("sound"));
        // The file is moved and not copied, so there is no settings.json until the next set writes
        // one.
        EXPECT_FALSE(fs::exists(File()));
        EXPECT_EQ(ReadAll(File("settings.json.damaged-1")), c.content);

        SettingsStore::SetInt("sound", 2);
        Relaunch();
        EXPECT_EQ(SettingsStore::GetInt("sound"), 2);
        EXPECT_EQ(ReadAll(File("settings.json.damaged-1")), c.content);
        // Still the one error from the first Open: the relaunch read a good file and had nothing
        // to report.
        EXPECT_EQ(Errors().size(), 1u);
    }
}

TEST_F(SettingsStoreTest, AnOddValueCostsOnlyItsOwnKey)
{
    struct Case {
        const char* value;
        const char* kind;
    };
    // Numbers are judged by how they are written: 1e3 is a float despite its whole value.
    // 2147483648 and -2147483649 lie one past either end of int, and 18446744073709551616 is 2 to
    // the power of 64, too large for a 64-bit integer.
    const Case cases[] = {
        {"99.5", "a float"},
        {"1e3", "a float"},
        {"true", "a bool"},
        {"null", "null"},
        {"[1]", "an array"},
        {"{\"a\": 1}", "an object"},
        {"2147483648", "a number outside the int range"},
        {"-2147483649", "a number outside the int range"},
        {"18446744073709551616", "a float"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        SettingsStore::Close();
        fs::remove(File("settings.json.damaged-1"));
        // The odd key sits between good ones, so the keys read after it must survive as well as
        // those before it.
        std::string text = std::string("{\"BestScore\": 120, \"NickName\": \"용사\", \"odd\": ") + c.value +
                           ", \"Language\": 1}";
        WriteAll(File(), text);
        Debug::Clear();

        SettingsStore::Open(platform);
        // The dropped key is the only error; the copy is reported as a warning and so does not
        // appear in this list.
        EXPECT_EQ(Errors(), std::vector<std::string>{"Settings key \"odd\" holds " + std::string(c.kind) +
                                                     ", not an int or a string; the key is dropped"});
        EXPECT_TRUE(Debug::Contains("Kept a copy of settings.json as settings.json.damaged-1", Debug::Level::Warning));
        EXPECT_EQ(SettingsStore::GetInt("BestScore"), 120);
        EXPECT_EQ(SettingsStore::GetString("NickName"), "용사");
        EXPECT_EQ(SettingsStore::GetInt("Language"), 1);
        EXPECT_FALSE(SettingsStore::HasKey("odd"));
        // The copy is the original text, odd value included, so nothing is lost by dropping the
        // key.
        EXPECT_EQ(ReadAll(File("settings.json.damaged-1")), text);

        // The file no longer holds the odd value, so the next launch neither logs nor copies again.
        Debug::Clear();
        Relaunch();
        EXPECT_TRUE(Debug::Lines().empty());
        EXPECT_EQ(SettingsStore::GetInt("BestScore"), 120);
        EXPECT_FALSE(fs::exists(File("settings.json.damaged-2")));
    }
}

TEST_F(SettingsStoreTest, ACopyKeptAsideIsNeverOverwritten)
{
    SettingsStore::Close();
    // A copy from an older build, and holes in the numbering, are left alone too.
    WriteAll(File("settings.json.damaged"), "older");
    WriteAll(File("settings.json.damaged-2"), "second");
    // The first and third texts lose one key and are copied, the second is moved aside whole; both
    // ways share one numbering.
    const std::string texts[] = {"{\"sound\": 1, \"on\": true}", "not json", "{\"sound\": 1, \"hp\": 0.5}"};
    for (const std::string& text : texts) {
        WriteAll(File(), text);
        // From the second round on, the text was written while the store was open. The close in
        // here must not write the old values over it, or the copies checked below would not match.
        Relaunch();
    }
    EXPECT_EQ(ReadAll(File("settings.json.damaged")), "older");
    // With number 2 taken beforehand, the three texts get 1, 3 and 4: each takes the first number
    // that is free.
    EXPECT_EQ(ReadAll(File("settings.json.damaged-1")), texts[0]);
    EXPECT_EQ(ReadAll(File("settings.json.damaged-2")), "second");
    EXPECT_EQ(ReadAll(File("settings.json.damaged-3")), texts[1]);
    EXPECT_EQ(ReadAll(File("settings.json.damaged-4")), texts[2]);
    // The good key of the last text was kept although its neighbour was dropped.
    EXPECT_EQ(SettingsStore::GetInt("sound"), 1);
}

TEST_F(SettingsStoreTest, UnreadableFileIsKeptAside)
{
    SettingsStore::Close();
    // A folder named settings.json exists but cannot be read as a file, which is a different
    // failure from a missing file.
    fs::create_directories(File() / "inside");
    Debug::Clear();
    SettingsStore::Open(platform);
    EXPECT_TRUE(Debug::Contains("Settings file settings.json is damaged (cannot be read); moved it aside to "
                                "settings.json.damaged-1, starting with empty settings",
                                Debug::Level::Error));
    // The folder moves with its contents, which frees the name for the file that the next set
    // writes.
    EXPECT_TRUE(fs::exists(File("settings.json.damaged-1") / "inside"));
    SettingsStore::SetInt("sound", 1);
    Relaunch();
    EXPECT_EQ(SettingsStore::GetInt("sound"), 1);
}

TEST_F(SettingsStoreTest, AFolderThatCannotBeLookedIntoStartsEmptyAndKeepsNothingAside)
{
    SettingsStore::Close();
    // This ordinary file is then used as the data folder of a backend, so no path below it can be
    // opened or created.
    WriteAll(File(), "{}");
    // Every name in it seems taken: the search for a free one must end.
    HeadlessPlatform blocked(File());
    Debug::Clear();
    SettingsStore::Open(blocked);
    EXPECT_TRUE(Debug::Contains("Settings file settings.json is damaged (cannot be read); could not move it aside, "
                                "starting with empty settings",
                                Debug::Level::Error));
    EXPECT_FALSE(SettingsStore::HasKey("sound"));
    // The failed attempt to move something aside must leave this file as it was.
    EXPECT_EQ(ReadAll(File()), "{}");
}

// The value a writer stores at step i: long enough to span several disk blocks.
std::string Trail(int i) { return std::string(9000 + i % 101, static_cast<char>('a' + i % 26)); }

// Stops the writer when an assertion leaves the round early.
struct KillOnExit {
    pid_t pid;
    ~KillOnExit()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// Each round forks a writer that sets a pair of keys without end, kills it after a random delay
// and opens the same folder in the parent. Whatever the moment, the file must load without errors
// and hold either a whole pair or a new n beside the trail of the step before.
TEST_F(SettingsStoreTest, WriterKilledAtAnyMomentLeavesAValidFile)
{
    // Closed before the fork, so the child opens a store of its own and the parent holds no older
    // state when it reads the folder.
    SettingsStore::Close();
    // The fixed seed repeats the delays, though the exact point of the kill still depends on how
    // the processes are scheduled.
    std::mt19937 random(20240611);
    // Holds the n read back in the previous round; -1 means that nothing has been stored yet.
    int confirmed = -1;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // The child sends one byte through this pipe once its first pair is stored, so the parent
        // does not kill it before there is something to check.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            Debug::SetEcho(false);
            HeadlessPlatform writer(platform.DataFolder());
            SettingsStore::Open(writer);
            // Going on from the stored number makes n rise from round to round; the first round
            // starts at 0.
            int first = SettingsStore::GetInt("n", -1) + 1;
            for (int i = first;; ++i) {
                // The order matters to the check below: n goes first, so the trail on disk can lag
                // behind it by one step but never run ahead.
                SettingsStore::SetInt("n", i);
                SettingsStore::SetString("trail", Trail(i));
                if (i == first) {
                    char byte = 1;
                    // On failure the child leaves through _exit, which skips the exit handlers it
                    // inherited from the test process.
                    if (write(ready[1], &byte, 1) != 1)
                        _exit(1);
                }
            }
        }
        KillOnExit guard{child};
        // The parent has to give up its own write end: if the child died early, read would
        // otherwise wait forever instead of returning 0 and failing the check.
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        // The delay is between 0 and 3999 microseconds, which spreads the kills over different
        // stages of a write.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
        // SIGKILL cannot be caught, so the writer gets no chance to finish or tidy up.
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The child has been reaped and its number may be given to another process, so the guard
        // must not signal it any more.
        guard.pid = -1;
        // The child must have died from the signal; an exit of its own would mean that the writing
        // had failed.
        ASSERT_TRUE(WIFSIGNALED(status));

        Debug::Clear();
        HeadlessPlatform reader(platform.DataFolder());
        SettingsStore::Open(reader);
        EXPECT_EQ(Errors(), std::vector<std::string>{});
        int n = SettingsStore::GetInt("n", -1);
        // The pair written before the child spoke up is on disk; a later one may be half done.
        EXPECT_GT(n, confirmed);
        std::string trail = SettingsStore::GetString("trail");
        // For n = 5 the trail is 9005 times "f", or 9004 times "e" if the kill fell between the
        // two sets. Neighbouring steps differ in their letter, so a mixture of two writes matches
        // neither.
        EXPECT_TRUE(trail == Trail(n) || trail == Trail(n - 1)) << "n " << n << ", trail of " << trail.size();
        EXPECT_FALSE(fs::exists(File("settings.json.damaged-1")));
        // The reader lives only for this round, so the store must let go of it before it is
        // destroyed and before the next fork.
        SettingsStore::Close();
        // The next writer starts one above this n and confirms its first pair, so the next round
        // must read a greater number.
        confirmed = n;
    }
}

} // namespace
} // namespace rd
