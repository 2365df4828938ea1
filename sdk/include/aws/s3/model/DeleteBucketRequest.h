/*
 * Names the bucket to delete; S3 deletes only an empty bucket, so its objects must go first.
 */
#pragma once

#include <aws/core/utils/memory/stl/AWSString.h>

namespace Aws {
namespace S3 {
namespace Model {

class DeleteBucketRequest {
public:
    const Aws::String& GetBucket() const { return m_bucket; }
    void SetBucket(const Aws::String& value) { m_bucket = value; }

private:
    Aws::String m_bucket;
};

}  // namespace Model
}  // namespace S3
}  // namespace Aws
