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
        char folder[] = "/tmp/velkora-files-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        scratch = folder;
    }
    void TearDown() override { std::filesystem::remove_all(scratch); }
    CString Path(const std::string& name) const { return AnsiToWide(scratch + "/" + name); }
    std::string scratch;
};

TEST_F(UploadPath, UploadPathRules) {
    std::ofstream(scratch + "/present") << "x";
    ASSERT_EQ(mkfifo((scratch + "/fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink((scratch + "/present").c_str(), (scratch + "/to-present").c_str()), 0);
    ASSERT_EQ(symlink((scratch + "/fifo").c_str(), (scratch + "/to-fifo").c_str()), 0);
    EXPECT_TRUE(CanUploadFrom(Path("present")));
    EXPECT_TRUE(CanUploadFrom(Path("to-present")));
    EXPECT_FALSE(CanUploadFrom(Path("absent")));
    EXPECT_FALSE(CanUploadFrom(CString(u"present")));
    for (const CString& other : {Path("fifo"), Path("to-fifo"), AnsiToWide(scratch),
                                 CString(u"/dev/zero"), CString(u"/dev/null")}) {
        EXPECT_FALSE(CanUploadFrom(other)) << WideToAnsi(other);
    }
}

}  // namespace
