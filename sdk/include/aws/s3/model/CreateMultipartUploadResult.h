/*
 * Carries the ID of a started multipart upload, which the UploadPartRequest of each part must then
 * name.
 */
#pragma once

#include <aws/core/utils/memory/stl/AWSString.h>

namespace Aws {
namespace S3 {
namespace Model {

class CreateMultipartUploadResult {
public:
    const Aws::String& GetUploadId() const { return m_uploadId; }
    void SetUploadId(const Aws::String& value) { m_uploadId = value; }

private:
    Aws::String m_uploadId;
};

}  // namespace Model
}  // namespace S3
}  // namespace Aws
