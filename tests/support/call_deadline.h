#pragma once

// A limit on one call that could hang: when the call is still running at the limit, the test
// process ends with a message, so a hang fails that test instead of holding the whole run.

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace velkora::test {

class CallDeadline {
public:
    CallDeadline(std::chrono::seconds limit, std::string call)
        : call_(std::move(call)), watcher_([this, limit] { Watch(limit); }) {}
    ~CallDeadline() {
        {
            std::lock_guard<std::mutex> guard(lock_);
            done_ = true;
        }
        changed_.notify_one();
        watcher_.join();
    }
    CallDeadline(const CallDeadline&) = delete;
    CallDeadline& operator=(const CallDeadline&) = delete;

private:
    void Watch(std::chrono::seconds limit) {
        std::unique_lock<std::mutex> guard(lock_);
        if (changed_.wait_for(guard, limit, [this] { return done_; })) return;
        std::fprintf(stderr, "%s did not return within %lld s\n", call_.c_str(),
                     static_cast<long long>(limit.count()));
        _exit(3);
    }

    std::string call_;
    std::mutex lock_;
    std::condition_variable changed_;
    bool done_ = false;
    std::thread watcher_;
};

}  // namespace velkora::test
