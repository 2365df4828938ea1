/*
 * Collects the uploaded parts that a CompleteMultipartUploadRequest names.
 */
#pragma once

#include <aws/core/utils/memory/stl/AWSVector.h>
#include <aws/s3/model/CompletedPart.h>

namespace Aws {
namespace S3 {
namespace Model {

class CompletedMultipartUpload {
public:
    // In ascending part number.
    const Aws::Vector<CompletedPart>& GetParts() const { return m_parts; }
    void SetParts(const Aws::Vector<CompletedPart>& value) { m_parts = value; }
    // Appends without sorting, so parts must be added in ascending number, even if their uploads
    // finished in another order.
    void AddParts(const CompletedPart& value) { m_parts.push_back(value); }

private:
    Aws::Vector<CompletedPart> m_parts;
};

}  // namespace Model
}  // namespace S3
}  // namespace Aws
