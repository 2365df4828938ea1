/*
 * Compares the bytes moved since the oldest kept sample with the least allowed for that time.
 */
#include "sdk/src/throughput_watch.h"

namespace Aws {
namespace Internal {

bool ThroughputWatch::TooSlow(std::int64_t moved, Clock::time_point now) {
    // A body sent again from its start counts afresh.
    if (!m_samples.empty() && moved < m_samples.back().moved) m_samples.clear();
    if (m_samples.empty() || now - m_samples.back().time >= std::chrono::seconds(1)) {
        m_samples.push_back({now, moved});
    }
    while (m_samples.size() >= 2 && now - m_samples[1].time >= kWindow) m_samples.pop_front();
    const Sample& start = m_samples.front();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - start.time);
    if (elapsed < kWindow) return false;
    // Multiplied out to avoid rounding in a division: over exactly 30,000 ms the limit is 30,720
    // bytes, so 30,719 is too slow and 30,720 passes.
    return (moved - start.moved) * 1000 < kMinBytesPerSecond * elapsed.count();
}

}  // namespace Internal
}  // namespace Aws
