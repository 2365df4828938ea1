#pragma once

#include <aws/core/utils/memory/stl/AWSVector.h>
#include <aws/s3/model/Bucket.h>
#include <aws/s3/model/Owner.h>

#include <utility>

namespace Aws {
namespace S3 {
namespace Model {

// The answer of ListBuckets: the buckets in the service's order and the account's owner.
class ListBucketsResult {
public:
    const Aws::Vector<Bucket>& GetBuckets() const { return m_buckets; }
    ListBucketsResult& AddBuckets(Bucket value) {
        m_buckets.push_back(std::move(value));
        return *this;
    }

    const Owner& GetOwner() const { return m_owner; }
    void SetOwner(Owner value) { m_owner = std::move(value); }

private:
    Aws::Vector<Bucket> m_buckets;
    Owner m_owner;
};

}  // namespace Model
}  // namespace S3
}  // namespace Aws
