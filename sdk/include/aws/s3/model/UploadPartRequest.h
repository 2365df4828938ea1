/*
 * Describes one part of a multipart upload: where it belongs, its number and its content. The
 * bucket, the key and the upload ID must be those of the upload that was started.
 */
#pragma once

#include <aws/core/utils/memory/stl/AWSStreamFwd.h>
#include <aws/core/utils/memory/stl/AWSString.h>

#include <memory>

namespace Aws {
namespace S3 {
namespace Model {

class UploadPartRequest {
public:
    const Aws::String& GetBucket() const { return m_bucket; }
    void SetBucket(const Aws::String& value) { m_bucket = value; }

    const Aws::String& GetKey() const { return m_key; }
    void SetKey(const Aws::String& value) { m_key = value; }

    // 1 to 10,000.
    int GetPartNumber() const { return m_partNumber; }
    void SetPartNumber(int value) { m_partNumber = value; }

    const Aws::String& GetUploadId() const { return m_uploadId; }
    void SetUploadId(const Aws::String& value) { m_uploadId = value; }

    // The part's content, streamed as PutObject's body is.
    const std::shared_ptr<Aws::IOStream>& GetBody() const { return m_body; }
    void SetBody(const std::shared_ptr<Aws::IOStream>& value) { m_body = value; }

private:
    Aws::String m_bucket;
    Aws::String m_key;
    // Outside the valid range, so a number must be set before sending.
    int m_partNumber = 0;
    Aws::String m_uploadId;
    // Shared with the caller, as is its read position, so two requests sent side by side need
    // separate streams.
    std::shared_ptr<Aws::IOStream> m_body;
};

}  // namespace Model
}  // namespace S3
}  // namespace Aws
