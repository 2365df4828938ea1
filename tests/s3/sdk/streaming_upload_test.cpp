// The chunk-signed body as the gateway checks it: the framed body that the layer sends is
// stored, and the same body with one byte of a chunk changed is refused.
#include <aws/core/utils/DateTime.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <streambuf>
#include <string>

#include "sdk/src/answer_body.h"
#include "sdk/src/aws_chunked_body.h"
#include "sdk/src/signing.h"
#include "sdk/src/transport.h"
#include "tests/s3/sdk/sdk_fixture.h"
#include "tests/support/fault_proxy.h"

namespace velkora::test {
namespace {

using namespace Aws::Internal;

// Works below the S3 client, calling signing, framing and sending directly, so that bytes can be
// changed after they were signed and before they are sent.
class StreamingUpload : public GatewayTest {
protected:
    // Sends content as key, framed and chunk-signed by the layer; corrupt flips one byte inside
    // the data of the second chunk on the wire.
    HttpAnswer SendFramed(const std::string& key, const std::string& content, bool corrupt) {
        const S3ServerEnv& server = S3Server();
        // One timestamp serves the header, the request signature and the chunk signatures. Taking
        // the time again for any of them could cross a second and make the signatures disagree.
        const std::string amzDate = Aws::Utils::DateTime::Now().ToGmtString("%Y%m%dT%H%M%SZ");
        SigningRequest signing;
        signing.method = "PUT";
        // The key is put into the path as it is, so callers must choose keys that need no
        // percent-encoding.
        signing.encodedPath = "/" + bucket_ + "/" + key;
        // The body is not hashed as a whole: this marker stands in place of the hash, and the
        // x-amz-content-sha256 header must repeat it.
        signing.payloadHash = kStreamingPayload;
        signing.headers = {{"host", server.endpoint.substr(std::string("http://").size())},
                           {"x-amz-date", amzDate},
                           {"x-amz-content-sha256", kStreamingPayload},
                           {"content-encoding", "aws-chunked"},
                           {"x-amz-decoded-content-length", std::to_string(content.size())}};
        const Signature signature = SignV4(signing, {server.accessKeyId, server.secretKey, ""},
                                           {amzDate, server.region, "s3"})
                                        .value();
        std::istringstream source(content);
        // The request's own signature goes in as the starting point: each chunk signature covers
        // the one before it, which ties the chunks to this request and to their order.
        AwsChunkedBody body(
            source, static_cast<std::int64_t>(content.size()), kStreamingChunkSize,
            {signature.signingKey, amzDate, signature.credentialScope, signature.signature});
        std::istream framed(&body);
        std::string wire(std::istreambuf_iterator<char>(framed), {});
        // For a chunk of C bytes, the first frame takes C bytes plus a short header and line
        // breaks. Index 1.5 C therefore falls inside the second chunk's data, as long as the
        // framing is shorter than half a chunk. Flipping one bit keeps all lengths valid, so the
        // signature is what fails.
        if (corrupt) wire[kStreamingChunkSize + kStreamingChunkSize / 2] ^= 0x01;
        std::istringstream wireStream(wire);
        HttpRequest request;
        request.method = "PUT";
        request.url = server.endpoint + signing.encodedPath;
        request.headers = signing.headers;
        // The authorization header carries the signature and so cannot be among the signed
        // headers; it is added after them.
        request.headers.emplace_back("authorization", signature.authorization);
        request.body = &wireStream;
        // The length sent is that of the framed bytes, which is larger than content.size().
        request.bodyLength = static_cast<std::int64_t>(wire.size());
        ResponseBuffer buffer;
        AnswerBody answer(buffer);
        return Send(request, TransportOptions{}, answer);
    }
};

TEST_F(StreamingUpload, GatewayChecksEveryChunkSignature) {
    // Makes three full chunks and a last one of 100 bytes, so a short final chunk is covered and
    // the corrupted second chunk has neighbours on both sides.
    std::string content(3 * kStreamingChunkSize + 100, '\0');
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + i % 23);

