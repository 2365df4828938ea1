/*
 * Checks the source that an upload reads from: what it agrees to open, how its sections deliver
 * bytes, and how it notices that the file changed meanwhile. The fixture makes a scratch folder
 * holding a ten-byte file, and the tests alter that file after Open to act as another program
 * would. The size is fixed at opening, sections are read against it, and Unchanged compares the
 * path with what was opened. The last test covers deleting the local file once it has been
 * uploaded.
 */
#include "cloud/upload_source.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <istream>
#include <string>

#include "platform/codepage.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(std::istream& stream) {
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

// The members are public because the change functions in a later table reach them through a
// reference to this class, which protected access would not allow from a derived test.
class UploadSourceTest : public ::testing::Test {
public:
    void SetUp() override {
        char folder[] = "/tmp/velkora-upload-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        scratch = folder;
        Write("file", "0123456789");
    }
    void TearDown() override { fs::remove_all(scratch); }
    std::string Name(const std::string& name) const { return scratch + "/" + name; }
    CString Path(const std::string& name) const { return AnsiToWide(Name(name)); }
    void Write(const std::string& name, const std::string& content) {
        std::ofstream(Name(name), std::ios::binary | std::ios::trunc) << content;
    }
    std::string scratch;
};

// Opening a pipe for reading normally waits for a writer, so an Open that blocked would hang this
// test rather than fail it.
TEST_F(UploadSourceTest, OpensOnlyRegularFilesWithoutBlocking) {
    ASSERT_EQ(mkfifo(Name("fifo").c_str(), 0600), 0);
    fs::create_symlink(Name("fifo"), Name("to-fifo"));
    fs::create_symlink(Name("file"), Name("to-file"));
    const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying at most one byte less than the array leaves the zeroed last byte as the terminator.
    Name("socket").copy(address.sun_path, sizeof(address.sun_path) - 1);
    ASSERT_EQ(bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // Closing the descriptor does not remove the bound name, so the socket file is still there for
    // the check below.
    close(socketFd);

    EXPECT_TRUE(UploadSource::Open(Path("file")));
    EXPECT_TRUE(UploadSource::Open(Path("to-file")));
    for (const CString& other : {Path("fifo"), Path("to-fifo"), Path("socket"), Path("absent"),
                                 AnsiToWide(scratch), CString(u"/dev/zero")}) {
        EXPECT_FALSE(UploadSource::Open(other)) << WideToAnsi(other);
    }
}

TEST_F(UploadSourceTest, SectionsReadExactlyTheirBytesOfTheStartingLength) {
    const auto source = UploadSource::Open(Path("file"));
    ASSERT_TRUE(source);
    // The five bytes appended after Open must not show: Size stays 10 and the whole section ends
    // at "9".
    std::ofstream(Name("file"), std::ios::binary | std::ios::app) << "grown";
    EXPECT_EQ(source->Size(), 10u);
    const auto whole = source->Section(0, source->Size());
    EXPECT_EQ(ReadAll(*whole), "0123456789");
    // Offset 3 and length 4 cover bytes 3 to 6. Positions inside a section count from its own
    // start, so its end is 4, not 7.
    const auto middle = source->Section(3, 4);
    middle->seekg(0, std::ios_base::end);
    EXPECT_EQ(middle->tellg(), 4);
    middle->seekg(0, std::ios_base::beg);
    EXPECT_EQ(ReadAll(*middle), "3456");
    EXPECT_EQ(source->ReadError(), 0);
}

TEST_F(UploadSourceTest, ShrunkFileFailsTheSectionShort) {
    const auto source = UploadSource::Open(Path("file"));
    ASSERT_TRUE(source);
    // The source still believes in ten bytes, so the section asks for ten but can deliver only the
    // four left.
    fs::resize_file(Name("file"), 4);
    const auto whole = source->Section(0, source->Size());
    char buffer[10];
    whole->read(buffer, sizeof(buffer));
    EXPECT_EQ(whole->gcount(), 4);
    EXPECT_FALSE(source->Unchanged(Path("file")));
}

TEST_F(UploadSourceTest, UnchangedUntilSizeTimeOrFileDiffer) {
    const struct {
        const char* name;
        void (*change)(UploadSourceTest&);
        bool unchanged;
    } rows[] = {
        {"untouched", [](UploadSourceTest&) {}, true},
        {"grown",
         [](UploadSourceTest& test) {
             std::ofstream(test.Name("file"), std::ios::binary | std::ios::app) << "x";
         },
         false},
        {"rewritten, same size", [](UploadSourceTest& test) { test.Write("file", "abcdefghij"); },
         false},
        {"replaced",
         [](UploadSourceTest& test) {
             // The new file has the same bytes and size as the old one, so only its identity or
             // time can give the replacement away.
             test.Write("other", "0123456789");
             fs::rename(test.Name("other"), test.Name("file"));
         },
         false},
        {"removed", [](UploadSourceTest& test) { fs::remove(test.Name("file")); }, false},
    };
    for (const auto& row : rows) {
        // Each row starts from a fresh file and a fresh source, so an earlier change cannot affect
        // a later row.
        Write("file", "0123456789");
        const auto source = UploadSource::Open(Path("file"));
        ASSERT_TRUE(source);
        // A rewrite within the clock's granularity would keep the time.
        usleep(20000);
        row.change(*this);
        EXPECT_EQ(source->Unchanged(Path("file")), row.unchanged) << row.name;
    }
}

TEST_F(UploadSourceTest, RemovalClearsReadOnlyAndNamesTheFailure) {
    ASSERT_EQ(chmod(Name("file").c_str(), 0444), 0);
    // Null means success; otherwise the result is the message text. The second call on the same
    // path therefore gets the "File not found" message.
    EXPECT_EQ(RemoveUploadedFile(Path("file")), nullptr);
    EXPECT_FALSE(fs::exists(Name("file")));
    EXPECT_EQ(std::u16string(RemoveUploadedFile(Path("file"))),
              u"File successfully uploaded, but the local file failed to delete: File not found");
    // A folder with something in it exists but cannot be removed, which leads to the message
    // without a reason.
    fs::create_directory(Name("full"));
    Write("full/inside", "x");
    EXPECT_EQ(std::u16string(RemoveUploadedFile(Path("full"))),
              u"File successfully uploaded, but the local file failed to delete.");
}

}  // namespace
