/*
 * Signs with system time plus an offset in milliseconds, held in one clock for the process.
 */
#include "sdk/src/signing_clock.h"

namespace Aws {
namespace Internal {

Aws::Utils::DateTime SigningClock::Now() const {
    return Aws::Utils::DateTime(Aws::Utils::DateTime::CurrentTimeMillis() + m_offsetMillis.load());
}

bool SigningClock::Correct(const std::string& serviceDateHeader) {
    const Aws::Utils::DateTime serviceTime(serviceDateHeader, Aws::Utils::DateFormat::RFC822);
    if (serviceDateHeader.empty() || !serviceTime.WasParseSuccessful()) return false;
    // Measured against the system clock, not Now(), so a new correction replaces the old one: a
    // service 5 s ahead always stores about 5000.
    m_offsetMillis = serviceTime.Millis() - Aws::Utils::DateTime::CurrentTimeMillis();
    return true;
}

SigningClock& ProcessSigningClock() {
    static SigningClock clock;
    return clock;
}

}  // namespace Internal
}  // namespace Aws
