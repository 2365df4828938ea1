#pragma once

// The streams of a download's parts: each writes its part's bytes at the part's offset of the
// one stream that receives the whole body, under a lock, so parts side by side never interleave
// a seek and a write. Nothing is buffered here.

#include <aws/core/utils/memory/stl/AWSStreamFwd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <iostream>
#include <limits>
#include <mutex>
#include <streambuf>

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

// One part's range of the body and the bytes its latest attempt wrote.
struct PartRange {
    std::uint64_t offset = 0;
    std::uint64_t length = std::numeric_limits<std::uint64_t>::max();  // the most it may write
    std::uint64_t written = 0;
};

// The stream one attempt of one part writes to; made afresh for each attempt, so a retried
// part writes its range again from its start.
class PartStream : public Aws::IOStream {
public:
    PartStream(DownloadTarget& target, PartRange& part);

private:
    class Writer : public std::streambuf {
    public:
        Writer(DownloadTarget& target, PartRange& part) : m_target(target), m_part(part) {}

    protected:
        std::streamsize xsputn(const char* data, std::streamsize count) override;
        int_type overflow(int_type character) override;

    private:
        DownloadTarget& m_target;
        PartRange& m_part;
    };

    Writer m_writer;
};

}  // namespace Internal
}  // namespace Aws
