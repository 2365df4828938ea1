/*
 * Checks that a download reaches its target only through Commit, and which targets are refused.
 * The fixture gives each test a fresh folder, and Path and Content turn a bare name into a wide
 * path or the file's bytes. A DownloadFile is opened, written through the returned stream, then
 * committed; without Commit the target keeps its old state.
 */
#include "cloud/download_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/codepage.h"
#include "tests/support/temp_folder.h"

namespace {

using velkora::test::TempFolder;

namespace fs = std::filesystem;

class DownloadFileTest : public ::testing::Test {
protected:
    CString Path(const std::string& name) const { return AnsiToWide(scratch_ + "/" + name); }
    std::string Content(const std::string& name) const {
        std::ifstream in(scratch_ + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    TempFolder folder_;
    // Must stay below folder_: members are initialized in declaration order, and this one copies
    // the path folder_ has created.
    const std::string scratch_ = folder_.Path();
};

TEST_F(DownloadFileTest, OpensOnlyWhereTheFileMayBeSaved) {
    fs::create_directory(scratch_ + "/sub");
    std::ofstream(scratch_ + "/read-only") << "old";
    ASSERT_EQ(chmod((scratch_ + "/read-only").c_str(), 0444), 0);
    const struct {
        CString path;
        bool opens;
    } rows[] = {
        {Path("new-file"), true},          {Path("sub/new-file"), true},
        {Path("missing/new-file"), false}, {Path("read-only"), false},
        {CString(u"bare-name"), false},    {CString(u"back\\slash\\name"), false},
    };
    for (const auto& row : rows) {
        // The object is destroyed at the end of each turn with no Commit, so the checks after the
        // loop also prove that nothing is left behind in sub.
        DownloadFile file(row.path);
        EXPECT_EQ(file.Open() != nullptr, row.opens) << WideToAnsi(row.path);
        EXPECT_EQ(file.Failed(), !row.opens) << WideToAnsi(row.path);
    }
    EXPECT_EQ(Content("read-only"), "old");
    EXPECT_FALSE(fs::exists(scratch_ + "/new-file")) << "nothing replaced without Commit";
    EXPECT_TRUE(fs::is_empty(scratch_ + "/sub"));
}

TEST_F(DownloadFileTest, CommitPutsTheWholeFileInPlace) {
    std::ofstream(scratch_ + "/target") << "the old content";
    DownloadFile file(Path("target"));
    Aws::IOStream* stream = file.Open();
    ASSERT_NE(stream, nullptr);
    *stream << "new";
    // The new bytes are already in the stream, yet readers of the target must still see the old
    // content.
    EXPECT_EQ(Content("target"), "the old content");
    // The 3 is the length of "new", the number of bytes written above.
    ASSERT_TRUE(file.Commit(3));
    EXPECT_EQ(Content("target"), "new");
}

TEST_F(DownloadFileTest, TheTargetsThatAreRefusedBeforeAnyRequest) {
    // Opening a pipe can block until its other end is opened, so the check has to refuse it
    // without opening it.
    ASSERT_EQ(mkfifo((scratch_ + "/fifo").c_str(), 0600), 0);
    std::ofstream(scratch_ + "/regular") << "x";
    EXPECT_TRUE(IsRefusedDownloadTarget(Path("fifo")));
    EXPECT_TRUE(IsRefusedDownloadTarget(AnsiToWide(scratch_)));
    EXPECT_TRUE(IsRefusedDownloadTarget(CString(u"/dev/zero")));
    EXPECT_FALSE(IsRefusedDownloadTarget(Path("regular")));
    EXPECT_FALSE(IsRefusedDownloadTarget(Path("missing")));
}

}  // namespace
