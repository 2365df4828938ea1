#pragma once

#include <aws/core/utils/memory/stl/AWSStreamFwd.h>
#include <aws/core/utils/memory/stl/AWSString.h>

#include <memory>

namespace Aws {
namespace S3 {
namespace Model {

class PutObjectRequest {
public:
    const Aws::String& GetBucket() const { return m_bucket; }
    void SetBucket(const Aws::String& value) { m_bucket = value; }

    const Aws::String& GetKey() const { return m_key; }
    void SetKey(const Aws::String& value) { m_key = value; }

    // The body is streamed from its start to its end and rewound before every retry; its length
    // is taken by seeking to its end. It is never copied into memory.
    const std::shared_ptr<Aws::IOStream>& GetBody() const { return m_body; }
    void SetBody(const std::shared_ptr<Aws::IOStream>& value) { m_body = value; }

    // "binary/octet-stream" when not set.
    const Aws::String& GetContentType() const { return m_contentType; }
    void SetContentType(const Aws::String& value) { m_contentType = value; }

private:
    Aws::String m_bucket;
    Aws::String m_key;
    std::shared_ptr<Aws::IOStream> m_body;
    Aws::String m_contentType = "binary/octet-stream";
};

}  // namespace Model
}  // namespace S3
}  // namespace Aws
