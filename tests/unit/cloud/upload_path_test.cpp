/*
 * Checks which paths may be uploaded from, using a real scratch folder made for each test and
 * removed after it. A regular file passes, directly or through a link, while pipes, devices,
 * folders, absent files and a bare file name are refused.
 */
#include "cloud/upload_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/codepage.h"

namespace {

class UploadPath : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array is needed because mkdtemp replaces the X characters in place with the
        // unique name.
        char folder[] = "/tmp/velkora-files-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        scratch_ = folder;
    }
    void TearDown() override { std::filesystem::remove_all(scratch_); }
    CString Path(const std::string& name) const { return AnsiToWide(scratch_ + "/" + name); }
    std::string scratch_;
};

TEST_F(UploadPath, UploadPathRules) {
    std::ofstream(scratch_ + "/present") << "x";
    ASSERT_EQ(mkfifo((scratch_ + "/fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink((scratch_ + "/present").c_str(), (scratch_ + "/to-present").c_str()), 0);
    ASSERT_EQ(symlink((scratch_ + "/fifo").c_str(), (scratch_ + "/to-fifo").c_str()), 0);
    EXPECT_TRUE(CanUploadFrom(Path("present")));
    EXPECT_TRUE(CanUploadFrom(Path("to-present")));
    EXPECT_FALSE(CanUploadFrom(Path("absent")));
    EXPECT_FALSE(CanUploadFrom(CString(u"present")));
    // The links must be judged by what they lead to: "to-present" passes above, but "to-fifo"
    // fails here.
    for (const CString& other : {Path("fifo"), Path("to-fifo"), AnsiToWide(scratch_),
                                 CString(u"/dev/zero"), CString(u"/dev/null")}) {
        EXPECT_FALSE(CanUploadFrom(other)) << WideToAnsi(other);
    }
}

}  // namespace
