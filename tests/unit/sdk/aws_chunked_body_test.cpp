// The streaming signature against the published chunked-upload example of the S3 documentation:
// 66,560 bytes of "a" to examplebucket/chunkObject.txt in chunks of 64 KiB, signed on
// 2013-05-24 00:00:00 UTC in us-east-1.
#include "sdk/src/aws_chunked_body.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "sdk/src/signing.h"

namespace {

using namespace Aws::Internal;

constexpr std::size_t kExampleChunk = 64 * 1024;
constexpr std::int64_t kExampleLength = 66560;
constexpr char kSeed[] = "4f232c4386841ef735655705268965c44a0e4690baa4adea153f7db9fa80a0a9";

Signature SignedExampleRequest() {
    SigningRequest request;
    request.method = "PUT";
    request.encodedPath = "/examplebucket/chunkObject.txt";
    request.payloadHash = kStreamingPayload;
    request.headers = {{"host", "s3.amazonaws.com"},
                       {"x-amz-date", "20130524T000000Z"},
                       {"x-amz-storage-class", "REDUCED_REDUNDANCY"},
                       {"content-encoding", "aws-chunked"},
                       {"content-length", "66824"},
                       {"x-amz-decoded-content-length", "66560"},
                       {"x-amz-content-sha256", kStreamingPayload}};
    return SignV4(request, {"AKIAIOSFODNN7EXAMPLE", "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY", ""},
                  {"20130524T000000Z", "us-east-1", "s3"})
        .value();
}

ChunkSigningContext ExampleContext() {
    const Signature seed = SignedExampleRequest();
    return {seed.signingKey, "20130524T000000Z", seed.credentialScope, seed.signature};
}

std::string Framed(std::istream& source, std::int64_t length, std::size_t chunk) {
    AwsChunkedBody body(source, length, chunk, ExampleContext());
    std::istream framed(&body);
    return std::string(std::istreambuf_iterator<char>(framed), {});
}

TEST(AwsChunked, SeedSignatureIsThePublishedOne) {
    EXPECT_EQ(SignedExampleRequest().signature, kSeed);
}

TEST(AwsChunked, BodyIsThePublishedOneByteForByte) {
    const std::string a64k(65536, 'a'), a1k(1024, 'a');
    const std::string published =
        "10000;chunk-signature="
        "ad80c730a21e5b8d04586a2213dd63b9a0e99e0e2307b0ade35a65485a288648\r\n" +
        a64k + "\r\n" +
        "400;chunk-signature=0055627c9e194cb4542bae2aa5492e3c1575bbb81b612b7d234b86a503ef5497\r\n" +
        a1k + "\r\n" +
        "0;chunk-signature="
        "b6c6ea8a5354eaf15b3cb7646744f4275b71ea724fed81ceb9323e279d449df9\r\n\r\n";
    std::istringstream source(std::string(kExampleLength, 'a'));
    const std::string framed = Framed(source, kExampleLength, kExampleChunk);
    EXPECT_TRUE(framed == published) << framed.substr(0, 200);
    EXPECT_EQ(AwsChunkedLength(kExampleLength, kExampleChunk), 66824);
}

TEST(AwsChunked, LengthIsWhatIsFramed) {
    for (std::int64_t length : {std::int64_t{1}, std::int64_t{65535}, std::int64_t{65536},
                                std::int64_t{65537}, std::int64_t{3 * 65536 + 17}}) {
        std::istringstream source(std::string(static_cast<std::size_t>(length), 'x'));
        EXPECT_EQ(static_cast<std::int64_t>(Framed(source, length, kExampleChunk).size()),
                  AwsChunkedLength(length, kExampleChunk))
            << length;
    }
}

TEST(AwsChunked, RewindFramesTheSameBodyAgain) {
    std::istringstream source(std::string(kExampleLength, 'a'));
    AwsChunkedBody body(source, kExampleLength, kExampleChunk, ExampleContext());
    std::istream framed(&body);
    const std::string first(std::istreambuf_iterator<char>(framed), {});
    framed.clear();
    ASSERT_TRUE(framed.seekg(0));
    const std::string second(std::istreambuf_iterator<char>(framed), {});
    EXPECT_TRUE(first == second);
}

// A source shorter than its announced length ends the framed body early, so the sender sees a
// body shorter than its length instead of a signed short object.
TEST(AwsChunked, ShortSourceEndsTheBodyEarly) {
    std::istringstream source(std::string(70000, 'a'));
    const std::string framed = Framed(source, 3 * 65536, kExampleChunk);
    EXPECT_LT(static_cast<std::int64_t>(framed.size()), AwsChunkedLength(3 * 65536, kExampleChunk));
    EXPECT_EQ(framed.find("\r\n0;chunk-signature="), std::string::npos) << "no final chunk";
}

}  // namespace
