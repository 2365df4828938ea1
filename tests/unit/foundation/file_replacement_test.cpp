/*
 * Checks replacing a file by writing a new one beside it and renaming that over the target, so
 * that the old content stays readable until the end. The order is to judge the target, call
 * Create, write at arbitrary offsets, then call Replace with the final size; dropping the object
 * before Replace discards the new file. A stream buffer puts the same writes behind a
 * std::ostream. Each test works in its own temporary folder and lists its entries to catch
 * leftovers.
 */
#include "platform/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

using velkora::test::TempFolder;

namespace fs = std::filesystem;
using Target = FileReplacement::Target;

std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A failed stat gives 0, which differs from the mode expected below, so a vanished target fails
// the comparison.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

class FileReplacementTest : public ::testing::Test {
protected:
    std::string At(const std::string& name) const { return folder_.Path() + "/" + name; }
    void Write(const std::string& name, const std::string& content, mode_t mode) {
        std::ofstream(At(name), std::ios::binary) << content;
        // The mode is set after writing because the umask could trim it at creation, and it
        // replaces whatever mode the file got then.
        ASSERT_EQ(chmod(At(name).c_str(), mode), 0);
    }
    TempFolder folder_;
};

TEST_F(FileReplacementTest, JudgesTheTargetThroughItsLinks) {
    Write("writable", "x", 0600);
    Write("read-only", "x", 0444);
    fs::create_directory(At("folder"));
    ASSERT_EQ(mkfifo(At("fifo").c_str(), 0600), 0);
    // Relative link targets are resolved from the folder of the link, so these names need no path.
    fs::create_symlink("writable", At("link"));
    fs::create_symlink("link", At("link-to-link"));
    fs::create_symlink("read-only", At("link-to-read-only"));
    // A link to nothing counts as missing, since a file can still be created there, whereas the
    // two links naming each other never reach a file and are refused.
    fs::create_symlink("missing", At("dangling"));
    fs::create_symlink("loop-b", At("loop-a"));
    fs::create_symlink("loop-a", At("loop-b"));
    const struct {
        const char* name;
        Target state;
    } rows[] = {
        {"missing", Target::kMissing},
        {"writable", Target::kWritable},
        {"link", Target::kWritable},
        {"link-to-link", Target::kWritable},
        {"dangling", Target::kMissing},
        {"read-only", Target::kRefused},
        {"link-to-read-only", Target::kRefused},
        {"folder", Target::kRefused},
        {"fifo", Target::kRefused},
        {"loop-a", Target::kRefused},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(FileReplacement(At(row.name)).TargetState(), row.state) << row.name;
    }
}

TEST_F(FileReplacementTest, ReplacesByOneRenameCutToSizeAndKeepsThePermissionBits) {
    Write("target", "the old content, longer than the new", 0640);
    {
        FileReplacement file(At("target"));
        ASSERT_TRUE(file.Create());
        // The second half is written first, to show that writes need not come in order.
        ASSERT_TRUE(file.WriteAt(4, "body", 4));
        ASSERT_TRUE(file.WriteAt(0, "new ", 4));
        EXPECT_EQ(Content(At("target")), "the old content, longer than the new");
        EXPECT_EQ(Entries(folder_.Path()).size(), 2u) << "the new file beside the target";
        // This write extends the new file to 24 bytes; Replace(8) must cut it back to the eight of
        // "new body".
        ASSERT_TRUE(file.WriteAt(8, " and a stale end", 16));
        ASSERT_TRUE(file.Replace(8));
    }
    EXPECT_EQ(Content(At("target")), "new body");
    EXPECT_EQ(ModeOf(At("target")), 0640u);
    EXPECT_EQ(Entries(folder_.Path()), (std::set<std::string>{"target"}));
}

TEST_F(FileReplacementTest, ALinkStaysAndTheFileItNamesIsReplaced) {
    fs::create_directory(At("elsewhere"));
    Write("elsewhere/named", "old", 0600);
    fs::create_symlink("elsewhere/named", At("link"));
    // Renaming over the link itself would turn it into a plain file and leave the named file old.
    // The new file must therefore replace "elsewhere/named".
    FileReplacement file(At("link"));
    ASSERT_TRUE(file.Create());
    ASSERT_TRUE(file.WriteAt(0, "new", 3));
    ASSERT_TRUE(file.Replace(3));
    EXPECT_TRUE(fs::is_symlink(At("link")));
    EXPECT_EQ(Content(At("elsewhere/named")), "new");
    EXPECT_EQ(Entries(At("elsewhere")), (std::set<std::string>{"named"}));
}

TEST_F(FileReplacementTest, WithoutReplaceNothingIsLeftAndTheTargetIsKept) {
    Write("target", "old", 0600);
    {
        FileReplacement file(At("target"));
        ASSERT_TRUE(file.Create());
        ASSERT_TRUE(file.WriteAt(0, "partial", 7));
    }
    EXPECT_EQ(Content(At("target")), "old");
    EXPECT_EQ(Entries(folder_.Path()), (std::set<std::string>{"target"}));
}

TEST_F(FileReplacementTest, AMissingFolderTakesNoNewFile) {
    FileReplacement file(At("missing-folder/file"));
    // Missing says only that there is no target; it does not promise that Create will succeed.
    EXPECT_EQ(file.TargetState(), Target::kMissing);
    EXPECT_FALSE(file.Create());
    EXPECT_FALSE(file.Replace(3));
}

TEST_F(FileReplacementTest, RefusedTargetsGetNoNewFile) {
    Write("read-only", "old", 0444);
    FileReplacement file(At("read-only"));
    // After a refused Create the later calls must fail too, without touching the old file.
    EXPECT_FALSE(file.Create());
    EXPECT_FALSE(file.WriteAt(0, "x", 1));
    EXPECT_FALSE(file.Replace(3));
    EXPECT_EQ(Content(At("read-only")), "old");
    EXPECT_EQ(Entries(folder_.Path()), (std::set<std::string>{"read-only"}));
}

TEST_F(FileReplacementTest, TheBufferWritesAtTheStreamsPositions) {
    FileReplacement file(At("target"));
    ASSERT_TRUE(file.Create());
    FileReplacementBuffer buffer(file);
    std::ostream stream(&buffer);
    // Seeking to 6 before anything is written leaves a gap, which the second write fills with the
    // six bytes of "hello ". The total is 11.
    stream.seekp(6);
    stream << "world";
    stream.seekp(0);
    stream << "hello ";
    EXPECT_TRUE(stream.good());
    EXPECT_FALSE(buffer.Failed());
    ASSERT_TRUE(file.Replace(11));
    EXPECT_EQ(Content(At("target")), "hello world");
}

TEST_F(FileReplacementTest, AFailedWriteMakesTheStreamBad) {
    FileReplacement file("/dev/full");
    EXPECT_EQ(file.TargetState(), Target::kRefused);
    // Create is not called, so the buffer has no new file to write into. The failure must reach
    // the caller both through the stream's bad state and through Failed.
    FileReplacementBuffer buffer(file);
    std::ostream stream(&buffer);
    stream << "never written";
    EXPECT_TRUE(stream.bad());
    EXPECT_TRUE(buffer.Failed());
}

}  // namespace
