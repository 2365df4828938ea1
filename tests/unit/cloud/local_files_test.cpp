#include "cloud/local_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/codepage.h"

namespace {

class LocalFiles : public ::testing::Test {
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

TEST_F(LocalFiles, SavePathRules) {
    std::filesystem::create_directory(scratch + "/sub");
    EXPECT_TRUE(CanSaveTo(Path("new-file")));
    EXPECT_TRUE(CanSaveTo(Path("sub/new-file")));
    EXPECT_FALSE(CanSaveTo(Path("missing/new-file")));
    EXPECT_FALSE(CanSaveTo(CString(u"bare-name")));
    EXPECT_FALSE(CanSaveTo(CString(u"back\\slash\\name")));
}

TEST_F(LocalFiles, UploadPathRules) {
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

TEST_F(LocalFiles, SavesTheWholeStreamInChunks) {
    std::string content(300 * 1024 + 7, '\0');
    for (size_t i = 0; i < content.size(); ++i) {
        content[i] = static_cast<char>(i * 31);
    }
    std::istringstream body(content);
    ASSERT_TRUE(SaveToFile(body, Path("saved")));
    std::ifstream in(scratch + "/saved", std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(saved == content);
}

TEST_F(LocalFiles, SaveFailsOnAFullDiskAndAFolder) {
    std::istringstream body(std::string(10, 'x'));
    EXPECT_FALSE(SaveToFile(body, CString(u"/dev/full")));
    std::istringstream again(std::string(10, 'x'));
    EXPECT_FALSE(SaveToFile(again, AnsiToWide(scratch)));
}

}  // namespace
