/*
 * Carries the name and creation date of one bucket as plain values. The With methods call the
 * matching setter and return the same object, so calls can be chained.
 */
#pragma once

#include <aws/core/utils/DateTime.h>
#include <aws/core/utils/memory/stl/AWSString.h>

#include <utility>

namespace Aws {
namespace S3 {
namespace Model {

// One bucket of a bucket listing.
class Bucket {
public:
    const Aws::String& GetName() const { return m_name; }
    void SetName(Aws::String value) { m_name = std::move(value); }
    Bucket& WithName(Aws::String value) {
        SetName(std::move(value));
        return *this;
    }

    const Aws::Utils::DateTime& GetCreationDate() const { return m_creationDate; }
    void SetCreationDate(const Aws::Utils::DateTime& value) { m_creationDate = value; }
    Bucket& WithCreationDate(const Aws::Utils::DateTime& value) {
        SetCreationDate(value);
        return *this;
    }

private:
    Aws::String m_name;
    // Until it is set, this is the epoch and counts as successfully parsed, so
    // WasParseSuccessful() doesn't reveal a missing date.
    Aws::Utils::DateTime m_creationDate;
};

}  // namespace Model
}  // namespace S3
}  // namespace Aws
