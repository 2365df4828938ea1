#include "tests/support/link_schedule.h"

#include <algorithm>

namespace velkora::test {
namespace {

// A sender woken a little late may catch up this much, so that the wake-ups' own lateness does
// not lower the rate; it is also the longest burst above the rate after an idle time.
constexpr auto kCatchUp = std::chrono::milliseconds(2);

}  // namespace

LinkSchedule::LinkSchedule(double bytesPerSecond, Clock::duration delay, Clock::time_point opensAt)
    : bytesPerSecond_(bytesPerSecond), delay_(delay), opensAt_(opensAt), paceAt_(opensAt) {}

LinkSchedule::Clock::time_point LinkSchedule::Due(Clock::time_point now) const {
    return std::max(now, opensAt_) + delay_;
}

void LinkSchedule::Arrive(std::string_view bytes, Clock::time_point now) {
    if (bytes.empty()) return;
    pieces_.push_back({Due(now), std::string(bytes)});
    queued_ += bytes.size();
}

void LinkSchedule::End(Clock::time_point now) {
    if (!endDue_) endDue_ = Due(now);
}

LinkSchedule::Clock::time_point LinkSchedule::NextAt() const {
    if (!pieces_.empty()) return std::max(pieces_.front().due, paceAt_);
    return endDue_ ? *endDue_ : Clock::time_point::max();
}

std::string_view LinkSchedule::Ready(Clock::time_point now, size_t maxBytes) const {
    if (pieces_.empty() || NextAt() > now) return {};
    const Piece& front = pieces_.front();
    return std::string_view(front.bytes).substr(front.sent, maxBytes);
}

void LinkSchedule::Sent(size_t count, Clock::time_point now) {
    auto cost = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(count) / bytesPerSecond_));
    paceAt_ = std::max(paceAt_, now - kCatchUp) + cost;
    queued_ -= count;
    while (count > 0) {
        Piece& front = pieces_.front();
        size_t taken = std::min(count, front.bytes.size() - front.sent);
        front.sent += taken;
        count -= taken;
        if (front.sent == front.bytes.size()) pieces_.pop_front();
    }
}

bool LinkSchedule::EndReady(Clock::time_point now) const {
    return pieces_.empty() && endDue_ && *endDue_ <= now;
}

}  // namespace velkora::test
