// Reading the service's XML answers and writing the XML bodies we send. Elements are
// matched by local name, so any namespace (or none) parses. Malformed input answers
// false / nullopt.
#pragma once

#include <aws/s3/model/CompletedMultipartUpload.h>
#include <aws/s3/model/ListBucketsResult.h>
#include <aws/s3/model/ListObjectsV2Result.h>

#include <optional>
#include <string>
#include <string_view>

namespace Aws {
namespace Internal {

bool ParseListBuckets(std::string_view body, Aws::S3::Model::ListBucketsResult& result);
bool ParseListObjectsV2(std::string_view body, Aws::S3::Model::ListObjectsV2Result& result);

// A 200 answer to CopyObject is a success only when its body is this document; the service
// may also send an <Error> or, from a broken connection or proxy, something unreadable.
bool IsCopyObjectResult(std::string_view body);

// <CreateBucketConfiguration xmlns="http://s3.amazonaws.com/doc/2006-03-01/">
// <LocationConstraint>eu-west-1</LocationConstraint></CreateBucketConfiguration>
std::string BuildCreateBucketConfigurationXml(const std::string& locationConstraint);

// The UploadId of an InitiateMultipartUploadResult; nullopt for another document or an empty id.
std::optional<std::string> ParseUploadId(std::string_view body);

// <CompleteMultipartUpload xmlns="..."><Part><PartNumber>1</PartNumber><ETag>"…"</ETag></Part>
// ...</CompleteMultipartUpload>, the parts in the order given.
std::string BuildCompleteMultipartUploadXml(const Aws::S3::Model::CompletedMultipartUpload& upload);

// A 200 answer to CompleteMultipartUpload is a success only when its body is this document: the
// service sends its answer while it assembles the parts, and an <Error> may come instead.
bool IsCompleteMultipartUploadResult(std::string_view body);

struct ServiceErrorBody {
    std::string code, message;
};

// An <Error> root with its Code and Message (either may be empty); nullopt for anything else.
std::optional<ServiceErrorBody> ParseErrorBody(std::string_view body);

}  // namespace Internal
}  // namespace Aws
