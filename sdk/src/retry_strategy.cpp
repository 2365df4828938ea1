#include <aws/core/client/DefaultRetryStrategy.h>

namespace Aws {
namespace Client {
namespace {

// Past this many doublings the wait would overflow; it stays at its largest value.
constexpr long kMaxDoublings = 30;

}  // namespace

bool DefaultRetryStrategy::ShouldRetry(const AWSError<CoreErrors>& error,
                                       long attemptedRetries) const {
    return attemptedRetries < m_maxRetries && error.ShouldRetry();
}

long DefaultRetryStrategy::CalculateDelayBeforeNextRetry(const AWSError<CoreErrors>&,
                                                         long attemptedRetries) const {
    if (attemptedRetries <= 0) return 0;
    const long doublings = attemptedRetries < kMaxDoublings ? attemptedRetries : kMaxDoublings;
    return (1L << doublings) * m_scaleFactor;
}

}  // namespace Client
}  // namespace Aws
