#pragma once

#include <aws/core/utils/memory/stl/AWSString.h>

#include <utility>

namespace Aws {
namespace S3 {
namespace Model {

// The owner of a bucket or object, as a listing reports it.
class Owner {
public:
    const Aws::String& GetDisplayName() const { return m_displayName; }
    void SetDisplayName(Aws::String value) { m_displayName = std::move(value); }
    Owner& WithDisplayName(Aws::String value) {
        SetDisplayName(std::move(value));
        return *this;
    }

    const Aws::String& GetID() const { return m_iD; }
    void SetID(Aws::String value) { m_iD = std::move(value); }
    Owner& WithID(Aws::String value) {
        SetID(std::move(value));
        return *this;
    }

private:
    Aws::String m_displayName;
    Aws::String m_iD;
};

}  // namespace Model
}  // namespace S3
}  // namespace Aws
