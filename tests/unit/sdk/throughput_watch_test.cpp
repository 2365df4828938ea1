#include "sdk/src/throughput_watch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Aws::Internal::ThroughputWatch;
using std::chrono::milliseconds;

// One reading of the transfer's progress, at a time from its start.
struct Reading {
    int atMs;
    std::int64_t moved;
};

// The first reading at which the watch calls the transfer too slow; -1 when none.
int FirstTooSlow(const std::vector<Reading>& readings) {
    ThroughputWatch watch;
    const ThroughputWatch::Clock::time_point start{};
    for (const Reading& reading : readings) {
        if (watch.TooSlow(reading.moved, start + milliseconds(reading.atMs))) return reading.atMs;
    }
    return -1;
}

// Readings every `stepMs` up to `untilMs`, moving `bytesPerSecond`.
std::vector<Reading> Steady(std::int64_t bytesPerSecond, int stepMs, int untilMs,
                            std::int64_t startAt = 0) {
    std::vector<Reading> readings;
    for (int at = 0; at <= untilMs; at += stepMs) {
        readings.push_back({at, startAt + bytesPerSecond * at / 1000});
    }
    return readings;
}

TEST(ThroughputWatch, LessThanOneKibPerSecondOverThirtySecondsIsTooSlow) {
    EXPECT_EQ(FirstTooSlow(Steady(2, 250, 120000)), 30000);
    EXPECT_EQ(FirstTooSlow(Steady(1023, 100, 120000)), 30000);
    EXPECT_EQ(FirstTooSlow(Steady(0, 1000, 120000)), 30000);
    EXPECT_EQ(FirstTooSlow(Steady(1100, 100, 120000)), -1);
    EXPECT_EQ(FirstTooSlow(Steady(1 << 20, 10, 60000)), -1);
    // Nothing is judged before a whole window has passed.
    EXPECT_EQ(FirstTooSlow(Steady(0, 1000, 29999)), -1);
}

TEST(ThroughputWatch, TheWindowSlidesOverTheLastThirtySeconds) {
    // A fast start does not pay for a trickle later: 1 MiB at once, then nothing.
    std::vector<Reading> burst = {{0, 0}, {500, 1 << 20}};
    for (int at = 1000; at <= 120000; at += 1000) burst.push_back({at, 1 << 20});
    EXPECT_EQ(FirstTooSlow(burst), 31000);
    // A burst of 30 KiB every 25 s keeps every 30 s window above the limit.
    std::vector<Reading> bursts;
    for (int at = 0; at <= 200000; at += 1000) {
        bursts.push_back({at, static_cast<std::int64_t>(at / 25000 + 1) * 40 * 1024});
    }
    EXPECT_EQ(FirstTooSlow(bursts), -1);
}

TEST(ThroughputWatch, ABodySentAgainCountsAfresh) {
    std::vector<Reading> readings = Steady(4096, 1000, 20000);
    for (const Reading& reading : Steady(2, 1000, 60000)) {
        readings.push_back({21000 + reading.atMs, reading.moved});
    }
    EXPECT_EQ(FirstTooSlow(readings), 51000);
}

}  // namespace
