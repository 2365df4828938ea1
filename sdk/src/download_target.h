// The one stream that receives the whole body of a download, written at the parts' offsets
// under a lock, so parts side by side never interleave a seek and a write.
#pragma once

#include <aws/core/utils/memory/stl/AWSStreamFwd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iostream>
#include <mutex>

namespace Aws {
namespace Internal {

// The stream of the whole body, made by the caller's callback when the first bytes arrive.
class DownloadTarget {
public:
    explicit DownloadTarget(const std::function<Aws::IOStream*()>& make) : m_make(make) {}

    // Writes at offset; false when the stream cannot be made or refuses the bytes.
    bool WriteAt(std::uint64_t offset, const char* data, std::size_t size);
    // Makes the stream for an empty body; then flushes it. False when either fails.
    bool Finish();
    // Every later write fails, so the transfers still running stop soon.
    void Abandon() { m_abandoned = true; }

private:
    bool Ready();

    const std::function<Aws::IOStream*()>& m_make;
    std::mutex m_lock;
    Aws::IOStream* m_stream = nullptr;
    bool m_made = false;
    std::atomic<bool> m_abandoned{false};
};

}  // namespace Internal
}  // namespace Aws
