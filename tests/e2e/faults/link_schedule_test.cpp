// The network-like link's schedule on a frozen clock: the delay of each byte, the rate, the end.
#include "tests/support/link_schedule.h"

#include <gtest/gtest.h>

#include <string>

namespace velkora::test {
namespace {

using Clock = LinkSchedule::Clock;
using std::chrono::milliseconds;

const Clock::time_point kStart{};

TEST(LinkScheduleTest, EveryByteWaitsTheDelayFromItsArrivalOrTheOpening) {
    LinkSchedule schedule(1e9, milliseconds(10), kStart + milliseconds(20));
    schedule.Arrive("early", kStart);  // before the handshake is done
    schedule.Arrive("late", kStart + milliseconds(25));
    EXPECT_EQ(schedule.NextAt(), kStart + milliseconds(30));
    EXPECT_TRUE(schedule.Ready(kStart + milliseconds(29), 100).empty());
    EXPECT_EQ(schedule.Ready(kStart + milliseconds(30), 100), "early");
    EXPECT_EQ(schedule.Ready(kStart + milliseconds(30), 3), "ear");

    schedule.Sent(5, kStart + milliseconds(30));
    EXPECT_EQ(schedule.Queued(), 4u);
    EXPECT_TRUE(schedule.Ready(kStart + milliseconds(34), 100).empty());
    EXPECT_EQ(schedule.Ready(kStart + milliseconds(35), 100), "late");
}

TEST(LinkScheduleTest, EndGoesOnAfterTheLastByteAndItsOwnDelay) {
    LinkSchedule schedule(1e9, milliseconds(10), kStart);
    EXPECT_EQ(schedule.NextAt(), Clock::time_point::max());
    schedule.Arrive("tail", kStart);
    schedule.End(kStart + milliseconds(1));
    EXPECT_FALSE(schedule.EndReady(kStart + milliseconds(50)));  // "tail" has not gone on
    schedule.Sent(4, kStart + milliseconds(10));
    EXPECT_EQ(schedule.NextAt(), kStart + milliseconds(11));
    EXPECT_FALSE(schedule.EndReady(kStart + milliseconds(10)));
    EXPECT_TRUE(schedule.EndReady(kStart + milliseconds(11)));
}

struct PaceCase {
    const char* name;
    Clock::duration lateness;  // how late the sender wakes after each NextAt
};

class LinkSchedulePaceTest : public ::testing::TestWithParam<PaceCase> {};

// A sender that always has more than the delay's worth queued and wakes at NextAt (plus its
// lateness) moves the rate's worth in one simulated second: never more than its 2 ms of catch-up
// and one slice above it, and no less than 2 % below it.
TEST_P(LinkSchedulePaceTest, MovesTheRateWhetherTheSenderWakesOnTimeOrLate) {
    constexpr double kRate = 25e6;
    constexpr size_t kSlice = 64 * 1024;
    LinkSchedule schedule(kRate, milliseconds(10), kStart);
    const std::string block(kSlice, 'x');
    Clock::time_point now = kStart;
    size_t moved = 0;
    while (now < kStart + std::chrono::seconds(1)) {
        while (schedule.Queued() < 16 * kSlice) schedule.Arrive(block, now);
        size_t ready = schedule.Ready(now, kSlice).size();
        if (ready > 0) {
            schedule.Sent(ready, now);
            moved += ready;
        }
        now = std::max(now, schedule.NextAt()) + GetParam().lateness;
    }
    const double expected = kRate * (1.0 - 0.010);        // the first byte waits the delay
    EXPECT_LE(moved, expected + kRate * 0.002 + kSlice);  // the catch-up of a late sender
    EXPECT_GE(moved, expected * 0.98);
}

INSTANTIATE_TEST_SUITE_P(
    Wakes, LinkSchedulePaceTest,
    ::testing::Values(PaceCase{"OnTime", Clock::duration::zero()},
                      PaceCase{"LateByHalfAMillisecond", std::chrono::microseconds(500)},
                      PaceCase{"LateByAMillisecond", std::chrono::microseconds(1000)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velkora::test
