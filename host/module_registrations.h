// Lets the loader drop the rows of a module it unloads, so no table points into freed code.
#pragma once

#include <functional>

#include "host_interface/fm_operations.h"

namespace fmhost::detail {

void ForgetRegistrationsOf(const std::function<bool(FMFunctionCallback)>& belongsToModule);

}  // namespace fmhost::detail
