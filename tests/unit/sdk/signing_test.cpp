// Signature Version 4 against the published examples of the S3 documentation
// (examplebucket, 2013-05-24 00:00:00 UTC, us-east-1).
#include "sdk/src/signing.h"

#include <gtest/gtest.h>

#include "sdk/src/hashing.h"

namespace {

using Aws::Internal::Sha256Hex;
using Aws::Internal::SigningCredentials;
using Aws::Internal::SigningRequest;
using Aws::Internal::SigningScope;
using Aws::Internal::SignV4;
using Aws::Internal::UriEncode;

constexpr char kEmptyHash[] = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
constexpr char kAmzDate[] = "20130524T000000Z";
constexpr char kHost[] = "examplebucket.s3.amazonaws.com";

const SigningCredentials kCredentials{"AKIAIOSFODNN7EXAMPLE",
                                      "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY", ""};
const SigningScope kScope{kAmzDate, "us-east-1", "s3"};

struct PublishedExample {
    const char* name;
    SigningRequest request;
    const char* signedHeaders;
    const char* signature;
};

class PublishedExamples : public ::testing::TestWithParam<PublishedExample> {};

TEST_P(PublishedExamples, SignatureMatchesTheDocumentation) {
    const PublishedExample& example = GetParam();
    const auto signature = SignV4(example.request, kCredentials, kScope).value();
    EXPECT_EQ(signature.signedHeaders, example.signedHeaders);
    EXPECT_EQ(signature.signature, example.signature);
    EXPECT_EQ(signature.authorization,
              std::string("AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/"
                          "s3/aws4_request, SignedHeaders=") +
                  example.signedHeaders + ", Signature=" + example.signature);
}

const std::string kPutBodyHash = Sha256Hex("Welcome to Amazon S3.").value();

INSTANTIATE_TEST_SUITE_P(
    S3Documentation, PublishedExamples,
    ::testing::Values(
        PublishedExample{"GetObjectWithRange",
                         {"GET",
                          "/test.txt",
                          {},
                          {{"Host", kHost},
                           {"Range", "bytes=0-9"},
                           {"x-amz-content-sha256", kEmptyHash},
                           {"x-amz-date", kAmzDate}},
                          kEmptyHash},
                         "host;range;x-amz-content-sha256;x-amz-date",
                         "f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41"},
        PublishedExample{"PutObject",
                         {"PUT",
                          "/" + UriEncode("test$file.text", true),
                          {},
                          {{"Host", kHost},
                           {"Date", "Fri, 24 May 2013 00:00:00 GMT"},
                           {"x-amz-date", kAmzDate},
                           {"x-amz-storage-class", "REDUCED_REDUNDANCY"},
                           {"x-amz-content-sha256", kPutBodyHash}},
                          kPutBodyHash},
                         "date;host;x-amz-content-sha256;x-amz-date;x-amz-storage-class",
                         "98ad721746da40c64f1a55b78f14c238d841ea1380cd77a1b5971af0ece108bd"},
        PublishedExample{
            "GetBucketLifecycle",
            {"GET",
             "/",
             {{"lifecycle", ""}},
             {{"Host", kHost}, {"x-amz-content-sha256", kEmptyHash}, {"x-amz-date", kAmzDate}},
             kEmptyHash},
            "host;x-amz-content-sha256;x-amz-date",
            "fea454ca298b7da1c68078a5d1bdbfbbe0d65c699e0f91ac7a200a0136783543"},
        PublishedExample{
            "ListObjects",
            {"GET",
             "/",
             {{"prefix", "J"}, {"max-keys", "2"}},
             {{"Host", kHost}, {"x-amz-content-sha256", kEmptyHash}, {"x-amz-date", kAmzDate}},
             kEmptyHash},
            "host;x-amz-content-sha256;x-amz-date",
            "34b48302e7b5fa45bde8084f4b7868a86f0a534bc59db6670ed5711ef69dc6f7"},
        // The presigned URL: the X-Amz-* parameters are in the query, host is the only
        // signed header and the payload is not signed.
        PublishedExample{
            "PresignedGetObject",
            {"GET",
             "/test.txt",
             {{"X-Amz-Algorithm", "AWS4-HMAC-SHA256"},
              {"X-Amz-Credential", "AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/aws4_request"},
              {"X-Amz-Date", kAmzDate},
              {"X-Amz-Expires", "86400"},
              {"X-Amz-SignedHeaders", "host"}},
             {{"Host", kHost}},
             "UNSIGNED-PAYLOAD"},
            "host",
            "aeeed9bbccd4d02ee5c0109b86d86835f995330da4c265957d157751f604d404"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SignV4, CanonicalRequestOfTheRangeExampleIsThePublishedOne) {
    const SigningRequest request{"GET",
                                 "/test.txt",
                                 {},
                                 {{"Host", kHost},
                                  {"Range", "bytes=0-9"},
                                  {"x-amz-content-sha256", kEmptyHash},
                                  {"x-amz-date", kAmzDate}},
                                 kEmptyHash};
    const auto signature = SignV4(request, kCredentials, kScope).value();
    EXPECT_EQ(signature.canonicalRequest,
              std::string("GET\n/test.txt\n\nhost:examplebucket.s3.amazonaws.com\n"
                          "range:bytes=0-9\nx-amz-content-sha256:") +
                  kEmptyHash + "\nx-amz-date:20130524T000000Z\n\n" +
                  "host;range;x-amz-content-sha256;x-amz-date\n" + kEmptyHash);
    EXPECT_EQ(signature.stringToSign,
              "AWS4-HMAC-SHA256\n20130524T000000Z\n20130524/us-east-1/s3/aws4_request\n" +
                  Sha256Hex(signature.canonicalRequest).value());
}

TEST(SignV4, HeaderValuesAreTrimmedAndInnerBlanksFolded) {
    const SigningRequest request{
        "GET",
        "/",
        {},
        {{"Host", kHost}, {"X-Amz-Meta-Note", "  a   b \t c  "}, {"x-amz-meta-note", "d"}},
        kEmptyHash};
    const auto signature = SignV4(request, kCredentials, kScope).value();
    EXPECT_NE(signature.canonicalRequest.find("\nx-amz-meta-note:a b c,d\n"), std::string::npos)
        << signature.canonicalRequest;
    EXPECT_EQ(signature.signedHeaders, "host;x-amz-meta-note");
}

TEST(SignV4, AnEmptyPathIsTheRoot) {
    const SigningRequest request{"GET", "", {}, {{"host", kHost}}, kEmptyHash};
    EXPECT_EQ(SignV4(request, kCredentials, kScope).value().canonicalRequest.substr(0, 6),
              "GET\n/\n");
}

}  // namespace
