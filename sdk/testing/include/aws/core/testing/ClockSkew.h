#pragma once

#include <chrono>

namespace Aws {
namespace Testing {

// Test seam: shifts the clock that requests are signed with, as a machine whose clock is wrong
// would. The client corrects it from the service's Date header when the service refuses it.
void SetClockSkew(std::chrono::milliseconds skew);

}  // namespace Testing
}  // namespace Aws
