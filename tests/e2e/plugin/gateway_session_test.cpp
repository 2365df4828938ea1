// Whole sessions through the module against the local S3 gateway.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/plugin/module_test.h"
#include "tests/support/s3_server_env.h"

namespace velkora::test {
namespace {

namespace fs = std::filesystem;

// Runs the module's cloud functions against a live S3 gateway and checks answers, error records,
// local files and listings. The fixture gives each test a temporary folder, a bucket name and a
// started session; the test itself signs in and makes the bucket before it touches objects.
// VELK_FetchFolderContents leaves a listing in the session, and Property reads from the latest
// one, so a fetch has to come first. Tests that make a bucket also empty and delete it, since
// TearDown removes only the local folder.
const std::u16string kOk = u"0";
const std::u16string kError = u"!!ERROR!!";

// Widens byte by byte, which is right for ASCII only: a UTF-8 letter of two bytes would become two
// wrong characters.
std::u16string Wide(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

class GatewaySession : public ModuleTest {
protected:
    void SetUp() override {
        server_ = &S3Server();
        ModuleTest::SetUp();
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/velkora-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        bucket_ = Wide(FreshBucketName("e2e"));
        StartSession();
    }

    void TearDown() override {
        fs::remove_all(folder_);
        ModuleTest::TearDown();
    }

    // A failed ASSERT here leaves only this helper, not the calling test; the same holds for
    // MakeBucket and Upload.
    void SignIn() {
        ASSERT_EQ(Answer("VELK_UseCredentials",
                         Texts({u"s3", Wide(server_->accessKeyId), Wide(server_->secretKey),
                                u"region=" + Wide(server_->region)})),
                  kOk);
    }

    void MakeBucket() { ASSERT_EQ(Answer("VELK_CreateFolder", Texts({bucket_})), kOk); }

    // A local file with the given content; answers its path.
    std::string LocalFile(const std::string& name, const std::string& content) {
        const std::string path = folder_ + "/" + name;
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the path is handed to the module. An existing file of that name is overwritten.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // A file that cannot be opened reads as an empty string, not as a failure.
    static std::string Content(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Each upload reuses the same local file, which works because the call returns before the next
    // one rewrites it.
    void Upload(const std::u16string& key, const std::string& content) {
        const std::string path = LocalFile("upload", content);
        ASSERT_EQ(Answer("VELK_PostObject", Texts({bucket_, key, Wide(path)})), kOk);
    }

    std::u16string Property(const std::u16string& name, int64_t index) {
        fmhost::ParameterVector parameters;
        parameters.AddText(name).AddNumber(index);
        return Answer("VELK_GetPropertyForFolderContent", parameters);
    }

    const S3ServerEnv* server_ = nullptr;
    std::string folder_;
    std::u16string bucket_;
};

TEST_F(GatewaySession, AWholeSessionThroughTheModule) {
    // Refused keys, then accepted ones.
    EXPECT_EQ(Answer("VELK_UseCredentials", Texts({u"s3", u"NOSUCHKEY", u"wrong-secret"})), kError);
    EXPECT_EQ(LastErrorText(), u"Undefined error. \rFailed to authenticate.");
    SignIn();
    EXPECT_EQ(LastErrorText(), u"Success");

    MakeBucket();
    EXPECT_NE(Answer("VELK_ListAllFolders").find(bucket_ + u"\n"), std::u16string::npos);

    // The length is explicit because the literal holds a NUL: 6 + 1 + 7 + 2 = 16 bytes, where a
    // plain C string would end after "binary". The size property is compared with the same 16
    // further down.
    const std::string original = LocalFile("original.bin", std::string("binary\0content\r\n", 16));
    EXPECT_EQ(Answer("VELK_PostObject", Texts({bucket_, u"docs/report.bin", Wide(original)})), kOk);
    Upload(u"a.txt", "first");
    Upload(u"b.txt", "second");

    // Page by page, following the continuation token.
    std::u16string keys;
    std::u16string token;
    int pages = 0;
    do {
        // The empty prefix and delimiter hold their places so that the page size 2 stays fourth
        // and the token fifth. Three objects then give a page of two keys with a token, and a page
        // of one key without.
        fmhost::ParameterVector parameters = Texts({bucket_, u"", u"", u"2"});
        if (!token.empty()) {
            parameters.AddText(token);
        }
        ASSERT_EQ(Answer("VELK_FetchFolderContents", parameters), kOk);
        keys += Property(u"keys", 0);
        token = Property(u"continuationtoken", 0);
        ++pages;
        EXPECT_EQ(Property(u"istruncated", 0), token.empty() ? u"false" : u"true");
    } while (!token.empty() && pages < 5);
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(keys, u"a.txt\nb.txt\ndocs/report.bin\n");

    // The last page holds the report alone.
    EXPECT_EQ(Property(u"count", 0), u"1");
    EXPECT_EQ(Property(u"key", 0), u"docs/report.bin");
    EXPECT_EQ(Property(u"name", 0), u"report.bin");
    EXPECT_EQ(Property(u"displayname", 0), u"report.bin");
    EXPECT_EQ(Property(u"isfolder", 0), u"false");
    EXPECT_EQ(Property(u"size", 0), u"16");
    EXPECT_EQ(Property(u"storageclass", 0), u"STANDARD");
    EXPECT_EQ(Property(u"etag", 0).front(), u'"');
    // Only the length is compared, as the time differs from run to run.
    EXPECT_EQ(Property(u"lastmodified", 0).size(), 20u);
    // An unknown name and a known property without a value both answer an empty text; only the
    // error record tells them apart.
    EXPECT_EQ(Property(u"Unknown", 0), u"");
    EXPECT_EQ(LastErrorText(), u"Invalid Parameter value(s)\rUnknown property name.");
    EXPECT_EQ(Property(u"link", 0), u"");
    EXPECT_EQ(LastErrorText(), u"Success");

    const std::string copy = folder_ + "/download.bin";
    EXPECT_EQ(Answer("VELK_GetObject", Texts({bucket_, u"docs/report.bin", Wide(copy)})), kOk);
    EXPECT_EQ(Content(copy), Content(original));

    EXPECT_EQ(
        Answer("VELK_CopyObject", Texts({bucket_, u"docs/report.bin", bucket_, u"docs/copy.bin"})),
        kOk);
    // A new fetch is needed to see the copy, as the session still holds the last page from before
    // it. The prefix keeps a.txt and b.txt out.
    ASSERT_EQ(Answer("VELK_FetchFolderContents", Texts({bucket_, u"docs/"})), kOk);
    EXPECT_EQ(Property(u"keys", 0), u"docs/copy.bin\ndocs/report.bin\n");

    // S3 refuses to delete a bucket that still holds objects, so all four keys go first.
    for (const char16_t* key : {u"a.txt", u"b.txt", u"docs/report.bin", u"docs/copy.bin"}) {
        EXPECT_EQ(Answer("VELK_DeleteObject", Texts({bucket_, key})), kOk);
    }
    EXPECT_EQ(Answer("VELK_DeleteFolder", Texts({bucket_})), kOk);
    EXPECT_EQ(Answer("VELK_DeleteFolder", Texts({bucket_})), kError);
    EXPECT_EQ(LastErrorNumber(), u"-17000");
}

TEST_F(GatewaySession, MissingParametersAreNamedInTheDetail) {
    SignIn();
    EXPECT_EQ(Answer("VELK_DeleteFolder", Texts({u""})), kError);
    EXPECT_EQ(LastErrorText(), u"Invalid Parameter value(s)\rFolder name cannot be empty.");
    // All three texts are empty, yet the detail names only the folder, which is therefore the one
    // reported first.
    EXPECT_EQ(Answer("VELK_GetObject", Texts({u"", u"", u""})), kError);
    EXPECT_EQ(LastErrorText(), u"Invalid Parameter value(s)\rFolder ID is blank or invalid.");
    EXPECT_EQ(LastErrorNumber(), u"-4");
}

struct FlagCase {
    const char16_t* word;  // null: called with three parameters
    bool deletes;
};

// The null word is handled apart because it stands for a missing parameter, unlike u"", which is
// passed as an empty fourth text.
void PrintTo(const FlagCase& c, std::ostream* out) {
    *out << (c.word ? "word \"" + Printable(c.word) + "\"" : std::string("no word"));
}

class DeleteFlagWords : public GatewaySession, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(DeleteFlagWords, DecideWhetherTheUploadedFileIsRemoved) {
    const FlagCase& c = GetParam();
    SignIn();
    MakeBucket();
    const std::string path = LocalFile("flagged", "content");
    fmhost::ParameterVector parameters = Texts({bucket_, u"flagged", Wide(path)});
    if (c.word != nullptr) {
        parameters.AddText(c.word);
    }
    EXPECT_EQ(Answer("VELK_PostObject", parameters), kOk);
    // Read before the next fetch, which would replace the record of the upload.
    EXPECT_EQ(LastErrorText(), u"Success") << "nothing is recorded for the word";
    EXPECT_EQ(fs::exists(path), !c.deletes);
    ASSERT_EQ(Answer("VELK_FetchFolderContents", Texts({bucket_})), kOk);
    EXPECT_EQ(Property(u"keys", 0), u"flagged\n") << "the upload went ahead";
    EXPECT_EQ(Answer("VELK_DeleteObject", Texts({bucket_, u"flagged"})), kOk);
    EXPECT_EQ(Answer("VELK_DeleteFolder", Texts({bucket_})), kOk);
}

// Case does not matter, but the word must match exactly: " yes" with its leading blank and the
// number 2 both keep the file, as do an empty and a missing word.
INSTANTIATE_TEST_SUITE_P(Words, DeleteFlagWords,
                         ::testing::Values(FlagCase{u"TRUE", true}, FlagCase{u"true", true},
                                           FlagCase{u"1", true}, FlagCase{u"yes", true},
                                           FlagCase{u"On", true}, FlagCase{u"y", true},
                                           FlagCase{u"FALSE", false}, FlagCase{u"false", false},
                                           FlagCase{u"0", false}, FlagCase{u"No", false},
                                           FlagCase{u"off", false}, FlagCase{u"n", false},
                                           FlagCase{u"", false}, FlagCase{nullptr, false},
                                           FlagCase{u"2", false}, FlagCase{u" yes", false}));

TEST_F(GatewaySession, TheContentIndexIsReadAsANumber) {
    SignIn();
    MakeBucket();
    Upload(u"k0", "0");
    Upload(u"k1", "1");
    Upload(u"k2", "2");
    ASSERT_EQ(Answer("VELK_FetchFolderContents", Texts({bucket_})), kOk);
    EXPECT_EQ(Property(u"key", 2), u"k2");
    // The index may also arrive as text: "1" picks the second key, as counting starts at 0.
    EXPECT_EQ(Answer("VELK_GetPropertyForFolderContent", Texts({u"key", u"1"})), u"k1");
    fmhost::ParameterVector fraction;
    // The fraction is cut off, not rounded: 1.75 gives index 1, where rounding would give k2.
    fraction.AddText(u"key").AddNumber("1.75");
    EXPECT_EQ(Answer("VELK_GetPropertyForFolderContent", fraction), u"k1");
    // count describes the whole listing, so an index far beyond its three entries does no harm.
    EXPECT_EQ(Property(u"count", 99), u"3");
    // Valid indexes are 0 to 2; 3 is the first past the end and -1 the first below the start.
    for (int64_t index : {int64_t{3}, int64_t{-1}}) {
        EXPECT_EQ(Property(u"key", index), kError);
        EXPECT_EQ(LastErrorText(), u"Undefined error. \rIndex out of bounds.");
    }
    for (const char16_t* key : {u"k0", u"k1", u"k2"}) {
        EXPECT_EQ(Answer("VELK_DeleteObject", Texts({bucket_, key})), kOk);
    }
    EXPECT_EQ(Answer("VELK_DeleteFolder", Texts({bucket_})), kOk);
}

}  // namespace
}  // namespace velkora::test
