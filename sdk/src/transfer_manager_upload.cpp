/*
 * Uploads one object of known length to S3, either as a single PUT or as a multipart upload whose
 * parts run side by side. UploadFile picks the way by length and turns to parts when the service
 * answers that the object is too large. The multipart path creates an upload, sends the parts
 * under its id, then completes it, or aborts it after a failure. The steps share one UploadTarget
 * and report through an optional error, where an empty value means success.
 */
#include <aws/s3/model/AbortMultipartUploadRequest.h>
#include <aws/s3/model/CompleteMultipartUploadRequest.h>
#include <aws/s3/model/CreateMultipartUploadRequest.h>
#include <aws/s3/model/PutObjectRequest.h>
#include <aws/s3/model/UploadPartRequest.h>
#include <aws/transfer/TransferManager.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "sdk/src/first_failure.h"
#include "sdk/src/guarded.h"
#include "sdk/src/part_plan.h"
#include "sdk/src/part_runner.h"

namespace Aws {
namespace Transfer {

namespace {

using Aws::Internal::FirstFailure;
using Aws::S3::S3Error;
using Failure = std::optional<S3Error>;

// Holds references only, so the client, the strings and the callback must outlive it. UploadFile
// builds it on its stack and uses it within that call.
struct UploadTarget {
    const Aws::S3::S3Client& client;
    const Aws::String& bucket;
    const Aws::String& key;
    std::uint64_t contentLength;
    const CreateUploadStreamCallback& readFromStream;
};

Failure PutWhole(const UploadTarget& target) {
    Aws::S3::Model::PutObjectRequest request;
    request.SetBucket(target.bucket);
    request.SetKey(target.key);
    request.SetBody(target.readFromStream(0, target.contentLength));
    auto outcome = target.client.PutObject(request);
    if (outcome.IsSuccess()) return std::nullopt;
    return outcome.GetError();
}

void Abort(const UploadTarget& target, const Aws::String& uploadId) {
    Aws::S3::Model::AbortMultipartUploadRequest abort;
    abort.SetBucket(target.bucket);
    abort.SetKey(target.key);
    abort.SetUploadId(uploadId);
    // The outcome is dropped: the caller is told of the failure that led here, not of a failed
    // abort.
    target.client.AbortMultipartUpload(abort);
}

// Each part is sent (and retried) on its own; the parts are completed in order. Any failure
// aborts the upload, so no part is left stored.
Failure PutInParts(const UploadTarget& target) {
    Aws::S3::Model::CreateMultipartUploadRequest create;
    create.SetBucket(target.bucket);
    create.SetKey(target.key);
    auto created = target.client.CreateMultipartUpload(create);
    if (!created.IsSuccess()) return created.GetError();
    const Aws::String& uploadId = created.GetResult().GetUploadId();

    const Internal::PartPlan plan = Internal::PlanParts(target.contentLength);
    // Sized before the parts start, so each call fills the slot of its own index and the list
    // stays in part order whichever part ends first.
    std::vector<Aws::S3::Model::CompletedPart> parts(plan.count);
    FirstFailure failure;
    const bool sent =
        Internal::RunParts(plan.count, Internal::kPartsInFlight, [&](std::size_t index) {
            // With a length of 20 and a part size of 8, the offsets are 0, 8 and 16, and the last
            // part takes min(8, 4) = 4 bytes.
            const std::uint64_t offset = index * plan.partSize;
            Aws::S3::Model::UploadPartRequest request;
            request.SetBucket(target.bucket);
            request.SetKey(target.key);
            request.SetUploadId(uploadId);
            // S3 counts parts from 1, the index from 0.
            request.SetPartNumber(static_cast<int>(index + 1));
            request.SetBody(target.readFromStream(
                offset, std::min(plan.partSize, target.contentLength - offset)));
            auto outcome = target.client.UploadPart(request);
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
        complete.SetBucket(target.bucket);
        complete.SetKey(target.key);
        complete.SetUploadId(uploadId);
        complete.SetMultipartUpload(completed);
        auto outcome = target.client.CompleteMultipartUpload(complete);
        if (outcome.IsSuccess()) return std::nullopt;
        failure.Record(outcome.GetError());
    }
    // Reached after a failed part or a failed completion, since success has already returned.
    Abort(target, uploadId);
    // A part that failed without saying why (a thread that could not run it) still fails.
    if (Failure first = failure.Error()) return first;
    return S3Error(Aws::S3::S3Errors::INTERNAL_FAILURE, "InternalFailure",
                   "A part of the upload could not be sent.", false);
}

bool IsTooLarge(const Failure& failure) {
    return failure && failure->GetExceptionName() == "EntityTooLarge";
}

}  // namespace

UploadOutcome TransferManager::UploadFile(const Aws::String& bucketName, const Aws::String& keyName,
                                          std::uint64_t contentLength,
                                          const CreateUploadStreamCallback& readFromStream) const {
    return Internal::Guarded<UploadOutcome>([&]() -> UploadOutcome {
        const UploadTarget target{m_client, bucketName, keyName, contentLength, readFromStream};
        // A length equal to the limit still goes as one request.
        Failure failure =
            contentLength > Internal::kSingleRequestLimit ? PutInParts(target) : PutWhole(target);
        // The parts read the source again from offset 0, so the callback must be able to give the
        // same bytes a second time.
        if (IsTooLarge(failure)) failure = PutInParts(target);
        if (failure) return *failure;
        return Aws::NoResult();
    });
}

}  // namespace Transfer
}  // namespace Aws
