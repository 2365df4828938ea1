#include "sdk/src/part_plan.h"

#include <algorithm>

namespace Aws {
namespace Internal {

namespace {

std::uint64_t DivideRoundingUp(std::uint64_t value, std::uint64_t divisor) {
    return value / divisor + (value % divisor != 0);
}

}  // namespace

PartPlan PlanParts(std::uint64_t size) {
    const std::uint64_t spread = DivideRoundingUp(size, kMaximumParts);
    const std::uint64_t partSize =
        std::max(kMinimumPartSize, DivideRoundingUp(spread, kMebibyte) * kMebibyte);
    return {partSize, DivideRoundingUp(size, partSize)};
}

}  // namespace Internal
}  // namespace Aws
