// The streams of a download's parts: each writes its part's bytes at the part's offset of the
// download's target. Nothing is buffered here.
#pragma once

#include <aws/core/utils/memory/stl/AWSStreamFwd.h>

#include <cstdint>
#include <iostream>
#include <limits>
#include <streambuf>

#include "sdk/src/download_target.h"

namespace Aws {
namespace Internal {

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
