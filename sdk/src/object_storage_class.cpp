#include <aws/s3/model/ObjectStorageClass.h>

#include "sdk/src/enum_overflow.h"

namespace Aws {
namespace S3 {
namespace Model {
namespace ObjectStorageClassMapper {
namespace {

struct ClassName {
    ObjectStorageClass value;
    const char* name;
};

constexpr ClassName kClassNames[] = {
    {ObjectStorageClass::STANDARD, "STANDARD"},
    {ObjectStorageClass::REDUCED_REDUNDANCY, "REDUCED_REDUNDANCY"},
    {ObjectStorageClass::GLACIER, "GLACIER"},
    {ObjectStorageClass::STANDARD_IA, "STANDARD_IA"},
    {ObjectStorageClass::ONEZONE_IA, "ONEZONE_IA"},
    {ObjectStorageClass::INTELLIGENT_TIERING, "INTELLIGENT_TIERING"},
    {ObjectStorageClass::DEEP_ARCHIVE, "DEEP_ARCHIVE"},
    {ObjectStorageClass::OUTPOSTS, "OUTPOSTS"},
    {ObjectStorageClass::GLACIER_IR, "GLACIER_IR"},
    {ObjectStorageClass::SNOW, "SNOW"},
    {ObjectStorageClass::EXPRESS_ONEZONE, "EXPRESS_ONEZONE"},
};

// Classes the service added after this layer was written keep their names.
Aws::Internal::EnumOverflow& Overflow() {
    static Aws::Internal::EnumOverflow names;
    return names;
}

}  // namespace

ObjectStorageClass GetObjectStorageClassForName(const Aws::String& name) {
    if (name.empty()) return ObjectStorageClass::NOT_SET;
    for (const ClassName& row : kClassNames) {
        if (name == row.name) return row.value;
    }
    return static_cast<ObjectStorageClass>(Overflow().ValueFor(name));
}

Aws::String GetNameForObjectStorageClass(ObjectStorageClass value) {
    for (const ClassName& row : kClassNames) {
        if (value == row.value) return row.name;
    }
    return Overflow().NameFor(static_cast<int>(value));
}

}  // namespace ObjectStorageClassMapper
}  // namespace Model
}  // namespace S3
}  // namespace Aws
