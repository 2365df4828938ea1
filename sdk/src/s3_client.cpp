/*
 * Turns each bucket or object call into an S3Operation, sends it through SendS3Request and builds
 * an outcome from the answer. The calls share one pattern: inside Guarded they fill the operation
 * from the request's fields, then give Send a lambda that runs after a successful send. Most read
 * the answer through a ResponseBuffer that lives as long as the send; GetObject makes its own,
 * because the body has to outlive the call. An operation holds its request body as a plain
 * pointer, so the stream behind it must live until Send returns.
 */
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
using Internal::ClientContext;
using Internal::ClientSideError;
using Internal::Guarded;
using Internal::HttpAnswer;
using Internal::ResponseBuffer;
using Internal::S3Operation;
using Internal::SendS3Request;

// The most of an answer that is read as XML.
constexpr std::size_t kXmlBodyLimit = 64 * 1024 * 1024;

// Used when the send itself succeeded but the body is not the XML the call needs, so the caller
// gets a failure instead of an empty result that looks real.
S3Error UnreadableAnswer() {
    return ClientSideError(S3Errors::INTERNAL_FAILURE, "InternalFailure",
                           "The service's answer could not be read.");
}

// Sets the three parts that the calls have in common; query, headers, body and flags keep their
// defaults until the caller changes them. An empty key stands for a call on the bucket itself, and
// an empty bucket as well for a call on the whole account, as in ListBuckets.
S3Operation Operation(const char* method, const Aws::String& bucket, const Aws::String& key) {
    S3Operation operation;
    operation.method = method;
    operation.bucket = bucket;
    operation.key = key;
    return operation;
}

}  // namespace

// The environment is read once, here, so a later change of a variable does not reach this client.
// The context is const from then on, while the signing clock belongs to the process and can still
// be corrected.
S3Client::S3Client(const Aws::Auth::AWSCredentials& credentials,
                   const Aws::Client::ClientConfiguration& configuration,
                   Aws::Client::AWSAuthV4Signer::PayloadSigningPolicy, bool useVirtualAddressing)
    : m_context(std::make_shared<const ClientContext>(
          ClientContext{credentials, configuration, useVirtualAddressing,
                        Internal::ReadEnvironmentSettings(), Internal::ProcessSigningClock()})) {}

// A failed send returns its error at once and finish is not called, so a finish lambda may assume
// a successful answer. The body is the caller's, because finish may still need to take something
// out of it.
template <typename OutcomeType, typename Finish>
OutcomeType S3Client::Send(const S3Operation& operation, AnswerBody& body, Finish&& finish) const {
    auto sent = SendS3Request(*m_context, operation, body);
    if (!sent.IsSuccess()) return sent.GetError();
    return finish(sent.GetResult());
}

// For calls that keep nothing of the raw body. The buffer is local and gone when this returns, so
// finish must copy what it needs into its result and must not keep a reference to it.
template <typename OutcomeType, typename Finish>
OutcomeType S3Client::Send(const S3Operation& operation, Finish&& finish) const {
    ResponseBuffer buffer;
    AnswerBody body(buffer);
    return Send<OutcomeType>(operation, body, [&](const HttpAnswer& answer) -> OutcomeType {
        return finish(answer, buffer);
    });
}

Model::ListBucketsOutcome S3Client::ListBuckets() const {
    using Outcome = Model::ListBucketsOutcome;
    return Guarded<Outcome>([&]() -> Outcome {
        return Send<Outcome>(
            Operation("GET", "", ""), [](const HttpAnswer&, const ResponseBuffer& body) -> Outcome {
                Model::ListBucketsResult result;
                // ReadPrefix returns at most kXmlBodyLimit, 67,108,864 bytes, so a longer answer
                // reaches the parser cut off at that point. It does not move the read position.
                if (!Internal::ParseListBuckets(body.ReadPrefix(kXmlBodyLimit), result)) {
                    return UnreadableAnswer();
                }
                return result;
            });
    });
}

