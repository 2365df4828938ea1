#include <aws/transfer/TransferManager.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

#include "sdk/src/content_range.h"
#include "sdk/src/guarded.h"
#include "sdk/src/part_runner.h"
#include "sdk/src/part_stream.h"
#include "sdk/src/request_sender.h"

namespace Aws {
namespace Transfer {

namespace {

using Aws::Internal::ClientSideError;
using Aws::Internal::ContentRange;
using Aws::Internal::DownloadTarget;
using Aws::Internal::PartRange;
using Aws::Internal::PartStream;
using Aws::S3::S3Error;
using Aws::S3::S3Errors;

S3Error UnexpectedAnswer(const char* what) {
    return ClientSideError(S3Errors::INTERNAL_FAILURE, "UnexpectedAnswer",
                           std::string("The download was stopped: ") + what);
}

// The first failure of the parts running side by side; the others only follow from it.
class FirstFailure {
public:
    void Record(const S3Error& error) {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_error) m_error = error;
    }
    const S3Error& Error() const { return *m_error; }

private:
    std::mutex m_lock;
    std::optional<S3Error> m_error;
};

class Download {
public:
    Download(const Aws::S3::S3Client& client, const Aws::String& bucket, const Aws::String& key,
             const CreateDownloadStreamCallback& writeToStream)
        : m_client(client), m_bucket(bucket), m_key(key), m_target(writeToStream) {}

    DownloadOutcome Run() {
        PartRange first;
        Aws::S3::Model::GetObjectOutcome answer =
            Get(first, Internal::RangeHeader(0, TransferManager::kParallelThreshold), "");
        // An empty object has no byte to range over: the service refuses any range of it.
        if (!answer.IsSuccess() &&
            answer.GetError().GetResponseCode() ==
                Aws::Http::HttpResponseCode::REQUESTED_RANGE_NOT_SATISFIABLE) {
            answer = Get(first, "", "");
        }
        if (!answer.IsSuccess()) return answer.GetError();
        const Aws::S3::Model::GetObjectResult& result = answer.GetResult();
        if (result.GetContentRange().empty()) {
            // The whole object came in one answer, checked against its length by the client.
            return Finish(first.written);
        }
        const std::optional<ContentRange> range =
            Internal::ParseContentRange(result.GetContentRange());
        if (!range || range->first != 0 || first.written != range->last + 1) {
            return UnexpectedAnswer("the first part's range is not the one asked for.");
        }
        if (range->total > first.written) {
            if (result.GetETag().empty()) {
                return UnexpectedAnswer("the object has no ETag to hold its parts together.");
            }
            if (const std::optional<S3Error> failed =
                    GetRest(first.written, range->total, result.GetETag())) {
                return *failed;
            }
        }
        return Finish(range->total);
    }

private:
    Aws::S3::Model::GetObjectOutcome Get(PartRange& part, const Aws::String& range,
                                         const Aws::String& eTag) {
        Aws::S3::Model::GetObjectRequest request;
        request.SetBucket(m_bucket);
        request.SetKey(m_key);
        request.SetRange(range);
        request.SetIfMatch(eTag);
        request.SetResponseStreamFactory(
            [this, &part]() -> Aws::IOStream* { return new PartStream(m_target, part); });
        return m_client.GetObject(request);
    }

    // The bytes [from, total) in parts side by side; the error of the first part that failed.
    std::optional<S3Error> GetRest(std::uint64_t from, std::uint64_t total,
                                   const Aws::String& eTag) {
        std::vector<PartRange> parts;
        for (std::uint64_t offset = from; offset < total; offset += TransferManager::kPartSize) {
            PartRange part;
            part.offset = offset;
            part.length = std::min(TransferManager::kPartSize, total - offset);
            parts.push_back(part);
        }
        FirstFailure failure;
        const bool done = Internal::RunParts(
            parts.size(), TransferManager::kMaxConnections, [&](std::size_t index) {
                PartRange& part = parts[index];
                const auto answer =
                    Get(part, Internal::RangeHeader(part.offset, part.length), eTag);
                if (!answer.IsSuccess()) {
                    failure.Record(answer.GetError());
                    return false;
                }
                if (part.written != part.length) {
                    failure.Record(UnexpectedAnswer("a part is not as long as its range."));
                    return false;
                }
                return true;
            });
        if (done) return std::nullopt;
        return failure.Error();
    }

    DownloadOutcome Finish(std::uint64_t total) {
        if (!m_target.Finish()) return Internal::ResponseStreamError();
        return DownloadResult(total);
    }

    const Aws::S3::S3Client& m_client;
    const Aws::String& m_bucket;
    const Aws::String& m_key;
    DownloadTarget m_target;
};

}  // namespace

DownloadOutcome TransferManager::DownloadFile(
    const Aws::String& bucketName, const Aws::String& keyName,
    const CreateDownloadStreamCallback& writeToStream) const {
    return Internal::Guarded<DownloadOutcome>(
        [&] { return Download(m_client, bucketName, keyName, writeToStream).Run(); });
}

}  // namespace Transfer
}  // namespace Aws
