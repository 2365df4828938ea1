// The one place that turns a failed answer into an S3Error.
#pragma once

#include <aws/s3/S3Errors.h>

#include <string>
#include <string_view>

namespace Aws {
namespace Internal {

// Code and message from the XML error body. The message is never empty: without a message it
// is "<Code> (HTTP <status>)", without a parsable body a code from the status ("NotFound
// (HTTP 404)") or "HTTP <status>". Retryable: 5xx, throttling, RequestTimeout.
// RequestTimeTooSkewed has its own kind (REQUEST_TIME_TOO_SKEWED) and is not retryable, so
// the client can correct its clock and sign once more.
Aws::S3::S3Error ErrorFromHttpResponse(int status, std::string_view body);

// A request that got no answer: "curlCode: 7, Couldn't connect to server"; retryable.
Aws::S3::S3Error ErrorFromNetwork(int curlCode, const std::string& curlText);

}  // namespace Internal
}  // namespace Aws
