// A bound on one call that could hang: when the call has not returned within the limit, the
// test process ends at once with a message, so a hang fails the test instead of the run.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace velkora::test {

class CallDeadline {
public:
    CallDeadline(std::string what, std::chrono::seconds limit)
        : what_(std::move(what)), watcher_([this, limit] { Watch(limit); }) {}
    ~CallDeadline() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            returned_ = true;
        }
        wake_.notify_one();
        watcher_.join();
    }
    CallDeadline(const CallDeadline&) = delete;
    CallDeadline& operator=(const CallDeadline&) = delete;

private:
    void Watch(std::chrono::seconds limit) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_for(lock, limit, [this] { return returned_; })) return;
        std::fprintf(stderr, "%s did not return within %lld s\n", what_.c_str(),
                     static_cast<long long>(limit.count()));
        std::_Exit(1);
    }

    std::string what_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool returned_ = false;
    std::thread watcher_;
};

}  // namespace velkora::test
