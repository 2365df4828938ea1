/*
 * Exercises a signed-in session's object download and upload against a test S3 server, checking
 * after a call the boolean answer, the recorded code and detail, and the state of the disk or the
 * bucket. Objects are seeded, fetched and listed with a separate S3 tool, so an error shared by
 * both session calls cannot cancel itself out. Local files sit in the scratch folder and the
 * objects in the test's own bucket. The last tests fork a child that gives up root, since file
 * permissions do not bind root; the child judges the session's answer, and the parent then
 * inspects disk and bucket.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "cloud/vk_funcs.h"
#include "errors/plugin_error.h"
#include "tests/s3/cloud/signed_in_session.h"
#include "tests/support/s3_server_env.h"

namespace velkora::test {
namespace {

// EXPECT_EQ compares these by content because LastDetail() has a string class on its side; two
// bare pointers would be compared by address.
constexpr const char16_t* kSaveFailed =
    u"Failed to save the file. Check the file path and try again.";
constexpr const char16_t* kFileNotFound = u"File not found. Check the file path and try again.";

// The size doubles as the seed, so a given size yields the same bytes on each run and a failure
// can be repeated. Size 0 gives an empty string.
std::string RandomBytes(size_t size) {
    std::mt19937_64 generator(size);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        // The cast keeps the low 8 bits of each 64-bit draw.
        byte = static_cast<char>(generator());
    }
    return bytes;
}

// The mask 07777 drops the file type and keeps the permission, setuid, setgid and sticky bits. A
// failed stat gives 0, so a missing file cannot pass for one of mode 0444.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

class Transfers : public SignedInSession {
protected:
    // Seeds an object with the independent client.
    void Seed(const std::string& key, const std::string& content) {
        // One scratch file serves every seeding and is overwritten each time, so a seed must be
        // uploaded before the next is written.
        WriteFile(Scratch("seed"), content);
        S3ToolOk({"put", bucket_, key, Scratch("seed")});
    }
    bool Get(const std::string& key, const std::string& path) {
        // The session takes pointers, so the converted strings are named locals that live until
        // the call returns.
        const CString keyW = W(key), pathW = W(path);
        return session_->GetObject(&bucketW_, &keyW, &pathW);
    }
    bool Post(const std::string& key, const std::string& path, bool deleteAfter) {
        const CString keyW = W(key), pathW = W(path);
        return session_->PostObject(&bucketW_, &keyW, &pathW, deleteAfter);
    }
    bool InBucket(const std::string& key) {
        return ("\n" + ListWithS3Tool(bucket_)).find("\n" + key + "\t") != std::string::npos;
    }
    std::string Fetched(const std::string& key) {
        S3ToolOk({"get", bucket_, key, Scratch("fetched")});
        return ReadFile(Scratch("fetched"));
    }
};

TEST_F(Transfers, ArgumentChecksInOrder) {
    const CString folder(u"f"), object(u"o"), empty(u"");
    // Rows leave later arguments bad as well, which pins the order: with all three null the folder
    // is reported, and with a good folder but null object and path, the object is.
    const struct {
        const CString* folder;
        const CString* object;
        const CString* path;
        std::u16string detail;
    } rows[] = {
        {nullptr, nullptr, nullptr, u"Folder ID is blank or invalid."},
        {&empty, &object, &object, u"Folder ID is blank or invalid."},
        {&folder, nullptr, nullptr, u"Object ID is blank or invalid."},
        {&folder, &empty, &object, u"Object ID is blank or invalid."},
        {&folder, &object, nullptr, u"No file path specified."},
        {&folder, &object, &empty, u"No file path specified."},
    };
    for (const auto& row : rows) {
        EXPECT_FALSE(session_->GetObject(row.folder, row.object, row.path));
        EXPECT_EQ(LastCode(), kErrorInvalidParameterValue);
        EXPECT_EQ(LastDetail(), row.detail);
        // Both flag values are tried, because the delete flag must not change which argument is
        // reported.
        for (const bool deleteAfter : {false, true}) {
            EXPECT_FALSE(session_->PostObject(row.folder, row.object, row.path, deleteAfter));
            EXPECT_EQ(LastCode(), kErrorInvalidParameterValue);
            EXPECT_EQ(LastDetail(), row.detail);
        }
    }
}

TEST_F(Transfers, DownloadsSeededObjectsByteIdentical) {
    // The sizes cover an empty object, a single byte, and 40 << 20 = 41,943,040 bytes.
    for (const size_t size : {size_t{0}, size_t{1}, size_t{40} << 20}) {
        const std::string key = "seeded/" + std::to_string(size);
        const std::string content = RandomBytes(size);
        Seed(key, content);
        const std::string target = Scratch("download-" + std::to_string(size));
        ASSERT_TRUE(Get(key, target)) << Utf8(CString(LastDetail().c_str()));
        EXPECT_EQ(LastCode(), 0);
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing 40 MiB of binary data, as
        // EXPECT_EQ would.
        EXPECT_TRUE(ReadFile(target) == content) << "size " << size;
    }
}

TEST_F(Transfers, DownloadReplacesAnExistingFile) {
    Seed("short", "new");
    // The old text has 25 characters and the new one 3. Writing over it without truncating would
    // leave "newuch longer old content".
    WriteFile(Scratch("existing"), "a much longer old content");
    ASSERT_TRUE(Get("short", Scratch("existing")));
    EXPECT_EQ(ReadFile(Scratch("existing")), "new");
}

// The target must not be truncated or removed before the service has answered with an object;
// otherwise a mistyped key would cost the user the old file.
TEST_F(Transfers, DownloadOfAMissingKeyLeavesTheFile) {
    WriteFile(Scratch("existing"), "old");
    EXPECT_FALSE(Get("no/such/key", Scratch("existing")));
    EXPECT_EQ(LastCode(), kErrorCloudService);
    EXPECT_NE(LastDetail().find(u"NoSuchKey"), std::u16string::npos);
    EXPECT_EQ(ReadFile(Scratch("existing")), "old");
}

TEST_F(Transfers, DownloadRefusesPathsItCannotSaveTo) {
    // The object exists, so each refusal below comes from the path and not from the service.
    Seed("k", "content");
    std::filesystem::create_directory(Scratch("folder"));
    const std::string refused[] = {
        Scratch("no-such-folder/file"),  // folder missing
        "bare-name.bin",                 // no separator
        Scratch("folder"),               // names a folder
        Scratch("folder") + "/",         // ends in the separator
        "/dev/full",                     // every write fails
    };
    // The list mixes paths that cannot be opened as files with /dev/full, which opens normally and
    // then reports a full disk on writing. Both kinds must end in the same detail.
    for (const std::string& path : refused) {
        EXPECT_FALSE(Get("k", path)) << path;
        EXPECT_EQ(LastCode(), kErrorCloudService) << path;
        EXPECT_EQ(LastDetail(), kSaveFailed) << path;
    }
    // A refusal must leave nothing behind: the missing folder is not created, and no file appears
    // under the bare name in the working directory.
    EXPECT_FALSE(FileExists(Scratch("no-such-folder")));
    EXPECT_FALSE(FileExists("bare-name.bin"));
}

TEST_F(Transfers, UploadIsByteIdenticalAndKeepsTheFile) {
    const std::string content = RandomBytes(3 << 20);
    WriteFile(Scratch("upload"), content);
    ASSERT_TRUE(Post("up/loaded.bin", Scratch("upload"), false))
        << Utf8(CString(LastDetail().c_str()));
    EXPECT_EQ(LastCode(), 0);
    EXPECT_TRUE(FileExists(Scratch("upload")));
    EXPECT_TRUE(Fetched("up/loaded.bin") == content);
}

TEST_F(Transfers, UploadOfAnEmptyFile) {
    WriteFile(Scratch("empty"), "");
    ASSERT_TRUE(Post("empty", Scratch("empty"), false));
    // The tool lists an object as key, tab, size and newline, so this match requires a size of
    // exactly 0.
    EXPECT_NE(ListWithS3Tool(bucket_).find("empty\t0\n"), std::string::npos);
}

TEST_F(Transfers, UploadRefusesMissingFilesWithoutARequest) {
    std::filesystem::create_directory(Scratch("folder"));
    WriteFile(Scratch("bare.txt"), "x");
    // The working directory is moved to where bare.txt really exists, so the refusal is due to the
    // path having no separator and not to a missing file. The directory belongs to the whole
    // process, so the answer is kept in a variable and the old directory restored before anything
    // is checked.
    const std::string previous = std::filesystem::current_path();
    std::filesystem::current_path(scratch_);
    const bool bare = Post("bare", "bare.txt", false);
    std::filesystem::current_path(previous);
    EXPECT_FALSE(bare);
    EXPECT_EQ(LastDetail(), kFileNotFound);
    const std::string refused[] = {Scratch("missing.txt"), Scratch("folder")};
    for (const std::string& path : refused) {
        // The delete flag is set to show that a refused upload does not remove what the path
        // names; the folder is checked below.
        EXPECT_FALSE(Post("refused", path, true)) << path;
        EXPECT_EQ(LastCode(), kErrorCloudService);
        EXPECT_EQ(LastDetail(), kFileNotFound) << path;
    }
    EXPECT_TRUE(FileExists(Scratch("folder")));
    // An empty listing covers the bare name too: none of the three refusals stored an object.
    EXPECT_EQ(ListWithS3Tool(bucket_), "");
}

TEST_F(Transfers, DeleteFlagRemovesAReadOnlyFile) {
    WriteFile(Scratch("readonly"), "payload");
    // Mode 0444 has no write bit for anyone, which makes the file read-only; the delete flag must
    // remove it all the same.
    ASSERT_EQ(chmod(Scratch("readonly").c_str(), 0444), 0);
    ASSERT_TRUE(Post("removed", Scratch("readonly"), true)) << Utf8(CString(LastDetail().c_str()));
    EXPECT_EQ(LastCode(), 0);
    EXPECT_FALSE(FileExists(Scratch("readonly")));
    EXPECT_EQ(Fetched("removed"), "payload");
}

TEST_F(Transfers, FailedUploadKeepsTheFileWhateverTheFlag) {
    WriteFile(Scratch("kept"), "payload");
    ASSERT_EQ(chmod(Scratch("kept").c_str(), 0444), 0);
    // This bucket name is generated but never created, so the request reaches the service and
    // fails there, after the local file was accepted.
    const CString missing = W(FreshBucketName("missing")), key(u"k"), path = W(Scratch("kept"));
    EXPECT_FALSE(session_->PostObject(&missing, &key, &path, true));
    EXPECT_EQ(LastCode(), kErrorCloudService);
    EXPECT_NE(LastDetail().find(u"NoSuchBucket"), std::u16string::npos);
    EXPECT_TRUE(FileExists(Scratch("kept")));
    // The mode is checked as well as the file's existence, so a read-only bit cleared for the
    // removal and not put back would be noticed.
    EXPECT_EQ(ModeOf(Scratch("kept")), 0444u);
}

// Root may read and remove anything, so these run as the unprivileged "nobody" in a child.
class AsNobody : public Transfers {
protected:
    void SetUp() override {
        // The base set-up runs first because the chmod below needs scratch_ to be in place.
        Transfers::SetUp();
        if (geteuid() != 0) {
            GTEST_SKIP() << "needs root to become another user";
        }
        // In the "fast" style the child is forked at EXPECT_EXIT and inherits the session, bucket
        // and files made so far. The "threadsafe" style would run the test again from its start in
        // a new process.
        GTEST_FLAG_SET(death_test_style, "fast");
        // Others may enter and read the folder but not write to it. Removing a file needs write
        // permission on its folder, so the child can upload a file but not delete it.
        ASSERT_EQ(chmod(scratch_.c_str(), 0755), 0);
    }
    static void BecomeNobody() {
        // The group goes first: once setuid has given up root, the process may no longer change
        // its group. Exit code 90 sets a failed switch apart from the 0 and 1 of ExitWithDetail.
        if (setgid(65534) != 0 || setuid(65534) != 0) {
            _exit(90);
        }
    }
};

// Exits 0 when the record shows the detail, else prints what it shows and exits 1.
[[noreturn]] void ExitWithDetail(bool answer, const std::u16string& detail) {
    // The child's error record is a copy that the parent never sees, so it is judged here and the
    // exit code carries the verdict. The upload runs while the arguments are evaluated, hence
    // before LastCode() and LastDetail() are read.
    if (!answer && LastCode() == kErrorCloudService && LastDetail() == detail) {
        _exit(0);
    }
    fprintf(stderr, "answer %d code %d detail %s\n", answer, LastCode(),
            Utf8(CString(LastDetail().c_str())).c_str());
    _exit(1);
}

TEST_F(AsNobody, RefusedRemovalAfterUploadIsRecorded) {
    WriteFile(Scratch("locked"), "payload");
    // Mode 0644 lets the child read the file, so the upload succeeds and the removal alone is
    // refused.
    ASSERT_EQ(chmod(Scratch("locked").c_str(), 0644), 0);
    EXPECT_EXIT(
        {
            BecomeNobody();
            ExitWithDetail(
                Post("locked", Scratch("locked"), true),
                u"File successfully uploaded, but the local file failed to delete: Access denied");
        },
        ::testing::ExitedWithCode(0), "");
    // The parent checks both halves of the message: the local file is still there and the object
    // was stored whole.
    EXPECT_TRUE(FileExists(Scratch("locked")));
    EXPECT_EQ(Fetched("locked"), "payload");
}

// The owner may clear the read-only bit but not remove the file from a folder of root's: the bit
// is put back.
TEST_F(AsNobody, RefusedRemovalPutsTheReadOnlyBitBack) {
    WriteFile(Scratch("owned"), "payload");
    // Changing a file's mode takes its owner, so the file is handed to the child's user; the
    // folder stays root's and still blocks the removal.
    ASSERT_EQ(chown(Scratch("owned").c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(Scratch("owned").c_str(), 0444), 0);
    EXPECT_EXIT(
        {
            BecomeNobody();
            ExitWithDetail(
                Post("owned", Scratch("owned"), true),
                u"File successfully uploaded, but the local file failed to delete: Access denied");
        },
        ::testing::ExitedWithCode(0), "");
    // ModeOf gives 0 for a missing file, so this also proves that the file was not removed.
    EXPECT_EQ(ModeOf(Scratch("owned")), 0444);
}

TEST_F(AsNobody, UnreadableFileIsNotUploaded) {
    WriteFile(Scratch("secret"), "payload");
    // With no permission bits the child cannot open the file, though stat still finds it. The
    // session reports this as a file not found, stores nothing and leaves the file despite the
    // delete flag.
    ASSERT_EQ(chmod(Scratch("secret").c_str(), 0000), 0);
    EXPECT_EXIT(
        {
            BecomeNobody();
            ExitWithDetail(Post("secret", Scratch("secret"), true), kFileNotFound);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(FileExists(Scratch("secret")));
    EXPECT_EQ(ListWithS3Tool(bucket_), "");
}

}  // namespace
}  // namespace velkora::test
