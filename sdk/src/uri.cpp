/*
 * Percent-encodes an object path for the URI class, leaving its slashes in place.
 */
#include <aws/core/http/URI.h>

#include "sdk/src/uri_encoding.h"

namespace Aws {
namespace Http {

Aws::String URI::URLEncodePathRFC3986(const Aws::String& path) {
    return Internal::UriEncode(path, true);
}

}  // namespace Http
}  // namespace Aws