Model::CreateBucketOutcome S3Client::CreateBucket(const Model::CreateBucketRequest& request) const {
    using Outcome = Model::CreateBucketOutcome;
    return Guarded<Outcome>([&]() -> Outcome {
        S3Operation operation = Operation("PUT", request.GetBucket(), "");
        // Declared outside the condition because operation.body only points to it: it must still
        // exist when Send reads it below.
        std::istringstream configuration;
        if (request.CreateBucketConfigurationHasBeenSet()) {
            const auto& location = request.GetCreateBucketConfiguration().GetLocationConstraint();
            configuration.str(Internal::BuildCreateBucketConfigurationXml(
                Model::BucketLocationConstraintMapper::GetNameForBucketLocationConstraint(
                    location)));
            operation.body = &configuration;
        }
        // The successful send is the whole result; nothing is read from the headers or the body.
        return Send<Outcome>(operation, [](const HttpAnswer&, const ResponseBuffer&) -> Outcome {
            return Model::CreateBucketResult();
        });
    });
}

Model::DeleteBucketOutcome S3Client::DeleteBucket(const Model::DeleteBucketRequest& request) const {
    using Outcome = Model::DeleteBucketOutcome;
    return Guarded<Outcome>([&]() -> Outcome {
        return Send<Outcome>(
            Operation("DELETE", request.GetBucket(), ""),
            [](const HttpAnswer&, const ResponseBuffer&) -> Outcome { return Aws::NoResult(); });
    });
}

Model::ListObjectsV2Outcome S3Client::ListObjectsV2(
    const Model::ListObjectsV2Request& request) const {
    using Outcome = Model::ListObjectsV2Outcome;
    return Guarded<Outcome>([&]() -> Outcome {
        S3Operation operation = Operation("GET", request.GetBucket(), "");
        // Selects the second version of the listing; without it the service would answer in the
        // older format, which pages differently.
        operation.query.emplace_back("list-type", "2");
        // Optional fields go out only when the caller set them, so the service's own defaults
        // apply to the others. A prefix set to an empty string still counts as set and is sent.
        if (request.PrefixHasBeenSet()) operation.query.emplace_back("prefix", request.GetPrefix());
        if (request.DelimiterHasBeenSet()) {
            operation.query.emplace_back("delimiter", request.GetDelimiter());
        }
        if (request.MaxKeysHasBeenSet()) {
            operation.query.emplace_back("max-keys", std::to_string(request.GetMaxKeys()));
        }
        // One call fetches one page. To go on, the caller passes the token from the previous
        // page's result in a new request.
        if (request.ContinuationTokenHasBeenSet()) {
            operation.query.emplace_back("continuation-token", request.GetContinuationToken());
        }
        return Send<Outcome>(
            operation, [](const HttpAnswer&, const ResponseBuffer& body) -> Outcome {
                Model::ListObjectsV2Result result;
                if (!Internal::ParseListObjectsV2(body.ReadPrefix(kXmlBodyLimit), result)) {
                    return UnreadableAnswer();
                }
                return result;
            });
    });
}

