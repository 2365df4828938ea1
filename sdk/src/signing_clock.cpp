#include "sdk/src/signing_clock.h"

#include <aws/core/testing/ClockSkew.h>

#include <atomic>
#include <cstdint>

namespace Aws {
namespace Internal {

namespace {

// Milliseconds to add to the system clock. One machine has one clock, so the correction is
// shared by every client of the process, and a fresh client signs right at once.
std::atomic<std::int64_t> g_offsetMillis{0};

}  // namespace

Aws::Utils::DateTime SigningTime() {
    return Aws::Utils::DateTime(Aws::Utils::DateTime::CurrentTimeMillis() + g_offsetMillis.load());
}

bool CorrectSigningClock(const std::string& serviceDateHeader) {
    const Aws::Utils::DateTime serviceTime(serviceDateHeader, Aws::Utils::DateFormat::RFC822);
    if (serviceDateHeader.empty() || !serviceTime.WasParseSuccessful()) return false;
    g_offsetMillis = serviceTime.Millis() - Aws::Utils::DateTime::CurrentTimeMillis();
    return true;
}

}  // namespace Internal

namespace Testing {

void SetClockSkew(std::chrono::milliseconds skew) {
    Internal::g_offsetMillis = skew.count();
}

}  // namespace Testing
}  // namespace Aws
