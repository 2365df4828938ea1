#pragma once

#include <aws/core/NoResult.h>
#include <aws/core/utils/Outcome.h>
#include <aws/core/utils/memory/stl/AWSStreamFwd.h>
#include <aws/core/utils/memory/stl/AWSString.h>
#include <aws/s3/S3Client.h>
#include <aws/s3/S3Errors.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace Aws {
namespace Transfer {

// Called at most once, when the first successful answer starts, for the stream that receives
// the whole body; null when none can be made. The caller keeps owning the stream. It is written
// at the offsets of the parts (seekp, then write), from one thread at a time.
using CreateDownloadStreamCallback = std::function<Aws::IOStream*()>;

// Called for every request body of an upload, from the threads of the call side by side: a
// stream of exactly the length bytes of the content from offset, read from its start. A stream
// that fails or ends early fails its request.
using CreateUploadStreamCallback =
    std::function<std::shared_ptr<Aws::IOStream>(std::uint64_t offset, std::uint64_t length)>;

using UploadOutcome = Aws::Utils::Outcome<Aws::NoResult, Aws::S3::S3Error>;

class DownloadResult {
public:
    DownloadResult() = default;
    explicit DownloadResult(std::uint64_t bytesTotalSize) : m_bytesTotalSize(bytesTotalSize) {}
    // The object's size: a stream that held bytes before the download is to be cut to it.
    std::uint64_t GetBytesTotalSize() const { return m_bytesTotalSize; }

private:
    std::uint64_t m_bytesTotalSize = 0;
};

using DownloadOutcome = Aws::Utils::Outcome<DownloadResult, Aws::S3::S3Error>;

// Large downloads in ranged parts side by side, as the SDK's transfer manager makes them, here
// synchronous on the calling thread and the threads of the call. The first request asks for the
// first kParallelThreshold bytes and learns the object's size and ETag from its headers; from
// then on, beside its body, the rest comes in parts (at least kPartSize, shared out over the
// other connections, up to kMaxConnections in all), every one with If-Match on that ETag, so an
// object replaced meanwhile fails the download instead of mixing two versions; a later attempt
// of the first request must name the same version. Each request is retried on its own by the
// client's retry strategy; no part is held in memory.
class TransferManager {
public:
    static constexpr std::uint64_t kParallelThreshold = 16 * 1024 * 1024;
    static constexpr std::uint64_t kPartSize = 8 * 1024 * 1024;
    static constexpr std::size_t kMaxConnections = 10;

    explicit TransferManager(const Aws::S3::S3Client& client) : m_client(client) {}

    // Never throws. Up to the single-request limit (5 GiB) the content goes in one PutObject, so
    // that its ETag stays the MD5 of the content; above it, or when the service refuses the one
    // request as too large, in a multipart upload: parts of at least 8 MiB and never more than
    // 10,000, up to 8 side by side, each retried on its own, completed in order. Any failure
    // aborts the multipart upload, so no part is left stored; the first failure is the answer.
    UploadOutcome UploadFile(const Aws::String& bucketName, const Aws::String& keyName,
                             std::uint64_t contentLength,
                             const CreateUploadStreamCallback& readFromStream) const;

    // Never throws. A stream that could not be made or refused bytes fails the download at once
    // with the ResponseStreamFailure error; a service or network failure with its own error.
    DownloadOutcome DownloadFile(const Aws::String& bucketName, const Aws::String& keyName,
                                 const CreateDownloadStreamCallback& writeToStream) const;

private:
    const Aws::S3::S3Client& m_client;
};

}  // namespace Transfer
}  // namespace Aws