// The body reaches the caller in one of two ways: with a response stream factory, it is in the
// stream that the factory supplies; without one, the ResponseBuffer itself becomes the result's
// body, so nothing is copied.
Model::GetObjectOutcome S3Client::GetObject(const Model::GetObjectRequest& request) const {
    using Outcome = Model::GetObjectOutcome;
    return Guarded<Outcome>([&]() -> Outcome {
        S3Operation operation = Operation("GET", request.GetBucket(), request.GetKey());
        if (request.RangeHasBeenSet()) operation.headers.emplace_back("range", request.GetRange());
        if (request.IfMatchHasBeenSet()) {
            operation.headers.emplace_back("if-match", request.GetIfMatch());
        }
        const Aws::IOStreamFactory& factory = request.GetResponseStreamFactory();
        // On the heap, unlike the buffer in Send, because its ownership may pass to the result.
        // Moving the pointer leaves the buffer at the same address, so the reference given to body
        // stays valid.
        auto buffer = std::make_unique<ResponseBuffer>();
        AnswerBody body =
            factory ? AnswerBody(*buffer, factory, request.GetHeadersReceivedEventHandler())
                    : AnswerBody(*buffer);
        return Send<Outcome>(operation, body, [&](const HttpAnswer& answer) -> Outcome {
            Model::GetObjectResult result;
            result.SetETag(answer.Header("etag"));
            // This is the length of this answer, not of the object: a range of "bytes=0-99" on a
            // larger object gives 100. Text that does not start with a number gives 0.
            result.SetContentLength(std::atoll(answer.Header("content-length").c_str()));
            result.SetContentRange(answer.Header("content-range"));
            if (factory) {
                std::unique_ptr<Aws::IOStream> stream = body.TakeStream(answer);
                if (!stream) return Internal::ResponseStreamError();
                result.ReplaceBody(std::move(stream));
            } else {
                // Puts the reader at the first byte. It must come before the next line, which
                // gives the buffer away.
                buffer->pubseekpos(0, std::ios_base::in);
                result.ReplaceBody(std::move(buffer));
            }
            // Moved because the result owns the body stream.
            return Outcome(std::move(result));
        });
    });
}

Model::PutObjectOutcome S3Client::PutObject(const Model::PutObjectRequest& request) const {
    using Outcome = Model::PutObjectOutcome;
    return Guarded<Outcome>([&]() -> Outcome {
        S3Operation operation = Operation("PUT", request.GetBucket(), request.GetKey());
        operation.headers.emplace_back("content-type", request.GetContentType());
        // Borrowed from the request, which keeps ownership, so the request must stay alive and its
        // stream untouched by others until the call returns.
        operation.body = request.GetBody().get();
        // Set for the bodies that come from the caller's stream, here and in UploadPart; the small
        // XML bodies built in this client leave it unset.
        operation.streamedPayload = true;
        return Send<Outcome>(operation,
                             [](const HttpAnswer& answer, const ResponseBuffer&) -> Outcome {
                                 Model::PutObjectResult result;
                                 result.SetETag(answer.Header("etag"));
                                 return result;
                             });
    });
}

Model::CopyObjectOutcome S3Client::CopyObject(const Model::CopyObjectRequest& request) const {
    using Outcome = Model::CopyObjectOutcome;
    return Guarded<Outcome>([&]() -> Outcome {
        S3Operation operation = Operation("PUT", request.GetBucket(), request.GetKey());
        // The source travels in this header, while the bucket and key of the operation name the
        // destination.
        operation.headers.emplace_back("x-amz-copy-source", request.GetCopySource());
        // The service can send a success status first and report a failed copy in the body, so the
        // status alone does not settle the outcome.
        operation.errorMayComeWithSuccess = true;
        return Send<Outcome>(
            operation, [](const HttpAnswer&, const ResponseBuffer& body) -> Outcome {
                // The copy may have been made, but nothing says so: report it as not done.
                if (!Internal::IsCopyObjectResult(body.ReadPrefix(kXmlBodyLimit))) {
                    return UnreadableAnswer();
                }
                return Model::CopyObjectResult();
            });
    });
}

Model::DeleteObjectOutcome S3Client::DeleteObject(const Model::DeleteObjectRequest& request) const {
    using Outcome = Model::DeleteObjectOutcome;
    return Guarded<Outcome>([&]() -> Outcome {
        // S3 also reports success for a key that does not exist, so a good outcome does not show
        // that an object was there.
        return Send<Outcome>(Operation("DELETE", request.GetBucket(), request.GetKey()),
                             [](const HttpAnswer&, const ResponseBuffer&) -> Outcome {
                                 return Model::DeleteObjectResult();
                             });
    });
}

