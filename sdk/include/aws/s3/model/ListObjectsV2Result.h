#pragma once

#include <aws/core/utils/memory/stl/AWSString.h>
#include <aws/core/utils/memory/stl/AWSVector.h>
#include <aws/s3/model/Object.h>

#include <utility>

namespace Aws {
namespace S3 {
namespace Model {

// One page of ListObjectsV2: the objects in the service's order, whether more follow and the
// token that asks for them. Common prefixes are not kept.
class ListObjectsV2Result {
public:
    const Aws::Vector<Object>& GetContents() const { return m_contents; }
    ListObjectsV2Result& AddContents(Object value) {
        m_contents.push_back(std::move(value));
        return *this;
    }

    bool GetIsTruncated() const { return m_isTruncated; }
    void SetIsTruncated(bool value) { m_isTruncated = value; }

    const Aws::String& GetNextContinuationToken() const { return m_nextContinuationToken; }
    void SetNextContinuationToken(Aws::String value) { m_nextContinuationToken = std::move(value); }

private:
    Aws::Vector<Object> m_contents;
    bool m_isTruncated = false;
    Aws::String m_nextContinuationToken;
};

}  // namespace Model
}  // namespace S3
}  // namespace Aws
