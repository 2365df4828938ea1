#pragma once

#include <aws/core/auth/AWSCredentials.h>
#include <aws/core/client/AWSClient.h>
#include <aws/core/client/ClientConfiguration.h>
#include <aws/s3/S3ServiceClientModel.h>
#include <aws/s3/model/AbortMultipartUploadRequest.h>
#include <aws/s3/model/CompleteMultipartUploadRequest.h>
#include <aws/s3/model/CopyObjectRequest.h>
#include <aws/s3/model/CreateBucketRequest.h>
#include <aws/s3/model/CreateMultipartUploadRequest.h>
#include <aws/s3/model/DeleteBucketRequest.h>
#include <aws/s3/model/DeleteObjectRequest.h>
#include <aws/s3/model/GetObjectRequest.h>
#include <aws/s3/model/ListObjectsV2Request.h>
#include <aws/s3/model/PutObjectRequest.h>
#include <aws/s3/model/UploadPartRequest.h>

#include <memory>

namespace Aws {
namespace Internal {
class AnswerBody;
struct ClientContext;
struct S3Operation;
}  // namespace Internal

namespace S3 {

// One method per S3 operation, each synchronous on the calling thread. No method throws: every
// failure (service, network, a request refused before sending, lack of memory) is a failed
// outcome. Connections are shared process-wide, so a client per call costs no new handshake.
// The environment's settings (AWS_ENDPOINT_URL_S3, AWS_ENDPOINT_URL, AWS_CA_BUNDLE,
// AWS_MAX_ATTEMPTS) are read once, when the client is made.
class S3Client {
public:
    S3Client(const Aws::Auth::AWSCredentials& credentials,
             const Aws::Client::ClientConfiguration& configuration,
             Aws::Client::AWSAuthV4Signer::PayloadSigningPolicy signPayloads =
                 Aws::Client::AWSAuthV4Signer::PayloadSigningPolicy::Never,
             bool useVirtualAddressing = true);

    Model::ListBucketsOutcome ListBuckets() const;
    Model::CreateBucketOutcome CreateBucket(const Model::CreateBucketRequest& request) const;
    Model::DeleteBucketOutcome DeleteBucket(const Model::DeleteBucketRequest& request) const;
    Model::ListObjectsV2Outcome ListObjectsV2(const Model::ListObjectsV2Request& request) const;
    Model::GetObjectOutcome GetObject(const Model::GetObjectRequest& request) const;
    Model::PutObjectOutcome PutObject(const Model::PutObjectRequest& request) const;
    Model::CopyObjectOutcome CopyObject(const Model::CopyObjectRequest& request) const;
    Model::DeleteObjectOutcome DeleteObject(const Model::DeleteObjectRequest& request) const;
    Model::CreateMultipartUploadOutcome CreateMultipartUpload(
        const Model::CreateMultipartUploadRequest& request) const;
    Model::UploadPartOutcome UploadPart(const Model::UploadPartRequest& request) const;
    Model::CompleteMultipartUploadOutcome CompleteMultipartUpload(
        const Model::CompleteMultipartUploadRequest& request) const;
    Model::AbortMultipartUploadOutcome AbortMultipartUpload(
        const Model::AbortMultipartUploadRequest& request) const;

private:
    // The one way every operation reaches the service: on success, finish makes the operation's
    // outcome from the answer; a failure is the outcome itself. The first form keeps the
    // answer's body in memory and hands it to finish too.
    template <typename OutcomeType, typename Finish>
    OutcomeType Send(const Internal::S3Operation& operation, Finish&& finish) const;
    template <typename OutcomeType, typename Finish>
    OutcomeType Send(const Internal::S3Operation& operation, Internal::AnswerBody& body,
                     Finish&& finish) const;

    std::shared_ptr<const Internal::ClientContext> m_context;
};

}  // namespace S3
}  // namespace Aws