Model::CreateMultipartUploadOutcome S3Client::CreateMultipartUpload(
    const Model::CreateMultipartUploadRequest& request) const {
    using Outcome = Model::CreateMultipartUploadOutcome;
    return Guarded<Outcome>([&]() -> Outcome {
        S3Operation operation = Operation("POST", request.GetBucket(), request.GetKey());
        // The bare name, with an empty value, is what makes this POST start an upload.
        operation.query.emplace_back("uploads", "");
        operation.headers.emplace_back("content-type", request.GetContentType());
        return Send<Outcome>(operation,
                             [](const HttpAnswer&, const ResponseBuffer& body) -> Outcome {
                                 const std::optional<std::string> uploadId =
                                     Internal::ParseUploadId(body.ReadPrefix(kXmlBodyLimit));
                                 // Without an id no part could be sent and the upload could not be
                                 // completed or aborted, so its absence is a failure.
                                 if (!uploadId) return UnreadableAnswer();
                                 Model::CreateMultipartUploadResult result;
                                 result.SetUploadId(*uploadId);
                                 return result;
                             });
    });
}

Model::UploadPartOutcome S3Client::UploadPart(const Model::UploadPartRequest& request) const {
    using Outcome = Model::UploadPartOutcome;
    return Guarded<Outcome>([&]() -> Outcome {
        S3Operation operation = Operation("PUT", request.GetBucket(), request.GetKey());
        // Sent as given, with no range check here. The number fixes the part's place in the
        // object, whatever the order of sending.
        operation.query.emplace_back("partNumber", std::to_string(request.GetPartNumber()));
        operation.query.emplace_back("uploadId", request.GetUploadId());
        operation.body = request.GetBody().get();
        operation.streamedPayload = true;
        return Send<Outcome>(operation,
                             [](const HttpAnswer& answer, const ResponseBuffer&) -> Outcome {
                                 Model::UploadPartResult result;
                                 // The caller must keep this value with its part number, since
                                 // CompleteMultipartUpload has to list both.
                                 result.SetETag(answer.Header("etag"));
                                 return result;
                             });
    });
}

Model::CompleteMultipartUploadOutcome S3Client::CompleteMultipartUpload(
    const Model::CompleteMultipartUploadRequest& request) const {
    using Outcome = Model::CompleteMultipartUploadOutcome;
    return Guarded<Outcome>([&]() -> Outcome {
        S3Operation operation = Operation("POST", request.GetBucket(), request.GetKey());
        operation.query.emplace_back("uploadId", request.GetUploadId());
        operation.headers.emplace_back("content-type", "application/xml");
        // As with a copy, a success status may be followed by an error in the body, because
        // joining the parts can outlast the start of the answer.
        operation.errorMayComeWithSuccess = true;
        // Kept in a named local since the operation only points to it; a temporary would be gone
        // before Send reads it.
        std::istringstream parts(
            Internal::BuildCompleteMultipartUploadXml(request.GetMultipartUpload()));
        operation.body = &parts;
        return Send<Outcome>(
            operation, [](const HttpAnswer&, const ResponseBuffer& body) -> Outcome {
                // Success is reported only when the body confirms it; otherwise the caller gets an
                // error even though the object may exist.
                if (!Internal::IsCompleteMultipartUploadResult(body.ReadPrefix(kXmlBodyLimit))) {
                    return UnreadableAnswer();
                }
                return Model::CompleteMultipartUploadResult();
            });
    });
}

Model::AbortMultipartUploadOutcome S3Client::AbortMultipartUpload(
    const Model::AbortMultipartUploadRequest& request) const {
    using Outcome = Model::AbortMultipartUploadOutcome;
    return Guarded<Outcome>([&]() -> Outcome {
        S3Operation operation = Operation("DELETE", request.GetBucket(), request.GetKey());
        // This parameter limits the DELETE to the unfinished upload. Without it the same request
        // would delete the object stored under the key.
        operation.query.emplace_back("uploadId", request.GetUploadId());
        return Send<Outcome>(operation, [](const HttpAnswer&, const ResponseBuffer&) -> Outcome {
            return Model::AbortMultipartUploadResult();
        });
    });
}

}  // namespace S3
}  // namespace Aws
