#pragma once

#include <aws/core/utils/memory/stl/AWSStreamFwd.h>
#include <aws/core/utils/memory/stl/AWSString.h>

#include <cstdint>
#include <istream>
#include <memory>
#include <streambuf>
#include <utility>

namespace Aws {
namespace S3 {
namespace Model {

// Owns the object's body; move-only. The body is the request's own stream when it had a
// response stream factory; otherwise it reads from its start to its end and may be larger than
// memory (the buffer behind it spills to a temporary file).
class GetObjectResult {
public:
    GetObjectResult() = default;
    GetObjectResult(GetObjectResult&& other) noexcept { *this = std::move(other); }
    GetObjectResult& operator=(GetObjectResult&& other) noexcept {
        if (this != &other) {
            m_stream = std::move(other.m_stream);
            m_buffer = std::move(other.m_buffer);
            m_body.rdbuf(m_buffer.get());
            m_body.clear(other.m_body.rdstate());
            other.m_body.rdbuf(nullptr);
            m_eTag = std::move(other.m_eTag);
            m_contentLength = other.m_contentLength;
            m_contentRange = std::move(other.m_contentRange);
        }
        return *this;
    }
    GetObjectResult(const GetObjectResult&) = delete;
    GetObjectResult& operator=(const GetObjectResult&) = delete;

    // Without a body (a default result) every read fails.
    Aws::IOStream& GetBody() const { return m_stream ? *m_stream : m_body; }

    void ReplaceBody(std::unique_ptr<std::streambuf> body) {
        m_stream.reset();
        m_buffer = std::move(body);
        m_body.rdbuf(m_buffer.get());
        m_body.clear();
    }
    void ReplaceBody(std::unique_ptr<Aws::IOStream> stream) { m_stream = std::move(stream); }

    const Aws::String& GetETag() const { return m_eTag; }
    void SetETag(const Aws::String& value) { m_eTag = value; }

    // The length of this answer's body (of the range, for a ranged request).
    std::int64_t GetContentLength() const { return m_contentLength; }
    void SetContentLength(std::int64_t value) { m_contentLength = value; }

    // "bytes FIRST-LAST/TOTAL" for a ranged answer, else empty.
    const Aws::String& GetContentRange() const { return m_contentRange; }
    void SetContentRange(const Aws::String& value) { m_contentRange = value; }

private:
    std::unique_ptr<Aws::IOStream> m_stream;
    std::unique_ptr<std::streambuf> m_buffer;
    mutable Aws::IOStream m_body{nullptr};
    Aws::String m_eTag;
    std::int64_t m_contentLength = 0;
    Aws::String m_contentRange;
};

}  // namespace Model
}  // namespace S3
}  // namespace Aws
