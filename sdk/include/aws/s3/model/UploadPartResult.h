/*
 * Carries the ETag of one stored part, which completing the upload needs together with the part's
 * number.
 */
#pragma once

#include <aws/core/utils/memory/stl/AWSString.h>

namespace Aws {
namespace S3 {
namespace Model {

class UploadPartResult {
public:
    const Aws::String& GetETag() const { return m_eTag; }
    void SetETag(const Aws::String& value) { m_eTag = value; }

private:
    Aws::String m_eTag;
};

}  // namespace Model
}  // namespace S3
}  // namespace Aws
