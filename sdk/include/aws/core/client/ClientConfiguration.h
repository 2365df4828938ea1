#pragma once

#include <aws/core/client/DefaultRetryStrategy.h>
#include <aws/core/client/RetryStrategy.h>
#include <aws/core/http/Scheme.h>
#include <aws/core/utils/memory/stl/AWSString.h>

#include <memory>

namespace Aws {
namespace Client {

struct ClientConfiguration {
    Aws::Http::Scheme scheme = Aws::Http::Scheme::HTTPS;
    Aws::String region = "us-east-1";
    unsigned maxConnections = 25;
    // A stall limit, not a total one: the transfer fails when less than one byte a second moves
    // for this long (rounded up to whole seconds). Large transfers are never cut.
    long requestTimeoutMs = 3000;
    long connectTimeoutMs = 1000;
    std::shared_ptr<RetryStrategy> retryStrategy = std::make_shared<DefaultRetryStrategy>();
    // An extra trusted CA file (PEM), added to the system's CAs; AWS_CA_BUNDLE when empty.
    Aws::String caFile;
};

}  // namespace Client
}  // namespace Aws
