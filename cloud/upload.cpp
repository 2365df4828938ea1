#include "cloud/upload.h"

#include <aws/s3/model/AbortMultipartUploadRequest.h>
#include <aws/s3/model/CompleteMultipartUploadRequest.h>
#include <aws/s3/model/CreateMultipartUploadRequest.h>
#include <aws/s3/model/PutObjectRequest.h>
#include <aws/s3/model/UploadPartRequest.h>

#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "cloud/part_plan.h"
#include "cloud/sdk_text.h"
#include "errors/plugin_error.h"
#include "sdk/src/part_runner.h"

namespace {

using Aws::S3::S3Error;
using Failure = std::optional<S3Error>;

constexpr const char16_t* kFileChanged = u"The file changed during the upload.";

Failure PutWhole(const Aws::S3::S3Client& client, const Aws::String& bucket, const Aws::String& key,
                 const UploadSource& source) {
    Aws::S3::Model::PutObjectRequest request;
    request.SetBucket(bucket);
    request.SetKey(key);
    request.SetBody(source.Section(0, source.Size()));
    auto outcome = client.PutObject(request);
    if (outcome.IsSuccess()) return std::nullopt;
    return outcome.GetError();
}

// The first failure of the parts running side by side.
class FirstFailure {
public:
    void Record(const S3Error& error) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_failure) m_failure = error;
    }
    Failure Take() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_failure;
    }

private:
    std::mutex m_mutex;
    Failure m_failure;
};

// Each part is sent (and retried) on its own; the parts are completed in order. Any failure
// aborts the upload, so no part is left stored.
Failure PutInParts(const Aws::S3::S3Client& client, const Aws::String& bucket,
                   const Aws::String& key, const UploadSource& source) {
    Aws::S3::Model::CreateMultipartUploadRequest create;
    create.SetBucket(bucket);
    create.SetKey(key);
    auto created = client.CreateMultipartUpload(create);
    if (!created.IsSuccess()) return created.GetError();
    const Aws::String& uploadId = created.GetResult().GetUploadId();

    const PartPlan plan = PlanParts(source.Size());
    std::vector<Aws::S3::Model::CompletedPart> parts(plan.count);
    FirstFailure failure;
    const bool sent = Aws::Internal::RunParts(plan.count, kPartsInFlight, [&](std::size_t index) {
        const std::uint64_t offset = index * plan.partSize;
        Aws::S3::Model::UploadPartRequest request;
        request.SetBucket(bucket);
        request.SetKey(key);
        request.SetUploadId(uploadId);
        request.SetPartNumber(static_cast<int>(index + 1));
        request.SetBody(source.Section(offset, std::min(plan.partSize, source.Size() - offset)));
        auto outcome = client.UploadPart(request);
        if (!outcome.IsSuccess()) {
            failure.Record(outcome.GetError());
            return false;
        }
        parts[index].SetPartNumber(static_cast<int>(index + 1));
        parts[index].SetETag(outcome.GetResult().GetETag());
        return true;
    });
    if (sent) {
        Aws::S3::Model::CompletedMultipartUpload completed;
        completed.SetParts(parts);
        Aws::S3::Model::CompleteMultipartUploadRequest complete;
        complete.SetBucket(bucket);
        complete.SetKey(key);
        complete.SetUploadId(uploadId);
        complete.SetMultipartUpload(completed);
        auto outcome = client.CompleteMultipartUpload(complete);
        if (outcome.IsSuccess()) return std::nullopt;
        failure.Record(outcome.GetError());
    }
    Aws::S3::Model::AbortMultipartUploadRequest abort;
    abort.SetBucket(bucket);
    abort.SetKey(key);
    abort.SetUploadId(uploadId);
    client.AbortMultipartUpload(abort);
    // A part that failed without saying why (a thread that could not run it) still fails.
    if (Failure first = failure.Take()) return first;
    return S3Error(Aws::S3::S3Errors::INTERNAL_FAILURE, "InternalFailure",
                   "A part of the upload could not be sent.", false);
}

bool IsTooLarge(const Failure& failure) {
    return failure && failure->GetExceptionName() == "EntityTooLarge";
}

}  // namespace

bool UploadObject(const Aws::S3::S3Client& client, const Aws::String& bucket,
                  const Aws::String& key, const UploadSource& source, const CString& path) {
    Failure failure = source.Size() > kSingleRequestLimit ? PutInParts(client, bucket, key, source)
                                                          : PutWhole(client, bucket, key, source);
    if (IsTooLarge(failure)) {
        failure = PutInParts(client, bucket, key, source);
    }
    if (!source.Unchanged(path)) {
        SetPluginError(kErrorCloudService, kFileChanged);
        return false;
    }
    if (const int readError = source.ReadError()) {
        SetPluginError(kErrorCloudService, CString(u"The file could not be read: ") +
                                               AnsiToWide(std::strerror(readError)));
        return false;
    }
    if (failure) {
        SetPluginError(kErrorCloudService, FromSdkText(failure->GetMessage()));
        return false;
    }
    return true;
}
