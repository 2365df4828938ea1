// How a large upload is cut into parts: the service's limits and the plan for a file's size.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Aws {
namespace Internal {

constexpr std::uint64_t kMebibyte = 1024 * 1024;
// The most that one PutObject may carry; larger files always go in parts.
constexpr std::uint64_t kSingleRequestLimit = 5 * 1024 * kMebibyte;
constexpr std::uint64_t kMinimumPartSize = 8 * kMebibyte;
constexpr std::uint64_t kMaximumParts = 10000;
constexpr std::size_t kPartsInFlight = 8;

struct PartPlan {
    std::uint64_t partSize;  // every part but the last has this size
    std::uint64_t count;
};

// Parts of max(8 MiB, size / 10,000 rounded up to whole MiB), so that no file needs more parts
// than the service allows.
PartPlan PlanParts(std::uint64_t size);

}  // namespace Internal
}  // namespace Aws
