/*
 * Holds the facts a listing gives about one object, not its content. Each With method calls the
 * matching Set method and returns the object itself, so a parser can fill an entry in one chain,
 * such as WithKey("a").WithSize(3). ListObjectsV2Result then collects the finished entries.
 */
#pragma once

#include <aws/core/utils/DateTime.h>
#include <aws/core/utils/memory/stl/AWSString.h>
#include <aws/s3/model/ObjectStorageClass.h>
#include <aws/s3/model/Owner.h>

#include <utility>

namespace Aws {
namespace S3 {
namespace Model {

// One object of an object listing.
class Object {
public:
    const Aws::String& GetKey() const { return m_key; }
    // Taken by value and moved, so a temporary text is handed over without a copy.
    void SetKey(Aws::String value) { m_key = std::move(value); }
    // Returns a reference to this object, so do not keep it past the end of a temporary one.
    Object& WithKey(Aws::String value) {
        SetKey(std::move(value));
        return *this;
    }

    const Aws::Utils::DateTime& GetLastModified() const { return m_lastModified; }
    void SetLastModified(const Aws::Utils::DateTime& value) { m_lastModified = value; }
    Object& WithLastModified(const Aws::Utils::DateTime& value) {
        SetLastModified(value);
        return *this;
    }

    // As the service sends it, quotation marks included.
    const Aws::String& GetETag() const { return m_eTag; }
    void SetETag(Aws::String value) { m_eTag = std::move(value); }
    Object& WithETag(Aws::String value) {
        SetETag(std::move(value));
        return *this;
    }

    long long GetSize() const { return m_size; }
    void SetSize(long long value) { m_size = value; }
    Object& WithSize(long long value) {
        SetSize(value);
        return *this;
    }

    ObjectStorageClass GetStorageClass() const { return m_storageClass; }
    void SetStorageClass(ObjectStorageClass value) { m_storageClass = value; }
    Object& WithStorageClass(ObjectStorageClass value) {
        SetStorageClass(value);
        return *this;
    }

    // Empty texts when the listing carried no owner.
    const Owner& GetOwner() const { return m_owner; }
    void SetOwner(Owner value) { m_owner = std::move(value); }
    Object& WithOwner(Owner value) {
        SetOwner(std::move(value));
        return *this;
    }

private:
    Aws::String m_key;
    Aws::Utils::DateTime m_lastModified;
    Aws::String m_eTag;
    // Also the size of an empty object, so 0 does not show whether a size was set.
    long long m_size = 0;
    // Stays so until a storage class is set.
    ObjectStorageClass m_storageClass = ObjectStorageClass::NOT_SET;
    Owner m_owner;
};

}  // namespace Model
}  // namespace S3
}  // namespace Aws
