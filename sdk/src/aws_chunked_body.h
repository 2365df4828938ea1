// A body sent with the streaming signature (aws-chunked): the body is cut into chunks, and each
// chunk is hashed and signed as it is read, its signature chained on the one before it (the
// request's own signature for the first). The body is read once, never held whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

namespace Aws {
namespace Internal {

// The x-amz-content-sha256 value of such a request.
inline constexpr char kStreamingPayload[] = "STREAMING-AWS4-HMAC-SHA256-PAYLOAD";
// Every chunk but the last has this size: few signatures, little memory per request.
inline constexpr std::size_t kStreamingChunkSize = 1024 * 1024;

struct ChunkSigningContext {
    std::string signingKey;       // raw key of the request's scope
    std::string amzDate;          // the request's x-amz-date
    std::string credentialScope;  // "DATE/REGION/SERVICE/aws4_request"
    std::string seedSignature;    // the request's own signature
};

// The signature of a chunk, chained on the previous chunk's (the seed for the first); nullopt
// when a digest cannot be made.
std::optional<std::string> ChunkSignature(const ChunkSigningContext& signing,
                                          const std::string& previousSignature,
                                          std::string_view chunk);

// Bytes on the wire for a body of decodedLength bytes: every chunk's line, data and line break,
// and the final empty chunk.
std::int64_t AwsChunkedLength(std::int64_t decodedLength, std::size_t chunkSize);

// The framed body of the first decodedLength bytes of source, read from its start. A
// source that fails or ends early, or a chunk that cannot be signed, ends the framed body
// early, which the sender sees as a body shorter than its length. Seeking is only back to the
// start (a resend on a fresh connection); the source is rewound with it.
class AwsChunkedBody : public std::streambuf {
public:
    AwsChunkedBody(std::istream& source, std::int64_t decodedLength, std::size_t chunkSize,
                   ChunkSigningContext signing);
    AwsChunkedBody(const AwsChunkedBody&) = delete;
    AwsChunkedBody& operator=(const AwsChunkedBody&) = delete;

protected:
    int_type underflow() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                     std::ios_base::openmode mode) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode mode) override;

private:
    void Restart();
    // Frames the next chunk into m_frame; false when none is left, the source failed or the
    // chunk could not be signed.
    bool FrameNextChunk();

    std::istream& m_source;
    const std::int64_t m_decodedLength;
    const std::size_t m_chunkSize;
    const ChunkSigningContext m_signing;
    std::string m_previousSignature;
    std::int64_t m_unread = 0;        // decoded bytes not yet framed
    bool m_finalSent = false;         // the empty chunk is framed
    std::int64_t m_framedBefore = 0;  // wire bytes of the frames before m_frame
    std::string m_frame;              // the current chunk's line, data and line break
};

}  // namespace Internal
}  // namespace Aws
