#include <aws/s3/S3Client.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "sdk/src/guarded.h"
#include "sdk/src/request_sender.h"
#include "sdk/src/response_buffer.h"
#include "sdk/src/xml.h"

namespace Aws {
namespace S3 {

namespace {

using Internal::AnswerBody;
using Internal::ClientSideError;
using Internal::Guarded;
using Internal::HttpAnswer;
using Internal::ResponseBuffer;
using Internal::S3Operation;
using Internal::SendS3Request;

// The most of an answer that is read as XML.
constexpr std::size_t kXmlBodyLimit = 64 * 1024 * 1024;

S3Error UnreadableAnswer() {
    return ClientSideError(S3Errors::INTERNAL_FAILURE, "InternalFailure",
                           "The service's answer could not be read.");
}

S3Operation Operation(const char* method, const Aws::String& bucket, const Aws::String& key) {
    S3Operation operation;
    operation.method = method;
    operation.bucket = bucket;
    operation.key = key;
    return operation;
}

}  // namespace

S3Client::S3Client(const Aws::Auth::AWSCredentials& credentials,
                   const Aws::Client::ClientConfiguration& configuration,
                   Aws::Client::AWSAuthV4Signer::PayloadSigningPolicy, bool useVirtualAddressing)
    : m_credentials(credentials),
      m_configuration(configuration),
      m_useVirtualAddressing(useVirtualAddressing) {}

Model::ListBucketsOutcome S3Client::ListBuckets() const {
    return Guarded<Model::ListBucketsOutcome>([&]() -> Model::ListBucketsOutcome {
        ResponseBuffer body;
        auto sent = SendS3Request({m_credentials, m_configuration, m_useVirtualAddressing},
                                  Operation("GET", "", ""), body);
        if (!sent.IsSuccess()) return sent.GetError();
        Model::ListBucketsResult result;
        if (!Internal::ParseListBuckets(body.ReadPrefix(kXmlBodyLimit), result)) {
            return UnreadableAnswer();
        }
        return result;
    });
}

Model::CreateBucketOutcome S3Client::CreateBucket(const Model::CreateBucketRequest& request) const {
    return Guarded<Model::CreateBucketOutcome>([&]() -> Model::CreateBucketOutcome {
        S3Operation operation = Operation("PUT", request.GetBucket(), "");
        std::istringstream configuration;
        if (request.CreateBucketConfigurationHasBeenSet()) {
            const auto& location = request.GetCreateBucketConfiguration().GetLocationConstraint();
            configuration.str(Internal::BuildCreateBucketConfigurationXml(
                Model::BucketLocationConstraintMapper::GetNameForBucketLocationConstraint(
                    location)));
            operation.body = &configuration;
        }
        ResponseBuffer body;
        auto sent = SendS3Request({m_credentials, m_configuration, m_useVirtualAddressing},
                                  operation, body);
        if (!sent.IsSuccess()) return sent.GetError();
        return Model::CreateBucketResult();
    });
}

Model::DeleteBucketOutcome S3Client::DeleteBucket(const Model::DeleteBucketRequest& request) const {
    return Guarded<Model::DeleteBucketOutcome>([&]() -> Model::DeleteBucketOutcome {
        ResponseBuffer body;
        auto sent = SendS3Request({m_credentials, m_configuration, m_useVirtualAddressing},
                                  Operation("DELETE", request.GetBucket(), ""), body);
        if (!sent.IsSuccess()) return sent.GetError();
        return Aws::NoResult();
    });
}

Model::ListObjectsV2Outcome S3Client::ListObjectsV2(
    const Model::ListObjectsV2Request& request) const {
    return Guarded<Model::ListObjectsV2Outcome>([&]() -> Model::ListObjectsV2Outcome {
        S3Operation operation = Operation("GET", request.GetBucket(), "");
        operation.query.emplace_back("list-type", "2");
        if (request.PrefixHasBeenSet()) operation.query.emplace_back("prefix", request.GetPrefix());
        if (request.DelimiterHasBeenSet()) {
            operation.query.emplace_back("delimiter", request.GetDelimiter());
        }
        if (request.MaxKeysHasBeenSet()) {
            operation.query.emplace_back("max-keys", std::to_string(request.GetMaxKeys()));
        }
        if (request.ContinuationTokenHasBeenSet()) {
            operation.query.emplace_back("continuation-token", request.GetContinuationToken());
        }
        ResponseBuffer body;
        auto sent = SendS3Request({m_credentials, m_configuration, m_useVirtualAddressing},
                                  operation, body);
        if (!sent.IsSuccess()) return sent.GetError();
        Model::ListObjectsV2Result result;
        if (!Internal::ParseListObjectsV2(body.ReadPrefix(kXmlBodyLimit), result)) {
            return UnreadableAnswer();
        }
        return result;
    });
}

Model::GetObjectOutcome S3Client::GetObject(const Model::GetObjectRequest& request) const {
    return Guarded<Model::GetObjectOutcome>([&]() -> Model::GetObjectOutcome {
        S3Operation operation = Operation("GET", request.GetBucket(), request.GetKey());
        if (request.RangeHasBeenSet()) operation.headers.emplace_back("range", request.GetRange());
        if (request.IfMatchHasBeenSet()) {
            operation.headers.emplace_back("if-match", request.GetIfMatch());
        }
        const Aws::IOStreamFactory& factory = request.GetResponseStreamFactory();
        auto buffer = std::make_unique<ResponseBuffer>();
        AnswerBody body =
            factory ? AnswerBody(*buffer, factory, request.GetHeadersReceivedEventHandler())
                    : AnswerBody(*buffer);
        auto sent = SendS3Request({m_credentials, m_configuration, m_useVirtualAddressing},
                                  operation, body);
        if (!sent.IsSuccess()) return sent.GetError();
        const HttpAnswer& answer = sent.GetResult();
        Model::GetObjectResult result;
        result.SetETag(answer.Header("etag"));
        result.SetContentLength(std::atoll(answer.Header("content-length").c_str()));
        result.SetContentRange(answer.Header("content-range"));
        if (factory) {
            std::unique_ptr<Aws::IOStream> stream = body.TakeStream(answer);
            if (!stream) return Internal::ResponseStreamError();
            result.ReplaceBody(std::move(stream));
        } else {
            buffer->pubseekpos(0, std::ios_base::in);
            result.ReplaceBody(std::move(buffer));
        }
        return Model::GetObjectOutcome(std::move(result));
    });
}

Model::PutObjectOutcome S3Client::PutObject(const Model::PutObjectRequest& request) const {
    return Guarded<Model::PutObjectOutcome>([&]() -> Model::PutObjectOutcome {
        S3Operation operation = Operation("PUT", request.GetBucket(), request.GetKey());
        operation.headers.emplace_back("content-type", request.GetContentType());
        operation.body = request.GetBody().get();
        operation.streamedPayload = true;
        ResponseBuffer body;
        auto sent = SendS3Request({m_credentials, m_configuration, m_useVirtualAddressing},
                                  operation, body);
        if (!sent.IsSuccess()) return sent.GetError();
        Model::PutObjectResult result;
        result.SetETag(sent.GetResult().Header("etag"));
        return result;
    });
}

Model::CopyObjectOutcome S3Client::CopyObject(const Model::CopyObjectRequest& request) const {
    return Guarded<Model::CopyObjectOutcome>([&]() -> Model::CopyObjectOutcome {
        S3Operation operation = Operation("PUT", request.GetBucket(), request.GetKey());
        operation.headers.emplace_back("x-amz-copy-source", request.GetCopySource());
        operation.errorMayComeWithSuccess = true;
        ResponseBuffer body;
        auto sent = SendS3Request({m_credentials, m_configuration, m_useVirtualAddressing},
                                  operation, body);
        if (!sent.IsSuccess()) return sent.GetError();
        // The copy may have been made, but nothing says so: report it as not done.
        if (!Internal::IsCopyObjectResult(body.ReadPrefix(kXmlBodyLimit))) {
            return UnreadableAnswer();
        }
        return Model::CopyObjectResult();
    });
}

Model::DeleteObjectOutcome S3Client::DeleteObject(const Model::DeleteObjectRequest& request) const {
    return Guarded<Model::DeleteObjectOutcome>([&]() -> Model::DeleteObjectOutcome {
        ResponseBuffer body;
        auto sent = SendS3Request({m_credentials, m_configuration, m_useVirtualAddressing},
                                  Operation("DELETE", request.GetBucket(), request.GetKey()), body);
        if (!sent.IsSuccess()) return sent.GetError();
        return Model::DeleteObjectResult();
    });
}

Model::CreateMultipartUploadOutcome S3Client::CreateMultipartUpload(
    const Model::CreateMultipartUploadRequest& request) const {
    return Guarded<Model::CreateMultipartUploadOutcome>(
        [&]() -> Model::CreateMultipartUploadOutcome {
            S3Operation operation = Operation("POST", request.GetBucket(), request.GetKey());
            operation.query.emplace_back("uploads", "");
            operation.headers.emplace_back("content-type", request.GetContentType());
            ResponseBuffer body;
            auto sent = SendS3Request({m_credentials, m_configuration, m_useVirtualAddressing},
                                      operation, body);
            if (!sent.IsSuccess()) return sent.GetError();
            const std::optional<std::string> uploadId =
                Internal::ParseUploadId(body.ReadPrefix(kXmlBodyLimit));
            if (!uploadId) return UnreadableAnswer();
            Model::CreateMultipartUploadResult result;
            result.SetUploadId(*uploadId);
            return result;
        });
}

Model::UploadPartOutcome S3Client::UploadPart(const Model::UploadPartRequest& request) const {
    return Guarded<Model::UploadPartOutcome>([&]() -> Model::UploadPartOutcome {
        S3Operation operation = Operation("PUT", request.GetBucket(), request.GetKey());
        operation.query.emplace_back("partNumber", std::to_string(request.GetPartNumber()));
        operation.query.emplace_back("uploadId", request.GetUploadId());
        operation.body = request.GetBody().get();
        operation.streamedPayload = true;
        ResponseBuffer body;
        auto sent = SendS3Request({m_credentials, m_configuration, m_useVirtualAddressing},
                                  operation, body);
        if (!sent.IsSuccess()) return sent.GetError();
        Model::UploadPartResult result;
        result.SetETag(sent.GetResult().Header("etag"));
        return result;
    });
}

Model::CompleteMultipartUploadOutcome S3Client::CompleteMultipartUpload(
    const Model::CompleteMultipartUploadRequest& request) const {
    return Guarded<Model::CompleteMultipartUploadOutcome>(
        [&]() -> Model::CompleteMultipartUploadOutcome {
            S3Operation operation = Operation("POST", request.GetBucket(), request.GetKey());
            operation.query.emplace_back("uploadId", request.GetUploadId());
            operation.headers.emplace_back("content-type", "application/xml");
            operation.errorMayComeWithSuccess = true;
            std::istringstream parts(
                Internal::BuildCompleteMultipartUploadXml(request.GetMultipartUpload()));
            operation.body = &parts;
            ResponseBuffer body;
            auto sent = SendS3Request({m_credentials, m_configuration, m_useVirtualAddressing},
                                      operation, body);
            if (!sent.IsSuccess()) return sent.GetError();
            if (!Internal::IsCompleteMultipartUploadResult(body.ReadPrefix(kXmlBodyLimit))) {
                return UnreadableAnswer();
            }
            return Model::CompleteMultipartUploadResult();
        });
}

Model::AbortMultipartUploadOutcome S3Client::AbortMultipartUpload(
    const Model::AbortMultipartUploadRequest& request) const {
    return Guarded<Model::AbortMultipartUploadOutcome>([&]() -> Model::AbortMultipartUploadOutcome {
        S3Operation operation = Operation("DELETE", request.GetBucket(), request.GetKey());
        operation.query.emplace_back("uploadId", request.GetUploadId());
        ResponseBuffer body;
        auto sent = SendS3Request({m_credentials, m_configuration, m_useVirtualAddressing},
                                  operation, body);
        if (!sent.IsSuccess()) return sent.GetError();
        return Model::AbortMultipartUploadResult();
    });
}

}  // namespace S3
}  // namespace Aws
