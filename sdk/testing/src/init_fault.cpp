#include "sdk/src/init_fault.h"

#include <aws/core/testing/InitFault.h>

namespace Aws {
namespace Testing {

void FailNextInitAPI() {
    Internal::ArmInitFault();
}

}  // namespace Testing
}  // namespace Aws
