/*
 * Holds a bucket's name and, optionally, the configuration to create it with.
 * SetCreateBucketConfiguration stores the value and raises a flag beside it, so a sender asks the
 * flag first and reads the configuration only when it is true.
 */
#pragma once

#include <aws/core/utils/memory/stl/AWSString.h>
#include <aws/s3/model/CreateBucketConfiguration.h>

namespace Aws {
namespace S3 {
namespace Model {

class CreateBucketRequest {
public:
    const Aws::String& GetBucket() const { return m_bucket; }
    void SetBucket(const Aws::String& value) { m_bucket = value; }

    // Without a configuration the request carries no body.
    const CreateBucketConfiguration& GetCreateBucketConfiguration() const {
        return m_createBucketConfiguration;
    }
    bool CreateBucketConfigurationHasBeenSet() const {
        return m_createBucketConfigurationHasBeenSet;
    }
    void SetCreateBucketConfiguration(const CreateBucketConfiguration& value) {
        m_createBucketConfiguration = value;
        m_createBucketConfigurationHasBeenSet = true;
    }

private:
    Aws::String m_bucket;
    CreateBucketConfiguration m_createBucketConfiguration;
    // No setter lowers it again, so a request without a configuration must be a fresh one.
    bool m_createBucketConfigurationHasBeenSet = false;
};

}  // namespace Model
}  // namespace S3
}  // namespace Aws
