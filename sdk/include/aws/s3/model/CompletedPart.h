/*
 * Pairs a part's number with the ETag the service returned for its upload.
 */
#pragma once

#include <aws/core/utils/memory/stl/AWSString.h>

namespace Aws {
namespace S3 {
namespace Model {

class CompletedPart {
public:
    const Aws::String& GetETag() const { return m_eTag; }
    void SetETag(const Aws::String& value) { m_eTag = value; }

    int GetPartNumber() const { return m_partNumber; }
    void SetPartNumber(int value) { m_partNumber = value; }

private:
    Aws::String m_eTag;
    // S3 numbers parts from 1, so 0 means not yet set.
    int m_partNumber = 0;
};

}  // namespace Model
}  // namespace S3
}  // namespace Aws
