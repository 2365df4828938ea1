#pragma once

#include <aws/core/utils/memory/stl/AWSString.h>

namespace Aws {
namespace S3 {
namespace Model {

class CopyObjectRequest {
public:
    // "bucket/key", already percent-encoded by the caller: it is sent as given.
    const Aws::String& GetCopySource() const { return m_copySource; }
    void SetCopySource(const Aws::String& value) { m_copySource = value; }

    const Aws::String& GetBucket() const { return m_bucket; }
    void SetBucket(const Aws::String& value) { m_bucket = value; }

    const Aws::String& GetKey() const { return m_key; }
    void SetKey(const Aws::String& value) { m_key = value; }

private:
    Aws::String m_copySource;
    Aws::String m_bucket;
    Aws::String m_key;
};

}  // namespace Model
}  // namespace S3
}  // namespace Aws
