/*
 * Gives each test a bucket of its own and short helpers to store and read objects in it, each
 * through a newly made client. SetUp starts the SDK before any client exists and then creates
 * bucket_, which Put, Get and TearDown all work on. ScopedEnv changes the environment of the whole
 * process, so a client is affected if it is made while the override is in scope.
 */
#include "tests/s3/sdk/sdk_fixture.h"

#include <aws/s3/model/ListObjectsV2Request.h>

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace velkora::test {

ScopedEnv::ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    // The old value is copied before setenv runs, because the pointer from getenv may not survive
    // the change. A variable that was unset leaves saved_ empty, which tells the destructor to
    // unset it again.
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
}

ScopedEnv::~ScopedEnv() {
    if (saved_) {
        setenv(name_.c_str(), saved_->c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

std::string EncodedCopySource(const std::string& bucket, const std::string& key) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded = bucket + "/";
    // The unsigned type matters: a negative char is not valid input for isalnum and would index
    // outside kHex.
    for (unsigned char c : key) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            // The high four bits come first, then the low four: '+' is 0x2B and becomes "%2B", and
            // '%' is 0x25 and becomes "%25". A character of several UTF-8 bytes gets one escape
            // per byte.
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0xF];
        }
    }
    return encoded;
}

Aws::Client::ClientConfiguration GatewayConfiguration() {
    Aws::Client::ClientConfiguration configuration;
    // The region is all that is set here. The endpoint comes from AWS_ENDPOINT_URL, which tests
    // override to put a proxy or the HTTPS port in between.
    configuration.region = S3Server().region;
    return configuration;
}

Aws::S3::S3Client GatewayClient(const std::string& secretKey) {
    const S3ServerEnv& server = S3Server();
    return Aws::S3::S3Client(Aws::Auth::AWSCredentials(server.accessKeyId, secretKey, ""),
                             GatewayConfiguration(),
                             Aws::Client::AWSAuthV4Signer::PayloadSigningPolicy::Never, true);
}

std::string ReadAll(std::istream& stream) {
    std::ostringstream text;
    // Copies from the current position to the end. For an empty stream the insertion marks text as
    // failed, but str() still returns an empty string.
    text << stream.rdbuf();
    return text.str();
}

void GatewayTest::SetUp() {
    // Runs before every test, so InitAPI has to tolerate repeated calls.
    Aws::InitAPI(Aws::SDKOptions());
    bucket_ = FreshBucketName("sdk");
    Aws::S3::Model::CreateBucketConfiguration location;
    // The constraint has to match the gateway's region, since another location is refused.
    location.SetLocationConstraint(
        Aws::S3::Model::BucketLocationConstraintMapper::GetBucketLocationConstraintForName(
            S3Server().region));
    Aws::S3::Model::CreateBucketRequest request;
    request.SetBucket(bucket_);
    request.SetCreateBucketConfiguration(location);
    const auto created = GatewayClient().CreateBucket(request);
    ASSERT_TRUE(created.IsSuccess()) << created.GetError().GetMessage();
}

void GatewayTest::TearDown() {
    const Aws::S3::S3Client client = GatewayClient();
    // Deletes what one listing shows and then lists again from the start, so no continuation token
    // is needed: 1100 keys take rounds of 1000 and 100 and a last empty one. A failed listing, as
    // when the test deleted the bucket, also ends the loop.
    for (;;) {
        Aws::S3::Model::ListObjectsV2Request list;
        list.SetBucket(bucket_);
        const auto listed = client.ListObjectsV2(list);
        if (!listed.IsSuccess() || listed.GetResult().GetContents().empty()) break;
        for (const auto& object : listed.GetResult().GetContents()) {
            Aws::S3::Model::DeleteObjectRequest remove;
            remove.SetBucket(bucket_);
            remove.SetKey(object.GetKey());
            client.DeleteObject(remove);
        }
    }
    Aws::S3::Model::DeleteBucketRequest remove;
    remove.SetBucket(bucket_);
    client.DeleteBucket(remove);
}

void GatewayTest::Put(const std::string& key, const std::string& content) {
    Aws::S3::Model::PutObjectRequest request;
    request.SetBucket(bucket_);
    request.SetKey(key);
    request.SetBody(std::make_shared<std::stringstream>(content));
    const auto put = GatewayClient().PutObject(request);
    // A failed ASSERT returns from this helper but not from the test that called it, which runs on
    // with the failure recorded.
    ASSERT_TRUE(put.IsSuccess()) << key << ": " << put.GetError().GetMessage();
}

std::string GatewayTest::Get(const std::string& key) {
    Aws::S3::Model::GetObjectRequest request;
    request.SetBucket(bucket_);
    request.SetKey(key);
    auto got = GatewayClient().GetObject(request);
    if (!got.IsSuccess()) {
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded by hand and an empty string returned.
        ADD_FAILURE() << key << ": " << got.GetError().GetMessage();
        return std::string();
    }
    return ReadAll(got.GetResult().GetBody());
}

}  // namespace velkora::test
