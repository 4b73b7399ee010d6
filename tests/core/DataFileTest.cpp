/*
 * Checks how the headless backend stores files in its data folder and what it logs when it cannot.
 * The tests write, read and rename through a HeadlessPlatform, then look at the folder itself with
 * std::filesystem and at the shared Debug lines. Reading a missing file gives nullopt without a
 * log line, while a failed operation must leave an error as well. Several tests compare the whole
 * folder listing, which catches leftover files that a read of one name would miss.
 */
#include "core/Debug.h"
#include "platform/headless/HeadlessPlatform.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rd {
namespace {

namespace fs = std::filesystem;

class DataFileTest : public ::testing::Test {
protected:
    // Debug keeps its lines in static state, so errors left by an earlier test would make
    // HasErrors true here.
    void SetUp() override { Debug::Clear(); }

    bool HasErrors() const
    {
        for (const Debug::Line& line : Debug::Lines())
            if (line.level == Debug::Level::Error)
                return true;
        return false;
    }

    // Everything in the data folder, so a stray temp file shows.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(platform.DataFolder()))
            names.push_back(entry.path().filename().string());
        // directory_iterator promises no order, so the names are sorted before they are compared
        // with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    HeadlessPlatform platform;
};

TEST_F(DataFileTest, WriteReplacesAndReadsBack)
{
    EXPECT_TRUE(platform.WriteDataFile("save.json", "first"));
    // The length 6 is given because a plain literal would end at the zero byte, after "sec".
    EXPECT_TRUE(platform.WriteDataFile("save.json", std::string("sec\0nd", 6)));
    EXPECT_EQ(platform.ReadDataFile("save.json"), std::string("sec\0nd", 6));
    EXPECT_TRUE(platform.WriteDataFile("empty", ""));
    EXPECT_EQ(platform.ReadDataFile("empty"), "");
    EXPECT_EQ(Files(), (std::vector<std::string>{"empty", "save.json"}));
    EXPECT_FALSE(HasErrors());
}

TEST_F(DataFileTest, MissingFileIsQuietlyEmpty)
{
    EXPECT_EQ(platform.ReadDataFile("nothing.json"), std::nullopt);
    EXPECT_TRUE(Debug::Lines().empty());
}

TEST_F(DataFileTest, UnreadableFileIsLogged)
{
    // A folder where the file should be: unreadable even for root.
    fs::create_directory(platform.DataFolder() / "save.json");
    EXPECT_EQ(platform.ReadDataFile("save.json"), std::nullopt);
    EXPECT_TRUE(HasErrors());
}

TEST_F(DataFileTest, FailedWriteIsLoggedAndLeavesNoTemp)
{
    fs::create_directory(platform.DataFolder() / "save.json");
    // With something inside, save.json can be neither removed as an empty folder nor replaced by
    // renaming a file over it, so the write has to fail.
    fs::create_directory(platform.DataFolder() / "save.json" / "inside");
    EXPECT_FALSE(platform.WriteDataFile("save.json", "data"));
    EXPECT_TRUE(HasErrors());
    EXPECT_EQ(Files(), std::vector<std::string>{"save.json"});
}

TEST_F(DataFileTest, WriteIntoMissingFolderFails)
{
    HeadlessPlatform gone(platform.DataFolder() / "gone");
    // The folder goes only after the backend is built on it, so the write finds no place for its
    // file.
    fs::remove(gone.DataFolder());
    EXPECT_FALSE(gone.WriteDataFile("save.json", "data"));
    EXPECT_TRUE(HasErrors());
    EXPECT_EQ(Files(), std::vector<std::string>{});
}

TEST_F(DataFileTest, StaleTempFromACrashIsReplaced)
{
    // The leftover has the target's name plus .tmp. The listing at the end shows that the next
    // write used it up or removed it.
    ASSERT_TRUE(platform.WriteDataFile("save.json.tmp", "half a wri"));
    EXPECT_TRUE(platform.WriteDataFile("save.json", "whole"));
    EXPECT_EQ(platform.ReadDataFile("save.json"), "whole");
    EXPECT_EQ(Files(), std::vector<std::string>{"save.json"});
}

TEST_F(DataFileTest, RenameReplacesTarget)
{
    ASSERT_TRUE(platform.WriteDataFile("a", "new"));
    ASSERT_TRUE(platform.WriteDataFile("b", "old"));
    EXPECT_TRUE(platform.RenameDataFile("a", "b"));
    EXPECT_EQ(platform.ReadDataFile("b"), "new");
    EXPECT_EQ(Files(), std::vector<std::string>{"b"});

    // "a" was moved away by the first rename, so this one has no source and must log an error.
    EXPECT_FALSE(platform.RenameDataFile("a", "c"));
    EXPECT_TRUE(HasErrors());
}

TEST_F(DataFileTest, HasDataFileSeesAnythingUnderTheName)
{
    EXPECT_FALSE(platform.HasDataFile("nothing.json"));
    ASSERT_TRUE(platform.WriteDataFile("save.json", ""));
    fs::create_directory(platform.DataFolder() / "folder");
    // The link's target does not exist. A check that follows links would report the name as free.
    fs::create_symlink(platform.DataFolder() / "gone", platform.DataFolder() / "dangling");
    for (const char* name : {"save.json", "folder", "dangling"})
        EXPECT_TRUE(platform.HasDataFile(name)) << name;
    // A data folder that is a file cannot be looked into: every name counts as taken.
    HeadlessPlatform blocked(platform.DataFolder() / "save.json");
    EXPECT_TRUE(blocked.HasDataFile("nothing.json"));
}

TEST_F(DataFileTest, NamesOutsideTheFolderAreRejected)
{
    // A file one level up, where a bad name would land.
    HeadlessPlatform inner(platform.DataFolder() / "inner");
    ASSERT_TRUE(platform.WriteDataFile("secret", "keep"));
    for (const char* name : {"../secret", "..", "sub/file", "/tmp/x", "", ".", "a\\b"}) {
        SCOPED_TRACE(name);
        Debug::Clear();
        EXPECT_EQ(inner.ReadDataFile(name), std::nullopt);
        EXPECT_FALSE(inner.WriteDataFile(name, "overwritten"));
        EXPECT_FALSE(inner.RenameDataFile(name, "taken"));
        EXPECT_FALSE(inner.RenameDataFile("taken", name));
        // Not free: a caller looking for an unused name must not take it.
        EXPECT_TRUE(inner.HasDataFile(name));
        // Five calls were made since the Clear, and a rejected name must log one line for each,
        // HasDataFile included.
        EXPECT_EQ(Debug::Lines().size(), 5u);
        EXPECT_TRUE(HasErrors());
    }
    EXPECT_EQ(platform.ReadDataFile("secret"), "keep");
    EXPECT_TRUE(fs::is_empty(inner.DataFolder()));
}

} // namespace
} // namespace rd
