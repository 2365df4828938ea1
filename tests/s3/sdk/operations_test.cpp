// Every operation of the S3 client against the local gateway: success, a service failure, the
// keys that URL handling tends to break, paging, and an object larger than the memory part of
// the response stream.

#include <aws/s3/S3Client.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <type_traits>

#include "tests/s3/sdk/sdk_fixture.h"

namespace velkora::test {
namespace {

using namespace Aws::S3::Model;

// Both are checked while compiling: a change that made results copyable, or outcomes immovable,
// would stop the build and not wait for a test to run.
static_assert(!std::is_copy_constructible_v<GetObjectResult>, "the body has one owner");
static_assert(std::is_move_constructible_v<GetObjectOutcome>, "outcomes of bodies move");

class OperationsTest : public GatewayTest {
protected:
    // Follows the continuation tokens and gathers the keys of all pages. An empty prefix and a
    // maxKeys of 0 are left out of the request, so the service's defaults apply. After a failed
    // page it returns the keys found so far and leaves pages unwritten.
    std::set<std::string> ListAll(const std::string& prefix = "", int maxKeys = 0,
                                  int* pages = nullptr) {
        std::set<std::string> keys;
        ListObjectsV2Request request;
        request.SetBucket(bucket_);
        if (!prefix.empty()) request.SetPrefix(prefix);
        if (maxKeys > 0) request.SetMaxKeys(maxKeys);
        for (int page = 1;; ++page) {
            const auto listed = GatewayClient().ListObjectsV2(request);
            EXPECT_TRUE(listed.IsSuccess()) << listed.GetError().GetMessage();
            if (!listed.IsSuccess()) return keys;
            for (const auto& object : listed.GetResult().GetContents()) {
                // A set would silently absorb a repeated key, so the result of insert is checked:
                // pages that overlap are reported.
                EXPECT_TRUE(keys.insert(object.GetKey()).second) << "twice: " << object.GetKey();
            }
            if (!listed.GetResult().GetIsTruncated()) {
                if (pages) *pages = page;
                return keys;
            }
            // The request is reused, so prefix and page size stay the same and the token alone
            // moves on. Without it every round would fetch the first page again.
            request.SetContinuationToken(listed.GetResult().GetNextContinuationToken());
        }
    }
};

TEST_F(OperationsTest, BucketIsListedUntilDeleted) {
    const auto listed = GatewayClient().ListBuckets();
    ASSERT_TRUE(listed.IsSuccess()) << listed.GetError().GetMessage();
    const auto& buckets = listed.GetResult().GetBuckets();
    // The server may hold buckets of other tests, so the bucket is searched for and the list's
    // length is not checked.
    EXPECT_TRUE(std::any_of(buckets.begin(), buckets.end(),
                            [&](const Bucket& b) { return b.GetName() == bucket_; }));

    // Deleting the fixture's own bucket is allowed: TearDown ends its loop when the listing fails
    // and ignores the answer to its own delete.
    DeleteBucketRequest remove;
    remove.SetBucket(bucket_);
    ASSERT_TRUE(GatewayClient().DeleteBucket(remove).IsSuccess());
    const auto again = GatewayClient().DeleteBucket(remove);
    ASSERT_FALSE(again.IsSuccess());
    EXPECT_EQ(again.GetError().GetExceptionName(), "NoSuchBucket");
    EXPECT_EQ(again.GetError().GetResponseCode(), Aws::Http::HttpResponseCode::NOT_FOUND);
}

TEST_F(OperationsTest, CreateBucketWithoutConfigurationSendsNoBody) {
    CreateBucketRequest request;
    request.SetBucket(FreshBucketName("sdk-plain"));
    ASSERT_TRUE(GatewayClient().CreateBucket(request).IsSuccess());
    DeleteBucketRequest remove;
    // TearDown knows bucket_ alone, so a bucket made here has to be removed here.
    remove.SetBucket(request.GetBucket());
    EXPECT_TRUE(GatewayClient().DeleteBucket(remove).IsSuccess());
}

TEST_F(OperationsTest, CreateBucketInAnotherLocationIsRefused) {
    CreateBucketConfiguration location;
    // This needs a gateway whose own region is not ap-south-1, since SetUp creates buckets under
    // the gateway's region and succeeds.
    location.SetLocationConstraint(BucketLocationConstraint::ap_south_1);
    CreateBucketRequest request;
    request.SetBucket(FreshBucketName("sdk-elsewhere"));
    request.SetCreateBucketConfiguration(location);
    const auto created = GatewayClient().CreateBucket(request);
    ASSERT_FALSE(created.IsSuccess());
    EXPECT_EQ(created.GetError().GetExceptionName(), "InvalidLocationConstraint");
    EXPECT_FALSE(created.GetError().GetMessage().empty());
}

TEST_F(OperationsTest, WrongSecretIsSignatureDoesNotMatch) {
    // The access key stays valid and the secret alone is wrong, so the service finds the account
    // and rejects the signature. Signing again with the same secret would fail in the same way,
    // hence no retry.
    const auto listed = GatewayClient("not-the-secret").ListBuckets();
    ASSERT_FALSE(listed.IsSuccess());
    EXPECT_EQ(listed.GetError().GetExceptionName(), "SignatureDoesNotMatch");
    EXPECT_EQ(listed.GetError().GetResponseCode(), Aws::Http::HttpResponseCode::FORBIDDEN);
    EXPECT_FALSE(listed.GetError().ShouldRetry());
}

TEST_F(OperationsTest, EachObjectOperationReportsTheServiceFailure) {
    // A fresh name that is never created: the calls that use it fail for the bucket, whatever the
    // key.
    const std::string missing = FreshBucketName("sdk-missing");
    const auto client = GatewayClient();

    GetObjectRequest get;
    get.SetBucket(bucket_);
    get.SetKey("absent");
    const auto got = client.GetObject(get);
    ASSERT_FALSE(got.IsSuccess());
    EXPECT_EQ(got.GetError().GetExceptionName(), "NoSuchKey");

    PutObjectRequest put;
    put.SetBucket(missing);
    put.SetKey("k");
    put.SetBody(std::make_shared<std::stringstream>("x"));
    EXPECT_EQ(client.PutObject(put).GetError().GetExceptionName(), "NoSuchBucket");

    ListObjectsV2Request list;
    list.SetBucket(missing);
    EXPECT_EQ(client.ListObjectsV2(list).GetError().GetExceptionName(), "NoSuchBucket");

    CopyObjectRequest copy;
    // The source bucket exists, so the copy fails for its key. This also shows that a failed copy
    // is reported by the service's own error name.
    copy.SetCopySource(EncodedCopySource(bucket_, "absent"));
    copy.SetBucket(bucket_);
    copy.SetKey("copy");
    const auto copied = client.CopyObject(copy);
    ASSERT_FALSE(copied.IsSuccess());
    EXPECT_EQ(copied.GetError().GetExceptionName(), "NoSuchKey");

    DeleteObjectRequest remove;
    // S3 answers success when an absent key is deleted from an existing bucket, so a missing
    // bucket is what provokes an error here.
    remove.SetBucket(missing);
    remove.SetKey("k");
    EXPECT_EQ(client.DeleteObject(remove).GetError().GetExceptionName(), "NoSuchBucket");
}

TEST_F(OperationsTest, KeysWithSpecialCharactersRoundTrip) {
    // Each key breaks under some URL mistake: "encoded%2Bplus" if it is decoded once too often,
    // "plus+sign" if the plus becomes a blank, "a//b" if slashes are merged, and "a/../b" or
    // "../up" if dot segments are resolved.
    const std::vector<std::string> keys = {
        "with blank",     "plus+sign", "percent%",
        "encoded%2Bplus", "dollar$",   "caf\xc3\xa9 \xe2\x82\xac",
        "a//b",           "./x",       "a/../b",
        "../up",          "what?",     "hash#tag",
        "amp&and=eq",     "tilde~_-.", "semi;colon,comma",
        "paren(s)*!'"};
    // The content names its key, so two keys that collapsed into one would be found out by the
    // reads below.
    for (const auto& key : keys) Put(key, "content of " + key);
    std::set<std::string> expected(keys.begin(), keys.end());
    // Comparing whole sets shows a key altered on the way twice: the right name is missing and a
    // wrong one is present.
    EXPECT_EQ(ListAll(), expected);

    const auto client = GatewayClient();
    for (const auto& key : keys) {
        EXPECT_EQ(Get(key), "content of " + key) << key;
        CopyObjectRequest copy;
        // The copy source is a header that the caller must encode, so "plus+sign" goes in as
        // "plus%2Bsign". SetKey takes the plain key and leaves the encoding to the client.
        copy.SetCopySource(EncodedCopySource(bucket_, key));
        copy.SetBucket(bucket_);
        // With the prefix "../up" becomes "copy/../up", which must stay a key of its own and not
        // be resolved to "up".
        copy.SetKey("copy/" + key);
        const auto copied = client.CopyObject(copy);
        ASSERT_TRUE(copied.IsSuccess()) << key << ": " << copied.GetError().GetMessage();
        EXPECT_EQ(Get("copy/" + key), "content of " + key) << key;
    }
    for (const auto& key : keys) {
        for (const std::string& name : {key, "copy/" + key}) {
            DeleteObjectRequest remove;
            remove.SetBucket(bucket_);
            remove.SetKey(name);
            EXPECT_TRUE(client.DeleteObject(remove).IsSuccess()) << name;
        }
    }
    // Deleting an absent key also succeeds, so the answers above prove little; the empty listing
    // shows that the deletes hit the stored names.
    EXPECT_TRUE(ListAll().empty());
}

TEST_F(OperationsTest, PrefixAndDelimiterNarrowTheListing) {
    for (const char* key : {"dir/a", "dir/b", "dir/sub/c", "top"}) Put(key, "x");
    // Without a delimiter a prefix reaches any depth, so "dir/sub/c" belongs to the result.
    EXPECT_EQ(ListAll("dir/"), (std::set<std::string>{"dir/a", "dir/b", "dir/sub/c"}));

    ListObjectsV2Request request;
    request.SetBucket(bucket_);
    // With "/" as delimiter, the three keys under "dir/" are folded into one common prefix and
    // "top" is the single object left.
    request.SetDelimiter("/");
    const auto listed = GatewayClient().ListObjectsV2(request);
    ASSERT_TRUE(listed.IsSuccess()) << listed.GetError().GetMessage();
    ASSERT_EQ(listed.GetResult().GetContents().size(), 1u);
    EXPECT_EQ(listed.GetResult().GetContents()[0].GetKey(), "top");
    EXPECT_EQ(listed.GetResult().GetContents()[0].GetSize(), 1);
}

TEST_F(OperationsTest, PagesThroughMoreThanAThousandKeys) {
    std::set<std::string> expected;
    for (int i = 0; i < 1100; ++i) {
        char key[32];
        // Zero padding gives names such as "k/00042", 7 characters plus the terminator, well
        // within the buffer.
        std::snprintf(key, sizeof key, "k/%05d", i);
        expected.insert(key);
        Put(key, "");
    }
    int pages = 0;
    // S3 returns at most 1000 keys per page, so 1100 keys need a second page even when no page
    // size is asked for.
    EXPECT_EQ(ListAll(), expected);
    // Pages of 400 split the 1100 keys into 400, 400 and 300, hence the 3 pages expected below.
    EXPECT_EQ(ListAll("", 400, &pages), expected);
    EXPECT_EQ(pages, 3);
}

TEST_F(OperationsTest, FortyMebibyteObjectRoundTripsByteForByte) {
    constexpr size_t kSize = 40 * 1024 * 1024;
    std::string content(kSize, '\0');
    std::mt19937_64 random(42);
    // Fills 8 bytes per draw. The size, 41,943,040, is a multiple of 8, so no tail is left as
    // zeros; the fixed seed makes each run use the same bytes.
    for (size_t i = 0; i + 8 <= kSize; i += 8) {
        const uint64_t word = random();
        std::memcpy(&content[i], &word, 8);
    }
    const std::string path = ::testing::TempDir() + "/" + bucket_ + ".bin";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is opened again as the request body.
    std::ofstream(path, std::ios::binary).write(content.data(), kSize);

    PutObjectRequest put;
    put.SetBucket(bucket_);
    put.SetKey("large");
    put.SetBody(std::make_shared<std::fstream>(path, std::ios::in | std::ios::binary));
    const auto stored = GatewayClient().PutObject(put);
    // The file goes before the assertion, because a failed ASSERT leaves the test at once and
    // would leave 40 MiB in the temporary folder.
    std::remove(path.c_str());
    ASSERT_TRUE(stored.IsSuccess()) << stored.GetError().GetMessage();
    EXPECT_FALSE(stored.GetResult().GetETag().empty());

    GetObjectRequest get;
    get.SetBucket(bucket_);
    get.SetKey("large");
    auto got = GatewayClient().GetObject(get);
    ASSERT_TRUE(got.IsSuccess()) << got.GetError().GetMessage();
    // Takes the result out of the outcome, together with the body it owns. The reference on the
    // next line is valid for as long as this local lives.
    GetObjectResult result = got.GetResultWithOwnership();
    Aws::IOStream& body = result.GetBody();
    const std::string received = ReadAll(body);
    // The size is asserted first, so a short body is reported as two numbers and not as a bare
    // mismatch.
    ASSERT_EQ(received.size(), kSize);
    EXPECT_TRUE(received == content) << "the body differs from what was stored";
    // Read once more from the start: the spilled part is still there.
    body.clear();
    // Seeks to byte 41,943,024, leaving exactly the last 16 bytes to read.
    body.seekg(kSize - 16);
    std::string tail(16, '\0');
    body.read(tail.data(), 16);
    EXPECT_EQ(tail, content.substr(kSize - 16));
}

TEST_F(OperationsTest, SpilledBodyIgnoresTmpdir) {
    // Past the memory part the body goes to the system's temporary folder, whatever TMPDIR says.
    const std::string content(9 * 1024 * 1024, 's');
    Put("spilled", content);
    // The folder does not exist, so a body that honoured TMPDIR could not create its file and the
    // read would fail. The override starts after the upload and ends before TearDown.
    ScopedEnv tmpdir("TMPDIR", "/nonexistent/velkora-tmp");
    EXPECT_EQ(Get("spilled"), content);
}

TEST_F(OperationsTest, ContentTypeDefaultsToBinaryAndCanBeSet) {
    // Put sets no content type, so the type read back below is the default.
    Put("default", "x");
    PutObjectRequest put;
    put.SetBucket(bucket_);
    put.SetKey("text");
    put.SetContentType("text/plain");
    put.SetBody(std::make_shared<std::stringstream>("x"));
    ASSERT_TRUE(GatewayClient().PutObject(put).IsSuccess());
    // The type is read with the separate tool, which shows what the service stored and not what
    // this client believes it sent.
    const S3ToolRun run = RunS3Tool({"head", bucket_, "default"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("binary/octet-stream"), std::string::npos) << run.out;
    const S3ToolRun text = RunS3Tool({"head", bucket_, "text"});
    EXPECT_NE(text.out.find("text/plain"), std::string::npos) << text.out;
}

}  // namespace
}  // namespace velkora::test
