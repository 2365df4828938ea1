// Percent-encoding of paths and query parameters, as signing and the request line need it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Aws {
namespace Internal {

// RFC 3986: the unreserved characters stay, every other byte becomes %XX (upper-case hex);
// keepSlash keeps '/' as well (object keys, copy sources).
std::string UriEncode(std::string_view text, bool keepSlash);

using QueryParameters = std::vector<std::pair<std::string, std::string>>;

// Query parameters encoded (names and values) and sorted by encoded name, then value:
// "a=1&b=&c=%2B".
std::string CanonicalQueryString(const QueryParameters& query);

}  // namespace Internal
}  // namespace Aws
