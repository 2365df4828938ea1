#include <aws/core/client/DefaultRetryStrategy.h>
#include <gtest/gtest.h>

namespace {

using Aws::Client::AWSError;
using Aws::Client::CoreErrors;
using Aws::Client::DefaultRetryStrategy;

TEST(DefaultRetryStrategy, FirstRetryAtOnceThenDoublingFrom50ms) {
    const DefaultRetryStrategy strategy;
    const AWSError<CoreErrors> error(CoreErrors::SERVICE_UNAVAILABLE, true);
    const long expected[] = {0, 50, 100, 200, 400, 800, 1600, 3200, 6400, 12800};
    for (long n = 0; n < 10; ++n) {
        EXPECT_EQ(strategy.CalculateDelayBeforeNextRetry(error, n), expected[n]) << n;
    }
}

TEST(DefaultRetryStrategy, AtMostTenRetriesOfARetryableError) {
    const DefaultRetryStrategy strategy;
    const AWSError<CoreErrors> retryable(CoreErrors::THROTTLING, true);
    const AWSError<CoreErrors> notRetryable(CoreErrors::ACCESS_DENIED, false);
    for (long n = 0; n < 10; ++n) EXPECT_TRUE(strategy.ShouldRetry(retryable, n)) << n;
    EXPECT_FALSE(strategy.ShouldRetry(retryable, 10));
    EXPECT_FALSE(strategy.ShouldRetry(notRetryable, 0));
}

TEST(DefaultRetryStrategy, ScaleAndLimitAreTheCallersAndHugeCountsDoNotOverflow) {
    const DefaultRetryStrategy strategy(2, 10);
    const AWSError<CoreErrors> error(CoreErrors::NETWORK_CONNECTION, true);
    EXPECT_EQ(strategy.CalculateDelayBeforeNextRetry(error, 3), 80);
    EXPECT_TRUE(strategy.ShouldRetry(error, 1));
    EXPECT_FALSE(strategy.ShouldRetry(error, 2));
    EXPECT_GT(strategy.CalculateDelayBeforeNextRetry(error, 1000), 0);
}

}  // namespace
