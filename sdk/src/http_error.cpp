/*
 * Turns a failed HTTP exchange into an S3Error with a kind, code, message and retry flag. For an
 * answer from the server, the code in the XML body has priority, and the status supplies whatever
 * the body lacks. The code is then looked up to refine the kind that the status suggested. A
 * failure below HTTP has no status or service code and is always marked retryable.
 */
#include "sdk/src/http_error.h"

#include "sdk/src/xml.h"

namespace Aws {
namespace Internal {
namespace {

using Aws::S3::S3Errors;

struct CodeKind {
    const char* code;
    S3Errors kind;
    bool retryable;
};

// The service's codes this layer tells apart; any other code is UNKNOWN.
constexpr CodeKind kCodeKinds[] = {
    {"NoSuchKey", S3Errors::NO_SUCH_KEY, false},
    {"NoSuchBucket", S3Errors::NO_SUCH_BUCKET, false},
    {"NoSuchUpload", S3Errors::NO_SUCH_UPLOAD, false},
    {"BucketAlreadyExists", S3Errors::BUCKET_ALREADY_EXISTS, false},
    {"BucketAlreadyOwnedByYou", S3Errors::BUCKET_ALREADY_OWNED_BY_YOU, false},
    {"AccessDenied", S3Errors::ACCESS_DENIED, false},
    {"InvalidAccessKeyId", S3Errors::INVALID_ACCESS_KEY_ID, false},
    {"SignatureDoesNotMatch", S3Errors::SIGNATURE_DOES_NOT_MATCH, false},
    {"RequestTimeTooSkewed", S3Errors::REQUEST_TIME_TOO_SKEWED, false},
    {"RequestExpired", S3Errors::REQUEST_EXPIRED, false},
    {"ExpiredToken", S3Errors::REQUEST_EXPIRED, false},
    {"InvalidArgument", S3Errors::INVALID_PARAMETER_VALUE, false},
    {"MalformedXML", S3Errors::VALIDATION, false},
    {"InternalError", S3Errors::INTERNAL_FAILURE, true},
    {"ServiceUnavailable", S3Errors::SERVICE_UNAVAILABLE, true},
    {"SlowDown", S3Errors::SLOW_DOWN, true},
    {"Throttling", S3Errors::THROTTLING, true},
    {"ThrottlingException", S3Errors::THROTTLING, true},
    {"ThrottledException", S3Errors::THROTTLING, true},
    {"RequestThrottled", S3Errors::THROTTLING, true},
    {"RequestThrottledException", S3Errors::THROTTLING, true},
    {"RequestLimitExceeded", S3Errors::THROTTLING, true},
    {"TooManyRequests", S3Errors::THROTTLING, true},
    {"TooManyRequestsException", S3Errors::THROTTLING, true},
    {"ProvisionedThroughputExceededException", S3Errors::THROTTLING, true},
    {"BandwidthLimitExceeded", S3Errors::THROTTLING, true},
    {"RequestTimeout", S3Errors::REQUEST_TIMEOUT, true},
    {"RequestTimeoutException", S3Errors::REQUEST_TIMEOUT, true},
};

struct StatusCode {
    int status;
    const char* code;
    S3Errors kind;
};

// The code of an answer without a readable error body (a HEAD answer, a proxy's page).
constexpr StatusCode kStatusCodes[] = {
    {400, "BadRequest", S3Errors::UNKNOWN},
    {403, "Forbidden", S3Errors::ACCESS_DENIED},
    {404, "NotFound", S3Errors::RESOURCE_NOT_FOUND},
    {405, "MethodNotAllowed", S3Errors::UNKNOWN},
    {409, "Conflict", S3Errors::UNKNOWN},
    {411, "MissingContentLength", S3Errors::UNKNOWN},
    {412, "PreconditionFailed", S3Errors::UNKNOWN},
    {416, "InvalidRange", S3Errors::UNKNOWN},
    {429, "TooManyRequests", S3Errors::THROTTLING},
    {503, "ServiceUnavailable", S3Errors::SERVICE_UNAVAILABLE},
};

S3Errors KindForStatus(int status) {
    for (const StatusCode& row : kStatusCodes) {
        if (row.status == status) return row.kind;
    }
    // Statuses without a row fall back by range: 500 and 502 become INTERNAL_FAILURE, 418 becomes
    // UNKNOWN.
    return status >= 500 ? S3Errors::INTERNAL_FAILURE : S3Errors::UNKNOWN;
}

std::string CodeForStatus(int status) {
    for (const StatusCode& row : kStatusCodes) {
        if (row.status == status) return row.code;
    }
    // A status without a row, such as 500, has no code, and the message is then built from the
    // number alone.
    return std::string();
}

std::string HttpStatusText(int status) {
    return "HTTP " + std::to_string(status);
}

}  // namespace

Aws::S3::S3Error ErrorFromHttpResponse(int status, std::string_view body) {
    std::string code;
    std::string message;
    if (const std::optional<ServiceErrorBody> parsed = ParseErrorBody(body)) {
        code = parsed->code;
        message = parsed->message;
    }
    // A code filled in here takes part in the lookup below too: 429 gives "TooManyRequests", which
    // has a row there, while 404 gives "NotFound", which has none and keeps RESOURCE_NOT_FOUND.
    if (code.empty()) code = CodeForStatus(status);

    // The starting kind stands when the code has no row, so a 403 with an unlisted code is still
    // ACCESS_DENIED.
    S3Errors kind = KindForStatus(status);
    bool retryable = status >= 500 || status == 429;
    for (const CodeKind& row : kCodeKinds) {
        if (code == row.code) {
            kind = row.kind;
            // Either source can make the error retryable, and a row cannot take it back:
            // "RequestTimeout" with status 400 is retried, and so is any listed code with status
            // 500 except the clock skew handled below.
            retryable = retryable || row.retryable;
            break;
        }
    }
    // Clock skew is repaired by the client (sign again with a corrected clock), not retried.
    if (kind == S3Errors::REQUEST_TIME_TOO_SKEWED) retryable = false;

    // Guarantees a readable message: a bare 404 gives "NotFound (HTTP 404)", a bare 500 gives
    // "HTTP 500".
    if (message.empty()) {
        message =
            code.empty() ? HttpStatusText(status) : code + " (" + HttpStatusText(status) + ")";
    }
    Aws::S3::S3Error error(kind, code, message, retryable);
    error.SetResponseCode(static_cast<Aws::Http::HttpResponseCode>(status));
    return error;
}

Aws::S3::S3Error ErrorFromNetwork(int curlCode, const std::string& curlText) {
    Aws::S3::S3Error error(S3Errors::NETWORK_CONNECTION, std::string(),
                           "curlCode: " + std::to_string(curlCode) + ", " + curlText, true);
    // No HTTP answer was received, so REQUEST_NOT_MADE stands in for a status, and the curl number
    // survives in the message text.
    error.SetResponseCode(Aws::Http::HttpResponseCode::REQUEST_NOT_MADE);
    return error;
}

}  // namespace Internal
}  // namespace Aws
