#pragma once

// The clock that requests are signed with: the system clock plus a process-wide correction,
// learnt from the service when it refuses a request as too far from its own time.

#include <aws/core/utils/DateTime.h>

namespace Aws {
namespace Internal {

Aws::Utils::DateTime SigningTime();

// Takes the offset between the service's Date header and our clock; false when the header
// does not parse (the clock then stays as it was).
bool CorrectSigningClock(const std::string& serviceDateHeader);

}  // namespace Internal
}  // namespace Aws
