/*
 * Checks the file helpers that take wide names: testing access, opening, telling regular files
 * from others, and removing. The fixture creates a small file in a temporary folder for each test.
 * Names pass through the UTF-8 conversion, and the tests compare the helpers' results with direct
 * system calls on the converted name.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/codepage.h"
#include "tests/support/temp_folder.h"

namespace {

using velkora::test::TempFolder;

class PlatformFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.Path().empty());
        file_ = folder_.Wide("data.bin");
        FILE* out = _wfopen(file_.c_str(), u"wb");
        ASSERT_NE(out, nullptr);
        std::fputs("body", out);
        std::fclose(out);
    }

    std::string Name() const { return WideToAnsi(file_.c_str()); }
    mode_t Mode() const {
        // stat follows links, so this is the mode of the file itself.
        struct stat info {};
        EXPECT_EQ(stat(Name().c_str(), &info), 0);
        return info.st_mode & 07777;
    }

    TempFolder folder_;
    std::u16string file_;
};

TEST_F(PlatformFiles, AccessTellsExistence) {
    // Mode 0 asks only whether the name exists, and mode 2 asks for write access.
    EXPECT_EQ(_waccess(file_.c_str(), 0), 0);
    EXPECT_EQ(_waccess(folder_.Wide("").c_str(), 2), 0);
    // Clearing errno first makes sure that the value read later comes from this call.
    errno = 0;
    EXPECT_EQ(_waccess(folder_.Wide("missing").c_str(), 0), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(_waccess(nullptr, 0), -1);
}

TEST_F(PlatformFiles, OpensAndRemovesNonAsciiNames) {
    // The name is spelled in UTF-8 bytes, so the stat below proves that the wide name reached the
    // disk as exactly those bytes.
    const std::string name = folder_.Path() +
                             "/gr\xC3\xBC\xC3\x9F"
                             "e \xF0\x9F\x98\x80.txt";
    const CString wide = AnsiToWide(name);
    FILE* out = _wfopen(wide.GetString(), u"wb");
    ASSERT_NE(out, nullptr);
    std::fclose(out);
    struct stat info {};
    EXPECT_EQ(stat(name.c_str(), &info), 0);
    EXPECT_EQ(std::remove(WideToAnsi(wide).c_str()), 0);
    errno = 0;
    EXPECT_NE(std::remove(WideToAnsi(wide).c_str()), 0);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(_wfopen(wide.GetString(), u"rb"), nullptr);
}

// A missing path and a null path both answer false, so false does not mean that a regular file
// exists. Links are judged by their target.
TEST_F(PlatformFiles, NonRegularFilesAreToldApart) {
    const std::string fifo = folder_.Path() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string fileLink = folder_.Path() + "/file-link";
    ASSERT_EQ(symlink(WideToAnsi(file_.c_str()).c_str(), fileLink.c_str()), 0);
    const std::string fifoLink = folder_.Path() + "/fifo-link";
    ASSERT_EQ(symlink(fifo.c_str(), fifoLink.c_str()), 0);
    const struct {
        std::string path;
        bool nonRegular;
    } cases[] = {
        {WideToAnsi(file_.c_str()), false},
        {fileLink, false},
        {folder_.Path() + "/missing", false},
        {folder_.Path(), true},
        {fifo, true},
        {fifoLink, true},
        {"/dev/zero", true},
        {"/dev/null", true},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(NamesNonRegularFile(AnsiToWide(entry.path).GetString()), entry.nonRegular)
            << entry.path;
    }
    EXPECT_FALSE(NamesNonRegularFile(nullptr));
}

TEST_F(PlatformFiles, RemovalOfALinkKeepsTheBitsOfItsTarget) {
    ASSERT_EQ(chmod(Name().c_str(), 0444), 0);
    const std::u16string link = folder_.Wide("link");
    ASSERT_EQ(symlink(Name().c_str(), WideToAnsi(link.c_str()).c_str()), 0);
    // Only the link goes. Making the target writable on the way would change a file that is not
    // being removed, so its mode must still be 0444.
    EXPECT_EQ(RemoveClearingReadOnly(link.c_str()), FileRemoval::kRemoved);
    EXPECT_EQ(_waccess(link.c_str(), 0), -1);
    EXPECT_EQ(Mode(), 0444u);
}

TEST_F(PlatformFiles, RemovalClearsReadOnlyAndTellsTheFailure) {
    ASSERT_EQ(chmod(Name().c_str(), 0444), 0);
    EXPECT_EQ(RemoveClearingReadOnly(file_.c_str()), FileRemoval::kRemoved);
    EXPECT_EQ(_waccess(file_.c_str(), 0), -1);
    // The file is already gone, which is reported apart from other failures.
    EXPECT_EQ(RemoveClearingReadOnly(file_.c_str()), FileRemoval::kNotFound);
    const std::string full = folder_.Path() + "/full";
    ASSERT_EQ(mkdir(full.c_str(), 0700), 0);
    // The file inside keeps the folder from being removed, so the result is a failure other than
    // not found.
    std::fclose(std::fopen((full + "/inside").c_str(), "wb"));
    EXPECT_EQ(RemoveClearingReadOnly(AnsiToWide(full).GetString()), FileRemoval::kFailed);
    EXPECT_EQ(RemoveClearingReadOnly(nullptr), FileRemoval::kFailed);
}

TEST(PathSeparator, IsTheSlash) {
    EXPECT_EQ(kPathSeparator, u'/');
}

}  // namespace
