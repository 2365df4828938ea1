// The response body buffer with a tiny memory part, so the spill to the temporary file, reads
// across the two parts and through the file's read window, seeking, and clearing before a retry
// are all seen offline.
#include "sdk/src/response_buffer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <istream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Aws::Internal::ResponseBuffer;

// Small chunks go through the read window, chunks past it are read straight from the file.
std::string ReadFrom(ResponseBuffer& buffer, std::streamoff position, size_t chunkSize = 4096) {
    std::istream stream(&buffer);
    stream.seekg(position);
    std::string text;
    std::vector<char> chunk(chunkSize);
    while (stream.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) ||
           stream.gcount() > 0) {
        text.append(chunk.data(), static_cast<size_t>(stream.gcount()));
    }
    return text;
}

std::string RandomBytes(size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

TEST(ResponseBuffer, SpillsPastTheMemoryPartAndReadsBothAsOne) {
    // Larger than the file's read window, appended in uneven pieces.
    const std::string content = RandomBytes(600 * 1024 + 13);
    ResponseBuffer buffer(1000);
    for (size_t at = 0, piece = 1; at < content.size(); at += piece, piece = piece * 3 % 70001) {
        ASSERT_TRUE(buffer.Append(content.data() + at, std::min(piece, content.size() - at)));
    }
    EXPECT_EQ(buffer.Size(), content.size());
    EXPECT_EQ(buffer.ReadPrefix(100), content.substr(0, 100));
    EXPECT_EQ(buffer.ReadPrefix(5000), content.substr(0, 5000));
    for (size_t chunkSize : {size_t{4096}, size_t{1024 * 1024}}) {
        for (std::streamoff position : {0, 999, 1000, 1001, 300 * 1024, 600 * 1024 + 12}) {
            EXPECT_TRUE(ReadFrom(buffer, position, chunkSize) == content.substr(position))
                << position << " in chunks of " << chunkSize;
        }
    }
    EXPECT_TRUE(ReadFrom(buffer, static_cast<std::streamoff>(content.size())).empty());
}

// The descriptors of this process that name unlinked files in the temporary folder.
std::set<int> UnlinkedTemporaryFiles() {
    std::set<int> descriptors;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code failed;
        const std::string target = std::filesystem::read_symlink(entry.path(), failed).string();
        const std::string deleted = " (deleted)";
        if (!failed && target.rfind(P_tmpdir, 0) == 0 && target.size() > deleted.size() &&
            target.compare(target.size() - deleted.size(), deleted.size(), deleted) == 0)
            descriptors.insert(std::stoi(entry.path().filename().string()));
    }
    return descriptors;
}

// A spilled part that cannot be read back must make the stream bad, never look like its end.
TEST(ResponseBuffer, AReadErrorOfTheSpilledPartIsAnError) {
    const std::string content = RandomBytes(400 * 1024);
    ResponseBuffer buffer(1000);
    const std::set<int> before = UnlinkedTemporaryFiles();
    ASSERT_TRUE(buffer.Append(content.data(), content.size()));
    std::set<int> spill;
    for (int descriptor : UnlinkedTemporaryFiles()) {
        if (!before.count(descriptor)) spill.insert(descriptor);
    }
    ASSERT_EQ(spill.size(), 1u) << "the spill file";
    // The spill file's descriptor now names a file that cannot be read.
    const int writeOnly = open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writeOnly, 0);
    ASSERT_GE(dup2(writeOnly, *spill.begin()), 0);
    close(writeOnly);

    for (size_t chunkSize : {size_t{4096}, size_t{1024 * 1024}}) {
        std::istream stream(&buffer);
        std::vector<char> chunk(chunkSize);
        size_t read = 0;
        while (stream.read(chunk.data(), static_cast<std::streamsize>(chunk.size()))) {
            read += static_cast<size_t>(stream.gcount());
        }
        EXPECT_TRUE(stream.bad()) << "in chunks of " << chunkSize;
        EXPECT_LT(read, content.size());
    }
}

TEST(ResponseBuffer, ClearForgetsEverythingAndTakesANewBody) {
    ResponseBuffer buffer(4);
    ASSERT_TRUE(buffer.Append("first attempt, cut short", 24));
    EXPECT_EQ(ReadFrom(buffer, 3), "st attempt, cut short");
    buffer.Clear();
    EXPECT_EQ(buffer.Size(), 0u);
    EXPECT_TRUE(ReadFrom(buffer, 0).empty());
    ASSERT_TRUE(buffer.Append("second", 6));
    EXPECT_EQ(ReadFrom(buffer, 0), "second");
    EXPECT_EQ(buffer.ReadPrefix(100), "second");
}

TEST(ResponseBuffer, SeeksOnlyWithinTheBody) {
    ResponseBuffer buffer(4);
    ASSERT_TRUE(buffer.Append("0123456789", 10));
    std::istream stream(&buffer);
    stream.seekg(0, std::ios_base::end);
    EXPECT_EQ(stream.tellg(), 10);
    stream.seekg(-3, std::ios_base::cur);
    EXPECT_EQ(static_cast<char>(stream.get()), '7');
    stream.seekg(11);
    EXPECT_TRUE(stream.fail());
}

}  // namespace
