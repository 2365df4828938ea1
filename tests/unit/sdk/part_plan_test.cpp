#include "sdk/src/part_plan.h"

#include <gtest/gtest.h>

namespace {

using Aws::Internal::kMaximumParts;
using Aws::Internal::kMebibyte;
using Aws::Internal::PartPlan;
using Aws::Internal::PlanParts;

constexpr std::uint64_t kMiB = kMebibyte;
constexpr std::uint64_t kGiB = 1024 * kMiB;

TEST(PartPlan, PartsOfAtLeast8MiBAndNeverMoreThanTheServiceAllows) {
    const struct {
        std::uint64_t size, partSize, count;
    } rows[] = {
        {40 * kMiB, 8 * kMiB, 5},
        {40 * kMiB + 1, 8 * kMiB, 6},
        {5 * kGiB + 1, 8 * kMiB, 641},
        {80000 * kMiB, 8 * kMiB, 10000},
        // One byte more than 10,000 parts of 8 MiB: the parts grow to the next whole MiB.
        {80000 * kMiB + 1, 9 * kMiB, 8889},
        {5 * 1024 * kGiB, 525 * kMiB, 9987},
    };
    for (const auto& row : rows) {
        const PartPlan plan = PlanParts(row.size);
        EXPECT_EQ(plan.partSize, row.partSize) << row.size;
        EXPECT_EQ(plan.count, row.count) << row.size;
        EXPECT_LE(plan.count, kMaximumParts);
        EXPECT_GE(plan.count * plan.partSize, row.size);
    }
}

}  // namespace
