/*
 * Runs single plugin operations against the local gateway, directly or through a fault proxy, and
 * checks what they leave behind. SetUp prepares local files, buckets and objects and logs a
 * session in; Run then maps an Operation to its VELK_ call and collects the answer with the last
 * error. The route is chosen through environment variables, which RunThroughProxy sets for one
 * call and then puts back. ExpectNothingDamaged and ExpectDone compare files and objects with the
 * contents SetUp stored, reading objects through direct_, which never goes through the proxy.
 */
#include "tests/e2e/faults/faulted_session.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace velkora::test {
namespace {

namespace fs = std::filesystem;

// Turns each byte into one UTF-16 unit, which is right for ASCII only: an é in UTF-8 is two bytes
// and would become two wrong units.
std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// The temporary stream closes at the end of the statement, so the file is complete on return.
void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

}  // namespace

const char* OperationName(Operation operation) {
    // No default label, so a compiler can warn when a new operation lacks a name; "?" is left for
    // values outside the enumeration.
    switch (operation) {
        case Operation::kUseCredentials:
            return "UseCredentials";
        case Operation::kListAllFolders:
            return "ListAllFolders";
        case Operation::kFetchFolderContents:
            return "FetchFolderContents";
        case Operation::kCreateFolder:
            return "CreateFolder";
        case Operation::kDeleteFolder:
            return "DeleteFolder";
        case Operation::kGetObjectOverFile:
            return "GetObjectOverFile";
        case Operation::kGetObjectToNewFile:
            return "GetObjectToNewFile";
        case Operation::kPostObject:
            return "PostObject";
        case Operation::kCopyObject:
            return "CopyObject";
        case Operation::kDeleteObject:
            return "DeleteObject";
    }
    return "?";
}

// salt shifts every letter alike, so two contents whose salts differ modulo 26 disagree at each
// position: byte 0 is 'a' for salt 0 and 'd' for salt 3.
std::string Pattern(size_t bytes, int salt) {
    std::string text(bytes, '\0');
    for (size_t i = 0; i < bytes; ++i) {
        text[i] = static_cast<char>('a' + (i * 7 + i / 251 + static_cast<size_t>(salt)) % 26);
    }
    return text;
}

void FaultedSession::SetUp() {
    server_ = &S3Server();
    // The base fixture comes up first here and goes down last in TearDown.
    ModuleTest::SetUp();
    direct_ = std::make_unique<SignedCurl>(*server_);

    char pattern[] = "/tmp/velkora-faults-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    files_ = root_ + "/files";
    tempDir_ = root_ + "/tmp";
    fs::create_directory(files_);
    fs::create_directory(tempDir_);
    // A folder of its own for temporary files, so that anything found in it after a call was left
    // by that call.
    setenv("TMPDIR", tempDir_.c_str(), 1);
    // A value inherited from the shell would change the number of attempts, and the S3-specific
    // endpoint would take precedence over AWS_ENDPOINT_URL and lead around the proxy.
    unsetenv("AWS_MAX_ATTEMPTS");
    unsetenv("AWS_ENDPOINT_URL_S3");
    WriteFile(files_ + "/existing", localBefore_);
    WriteFile(files_ + "/upload", upload_);

    bucket_ = FreshBucketName("faults");
    emptyBucket_ = FreshBucketName("faults-empty");
    // Only the name is chosen here; kCreateFolder has to make the bucket.
    newBucket_ = FreshBucketName("faults-new");
    for (const std::string& bucket : {bucket_, emptyBucket_}) {
        ASSERT_EQ(direct_->Put(server_->endpoint + "/" + bucket, "").status, 200) << bucket;
    }
    // Each object has its role: "seed" is downloaded and copied, "earlier" is overwritten by the
    // upload, "doomed" is deleted.
    ASSERT_EQ(direct_->Put(ObjectUrl(bucket_, "seed"), seed_).status, 200);
    ASSERT_EQ(direct_->Put(ObjectUrl(bucket_, "earlier"), earlier_).status, 200);
    ASSERT_EQ(direct_->Put(ObjectUrl(bucket_, "doomed"), "doomed\n").status, 200);

    StartSession();
    // Logged in before a test sets up its fault, so a later failure belongs to the operation under
    // test. "0" is the answer for success.
    ASSERT_EQ(Run(Operation::kUseCredentials).answer, u"0");
}

