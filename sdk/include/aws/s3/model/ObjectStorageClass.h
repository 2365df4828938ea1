#pragma once

#include <aws/core/utils/memory/stl/AWSString.h>

namespace Aws {
namespace S3 {
namespace Model {

enum class ObjectStorageClass {
    NOT_SET = 0,
    STANDARD = 1,
    REDUCED_REDUNDANCY = 2,
    GLACIER = 3,
    STANDARD_IA = 4,
    ONEZONE_IA = 5,
    INTELLIGENT_TIERING = 6,
    DEEP_ARCHIVE = 7,
    OUTPOSTS = 8,
    GLACIER_IR = 9,
    SNOW = 10,
    EXPRESS_ONEZONE = 11
};

namespace ObjectStorageClassMapper {

// The class of a service's name ("STANDARD_IA"); NOT_SET for the empty text. A name this layer
// does not know gets a value outside the enum that gives the name back.
ObjectStorageClass GetObjectStorageClassForName(const Aws::String& name);
// The service's name; the empty text for NOT_SET and for a value that names nothing.
Aws::String GetNameForObjectStorageClass(ObjectStorageClass value);

}  // namespace ObjectStorageClassMapper
}  // namespace Model
}  // namespace S3
}  // namespace Aws
