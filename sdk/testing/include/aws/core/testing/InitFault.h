#pragma once

namespace Aws {
namespace Testing {

// Test seam: the next Aws::InitAPI call throws std::runtime_error instead of starting anything.
// Only tests call this; nothing else (no environment variable) can trigger the fault.
void FailNextInitAPI();

}  // namespace Testing
}  // namespace Aws
