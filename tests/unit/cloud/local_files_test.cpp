/*
 * Checks the local side of an upload against real files: whether a path may be uploaded from,
 * opening it as a request body, and removing it afterwards. Each test works in its own folder,
 * made in SetUp and removed in TearDown. RemoveUploadedFile answers null on success and otherwise
 * a message that gives the reason where one is known.
 */
#include "cloud/local_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/codepage.h"

namespace {

class LocalFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place.
        char folder[] = "/tmp/velkora-files-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        scratch = folder;
    }
    void TearDown() override { std::filesystem::remove_all(scratch); }
    CString Path(const std::string& name) const { return AnsiToWide(scratch + "/" + name); }
    std::string scratch;
};

TEST_F(LocalFiles, UploadPathRules) {
    std::ofstream(scratch + "/present") << "x";
    EXPECT_TRUE(CanUploadFrom(Path("present")));
    EXPECT_FALSE(CanUploadFrom(Path("absent")));
    EXPECT_FALSE(CanUploadFrom(CString(u"present")));
}

TEST_F(LocalFiles, UploadBodyRefusesFolders) {
    std::ofstream(scratch + "/present") << "abc";
    const auto body = OpenUploadBody(Path("present"));
    ASSERT_TRUE(body);
    std::string read;
    *body >> read;
    EXPECT_EQ(read, "abc");
    EXPECT_FALSE(OpenUploadBody(AnsiToWide(scratch)));
    EXPECT_FALSE(OpenUploadBody(Path("absent")));
}

TEST_F(LocalFiles, RemovalClearsReadOnlyAndNamesTheFailure) {
    std::ofstream(scratch + "/readonly") << "x";
    ASSERT_EQ(chmod((scratch + "/readonly").c_str(), 0444), 0);
    EXPECT_EQ(RemoveUploadedFile(Path("readonly")), nullptr);
    EXPECT_FALSE(std::filesystem::exists(scratch + "/readonly"));

    // The file went away in the first call, so the same call now meets a missing file.
    EXPECT_EQ(std::u16string(RemoveUploadedFile(Path("readonly"))),
              u"File successfully uploaded, but the local file failed to delete: File not found");

    // A folder with something in it cannot be removed by a plain delete; this failure gets the
    // message without a reason.
    std::filesystem::create_directory(scratch + "/full");
    std::ofstream(scratch + "/full/inside") << "x";
    EXPECT_EQ(std::u16string(RemoveUploadedFile(Path("full"))),
              u"File successfully uploaded, but the local file failed to delete.");
}

// Root may remove anything; the gateway tests cover this case as another user.
TEST_F(LocalFiles, RefusedRemovalNamesAccessDenied) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root may remove any file";
    }
    std::filesystem::create_directory(scratch + "/locked");
    std::ofstream(scratch + "/locked/file") << "x";
    // Deleting a file needs write permission on its folder, not on the file, so the folder is what
    // gets locked.
    ASSERT_EQ(chmod((scratch + "/locked").c_str(), 0555), 0);
    EXPECT_EQ(std::u16string(RemoveUploadedFile(Path("locked/file"))),
              u"File successfully uploaded, but the local file failed to delete: Access denied");
    EXPECT_TRUE(std::filesystem::exists(scratch + "/locked/file"));
    // Write permission must return before TearDown, or removing the scratch folder would fail on
    // the file inside.
    chmod((scratch + "/locked").c_str(), 0755);
}

}  // namespace
