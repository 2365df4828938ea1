// The second speed limit of a transfer, beside curl's stall limit: less than 1 KiB/s averaged
// over 30 s is a time-out, so a peer that trickles a few bytes a second cannot hold a call for
// days.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>

namespace Aws {
namespace Internal {

class ThroughputWatch {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::int64_t kMinBytesPerSecond = 1024;
    static constexpr std::chrono::seconds kWindow{30};

    // Takes the bytes moved so far (sent and received) at `now`; true once the transfer has
    // run a whole window and moved less than the limit over the last one.
    bool TooSlow(std::int64_t moved, Clock::time_point now);

private:
    struct Sample {
        Clock::time_point time;
        std::int64_t moved;
    };
    // At most one a second; the oldest is the newest one at least a window old.
    std::deque<Sample> m_samples;
};

}  // namespace Internal
}  // namespace Aws
