// Where a request goes: the host for a region, virtual-host or path-style addressing, an
// endpoint override, and the URL with its encoded path and query.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Aws {
namespace Internal {

struct EndpointRules {
    std::string scheme;  // "https" or "http"
    std::string region;
    // URL from AWS_ENDPOINT_URL_S3 / AWS_ENDPOINT_URL ("http://127.0.0.1:7480"), or empty.
    // Its scheme wins over the configuration's, and it always means path-style addressing.
    std::string endpointOverride;
    bool useVirtualAddressing = true;
};

struct RequestTarget {
    std::string url;          // full URL with the encoded path and query
    std::string hostHeader;   // host, with ":port" when the port is not the scheme's default
    std::string encodedPath;  // the path as sent (and signed)
};

// The service host of a region: "s3.amazonaws.com" for us-east-1 (and an empty region),
// "s3.REGION.amazonaws.com" otherwise (us-gov- regions included), with ".amazonaws.com.cn" for
// cn- regions in any case.
std::string RegionalHost(const std::string& region);

// One lower-case DNS label: a-z, 0-9 and "-", 1 to 63 characters, no "-" at either end.
bool IsVirtualHostableBucket(const std::string& bucket);

// An empty bucket addresses the service (ListBuckets); the query holds decoded pairs.
RequestTarget BuildRequestTarget(const EndpointRules& rules, const std::string& bucket,
                                 const std::string& key,
                                 const std::vector<std::pair<std::string, std::string>>& query);

}  // namespace Internal
}  // namespace Aws
