/*
 * Gathers what S3Client::CompleteMultipartUpload needs to join uploaded parts into one object: the
 * bucket, the key, the upload id and the part list. Bucket, key and upload id must be those the
 * multipart upload was started with.
 */
#pragma once

#include <aws/core/utils/memory/stl/AWSString.h>
#include <aws/s3/model/CompletedMultipartUpload.h>

namespace Aws {
namespace S3 {
namespace Model {

class CompleteMultipartUploadRequest {
public:
    const Aws::String& GetBucket() const { return m_bucket; }
    void SetBucket(const Aws::String& value) { m_bucket = value; }

    const Aws::String& GetKey() const { return m_key; }
    void SetKey(const Aws::String& value) { m_key = value; }

    const Aws::String& GetUploadId() const { return m_uploadId; }
    void SetUploadId(const Aws::String& value) { m_uploadId = value; }

    const CompletedMultipartUpload& GetMultipartUpload() const { return m_multipartUpload; }
    // Copies the list, so parts added to the caller's object afterwards don't reach this request.
    void SetMultipartUpload(const CompletedMultipartUpload& value) { m_multipartUpload = value; }

private:
    Aws::String m_bucket;
    Aws::String m_key;
    Aws::String m_uploadId;
    CompletedMultipartUpload m_multipartUpload;
};

}  // namespace Model
}  // namespace S3
}  // namespace Aws
