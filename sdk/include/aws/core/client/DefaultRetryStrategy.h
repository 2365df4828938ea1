#pragma once

#include <aws/core/client/RetryStrategy.h>

namespace Aws {
namespace Client {

// At most maxRetries retries of a retryable error: the first at once, then after
// 2^n x scaleFactor milliseconds, n being the number of retries already sent.
class DefaultRetryStrategy : public RetryStrategy {
public:
    explicit DefaultRetryStrategy(long maxRetries = 10, long scaleFactor = 25)
        : m_maxRetries(maxRetries), m_scaleFactor(scaleFactor) {}

    bool ShouldRetry(const AWSError<CoreErrors>& error, long attemptedRetries) const override;
    long CalculateDelayBeforeNextRetry(const AWSError<CoreErrors>& error,
                                       long attemptedRetries) const override;

private:
    long m_maxRetries;
    long m_scaleFactor;
};

}  // namespace Client
}  // namespace Aws
