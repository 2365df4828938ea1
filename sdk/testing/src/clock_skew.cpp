/*
 * Sets the given skew as the offset of the clock that ProcessSigningClock returns.
 */
#include <aws/core/testing/ClockSkew.h>

#include "sdk/src/signing_clock.h"

namespace Aws {
namespace Testing {

void SetClockSkew(std::chrono::milliseconds skew) {
    Internal::ProcessSigningClock().SetOffset(skew);
}

}  // namespace Testing
}  // namespace Aws
