#pragma once

#include <aws/core/client/AWSError.h>
#include <aws/core/client/CoreErrors.h>

namespace Aws {
namespace Client {

// Decides whether a failed request is sent again, and after how long.
class RetryStrategy {
public:
    virtual ~RetryStrategy() = default;
    // attemptedRetries: how many retries were already sent (0 before the first one).
    virtual bool ShouldRetry(const AWSError<CoreErrors>& error, long attemptedRetries) const = 0;
    // Milliseconds to wait before the next retry.
    virtual long CalculateDelayBeforeNextRetry(const AWSError<CoreErrors>& error,
                                               long attemptedRetries) const = 0;
};

}  // namespace Client
}  // namespace Aws
