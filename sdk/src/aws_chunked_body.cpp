/*
 * Turns a source stream into signed aws-chunked frames on demand. When a reader has drained the
 * current frame, underflow asks FrameNextChunk for another, which reads, hashes and signs a whole
 * chunk before any of its bytes are handed out. The last signature, the unread count and the
 * final-chunk flag carry over between frames, and Restart resets them together. AwsChunkedLength
 * works out the same frame sizes without reading, so the two must change together.
 */
#include "sdk/src/aws_chunked_body.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include "sdk/src/hashing.h"

namespace Aws {
namespace Internal {

namespace {

constexpr std::string_view kSignatureField = ";chunk-signature=";
constexpr std::string_view kLineBreak = "\r\n";
// A SHA-256 digest in hex: 32 bytes, two digits each.
constexpr std::size_t kSignatureLength = 64;

std::string HexLength(std::size_t length) {
    // Two digits per byte and the terminating null; 1,048,576 gives "100000" and 0 gives "0".
    char digits[2 * sizeof(std::size_t) + 1];
    std::snprintf(digits, sizeof(digits), "%zx", length);
    return digits;
}

std::int64_t FrameLength(std::size_t dataLength) {
    return static_cast<std::int64_t>(HexLength(dataLength).size() + kSignatureField.size() +
                                     kSignatureLength + kLineBreak.size() + dataLength +
                                     kLineBreak.size());
}

}  // namespace

std::optional<std::string> ChunkSignature(const ChunkSigningContext& signing,
                                          const std::string& previousSignature,
                                          std::string_view chunk) {
    const std::optional<std::string> emptyHash = Sha256Hex("");
    const std::optional<std::string> chunkHash = Sha256Hex(chunk);
    if (!emptyHash || !chunkHash) return std::nullopt;
    const std::string stringToSign = "AWS4-HMAC-SHA256-PAYLOAD\n" + signing.amzDate + '\n' +
                                     signing.credentialScope + '\n' + previousSignature + '\n' +
                                     *emptyHash + '\n' + *chunkHash;
    const std::optional<std::string> signature = HmacSha256(signing.signingKey, stringToSign);
    if (!signature) return std::nullopt;
    return LowerHex(*signature);
}

// For 100 bytes in chunks of 40, two full frames take 127 bytes each, the remaining 20 take 107
// and the empty chunk 86, 447 in all. chunkSize divides, so it must not be zero.
std::int64_t AwsChunkedLength(std::int64_t decodedLength, std::size_t chunkSize) {
    const auto size = static_cast<std::int64_t>(chunkSize);
    const std::int64_t fullChunks = decodedLength / size;
    const auto rest = static_cast<std::size_t>(decodedLength % size);
    return fullChunks * FrameLength(chunkSize) + (rest > 0 ? FrameLength(rest) : 0) +
           FrameLength(0);
}

AwsChunkedBody::AwsChunkedBody(std::istream& source, std::int64_t decodedLength,
                               std::size_t chunkSize, ChunkSigningContext signing)
    : m_source(source),
      m_decodedLength(decodedLength),
      m_chunkSize(chunkSize),
      m_signing(std::move(signing)) {
    // The source is not rewound here, so it must already stand at its start.
    Restart();
}

void AwsChunkedBody::Restart() {
    m_previousSignature = m_signing.seedSignature;
    m_unread = m_decodedLength;
    m_finalSent = false;
    m_framedBefore = 0;
    m_frame.clear();
    // With no readable area left, the next read goes to underflow and frames the first chunk anew.
    setg(nullptr, nullptr, nullptr);
}

bool AwsChunkedBody::FrameNextChunk() {
    if (m_finalSent) return false;
    const auto length = static_cast<std::size_t>(
        std::min<std::int64_t>(m_unread, static_cast<std::int64_t>(m_chunkSize)));
    // The chunk's line has a known length, so the data is read straight into its place in the
    // frame and the line written in front of it once the data is hashed.
    const std::string hexLength = HexLength(length);
    const std::size_t lineLength =
        hexLength.size() + kSignatureField.size() + kSignatureLength + kLineBreak.size();
    // Added before the resize, while m_frame still has the size of the frame just consumed.
    m_framedBefore += static_cast<std::int64_t>(m_frame.size());
    m_frame.resize(lineLength + length + kLineBreak.size());
    char* data = &m_frame[lineLength];
    if (length > 0) {
        m_source.read(data, static_cast<std::streamsize>(length));
        // A short read ends the body, as the chunk's line was sized for the full length.
        if (m_source.gcount() != static_cast<std::streamsize>(length)) return false;
    }
    m_unread -= static_cast<std::int64_t>(length);
    // The length is 0 once nothing is unread, so this frame is the closing empty chunk, signed
    // like the others.
    m_finalSent = length == 0;
    std::optional<std::string> signature =
        ChunkSignature(m_signing, m_previousSignature, std::string_view(data, length));
    if (!signature) return false;
    m_previousSignature = std::move(*signature);
    const std::string line =
        hexLength + std::string(kSignatureField) + m_previousSignature + std::string(kLineBreak);
    // The line is exactly lineLength bytes, so the data behind it stays where it was read.
    m_frame.replace(0, lineLength, line);
    m_frame.replace(lineLength + length, kLineBreak.size(), kLineBreak);
    return true;
}

AwsChunkedBody::int_type AwsChunkedBody::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (!FrameNextChunk()) {
        setg(nullptr, nullptr, nullptr);
        return traits_type::eof();
    }
    setg(m_frame.data(), m_frame.data(), m_frame.data() + m_frame.size());
    return traits_type::to_int_type(*gptr());
}

AwsChunkedBody::pos_type AwsChunkedBody::seekoff(off_type offset, std::ios_base::seekdir direction,
                                                 std::ios_base::openmode mode) {
    // Only the position itself (tellg) is answered; every move goes through seekpos.
    if (offset != 0 || direction != std::ios_base::cur || !(mode & std::ios_base::in)) {
        return pos_type(off_type(-1));
    }
    // The frames already consumed plus the bytes read of the current one.
    return pos_type(m_framedBefore + (gptr() - eback()));
}

AwsChunkedBody::pos_type AwsChunkedBody::seekpos(pos_type position, std::ios_base::openmode mode) {
    if (position != pos_type(0) || !(mode & std::ios_base::in)) return pos_type(off_type(-1));
    // A source left in a failed state would refuse the seek, so its state is cleared first.
    m_source.clear();
    m_source.seekg(0, std::ios_base::beg);
    // Checked before Restart, so a failed rewind leaves the framing state as it was.
    if (!m_source) return pos_type(off_type(-1));
    Restart();
    return pos_type(0);
}

}  // namespace Internal
}  // namespace Aws
