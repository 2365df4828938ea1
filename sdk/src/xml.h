#pragma once

// Reading the service's XML answers and writing the one XML body we send. Elements are
// matched by local name, so any namespace (or none) parses. Malformed input answers
// false / nullopt.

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

struct ServiceErrorBody {
    std::string code, message;
};

// An <Error> root with its Code and Message (either may be empty); nullopt for anything else.
std::optional<ServiceErrorBody> ParseErrorBody(std::string_view body);

}  // namespace Internal
}  // namespace Aws