void FaultedSession::TearDown() {
    // Done before the proxy is destroyed, so the environment does not name an endpoint that is
    // gone.
    UseGateway();
    unsetenv("TMPDIR");
    proxy_.reset();
    // Includes keys that only some tests store. Replies are ignored, so absent ones do no harm,
    // but objects must go before their buckets.
    for (const char* key : {"seed", "earlier", "doomed", "copy", "small", "large"}) {
        direct_->Delete(ObjectUrl(bucket_, key));
    }
    for (const std::string& bucket : {bucket_, emptyBucket_, newBucket_}) {
        direct_->Delete(server_->endpoint + "/" + bucket);
    }
    fs::remove_all(root_);
    ModuleTest::TearDown();
}

void FaultedSession::UseProxy(const FaultPlan& plan, std::optional<int> attempts) {
    // The new proxy is built before the assignment destroys the previous one.
    proxy_ = std::make_unique<FaultProxy>(server_->endpoint, plan);
    setenv("AWS_ENDPOINT_URL", proxy_->Endpoint().c_str(), 1);
    if (attempts) {
        setenv("AWS_MAX_ATTEMPTS", std::to_string(*attempts).c_str(), 1);
    } else {
        // Without a count the variable is removed, or the previous call's limit would still apply.
        unsetenv("AWS_MAX_ATTEMPTS");
    }
}

void FaultedSession::UseGateway() {
    setenv("AWS_ENDPOINT_URL", server_->endpoint.c_str(), 1);
    unsetenv("AWS_MAX_ATTEMPTS");
}

// Only the environment is restored; proxy_ lives on, so a test can still read its counters. Run
// has already fetched the last error by then.
CallOutcome FaultedSession::RunThroughProxy(Operation operation, const FaultPlan& plan,
                                            std::optional<int> attempts) {
    UseProxy(plan, attempts);
    CallOutcome outcome = Run(operation);
    UseGateway();
    return outcome;
}

// Must come right after the operation, as another call could replace the last error. The result is
// filled by position, and the braces guarantee that selector 1 is asked before selector 2.
CallOutcome FaultedSession::Outcome(const std::u16string& answer) {
    return {answer, Answer("VELK_GetLastError", Texts({u"1"})),
            Answer("VELK_GetLastError", Texts({u"2"}))};
}

// Each case uses the names and files that SetUp prepared, so the effect of success and of failure
// is known in advance.
CallOutcome FaultedSession::Run(Operation operation) {
    const std::u16string bucket = Wide(bucket_);
    std::u16string answer;
    switch (operation) {
        case Operation::kUseCredentials:
            answer = Answer("VELK_UseCredentials",
                            Texts({u"s3", Wide(server_->accessKeyId), Wide(server_->secretKey),
                                   u"region=" + Wide(server_->region)}));
            break;
        case Operation::kListAllFolders:
            answer = Answer("VELK_ListAllFolders");
            break;
        case Operation::kFetchFolderContents:
            answer = Answer("VELK_FetchFolderContents", Texts({bucket}));
            break;
        case Operation::kCreateFolder:
            answer = Answer("VELK_CreateFolder", Texts({Wide(newBucket_)}));
            break;
        case Operation::kDeleteFolder:
            // Takes the bucket without objects, since S3 refuses to delete one that holds any.
            answer = Answer("VELK_DeleteFolder", Texts({Wide(emptyBucket_)}));
            break;
        case Operation::kGetObjectOverFile:
            // The target already has content, so a failed download must leave that content in
            // place; the next case must leave no file at all.
            answer = Answer("VELK_GetObject", Texts({bucket, u"seed", Wide(files_ + "/existing")}));
            break;
        case Operation::kGetObjectToNewFile:
            answer = Answer("VELK_GetObject", Texts({bucket, u"seed", Wide(files_ + "/new")}));
            break;
        case Operation::kPostObject:
            // The final "1" is the delete flag: success removes the local file, failure must keep
            // it. The key already exists, so a failed upload must also spare the stored object.
            answer = Answer("VELK_PostObject",
                            Texts({bucket, u"earlier", Wide(files_ + "/upload"), u"1"}));
            break;
        case Operation::kCopyObject:
            answer = Answer("VELK_CopyObject", Texts({bucket, u"seed", bucket, u"copy"}));
            break;
        case Operation::kDeleteObject:
            answer = Answer("VELK_DeleteObject", Texts({bucket, u"doomed"}));
            break;
    }
    return Outcome(answer);
}

