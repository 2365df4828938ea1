#include "sdk/src/part_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using Aws::Internal::RunParts;

TEST(PartRunner, RunsEveryPartOnceWithinTheLimit) {
    const struct {
        std::size_t count;
        std::size_t maxInFlight;
    } cases[] = {{0, 4}, {1, 4}, {7, 1}, {7, 0}, {25, 4}, {3, 10}};
    for (const auto& entry : cases) {
        std::mutex lock;
        std::multiset<std::size_t> ran;
        std::atomic<std::size_t> inFlight{0};
        std::atomic<std::size_t> mostInFlight{0};
        const bool ok = RunParts(entry.count, entry.maxInFlight, [&](std::size_t index) {
            const std::size_t now = ++inFlight;
            std::size_t seen = mostInFlight.load();
            while (now > seen && !mostInFlight.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            {
                std::lock_guard<std::mutex> hold(lock);
                ran.insert(index);
            }
            --inFlight;
            return true;
        });
        EXPECT_TRUE(ok) << entry.count;
        ASSERT_EQ(ran.size(), entry.count);
        for (std::size_t i = 0; i < entry.count; ++i) EXPECT_EQ(ran.count(i), 1u);
        EXPECT_LE(mostInFlight.load(), std::max<std::size_t>(entry.maxInFlight, 1));
    }
}

TEST(PartRunner, AFailureStopsNewPartsAndIsReported) {
    for (const bool throws : {false, true}) {
        std::atomic<std::size_t> started{0};
        const bool ok = RunParts(100, 1, [&](std::size_t index) {
            ++started;
            if (index == 3) {
                if (throws) throw std::runtime_error("part failed");
                return false;
            }
            return true;
        });
        EXPECT_FALSE(ok);
        EXPECT_EQ(started.load(), 4u) << throws;
    }
}

}  // namespace
