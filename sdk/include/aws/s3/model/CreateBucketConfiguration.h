/*
 * Holds the region for a new bucket, along with whether one was ever set.
 */
#pragma once

#include <aws/s3/model/BucketLocationConstraint.h>

namespace Aws {
namespace S3 {
namespace Model {

class CreateBucketConfiguration {
public:
    const BucketLocationConstraint& GetLocationConstraint() const { return m_locationConstraint; }
    bool LocationConstraintHasBeenSet() const { return m_locationConstraintHasBeenSet; }
    void SetLocationConstraint(const BucketLocationConstraint& value) {
        m_locationConstraint = value;
        // Set for any value, even NOT_SET, so the flag tells that the setter was called, not that
        // a region was named.
        m_locationConstraintHasBeenSet = true;
    }

private:
    BucketLocationConstraint m_locationConstraint{};
    bool m_locationConstraintHasBeenSet = false;
};

}  // namespace Model
}  // namespace S3
}  // namespace Aws
