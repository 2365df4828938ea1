#include "sdk/src/http_error.h"

#include <gtest/gtest.h>

namespace {

using Aws::Http::HttpResponseCode;
using Aws::Internal::ErrorFromHttpResponse;
using Aws::Internal::ErrorFromNetwork;
using Aws::S3::S3Errors;

std::string ErrorBody(const std::string& code, const std::string& message) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Error><Code>" + code + "</Code><Message>" +
           message + "</Message><RequestId>r</RequestId></Error>";
}

struct ErrorCase {
    int status;
    std::string body;
    S3Errors kind;
    const char* exceptionName;
    const char* message;
    bool retryable;
};

TEST(ErrorFromHttpResponse, CodeMessageKindAndRetry) {
    const ErrorCase cases[] = {
        {404, ErrorBody("NoSuchKey", "The specified key does not exist."), S3Errors::NO_SUCH_KEY,
         "NoSuchKey", "The specified key does not exist.", false},
        {404, ErrorBody("NoSuchKey", ""), S3Errors::NO_SUCH_KEY, "NoSuchKey",
         "NoSuchKey (HTTP 404)", false},
        {404, ErrorBody("NoSuchBucket", ""), S3Errors::NO_SUCH_BUCKET, "NoSuchBucket",
         "NoSuchBucket (HTTP 404)", false},
        {409, ErrorBody("BucketAlreadyOwnedByYou", ""), S3Errors::BUCKET_ALREADY_OWNED_BY_YOU,
         "BucketAlreadyOwnedByYou", "BucketAlreadyOwnedByYou (HTTP 409)", false},
        {403, ErrorBody("SignatureDoesNotMatch", "sig"), S3Errors::SIGNATURE_DOES_NOT_MATCH,
         "SignatureDoesNotMatch", "sig", false},
        {403, ErrorBody("InvalidAccessKeyId", ""), S3Errors::INVALID_ACCESS_KEY_ID,
         "InvalidAccessKeyId", "InvalidAccessKeyId (HTTP 403)", false},
        {403, ErrorBody("AccessDenied", "Access Denied"), S3Errors::ACCESS_DENIED, "AccessDenied",
         "Access Denied", false},
        {403, ErrorBody("RequestTimeTooSkewed", "skewed"), S3Errors::REQUEST_TIME_TOO_SKEWED,
         "RequestTimeTooSkewed", "skewed", false},
        {400, ErrorBody("RequestTimeout", ""), S3Errors::REQUEST_TIMEOUT, "RequestTimeout",
         "RequestTimeout (HTTP 400)", true},
        {503, ErrorBody("SlowDown", "Please reduce your request rate."), S3Errors::SLOW_DOWN,
         "SlowDown", "Please reduce your request rate.", true},
        {400, ErrorBody("Throttling", ""), S3Errors::THROTTLING, "Throttling",
         "Throttling (HTTP 400)", true},
        {400, ErrorBody("ThrottlingException", "x"), S3Errors::THROTTLING, "ThrottlingException",
         "x", true},
        {400, ErrorBody("RequestLimitExceeded", "x"), S3Errors::THROTTLING, "RequestLimitExceeded",
         "x", true},
        {429, ErrorBody("TooManyRequests", ""), S3Errors::THROTTLING, "TooManyRequests",
         "TooManyRequests (HTTP 429)", true},
        {500, ErrorBody("InternalError", "We encountered an internal error."),
         S3Errors::INTERNAL_FAILURE, "InternalError", "We encountered an internal error.", true},
        {200, ErrorBody("InternalError", ""), S3Errors::INTERNAL_FAILURE, "InternalError",
         "InternalError (HTTP 200)", true},
        {400, ErrorBody("InvalidBucketName", "The specified bucket is not valid."),
         S3Errors::UNKNOWN, "InvalidBucketName", "The specified bucket is not valid.", false},
        {501, ErrorBody("NotImplemented", ""), S3Errors::INTERNAL_FAILURE, "NotImplemented",
         "NotImplemented (HTTP 501)", true},
        // Answers without a readable error body.
        {404, "", S3Errors::RESOURCE_NOT_FOUND, "NotFound", "NotFound (HTTP 404)", false},
        {403, "", S3Errors::ACCESS_DENIED, "Forbidden", "Forbidden (HTTP 403)", false},
        {500, "", S3Errors::INTERNAL_FAILURE, "", "HTTP 500", true},
        {502, "<html><body>Bad Gateway</body></html>", S3Errors::INTERNAL_FAILURE, "", "HTTP 502",
         true},
        {503, "", S3Errors::SERVICE_UNAVAILABLE, "ServiceUnavailable",
         "ServiceUnavailable (HTTP 503)", true},
        {418, "garbage<", S3Errors::UNKNOWN, "", "HTTP 418", false},
        {404, "<Error><Code></Code><Message></Message></Error>", S3Errors::RESOURCE_NOT_FOUND,
         "NotFound", "NotFound (HTTP 404)", false},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        const auto error = ErrorFromHttpResponse(c.status, c.body);
        EXPECT_EQ(error.GetErrorType(), c.kind);
        EXPECT_EQ(error.GetExceptionName(), c.exceptionName);
        EXPECT_EQ(error.GetMessage(), c.message);
        EXPECT_EQ(error.ShouldRetry(), c.retryable);
        EXPECT_EQ(static_cast<int>(error.GetResponseCode()), c.status);
    }
}

TEST(ErrorFromNetwork, CurlsCodeAndTextRetryable) {
    const auto error = ErrorFromNetwork(7, "Couldn't connect to server");
    EXPECT_EQ(error.GetMessage(), "curlCode: 7, Couldn't connect to server");
    EXPECT_EQ(error.GetErrorType(), S3Errors::NETWORK_CONNECTION);
    EXPECT_TRUE(error.ShouldRetry());
    EXPECT_EQ(error.GetResponseCode(), HttpResponseCode::REQUEST_NOT_MADE);
}

TEST(S3Error, ConvertsToTheSharedKindsForTheRetryStrategy) {
    const Aws::Client::AWSError<Aws::Client::CoreErrors> core =
        ErrorFromHttpResponse(503, ErrorBody("SlowDown", ""));
    EXPECT_EQ(core.GetErrorType(), Aws::Client::CoreErrors::SLOW_DOWN);
    EXPECT_TRUE(core.ShouldRetry());
    EXPECT_EQ(core.GetMessage(), "SlowDown (HTTP 503)");
}

}  // namespace
