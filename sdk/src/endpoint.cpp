#include "sdk/src/endpoint.h"

#include "sdk/src/ascii_case.h"
#include "sdk/src/uri_encoding.h"

namespace Aws {
namespace Internal {
namespace {

struct Authority {
    std::string scheme;
    std::string host;
    std::string port;  // empty when the URL names none
};

// "scheme://host:port/..." → its parts; what follows the authority is not used. A text
// without "://", or with a scheme other than http or https, keeps the configured scheme.
Authority ParseOverride(const std::string& url, const std::string& defaultScheme) {
    Authority authority;
    authority.scheme = defaultScheme;
    std::string rest = url;
    const size_t schemeEnd = rest.find("://");
    if (schemeEnd != std::string::npos) {
        // Only HTTP(S): a setting cannot turn a request into another protocol's.
        const std::string scheme = AsciiLower(rest.substr(0, schemeEnd));
        if (scheme == "http" || scheme == "https") authority.scheme = scheme;
        rest = rest.substr(schemeEnd + 3);
    }
    rest = rest.substr(0, rest.find_first_of("/?#"));
    const size_t bracketEnd = rest.rfind(']');  // an IPv6 literal holds colons of its own
    const size_t colon = rest.rfind(':');
    if (colon != std::string::npos && (bracketEnd == std::string::npos || colon > bracketEnd)) {
        authority.port = rest.substr(colon + 1);
        rest = rest.substr(0, colon);
    }
    authority.host = rest;
    return authority;
}

bool IsDefaultPort(const std::string& scheme, const std::string& port) {
    return port.empty() || (scheme == "https" && port == "443") ||
           (scheme == "http" && port == "80");
}

bool IsLowerLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string RegionalHost(const std::string& region) {
    if (region.empty() || region == "us-east-1") return "s3.amazonaws.com";
    const bool china = AsciiLower(region).compare(0, 3, "cn-") == 0;
    return "s3." + region + (china ? ".amazonaws.com.cn" : ".amazonaws.com");
}

bool IsVirtualHostableBucket(const std::string& bucket) {
    if (bucket.empty() || bucket.size() > 63) return false;
    if (bucket.front() == '-' || bucket.back() == '-') return false;
    for (char c : bucket) {
        if (!IsLowerLetterOrDigit(c) && c != '-') return false;
    }
    return true;
}

RequestTarget BuildRequestTarget(const EndpointRules& rules, const std::string& bucket,
                                 const std::string& key,
                                 const std::vector<std::pair<std::string, std::string>>& query) {
    const std::string configuredScheme = AsciiLower(rules.scheme) == "http" ? "http" : "https";
    Authority authority;
    bool pathStyle = true;
    if (rules.endpointOverride.empty()) {
        authority.scheme = configuredScheme;
        authority.host = RegionalHost(rules.region);
        pathStyle = !rules.useVirtualAddressing || !IsVirtualHostableBucket(bucket);
    } else {
        authority = ParseOverride(rules.endpointOverride, configuredScheme);
    }

    RequestTarget target;
    if (bucket.empty()) {
        target.encodedPath = "/";
    } else if (pathStyle) {
        // The bucket is one path segment: a "/" in a bad name cannot reach into the key.
        target.encodedPath = "/" + UriEncode(bucket, false);
        if (!key.empty()) target.encodedPath += "/" + UriEncode(key, true);
    } else {
        authority.host = bucket + "." + authority.host;
        target.encodedPath = "/" + UriEncode(key, true);
    }

    target.hostHeader = authority.host;
    if (!IsDefaultPort(authority.scheme, authority.port)) {
        target.hostHeader += ":" + authority.port;
    }
    const std::string port = authority.port.empty() ? std::string() : ":" + authority.port;
    target.url = authority.scheme + "://" + authority.host + port + target.encodedPath;
    const std::string queryString = CanonicalQueryString(query);
    if (!queryString.empty()) target.url += "?" + queryString;
    return target;
}

}  // namespace Internal
}  // namespace Aws
