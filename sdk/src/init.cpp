#include <aws/core/Aws.h>
#include <aws/core/testing/InitFault.h>

#include <atomic>
#include <stdexcept>

#include "sdk/src/transport.h"

namespace Aws {

namespace {

std::atomic<bool> g_failNextInit{false};

}  // namespace

void InitAPI(const SDKOptions&) {
    if (g_failNextInit.exchange(false)) {
        throw std::runtime_error("Aws::InitAPI failed: fault injected by a test");
    }
    Internal::StartTransport();
}

namespace Testing {

void FailNextInitAPI() {
    g_failNextInit = true;
}

}  // namespace Testing
}  // namespace Aws
