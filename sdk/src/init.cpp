#include <aws/core/Aws.h>

#include <atomic>
#include <stdexcept>

#include "sdk/src/init_fault.h"
#include "sdk/src/transport.h"

namespace Aws {

namespace {

std::atomic<bool> g_initFaultArmed{false};

}  // namespace

namespace Internal {

void ArmInitFault() {
    g_initFaultArmed = true;
}

bool TakeInitFault() {
    return g_initFaultArmed.exchange(false);
}

}  // namespace Internal

void InitAPI(const SDKOptions&) {
    if (Internal::TakeInitFault()) {
        throw std::runtime_error("Aws::InitAPI failed: fault injected by a test");
    }
    Internal::StartTransport();
}

}  // namespace Aws
