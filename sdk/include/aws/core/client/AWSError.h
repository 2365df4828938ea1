#pragma once

#include <aws/core/http/HttpResponse.h>
#include <aws/core/utils/memory/stl/AWSString.h>

namespace Aws {
namespace Client {

// The failure of one request: its kind, the service's code ("exception name") and message,
// the HTTP status, and whether sending it again may succeed.
template <typename ERROR_TYPE>
class AWSError {
public:
    AWSError() = default;
    AWSError(ERROR_TYPE errorType, bool isRetryable)
        : m_errorType(errorType), m_isRetryable(isRetryable) {}
    AWSError(ERROR_TYPE errorType, const Aws::String& exceptionName, const Aws::String& message,
             bool isRetryable)
        : m_errorType(errorType),
          m_exceptionName(exceptionName),
          m_message(message),
          m_isRetryable(isRetryable) {}

    // Errors of one service convert to the shared kinds (and back) by their number.
    template <typename OTHER_ERROR_TYPE>
    AWSError(const AWSError<OTHER_ERROR_TYPE>& other)  // NOLINT: implicit as in the SDK
        : m_errorType(static_cast<ERROR_TYPE>(other.GetErrorType())),
          m_exceptionName(other.GetExceptionName()),
          m_message(other.GetMessage()),
          m_responseCode(other.GetResponseCode()),
          m_isRetryable(other.ShouldRetry()) {}

    const ERROR_TYPE GetErrorType() const { return m_errorType; }
    const Aws::String& GetExceptionName() const { return m_exceptionName; }
    const Aws::String& GetMessage() const { return m_message; }
    Aws::Http::HttpResponseCode GetResponseCode() const { return m_responseCode; }
    bool ShouldRetry() const { return m_isRetryable; }

    void SetErrorType(ERROR_TYPE errorType) { m_errorType = errorType; }
    void SetExceptionName(const Aws::String& exceptionName) { m_exceptionName = exceptionName; }
    void SetMessage(const Aws::String& message) { m_message = message; }
    void SetResponseCode(Aws::Http::HttpResponseCode code) { m_responseCode = code; }
    void SetShouldRetry(bool isRetryable) { m_isRetryable = isRetryable; }

private:
    ERROR_TYPE m_errorType{};
    Aws::String m_exceptionName;
    Aws::String m_message;
    Aws::Http::HttpResponseCode m_responseCode = Aws::Http::HttpResponseCode::REQUEST_NOT_MADE;
    bool m_isRetryable = false;
};

}  // namespace Client
}  // namespace Aws
