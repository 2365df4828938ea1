#pragma once

#include <aws/core/utils/memory/stl/AWSStreamFwd.h>

#include <istream>
#include <memory>
#include <streambuf>
#include <utility>

namespace Aws {
namespace S3 {
namespace Model {

// Owns the object's body; move-only. The body reads from its start to its end and may be
// larger than memory (the buffer behind it spills to a temporary file).
class GetObjectResult {
public:
    GetObjectResult() = default;
    GetObjectResult(GetObjectResult&& other) noexcept { *this = std::move(other); }
    GetObjectResult& operator=(GetObjectResult&& other) noexcept {
        if (this != &other) {
            m_buffer = std::move(other.m_buffer);
            m_body.rdbuf(m_buffer.get());
            m_body.clear(other.m_body.rdstate());
            other.m_body.rdbuf(nullptr);
        }
        return *this;
    }
    GetObjectResult(const GetObjectResult&) = delete;
    GetObjectResult& operator=(const GetObjectResult&) = delete;

    // Without a body (a default result) every read fails.
    Aws::IOStream& GetBody() const { return m_body; }

    void ReplaceBody(std::unique_ptr<std::streambuf> body) {
        m_buffer = std::move(body);
        m_body.rdbuf(m_buffer.get());
        m_body.clear();
    }

private:
    std::unique_ptr<std::streambuf> m_buffer;
    mutable Aws::IOStream m_body{nullptr};
};

}  // namespace Model
}  // namespace S3
}  // namespace Aws