    const HttpAnswer intact = SendFramed("intact", content, false);
    EXPECT_EQ(intact.curlCode, 0) << intact.curlText;
    EXPECT_EQ(intact.status, 200);
    EXPECT_TRUE(Get("intact") == content);

    const HttpAnswer corrupted = SendFramed("corrupted", content, true);
    EXPECT_EQ(corrupted.status, 403) << "a changed chunk must not be stored";
    // Asks the client directly, because the fixture's Get would record the expected absence as a
    // test failure.
    Aws::S3::Model::GetObjectRequest get;
    get.SetBucket(bucket_);
    get.SetKey("corrupted");
    EXPECT_FALSE(GatewayClient().GetObject(get).IsSuccess());
}

// A body of announced length whose reads fail part way, as a failing disk would.
class FailingBody : public std::streambuf {
public:
    FailingBody(std::streamoff length, std::streamoff failAt) : length_(length), failAt_(failAt) {}

protected:
    // Serves one byte at a time through a one-byte buffer, so position_ is one ahead of the reader
    // while that byte is unread. At failAt_ it reports end of file, and the shortfall against the
    // announced length is the sign that reading failed.
    int_type underflow() override {
        if (position_ >= failAt_) return traits_type::eof();
        ++position_;
        byte_ = 'x';
        setg(&byte_, &byte_, &byte_ + 1);
        return traits_type::to_int_type(byte_);
    }
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                     std::ios_base::openmode) override {
        // This is 1 while a loaded byte is unread and 0 otherwise. With position_ at 5 and one
        // unread byte, the reader stands at 4, which is what a tell must return.
        const std::streamoff unread = egptr() - gptr();
        const std::streamoff base = direction == std::ios_base::end   ? length_
                                    : direction == std::ios_base::cur ? position_ - unread
                                                                      : 0;
        // Drops the loaded byte, so the next read goes through underflow at the new position.
        // Seeking to the end yields length_, though reads stop earlier; that is how the body
        // announces more than it delivers.
        setg(nullptr, nullptr, nullptr);
        position_ = base + offset;
        return pos_type(position_);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode mode) override {
        return seekoff(off_type(position), std::ios_base::beg, mode);
    }

private:
    const std::streamoff length_, failAt_;
    std::streamoff position_ = 0;
    char byte_ = 0;
};

class FailingStream : public std::iostream {
public:
    // Base classes are built before members, so the stream starts without a buffer and gets
    // buffer_ once that exists. Calling rdbuf also clears the error state that the null buffer
    // caused.
    FailingStream(std::streamoff length, std::streamoff failAt)
        : std::iostream(nullptr), buffer_(length, failAt) {
        rdbuf(&buffer_);
    }

private:
    FailingBody buffer_;
};

// A local read failure is not the network's: it fails at once, with one request on the wire.
TEST_F(StreamingUpload, BodyThatFailsPartWayIsNotRetried) {
    // The default plan injects no fault here; the proxy is used to count requests.
    velkora::test::FaultProxy proxy(S3Server().endpoint, velkora::test::FaultPlan{});
    ScopedEnv endpoint("AWS_ENDPOINT_URL", proxy.Endpoint());
    Aws::S3::Model::PutObjectRequest put;
    put.SetBucket(bucket_);
    put.SetKey("failing");
    // The body announces 3,145,728 bytes and stops after 102,400, so the request is already under
    // way when reading fails.
    put.SetBody(std::make_shared<FailingStream>(3 * 1024 * 1024, 100 * 1024));
    const auto outcome = GatewayClient().PutObject(put);
    ASSERT_FALSE(outcome.IsSuccess());
    EXPECT_EQ(outcome.GetError().GetMessage(),
              "The request body could not be read to its end; the request was abandoned.");
    EXPECT_FALSE(outcome.GetError().ShouldRetry());
    EXPECT_EQ(proxy.Requests(), 1);
}

}  // namespace
}  // namespace velkora::test
