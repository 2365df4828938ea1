#include "sdk/src/part_runner.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace Aws {
namespace Internal {

namespace {

class PartQueue {
public:
    PartQueue(std::size_t count, const std::function<bool(std::size_t)>& part)
        : m_count(count), m_part(part) {}

    // Takes parts until none is left or one has failed.
    void Work() {
        for (;;) {
            if (m_failed.load()) return;
            const std::size_t index = m_next.fetch_add(1);
            if (index >= m_count) return;
            if (!RunOne(index)) m_failed.store(true);
        }
    }

    bool Failed() const { return m_failed.load(); }

private:
    bool RunOne(std::size_t index) noexcept {
        try {
            return m_part(index);
        } catch (...) {
            return false;
        }
    }

    const std::size_t m_count;
    const std::function<bool(std::size_t)>& m_part;
    std::atomic<std::size_t> m_next{0};
    std::atomic<bool> m_failed{false};
};

}  // namespace

bool RunParts(std::size_t count, std::size_t maxInFlight,
              const std::function<bool(std::size_t)>& part) {
    PartQueue queue(count, part);
    const std::size_t helpers =
        std::min(count, std::max<std::size_t>(maxInFlight, 1)) - (count > 0);
    std::vector<std::thread> threads;
    try {
        threads.reserve(helpers);
        for (std::size_t i = 0; i < helpers; ++i) threads.emplace_back([&queue] { queue.Work(); });
    } catch (const std::exception&) {
        // Fewer threads than asked for only makes the transfer slower: the caller's thread and
        // the threads already started share the parts.
    }
    queue.Work();
    for (std::thread& thread : threads) thread.join();
    return !queue.Failed();
}

}  // namespace Internal
}  // namespace Aws