// gatewayMayHaveActed is for faults that may strike after the gateway carried out the request,
// such as a lost answer. The new object may then exist, but only whole.
void FaultedSession::ExpectNothingDamaged(Operation operation, bool gatewayMayHaveActed) {
    SCOPED_TRACE(OperationName(operation));
    EXPECT_TRUE(Entries(tempDir_).empty()) << "temporary files left behind";
    // Exactly the files of SetUp: a missing "upload" would mean the source was deleted despite the
    // failure, an extra "new" that a broken download stayed behind.
    EXPECT_EQ(Entries(files_), (std::set<std::string>{"existing", "upload"}));
    EXPECT_EQ(FileContent(files_ + "/existing"), localBefore_);
    EXPECT_EQ(FileContent(files_ + "/upload"), upload_);
    if (operation == Operation::kPostObject) {
        std::optional<std::string> stored = StoredObject(bucket_, "earlier");
        ASSERT_TRUE(stored.has_value());
        // Accepts the new content only where the gateway may have acted; otherwise the object must
        // equal the old content, so a mixture fails in both cases.
        if (!gatewayMayHaveActed || *stored != upload_) {
            // Comparing inside EXPECT_TRUE reports just the size, where EXPECT_EQ would print both
            // contents.
            EXPECT_TRUE(*stored == earlier_) << "a partial object: " << stored->size() << " bytes";
        }
    }
    if (operation == Operation::kCopyObject) {
        std::optional<std::string> copy = StoredObject(bucket_, "copy");
        if (!gatewayMayHaveActed) {
            EXPECT_FALSE(copy.has_value());
        }
        // Checked in both modes: a copy that exists must be complete.
        if (copy) {
            EXPECT_TRUE(*copy == seed_) << "a partial copy: " << copy->size() << " bytes";
        }
    }
}

void FaultedSession::ExpectDone(Operation operation, const CallOutcome& outcome) {
    SCOPED_TRACE(OperationName(operation));
    EXPECT_TRUE(Entries(tempDir_).empty()) << "temporary files left behind";
    // Holds after retries too: a fault overcome on the way must not remain as the last error.
    EXPECT_EQ(outcome.errorNumber, u"0");
    switch (operation) {
        case Operation::kListAllFolders:
            // The newline marks the end of the name, so a longer bucket name that merely begins
            // the same does not match.
            EXPECT_NE(outcome.answer.find(Wide(bucket_ + "\n")), std::u16string::npos);
            return;
        case Operation::kCreateFolder:
            EXPECT_EQ(outcome.answer, u"0");
            // Asks the gateway itself, because the answer "0" shows only what the plugin reports.
            EXPECT_EQ(direct_->Get(server_->endpoint + "/" + newBucket_).status, 200);
            return;
        case Operation::kDeleteFolder:
            EXPECT_EQ(outcome.answer, u"0");
            EXPECT_EQ(direct_->Get(server_->endpoint + "/" + emptyBucket_).status, 404);
            return;
        case Operation::kGetObjectOverFile:
            EXPECT_EQ(outcome.answer, u"0");
            EXPECT_TRUE(FileContent(files_ + "/existing") == seed_);
            return;
        case Operation::kGetObjectToNewFile:
            EXPECT_EQ(outcome.answer, u"0");
            EXPECT_TRUE(FileContent(files_ + "/new") == seed_);
            return;
        case Operation::kPostObject:
            EXPECT_EQ(outcome.answer, u"0");
            EXPECT_TRUE(StoredObject(bucket_, "earlier") == upload_);
            EXPECT_FALSE(fs::exists(files_ + "/upload")) << "the delete flag was given";
            return;
        case Operation::kCopyObject:
            EXPECT_EQ(outcome.answer, u"0");
            EXPECT_TRUE(StoredObject(bucket_, "copy") == seed_);
            return;
        case Operation::kDeleteObject:
            EXPECT_EQ(outcome.answer, u"0");
            EXPECT_FALSE(StoredObject(bucket_, "doomed").has_value());
            return;
        // These two change neither files nor objects, so the answer is all there is to compare.
        case Operation::kUseCredentials:
        case Operation::kFetchFolderContents:
            EXPECT_EQ(outcome.answer, u"0");
            return;
    }
}

std::string FaultedSession::ObjectUrl(const std::string& bucket, const std::string& key) const {
    return server_->endpoint + "/" + bucket + "/" + key;
}

// nullopt stands for a 404 alone, while an empty object gives "". Any other status is recorded as
// a failure, but the body is still returned and the caller's checks go on.
std::optional<std::string> FaultedSession::StoredObject(const std::string& bucket,
                                                        const std::string& key) {
    CurlReply reply = direct_->Get(ObjectUrl(bucket, key));
    EXPECT_EQ(reply.code, CURLE_OK) << reply.error;
    if (reply.status == 404) return std::nullopt;
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.body;
}

// Names only, without descending into subfolders. A set makes the comparison independent of the
// order in which the directory is listed.
std::set<std::string> FaultedSession::Entries(const std::string& folder) const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A missing file reads as "", so comparing with non-empty content fails for it as well.
std::string FaultedSession::FileContent(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace velkora::test
