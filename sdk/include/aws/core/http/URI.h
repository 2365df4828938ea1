#pragma once

#include <aws/core/utils/memory/stl/AWSString.h>

namespace Aws {
namespace Http {

class URI {
public:
    // RFC 3986 path encoding: the unreserved characters (A-Z a-z 0-9 - . _ ~) and "/" stay,
    // every other byte becomes %XX (upper-case hex). The rule that object keys are signed and
    // sent with.
    static Aws::String URLEncodePathRFC3986(const Aws::String& path);
};

}  // namespace Http
}  // namespace Aws
