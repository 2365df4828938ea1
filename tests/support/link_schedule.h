// When the bytes of one direction of a network-like link may go on: no byte sooner than the
// link's delay after it arrived, none faster than the link's rate. Pure: the caller reads the
// clock and moves the bytes.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace velkora::test {

class LinkSchedule {
public:
    using Clock = std::chrono::steady_clock;

    // Bytes that arrive before opensAt count as arriving then (a connection's handshake).
    LinkSchedule(double bytesPerSecond, Clock::duration delay, Clock::time_point opensAt);

    // Bytes read from the sender at `now`.
    void Arrive(std::string_view bytes, Clock::time_point now);
    // The sender's end of the stream, read at `now`.
    void End(Clock::time_point now);

    // Bytes that arrived and have not gone on yet.
    size_t Queued() const { return queued_; }
    // The earliest time at which bytes or the end may go on; Clock::time_point::max() when
    // nothing waits.
    Clock::time_point NextAt() const;
    // The bytes that may go on at `now`, at most maxBytes; empty when none may.
    std::string_view Ready(Clock::time_point now, size_t maxBytes) const;
    // `count` bytes of those went on at `now`.
    void Sent(size_t count, Clock::time_point now);
    // Every byte went on and the end's own delay has passed: the end may go on.
    bool EndReady(Clock::time_point now) const;

private:
    struct Piece {
        Clock::time_point due;
        std::string bytes;
        size_t sent = 0;
    };

    Clock::time_point Due(Clock::time_point now) const;

    double bytesPerSecond_;
    Clock::duration delay_;
    Clock::time_point opensAt_;
    std::deque<Piece> pieces_;
    size_t queued_ = 0;
    Clock::time_point paceAt_;  // the rate lets no byte go on before this
    std::optional<Clock::time_point> endDue_;
};

}  // namespace velkora::test
