/*
 * Holds what S3 needs to start a multipart upload: the bucket, the key and the content type of the
 * finished object.
 */
#pragma once

#include <aws/core/utils/memory/stl/AWSString.h>

namespace Aws {
namespace S3 {
namespace Model {

class CreateMultipartUploadRequest {
public:
    const Aws::String& GetBucket() const { return m_bucket; }
    void SetBucket(const Aws::String& value) { m_bucket = value; }

    const Aws::String& GetKey() const { return m_key; }
    void SetKey(const Aws::String& value) { m_key = value; }

    // "binary/octet-stream" when not set, as for PutObject.
    const Aws::String& GetContentType() const { return m_contentType; }
    void SetContentType(const Aws::String& value) { m_contentType = value; }

private:
    Aws::String m_bucket;
    Aws::String m_key;
    // Replaced by whatever SetContentType gets, so passing an empty text does not bring this
    // default back.
    Aws::String m_contentType = "binary/octet-stream";
};

}  // namespace Model
}  // namespace S3
}  // namespace Aws
