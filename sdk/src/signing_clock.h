// The clock that requests are signed with: the system clock plus a correction, learnt from the
// service when it refuses a request as too far from its own time.
#pragma once

#include <aws/core/utils/DateTime.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace Aws {
namespace Internal {

class SigningClock {
public:
    Aws::Utils::DateTime Now() const;
    // Takes the offset between the service's Date header and the system clock; false when the
    // header does not parse (the clock then stays as it was).
    bool Correct(const std::string& serviceDateHeader);
    // Shifts the clock as a machine whose clock is wrong would.
    void SetOffset(std::chrono::milliseconds offset) { m_offsetMillis = offset.count(); }

private:
    std::atomic<std::int64_t> m_offsetMillis{0};
};

// One machine has one clock, so every client of the process signs with this one, and a fresh
// client signs right at once after a correction.
SigningClock& ProcessSigningClock();

}  // namespace Internal
}  // namespace Aws
