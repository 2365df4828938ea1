// The fault that a test may ask of the next Aws::InitAPI call; nothing else arms it.
#pragma once

namespace Aws {
namespace Internal {

void ArmInitFault();
// True once after ArmInitFault, and the fault is then spent.
bool TakeInitFault();

}  // namespace Internal
}  // namespace Aws
